// PropChecker: marks which ball a prop contact came from (0 the player, 1..n the bots).
#pragma once

#include "engine/core/Component.h"

class PropChecker : public engine::Component {
 public:
  int pPlayerId() const { return m_PlayerId; }
  void SetPlayerId(int id) { m_PlayerId = id; }

  int m_PlayerId = 0;
};
