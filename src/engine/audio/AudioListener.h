// AudioListener: the ears of the game. Position and rotation come from its object; the global
// volume and pause are the audio engine's and shared by every listener (there should be one).
#pragma once

#include "engine/core/Component.h"

namespace engine {

class AudioListener : public Component {
 public:
  /// Global volume 0..1 applied to every source that does not ignore it (1 without an engine).
  static float volume();
  static void volume(float v);
  /// While paused, sources that do not ignore the pause hold their position.
  static bool pause();
  static void pause(bool p);

  void Awake() override;
  void OnDestroy() override;
  ~AudioListener() override;
};

}  // namespace engine
