/*
 * Keeps the pages under one UI root: a page is instantiated there, initialised, switched off, then
 * entered in the sorted list and, for most callers, under its name. Pages report back when they
 * show or hide, and the handlers here reorder the list and move the modal background. Guide masks
 * and the screen fade share that root but stay out of the page list. The system and the page
 * controller live in separate slots filled on first use, and the root is built by DoInit or by the
 * first page that needs it.
 */
#include "ui/UISystem.h"

#include <algorithm>
#include <vector>

#include "audio/GUIAudioPlayer.h"
#include "audio/UIAudioPlayer.h"
#include "engine/assets/Resources.h"
#include "engine/assets/Templates.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "ui/UIBlockOP.h"
#include "ui/UIFloatTips.h"
#include "ui/UIFullScreenBlock.h"
#include "ui/UIGuideMask.h"
#include "ui/PageWidgets.h"
#include "ui/UIPageInterface.h"
#include "ui/UITweens.h"
#include "ui/UITools.h"

namespace {
// A function-local static, so the slot is constructed by its first caller, whatever the order of
// static initialisation between source files.
std::unique_ptr<UISystem>& Slot() {
  static std::unique_ptr<UISystem> s;
  return s;
}
std::unique_ptr<PageController>& ControllerSlot() {
  static std::unique_ptr<PageController> s;
  return s;
}
// The constructor of the global below runs at program start and registers the reset, so nothing
// has to call it by hand.
struct RegisterReset {
  RegisterReset() { engine::ResetRegistry::Register("UISystem", [] { UISystem::ResetForTests(); }); }
} g_RegisterReset;
}  // namespace

UISystem& UISystem::instance() {
  auto& s = Slot();
  if (!s) s = std::make_unique<UISystem>();
  return *s;
}

bool UISystem::isInstanceExist() { return static_cast<bool>(Slot()); }

void UISystem::ResetForTests() {
  OnBackKeyUnhandled = nullptr;
  KeysSteerMatch = nullptr;
  OnStartKey = nullptr;
  // The system goes first, so the controller still exists while the system's members are
  // destroyed.
  Slot().reset();
  ControllerSlot().reset();
}

UISystem::UISystem() : mUIBlockOP(std::make_unique<UIBlockOP>(this)), mUIFloatTips(std::make_unique<UIFloatTips>(this)),
      mKeyNavigator(std::make_unique<UIKeyNavigator>()) {}

UISystem::~UISystem() = default;

PageController& UISystem::pPageController() {
  auto& c = ControllerSlot();
  if (!c) c = std::make_unique<PageController>();
  return *c;
}

void UISystem::DoInit() {
  engine::Engine* e = engine::Engine::Current();
  // An existing root makes a second call harmless; InstantiatePage and BuildPage rely on this when
  // they call DoInit on demand.
  if (!e || mUIRootRectTransform) return;
  engine::Camera* cam = UITools::CreateNewCamera();
  mUICamera = cam;
  m_UICanvas = UITools::CreateNewCanvas(cam ? cam->transform() : nullptr);
  mUIRootRectTransform = m_UICanvas ? m_UICanvas->rectTransform() : nullptr;
  UITools::CreateEventSystem();
  // The arrow keys and the stick steer only while the game says so; otherwise the key ring has them.
  if (engine::Input* input = engine::Input::Current()) {
    // Captures nothing and reads the static callback on each call, so a callback set later takes
    // effect at once and no pointer to this instance is kept.
    input->keysSteerWhen = [] { return KeysSteerMatch && KeysSteerMatch(); };
  }
  // A player installed before DoInit is kept.
  if (!UIAudioPlayer::GetInterface()) UIAudioPlayer::SetInterface(std::make_unique<GUIAudioPlayer>());
}

void UISystem::Update(float deltaTime) {
  // The check comes before instance(), which would otherwise create the system just by ticking it.
  if (!isInstanceExist()) return;
  UISystem& s = instance();
  s.mUIBlockOP->DoUpdate(deltaTime);
  s.mUIFloatTips->TickAllTips(deltaTime);
  engine::Input* input = engine::Input::Current();
  // Start first (a pause takes the key from the pages), then the key ring, then the pages.
  if (input && input->GetKeyDown(engine::Key::Start) && !s.mUIBlockOP->isBlocking() && OnStartKey && OnStartKey()) {
    pagewidgets::TakeConfirmKey();
  }
  s.mKeyNavigator->Update(!(KeysSteerMatch && KeysSteerMatch()), [] { return pPageController().Pages(); });
  pPageController().UpdateAll(deltaTime);
  s.StepFade(deltaTime);
  // The order of the conditions matters: HandleBackKey runs only on the frame the key goes down,
  // and the fallback only when it returned false.
  if (input && input->GetKeyDown(engine::Key::Escape) && !s.HandleBackKey() && OnBackKeyUnhandled) {
    OnBackKeyUnhandled();
  }
}

