// GameMgr: the arena match — stage set-up, the player's ball, bots joining, the countdown,
// the per-frame match logic, falls, kills, win and loss, and the reset into the next match.
// A component on the persistent object "[GameMgr]", made by GameMgr::Init.
#pragma once

#include "engine/core/Component.h"

class GameMgr : public engine::Component {
 public:
  /// The match manager, or null before Init.
  static GameMgr* instance;
  /// Creates "[GameMgr]" with the component (once) and keeps it across scene changes.
  static void Init();

  /// Replaces the player's character model by the character `id` (no ball or unknown id: nothing).
  void ChangeCharacter(int id);
};
