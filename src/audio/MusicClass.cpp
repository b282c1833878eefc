/*
 * Picks random tracks from the in-memory catalogue, answering with an empty string when there is
 * nothing to pick.
 */
#include "audio/MusicClass.h"

#include "engine/core/Engine.h"

namespace {
/// A whole number in [0, count) from the engine's random (0 without an engine).
int PickIndex(size_t count) {
  engine::Engine* e = engine::Engine::Current();
  if (!e || count == 0) return 0;
  return e->random().Range(0, static_cast<int>(count));
}
}  // namespace

std::string MusicClass::GetRandomMusicClass(const std::string& className) const {
  auto it = mMusicClassCollector.mMusicClassCfgDict.find(className);
  if (it == mMusicClassCollector.mMusicClassCfgDict.end() || it->second.mMusicList.empty()) return "";
  return it->second.mMusicList[static_cast<size_t>(PickIndex(it->second.mMusicList.size()))];
}

std::string MusicClass::GetRandomMusic() const {
  const auto& names = mMusicClassCollector.mMusicClassNameList;
  if (names.empty()) return "";
  // Picks the class first, then the track, so tracks are not equally likely overall: with classes
  // of one and four tracks, the lone track has 1/2 and the others 1/8 each.
  return GetRandomMusicClass(names[static_cast<size_t>(PickIndex(names.size()))]);
}
