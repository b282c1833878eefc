// Shared fixture of the UI tests: a fresh headless engine with Input, the event system and text
// input, a screen of a chosen size, and small builders for canvases and widgets.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/input/TextInput.h"
#include "engine/ui/UiComponents.h"
#include "engine/ui/UiDriver.h"

namespace uitest {

using namespace engine;

class UiFixture : public ::testing::Test {
 protected:
  explicit UiFixture(int w = 800, int h = 600) {
    ResetRegistry::RunAll();
    RegisterUIComponents();
    eng = std::make_unique<Engine>();
    input = &eng->AddSystem<Input>();
    input->SetScreenSize(w, h);
    events = &eng->AddSystem<EventSystem>(*eng);
    text = &eng->AddSystem<TextInput>();
    ui = std::make_unique<UiDriver>(*eng);
  }

  /// A root canvas (pixel size 1 unless a scaler is added).
  GameObject* MakeCanvas(const std::string& name, int sortingOrder = 0) {
    GameObject* go = eng->CreateGameObject(name);
    go->AddComponent<RectTransform>();
    go->AddComponent<Canvas>()->sortingOrder(sortingOrder);
    return go;
  }
  /// A child rect centred at `pos` (from the parent's centre) of `size`.
  GameObject* MakeRect(const std::string& name, GameObject* parent, Vector2 pos, Vector2 size) {
    GameObject* go = eng->CreateGameObject(name, parent->transform());
    auto* rt = go->AddComponent<RectTransform>();
    rt->anchoredPosition(pos);
    rt->sizeDelta(size);
    return go;
  }
  Image* MakeImage(const std::string& name, GameObject* parent, Vector2 pos, Vector2 size, Color c = Color::White()) {
    auto* img = MakeRect(name, parent, pos, size)->AddComponent<Image>();
    img->m_Color = c;
    return img;
  }

  std::unique_ptr<Engine> eng;
  Input* input = nullptr;
  EventSystem* events = nullptr;
  TextInput* text = nullptr;
  std::unique_ptr<UiDriver> ui;
};

inline ::testing::AssertionResult RectNear(const Rect& got, const Rect& want, float tol = 0.01f) {
  auto near = [&](float a, float b) { return std::fabs(a - b) <= tol; };
  if (near(got.x, want.x) && near(got.y, want.y) && near(got.width, want.width) && near(got.height, want.height)) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "got (" << got.x << ", " << got.y << ", " << got.width << " x " << got.height
                                       << "), want (" << want.x << ", " << want.y << ", " << want.width << " x "
                                       << want.height << ")";
}

}  // namespace uitest
