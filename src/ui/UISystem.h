// UISystem: the page system. DoInit builds the UI root that lives for the whole run — a UI
// camera ("UICamera"), the root canvas under it ("UIRoot", scaled against 720 × 1200 with the
// expand rule) and the event system — and every page lives under that root: created hidden from
// its template ("UIPage/" + the class's kPageName) by CreateAndGetUIPage<T>, kept in the name
// dictionary and the sorted page list (PageController), deleted through DeleteUIPage. The class-
// wide Update(dt) runs, in order: input blocking (UIBlockOP), floating tips (UIFloatTips), every
// page's OnTick, then the screen fade. System pages ("SystemPage/...") are the framework's own.
// Works the same without GL (layout, hit tests, events and tweens need no context). Main thread.
//
//   UIPMain* main = UISystem::instance().CreateAndGetUIPage<UIPMain>("UIPage/");
//   main->AnimationShow();                         // or Show()
//   UISystem::instance().pFloatTips()->Show_GT("not_enough_coin");
//   uint32_t id = UISystem::instance().pUIBlockOP()->Begin(2.f);   // no touches for 2 s
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Math.h"
#include "engine/ui/RectTransform.h"
#include "ui/PageController.h"
#include "ui/UIPageCore.h"

#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "ui/UIGuideMask.h"
#include "ui/UIKeyNavigator.h"

class UIBlockOP;
class UIFloatTips;

class UISystem {
 public:
  static constexpr const char* UI_PAGE_ROOT = "UIPage/";
  static constexpr const char* SYSTEM_PAGE_ROOT = "SystemPage/";

  static UISystem& instance();
  static bool isInstanceExist();
  /// Forgets the pages and the root (the test fixtures boot a fresh game in one process).
  static void ResetForTests();

  UISystem();
  ~UISystem();

  /// Builds the UI root and the event system, installs the widgets' sound player.
  void DoInit();
  /// The per-frame driver (unscaled seconds).
  static void Update(float deltaTime);
  /// The back key went down: walking the shown pages from the top, the first one that may be
  /// closed is closed, and a modal one that may not stops the walk. True when a page (or an
  /// input block, which holds every input) took the key.
  bool HandleBackKey();
  /// Called when the back key reached no page (the game opens its pause page from here).
  static inline std::function<void()> OnBackKeyUnhandled;
  /// Whether the arrow keys and the stick steer the match now (then the key ring is off).
  static inline std::function<bool()> KeysSteerMatch;
  /// A gamepad's Start went down: true when the game used it (a pause); otherwise it presses
  /// like Enter.
  static inline std::function<bool()> OnStartKey;
  /// Moves the ring between the pages' buttons with the arrow keys (see UIKeyNavigator).
  UIKeyNavigator* pKeyNavigator() const { return mKeyNavigator.get(); }

  // [SECTION] Pages
  /// The page of class T (its kPageName), made hidden on first use from rootPath + kPageName.
  /// Null when the name belongs to a page of another class, or no engine runs.
  template <class T>
  T* CreateAndGetUIPage(const std::string& rootPath = UI_PAGE_ROOT) {
    if (UIPageCore* p = Registered(T::kPageName)) return dynamic_cast<T*>(p);
    engine::GameObject* go = InstantiatePage(rootPath + T::kPageName, T::kPageName);
    if (!go) return nullptr;
    T* page = go->AddComponent<T>();
    AdoptPage(page, T::kPageName, true);
    return page;
  }
  /// The same from a template given directly (a template document's JSON).
  template <class T>
  T* CreateAndGetUIPageFromTemplate(const nlohmann::json& templ) {
    if (UIPageCore* p = Registered(T::kPageName)) return dynamic_cast<T*>(p);
    engine::GameObject* go = BuildPage(templ, T::kPageName);
    if (!go) return nullptr;
    T* page = go->AddComponent<T>();
    AdoptPage(page, T::kPageName, true);
    return page;
  }
  /// The system page registered under `pageName`, made from "SystemPage/" + pageName once.
  template <class T>
  T* CreateAndGetUISysPage(const std::string& pageName) {
    if (UIPageCore* p = Registered(pageName)) return dynamic_cast<T*>(p);
    T* page = AtomCreateAndGetUISysPage<T>(pageName);
    if (page) mNormalUIPageDict[pageName] = page;
    return page;
  }
  /// A new instance of a system page, listed but not registered by name (tips and blocks:
  /// several at once).
  template <class T>
  T* AtomCreateAndGetUISysPage(const std::string& pageName) {
    engine::GameObject* go = InstantiatePage(SYSTEM_PAGE_ROOT + pageName, pageName);
    if (!go) return nullptr;
    T* page = go->AddComponent<T>();
    AdoptPage(page, pageName, false);
    return page;
  }
  /// The registered page of class T, or null; never creates.
  template <class T>
  T* GetUIPage(const std::string& /*rootPath*/ = UI_PAGE_ROOT) const {
    return dynamic_cast<T*>(Registered(T::kPageName));
  }
  void DeleteUIPage(UIPageCore* page);
  void CloseAllPage();

