// BlankObj: lives in the "blank" scene; loads the destination scene in the background while
// the loading page counts up to 100, then lets it activate.
#pragma once

#include "engine/core/Component.h"

class BlankObj : public engine::Component {
 public:
  int m_DisplayProgress = 0;
  int m_ToProgress = 0;
  /// The count waits a frame whenever the shown percentage is a multiple of this.
  int m_ProgressSpeed = 3;

  void Start() override;

 private:
  engine::Routine LoadDstScene();
};