bool UISystem::HandleBackKey() {
  if (mUIBlockOP->isBlocking()) return true;  // a block holds every input
  std::vector<UIPageCore*> pages = pPageController().Pages();
  // The end of the list is the top of the screen. With a closable main page, a plain overlay and a
  // modal prompt that may not close, the walk stops at the prompt. With the prompt hidden, it
  // passes the overlay and closes the main page.
  for (auto it = pages.rbegin(); it != pages.rend(); ++it) {
    UIPageCore* page = *it;
    if (!page || !page->pVisible()) continue;
    if (page->pClosable()) {
      page->OnBackKey();
      return true;
    }
    if (page->pModal()) return true;  // it holds the key: nothing below it closes
  }
  return false;
}

// [SECTION] Pages

UIPageCore* UISystem::Registered(const std::string& name) const {
  auto it = mNormalUIPageDict.find(name);
  return it == mNormalUIPageDict.end() ? nullptr : it->second.get();
}

engine::GameObject* UISystem::InstantiatePage(const std::string& path, const std::string& name) {
  engine::Engine* e = engine::Engine::Current();
  if (!e) return nullptr;
  if (!mUIRootRectTransform) DoInit();
  engine::Transform* root = mUIRootRectTransform.get();
  engine::GameObject* go = nullptr;
  engine::Resources* res = engine::Resources::Current();
  // Both a path that does not exist and a failed instantiation leave go null and end in the bare
  // page below.
  if (res && res->Exists(path, engine::AssetKind::Template)) go = engine::InstantiateTemplate(path, root);
  if (!go) {
    // A missing template leaves a bare page (so its callers keep working) and says so.
    engine::Debug::LogError(ui::kLogTag, "page template missing: " + path);
    go = UIComponent::CreateNewNode(root);
    if (!go) return nullptr;
  }
  go->name(name);
  return go;
}

engine::GameObject* UISystem::BuildPage(const nlohmann::json& templ, const std::string& name) {
  engine::Engine* e = engine::Engine::Current();
  engine::Templates* t = engine::Templates::Current();
  if (!e || !t) return nullptr;
  if (!mUIRootRectTransform) DoInit();
  // Unlike InstantiatePage, a failed build makes no bare page: the null goes back to the caller.
  engine::GameObject* go = t->Build(templ, mUIRootRectTransform.get(), name);
  if (go) go->name(name);
  return go;
}

void UISystem::AdoptPage(UIPageCore* page, const std::string& name, bool registerByName) {
  engine::GameObject* go = page->gameObject();
  if (go->transform()->parent() != mUIRootRectTransform.get() && mUIRootRectTransform) {
    go->transform()->SetParent(mUIRootRectTransform.get(), false);
  }
  // Init runs before the object is switched off and before the page is listed. SetActive is used
  // instead of Hide, so no hide notice is sent for a page the controller does not know yet.
  page->Init();
  go->SetActive(false);
  // This would replace an earlier entry of the same name, so callers look the name up first.
  // AtomCreateAndGetUISysPage passes false, which lets several instances share a name.
  if (registerByName) mNormalUIPageDict[name] = page;
  pPageController().Atom_AddToPageList(page);
}

void UISystem::DeleteUIPage(UIPageCore* page) {
  if (!page) return;
  const std::string name = page->pName();
  if (UIPageCore* reg = Registered(name)) {
    if (reg != page) return;
    // Hide comes while the page is still registered and listed, so its notice is handled like that
    // of an ordinary hide.
    page->Hide();
    mNormalUIPageDict.erase(name);
  }
  bool listed = pPageController().Atom_DelFromPageList(page);
  // Off at once: the object itself goes at the end of the frame, and until then it must not
  // catch pointers or draw.
  page->gameObject()->SetActive(false);
  // The page is still read after this call, which depends on the object living until the end of
  // the frame.
  page->DoDestroy();
  // The background may have sat under this page (a page deleting itself while it hides, or a
  // listed page that was never registered): put it under the next modal page or remove it.
  UIFullScreenBlock* block = pPageController().pFullScreenBlock();
  if (listed && (page->pModal() || (block && block->pAttachPage() == page))) pPageController().RefreshFullScreenBlock();
}