  // [SECTION] Root and services
  engine::RectTransform* pUIRootRectTransform() const { return mUIRootRectTransform.get(); }
  engine::Canvas* pUICanvas() const { return m_UICanvas.get(); }
  engine::Camera* pUICamera() const { return mUICamera.get(); }
  static PageController& pPageController();
  UIBlockOP* pUIBlockOP() const { return mUIBlockOP.get(); }
  UIFloatTips* pFloatTips() const { return mUIFloatTips.get(); }
  UIGuideMask* pUIMask() const { return m_UIMask.get(); }
  /// Sprite paths of the builtin white and blank pictures.
  static const char* pWhiteSpritePath() { return "Builtin/White"; }
  static const char* pBlankSpritePath() { return "Builtin/Blank"; }

  // [SECTION] Guide masks and screen fades
  UIGuideMask* CreateUIGuideRectMask(engine::RectTransform* target, float alpha);
  UIGuideMask* CreateUIGuideCircleMask(engine::RectTransform* target, float alpha);
  UIGuideMask* CreateUIGuideFullMask(float alpha);
  UIGuideMask* CreateUIGuideFullMask(UIPageCore* pageOnMask, float alpha);
  void ClearUIGuideMask();
  void SetOnUIMask(UIPageCore* page);
  /// Fades a full-screen cover from `from` to `to` alpha over `time` after `delay` (ignored
  /// while a fade runs).
  void CreateFadeEffect(float from, float to, float time, float delay);
  void CreateBlinkEffect(float blinkTime, float closedTime);
  void CreateBlinkEffectEx(float beginBlinkTime, float endBlinkTime, float closedTime);
  bool pFading() const { return static_cast<bool>(m_FadeEffect); }
  float pFadeAlpha() const;

  // [SECTION] Told by the pages
  static void OnPageAfterShow(UIPageCore* page);
  static void OnPageAfterHide(UIPageCore* page);
  static void OnPageBeginAnimationShow(UIPageCore* page);
  static void OnPageBeginAnimationHide(UIPageCore* page);
  static void OnAfterSortAllPage();

  /// Screen point of a world point through the main camera (pixels, bottom-left origin);
  /// false when there is no camera or the point is behind it.
  static bool WorldToScreen(const engine::Vector3& world, engine::Vector2& screen);

 private:
  UIPageCore* Registered(const std::string& name) const;
  engine::GameObject* InstantiatePage(const std::string& path, const std::string& name);
  engine::GameObject* BuildPage(const nlohmann::json& templ, const std::string& name);
  void AdoptPage(UIPageCore* page, const std::string& name, bool registerByName);
  UIGuideMask* MakeMask(const std::string& name, float alpha);
  void StepFade(float dt);

  engine::Ref<engine::RectTransform> mUIRootRectTransform;
  engine::Ref<engine::Canvas> m_UICanvas;
  engine::Ref<engine::Camera> mUICamera;
  std::map<std::string, engine::Ref<UIPageCore>> mNormalUIPageDict;
  std::unique_ptr<UIBlockOP> mUIBlockOP;
  std::unique_ptr<UIFloatTips> mUIFloatTips;
  std::unique_ptr<UIKeyNavigator> mKeyNavigator;
  engine::Ref<UIGuideMask> m_UIMask;
  engine::Ref<UIPageCore> m_PageOnMask;
  // Screen fade.
  engine::Ref<UIGuideMask> m_FadeEffect;
  float m_FadeFrom = 0.f, m_FadeTo = 0.f, m_FadeTime = 0.f, m_FadeNowTime = 0.f;
  bool m_Blinking = false;
  float m_BlinkClosedTime = 0.f, m_BlinkNextHalfTime = 0.f;
};
