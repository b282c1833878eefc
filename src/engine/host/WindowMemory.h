// WindowMemory: the window's size, position, fullscreen state and frame cap kept between runs,
// in "window.dat" in the data folder (a store of its own: the profile's file keeps only the
// game's keys). Values read back are checked; anything out of range is dropped with a log line.
#pragma once

#include <optional>
#include <string>

#include "engine/host/VideoDriver.h"
#include "engine/storage/SettingsStore.h"

namespace engine {

class WindowMemory {
 public:
  static constexpr const char* kFileName = "window.dat";
  static constexpr int kMinSize = 64, kMaxSize = 8192;

  explicit WindowMemory(const std::string& dataDir);
  /// What the last run left, or nullopt when nothing usable is stored.
  std::optional<WindowState> Load() const;
  /// Stores `state` and writes the file; false (logged) when it can not be written.
  bool Save(const WindowState& state);

 private:
  SettingsStore m_Store;
};

}  // namespace engine
