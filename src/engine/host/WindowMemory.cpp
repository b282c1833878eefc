/*
 * Round-trips the window state through integer keys in a settings store. On loading, a bad size
 * discards the whole state, while a bad position or frame cap loses just that part. Saving applies
 * the same size limits before it touches a key, so a refused state leaves the stored one as it
 * was.
 */
#include "engine/host/WindowMemory.h"

#include "engine/core/Log.h"

namespace engine {
namespace {
constexpr const char* kTag = "WindowMemory";
// Far enough off any desktop that a stored position beyond it is a broken value.
constexpr int kMaxPosition = 65536;
}  // namespace

WindowMemory::WindowMemory(const std::string& dataDir) : m_Store(dataDir, kFileName) {}

std::optional<WindowState> WindowMemory::Load() const {
  if (!m_Store.HasKey("width") || !m_Store.HasKey("height")) return std::nullopt;
  WindowState s;
  s.width = m_Store.GetInt("width");
  s.height = m_Store.GetInt("height");
  if (s.width < kMinSize || s.height < kMinSize || s.width > kMaxSize || s.height > kMaxSize) {
    Debug::LogWarning(kTag, "Stored window size " + std::to_string(s.width) + "x" + std::to_string(s.height) +
                                " is out of range; using the default");
    return std::nullopt;
  }
  if (m_Store.HasKey("x") && m_Store.HasKey("y")) {
    s.x = m_Store.GetInt("x");
    s.y = m_Store.GetInt("y");
    // Both bounds are exclusive, so 65536 already fails; the size is still used then.
    s.positioned = s.x > -kMaxPosition && s.x < kMaxPosition && s.y > -kMaxPosition && s.y < kMaxPosition;
  }
  s.fullscreen = m_Store.GetInt("fullscreen") == 1;
  int cap = m_Store.GetInt("frame_cap");
  // A stored cap other than 60 or 30, such as 45, becomes 0.
  s.frameCap = cap == 60 || cap == 30 ? cap : 0;
  return s;
}

bool WindowMemory::Save(const WindowState& state) {
  if (state.width < kMinSize || state.height < kMinSize || state.width > kMaxSize || state.height > kMaxSize) {
    return false;
  }
  m_Store.SetInt("width", state.width);
  m_Store.SetInt("height", state.height);
  if (state.positioned) {
    m_Store.SetInt("x", state.x);
    m_Store.SetInt("y", state.y);
  } else {
    // Without this, the position of an earlier save would come back with the new size.
    m_Store.DeleteKey("x");
    m_Store.DeleteKey("y");
  }
  m_Store.SetInt("fullscreen", state.fullscreen ? 1 : 0);
  if (state.frameCap == 60 || state.frameCap == 30) m_Store.SetInt("frame_cap", state.frameCap);
  return m_Store.Save();
}

}  // namespace engine
