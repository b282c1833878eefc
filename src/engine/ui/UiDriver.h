// UiDriver: presses UI widgets the way a finger does — touches fed to Input, frames stepped,
// events delivered by the real EventSystem. For tests and simulated players.
//
//   UiDriver ui(engine);
//   EXPECT_TRUE(ui.Click("UIPMain/Panel/BtnPlay"));
// A path is a chain of object names; its first step may be a root object's name, or the path is
// looked for under every root, or its first step names any active object. Main thread only; steps the engine with Engine::Frame.
#pragma once

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Math.h"

namespace engine {

class UiDriver {
 public:
  explicit UiDriver(Engine& engine, float frameSeconds = 1.f / 60.f) : m_Engine(engine), m_Dt(frameSeconds) {}

  /// The active object at `path`, or null.
  GameObject* Find(const std::string& path) const;
  /// Centre of an object's rect in screen pixels (its transform's position when not a rect).
  Vector2 CenterOf(GameObject* go) const;
  /// Presses and releases on the widget's centre (two frames). False, with a log line, when
  /// the widget is missing, inactive, or another graphic covers it there.
  bool Click(const std::string& path);
  /// Presses and releases at a screen point (two frames).
  void ClickAt(Vector2 screen);
  /// Presses at `from`, moves to `to` in `steps` frames, releases there.
  void Drag(Vector2 from, Vector2 to, int steps = 6);
  /// Runs frames.
  void Step(int frames = 1);

  /// Finger id the driver's touches use.
  int fingerId = 11;

 private:
  Engine& m_Engine;
  float m_Dt;
};

}  // namespace engine