void UISystem::CloseAllPage() {
  // The names are copied first because DeleteUIPage erases from the dictionary, which would
  // invalidate the iterator. Each name is looked up again in case deleting one page also removed
  // another. Pages listed without a name are not touched.
  std::vector<std::string> keys;
  for (auto& [k, v] : mNormalUIPageDict) keys.push_back(k);
  for (const std::string& k : keys) {
    if (UIPageCore* p = Registered(k)) DeleteUIPage(p);
  }
}

// [SECTION] Told by the pages

void UISystem::OnPageAfterShow(UIPageCore* page) {
  PageController& pc = pPageController();
  // A page the controller does not list has no place in the order, so its notice is ignored.
  if (!pc.Contains(page)) return;
  if (page->pModal()) {
    // A modal page goes to the front whatever its mShowBring says. The order is settled before the
    // background is refreshed, because the background is placed by the top modal page.
    pc.BringPageToFront(page);
    pc.RefreshFullScreenBlock();
    return;
  }
  EShowBring bring = page->pInterface() ? page->pInterface()->mShowBring : EShowBring::Top;
  if (bring == EShowBring::Top) {
    pc.BringPageToFront(page);
  } else if (bring == EShowBring::Back) {
    pc.SendPageToBack(page);
  } else {
    pc.RefreshOrder();
  }
}

void UISystem::OnPageAfterHide(UIPageCore* page) {
  if (page->pModal()) pPageController().RefreshFullScreenBlock();
}

void UISystem::OnPageBeginAnimationShow(UIPageCore* page) {
  if (!page->pModal()) return;
  // The background takes the duration of the page's own alpha tween, so both fade in together.
  // Without such a tween no fade is started.
  if (auto* alpha = page->GetComponent<UITweenAlpha>()) pPageController().FadeInFullScreenBlock(alpha->duration);
}

void UISystem::OnPageBeginAnimationHide(UIPageCore* page) {
  if (!page->pModal()) return;
  auto* alpha = page->GetComponent<UITweenAlpha>();
  // While the controller still counts a modal page the background is needed, so it is not faded
  // out.
  if (alpha && pPageController().GetModalPageCnt() == 0) pPageController().FadeOutFullScreenBlock(alpha->duration);
}

void UISystem::OnAfterSortAllPage() {
  if (!isInstanceExist()) return;
  UISystem& s = instance();
  UIGuideMask* mask = s.m_UIMask.get();
  UIPageCore* page = s.m_PageOnMask.get();
  if (!mask || !page || mask->transform()->parent() != page->transform()->parent()) return;
  int pi = page->transform()->GetSiblingIndex(), mi = mask->transform()->GetSiblingIndex();
  // The sort left the page under the mask. Moving the mask down, not the page up, keeps the order
  // the pages were just sorted into.
  if (pi < mi) mask->transform()->SetSiblingIndex(pi > 0 ? pi - 1 : 0);
}

bool UISystem::WorldToScreen(const engine::Vector3& world, engine::Vector2& screen) {
  engine::Camera* cam = engine::Camera::main();
  if (!cam) return false;
  engine::Vector3 p = cam->WorldToScreenPoint(world);
  // A negative z means behind the camera; screen is then left unchanged.
  if (p.z < 0.f) return false;
  screen = {p.x, p.y};
  return true;
}

// [SECTION] Guide masks and fades

UIGuideMask* UISystem::MakeMask(const std::string& name, float alpha) {
  engine::GameObject* go = InstantiatePage(std::string(SYSTEM_PAGE_ROOT) + "UIGuideMask", name);
  if (!go) return nullptr;
  UIGuideMask* mask = go->GetComponent<UIGuideMask>();
  // The bare object that stands in for a missing template has no mask component, so one is added
  // here.
  if (!mask) mask = go->AddComponent<UIGuideMask>();
  go->transform()->SetAsLastSibling();
  mask->pMaskAlpha(alpha);
  return mask;
}

