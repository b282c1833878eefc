// The UI framework's own fixture: a headless engine with input, the event system, the real
// assets (system page templates, builtin sprites, texts), the UI root built by UISystem::DoInit,
// and pages made from small JSON templates. Clicks go through Input and the real event system.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "data/TextSystem.h"
#include "engine/assets/Resources.h"
#include "engine/assets/Templates.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiComponents.h"
#include "engine/ui/UiDriver.h"
#include "ui/UIFrameworkComponents.h"
#include "ui/UIPageCore.h"
#include "ui/UISystem.h"

namespace uifw {

using Json = nlohmann::json;

// Page classes for the tests (each name is its own page).
#define UIFW_TEST_PAGE(Name)                              \
  class Name : public UIPageCore {                        \
   public:                                                \
    static constexpr const char* kPageName = #Name;      \
    void OnClickModalBackground() override { ++bgClicks; } \
    int bgClicks = 0;                                     \
  };
UIFW_TEST_PAGE(PageA)
UIFW_TEST_PAGE(PageB)
UIFW_TEST_PAGE(PageC)
UIFW_TEST_PAGE(PageD)
UIFW_TEST_PAGE(PageE)
UIFW_TEST_PAGE(PageF)
UIFW_TEST_PAGE(PageG)
#undef UIFW_TEST_PAGE

struct PageSetup {
  std::string stage = "Normal";
  std::string layer = "Normal";
  bool modal = false;
  bool alwaysOnTop = false;
  std::string showBring = "Top";
  /// Seconds of an "AnimationShowOrHide" fade-and-scale sequence; 0 for none.
  float anim = 0.f;
};

/// A full-screen page template with one button "Btn" in the middle (200 × 100).
inline Json PageTemplate(const std::string& name, const PageSetup& s) {
  Json comps = Json::array({
      {{"type", "RectTransform"}, {"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}, {"sizeDelta", {0, 0}}},
      {{"type", "CanvasGroup"}},
      {{"type", "UIPageInterface"}, {"mPageStage", s.stage}, {"mPageLayer", s.layer}, {"mModal", s.modal},
       {"mAlwaysOnTop", s.alwaysOnTop}, {"mShowBring", s.showBring}},
  });
  if (s.anim > 0.f) {
    comps.push_back({{"type", "UITweenAlpha"}, {"from", 0}, {"to", 1}, {"duration", s.anim}, {"tweenGroup", 1},
                     {"enabled", false}});
    comps.push_back({{"type", "UITweenScale"}, {"from", {0.8, 0.8, 1}}, {"to", {1, 1, 1}}, {"duration", s.anim},
                     {"tweenGroup", 1}, {"enabled", false}});
    comps.push_back({{"type", "PlayTween"}, {"mTweenName", "AnimationShowOrHide"}, {"mTweenGroup", 1},
                     {"mTrigger", "NoEvent"}});
  }
  Json btn = {{"name", "Btn"},
              {"components", Json::array({{{"type", "RectTransform"}, {"sizeDelta", {200, 100}}},
                                          {{"type", "Image"}, {"color", {0.2, 0.7, 0.3, 1}}},
                                          {{"type", "Button"}}})}};
  return {{"name", name}, {"components", comps}, {"children", Json::array({btn})}};
}

class UIFixture : public ::testing::Test {
 protected:
  UIFixture() {
    engine::ResetRegistry::RunAll();
    engine::RegisterUIComponents();
    RegisterUIFrameworkComponents();
    eng = std::make_unique<engine::Engine>();
    input = &eng->AddSystem<engine::Input>();
    input->SetScreenSize(720, 1200);
    eng->AddSystem<engine::EventSystem>(*eng);
    auto& res = eng->AddSystem<engine::Resources>(SUMOROLL_ASSET_DIR);
    eng->AddSystem<engine::Templates>(res);
    TextSystem::instance().DoInit(ELangType::ENG);
    UISystem::instance().DoInit();
    driver = std::make_unique<engine::UiDriver>(*eng);
  }
  ~UIFixture() override {
    eng.reset();
    engine::ResetRegistry::RunAll();
  }

  UISystem& UI() { return UISystem::instance(); }
  PageController& PC() { return UISystem::pPageController(); }
  template <class T>
  T* Make(const PageSetup& setup = {}) {
    return UI().CreateAndGetUIPageFromTemplate<T>(PageTemplate(T::kPageName, setup));
  }
  /// One frame of `dt` seconds, with the UI system's tick as the game's root drives it.
  void Frame(float dt = 1.f / 60.f) {
    eng->Frame(dt);
    UISystem::Update(dt);
  }
  void Run(float seconds, float dt = 1.f / 60.f) {
    for (float t = 0.f; t < seconds - 1e-4f; t += dt) Frame(dt);
  }
  /// Index of a page in the sorted list (-1 when not listed).
  int IndexOf(UIPageCore* p) {
    auto pages = PC().Pages();
    for (size_t i = 0; i < pages.size(); ++i) {
      if (pages[i] == p) return static_cast<int>(i);
    }
    return -1;
  }
  engine::Vector2 CentreOf(UIPageCore* page, const std::string& child) {
    return driver->CenterOf(page->GetChildCtrl(child)->gameObject());
  }

  std::unique_ptr<engine::Engine> eng;
  engine::Input* input = nullptr;
  std::unique_ptr<engine::UiDriver> driver;
};

}  // namespace uifw
