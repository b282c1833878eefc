// Input: the frame's touches, mouse, keys and sticks, as the game reads them.
//
// Drivers and simulated players feed events (FeedTouch, FeedMouseButton, FeedKey, FeedAxis) at
// any time; the state the game sees changes only at the start of a frame (BeginFrame), so every
// component reads the same input during one frame. Positions are screen pixels with the origin at
// the bottom-left, x to the right and y up. A held left mouse button is one touch (finger id
// kMouseFinger) unless a real touch is down. Arrow keys, WASD and a stick also steer like a
// finger: while they are deflected and nothing else touches, a virtual finger (kStickFinger)
// goes down at the screen's centre and moves off it in the deflected direction, so the game has
// one steering path for every device.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Math.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vector2 position{0.f};
  Vector2 deltaPosition{0.f};
  TouchPhase phase = TouchPhase::Began;
};

/// Keys the game and the drivers name (a small set; drivers map their key codes onto it).
/// Start is a gamepad's Start button (pause in a match, otherwise it presses like Enter).
enum class Key { None, Left, Right, Up, Down, A, D, W, S, Space, Enter, Escape, Back, F11, Start, Count };

class Input : public EngineSystem {
 public:
  static constexpr int kMouseFinger = -1;
  static constexpr int kStickFinger = -2;
  /// How far the virtual finger moves from the centre at full deflection, as a share of the
  /// screen's shorter side.
  static constexpr float kStickReach = 0.15f;

  // [Reading] valid for the current frame.
  int touchCount() const { return static_cast<int>(m_Touches.size()); }
  /// Touch `index` (0..touchCount-1); a default touch for a bad index.
  Touch GetTouch(int index) const;
  bool GetMouseButton(int button) const;
  bool GetMouseButtonDown(int button) const;
  bool GetMouseButtonUp(int button) const;
  Vector2 mousePosition() const { return m_MousePos; }
  bool GetKey(Key k) const { return m_Keys[Index(k)]; }
  bool GetKeyDown(Key k) const { return m_Keys[Index(k)] && !m_PrevKeys[Index(k)]; }
  bool GetKeyUp(Key k) const { return !m_Keys[Index(k)] && m_PrevKeys[Index(k)]; }
  /// Analogue stick: "Horizontal" / "Vertical" in -1..1 (keys count as full deflection).
  float GetAxis(const std::string& name) const;

  int screenWidth() const { return m_ScreenW; }
  int screenHeight() const { return m_ScreenH; }
  void SetScreenSize(int w, int h);
  /// Whether arrow keys, WASD and the stick drive the virtual steering finger (on by default).
  /// Off while the pages take those keys to move between their buttons.
  /// Asked at the start of every frame; unset means they always steer.
  bool keysSteer() const { return !keysSteerWhen || keysSteerWhen(); }
  std::function<bool()> keysSteerWhen;

  // [Feeding] from drivers and simulated players.
  void FeedTouch(int fingerId, TouchPhase phase, Vector2 position);
  void FeedMouseButton(int button, bool down, Vector2 position);
  void FeedMouseMove(Vector2 position);
  void FeedKey(Key k, bool down);
  /// Stick deflection; values inside the dead zone read as 0.
  void FeedAxis(const std::string& name, float value);
  /// Releases everything (focus lost).
  void ReleaseAll();

  void BeginFrame() override;

  static Input* Current();

 private:
  static size_t Index(Key k) { return static_cast<size_t>(k); }
  struct Finger {
    int id;
    Vector2 pos;
    Vector2 lastFramePos;
    bool down;       // still touching
    bool began;      // went down since the last frame
    bool ended;      // went up since the last frame
  };
  Finger* FindFinger(int id);
  /// Moves the virtual finger from the fed keys and stick (before the frame's touches are made).
  void DriveStickFinger();

  std::vector<Finger> m_Fingers;   // fed state
  std::vector<Touch> m_Touches;    // frame state
  std::array<bool, 3> m_MouseFed{}, m_Mouse{}, m_PrevMouse{};
  Vector2 m_MousePosFed{0.f}, m_MousePos{0.f};
  std::array<bool, static_cast<size_t>(Key::Count)> m_KeysFed{}, m_Keys{}, m_PrevKeys{};
  /// Keys that went down since the last frame began, even if they are up again already.
  std::array<bool, static_cast<size_t>(Key::Count)> m_KeysPressedFed{};
  float m_StickX = 0.f, m_StickY = 0.f;
  bool m_StickFingerDown = false;
  int m_ScreenW = 1280, m_ScreenH = 720;
};

}  // namespace engine