UIGuideMask* UISystem::CreateUIGuideRectMask(engine::RectTransform* target, float alpha) {
  // Only one guide mask exists at a time: the previous one is destroyed before its reference is
  // replaced.
  ClearUIGuideMask();
  m_UIMask = MakeMask("UIGuideMask", alpha);
  if (m_UIMask) m_UIMask->m_Target = target;
  return m_UIMask.get();
}

UIGuideMask* UISystem::CreateUIGuideCircleMask(engine::RectTransform* target, float alpha) {
  UIGuideMask* m = CreateUIGuideRectMask(target, alpha);
  if (m) m->m_IsCircle = true;
  return m;
}

UIGuideMask* UISystem::CreateUIGuideFullMask(float alpha) {
  ClearUIGuideMask();
  m_UIMask = MakeMask("UIGuideMask", alpha);
  return m_UIMask.get();
}

UIGuideMask* UISystem::CreateUIGuideFullMask(UIPageCore* pageOnMask, float alpha) {
  UIGuideMask* m = CreateUIGuideFullMask(alpha);
  // The mask must exist by now, since SetOnUIMask compares its sibling index with the page's.
  SetOnUIMask(pageOnMask);
  return m;
}

void UISystem::ClearUIGuideMask() {
  if (UIGuideMask* m = m_UIMask.get()) m->engine().Destroy(m->gameObject());
  m_UIMask = nullptr;
}

void UISystem::SetOnUIMask(UIPageCore* page) {
  UIGuideMask* mask = m_UIMask.get();
  if (mask && page && mask->transform()->parent() == page->transform()->parent()) {
    // Both indexes are read before either object moves, because the first move shifts the other.
    // Siblings A, page, B, mask become A, mask, B, page.
    int pi = page->transform()->GetSiblingIndex(), mi = mask->transform()->GetSiblingIndex();
    if (pi < mi) {
      page->transform()->SetSiblingIndex(mi);
      mask->transform()->SetSiblingIndex(pi);
    }
  }
  // Remembered even when nothing was moved, so that OnAfterSortAllPage can restore the order after
  // later sorts.
  m_PageOnMask = page;
}

void UISystem::CreateFadeEffect(float from, float to, float time, float delay) {
  if (m_FadeEffect) return;
  m_FadeEffect = MakeMask("UIGuideMaskFade", from);
  if (!m_FadeEffect) return;
  m_FadeFrom = from;
  m_FadeTo = to;
  m_FadeTime = time;
  // The clock starts below zero and StepFade leaves the alpha alone until it passes zero. With a
  // delay of 0.5 and a time of 1, the cover stays at from for half a second and is halfway one
  // second after the call.
  m_FadeNowTime = -delay;
  m_Blinking = false;
}

void UISystem::CreateBlinkEffect(float blinkTime, float closedTime) { CreateBlinkEffectEx(blinkTime, blinkTime, closedTime); }

void UISystem::CreateBlinkEffectEx(float beginBlinkTime, float endBlinkTime, float closedTime) {
  if (m_FadeEffect) return;
  CreateFadeEffect(0.f, 1.f, beginBlinkTime, 0.f);
  if (!m_FadeEffect) return;
  // Set after CreateFadeEffect, which clears the flag for a plain fade.
  m_Blinking = true;
  m_BlinkClosedTime = closedTime;
  m_BlinkNextHalfTime = endBlinkTime;
}

float UISystem::pFadeAlpha() const { return m_FadeEffect ? m_FadeEffect->pMaskAlpha() : 0.f; }

void UISystem::StepFade(float dt) {
  UIGuideMask* fade = m_FadeEffect.get();
  if (!fade) return;
  m_FadeNowTime += dt;
  if (m_FadeNowTime <= 0.f) return;
  // A time of zero or less jumps straight to the end value and avoids the division.
  float k = m_FadeTime > 0.f ? std::clamp(m_FadeNowTime / m_FadeTime, 0.f, 1.f) : 1.f;
  fade->pMaskAlpha(m_FadeFrom + k * (m_FadeTo - m_FadeFrom));
  if (m_FadeNowTime < m_FadeTime) return;
  if (!m_Blinking) {
    fade->engine().Destroy(fade->gameObject());
    m_FadeEffect = nullptr;
  } else if (m_FadeNowTime >= m_FadeTime + m_BlinkClosedTime) {
    m_Blinking = false;
    m_FadeFrom = 1.f;
    m_FadeTo = 0.f;
    m_FadeTime = m_BlinkNextHalfTime;
    m_FadeNowTime = 0.f;
  }
}
