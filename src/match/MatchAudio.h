// MatchAudio: the one place where the match reaches the game's sound manager. Keeps a short
// history of what was asked for, so tests can see which sounds a rule played.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {
class Transform;
}

class MatchAudio {
 public:
  static void PlayGameSound(const std::string& name);
  static void PlayGameSound3D(const std::string& name, const engine::Vector3& pos, float minDistance, float maxDistance);
  static void PlayBuffLoop(const std::string& name);
  static void StopBuffLoop();
  static bool buffLoopPlaying();
  static void ResetBuffSound();
  static void PlayMusic(const std::string& name);
  static void StopMusicFade();
  static void AttachListener(engine::Transform* t);

  /// The last sound names asked for (at most 64, oldest first).
  static const std::vector<std::string>& history();
  static void ClearHistory();
};
