/*
 * Gives widgets their pixel geometry, group opacity and input state, shell creation and a
 * show/hide life cycle. Geometry calls go through a cached rectangle and convert between anchor
 * offsets and top-left pixels. An animated show or hide marks its direction in a flag, keeps the
 * playing sequence and waits for its finish callback, which clears that state before telling the
 * listeners. Interrupting one goes through CancelSequence, which drops the listeners uncalled. At
 * most one sequence is tracked at a time, so a running one must be cancelled before another is
 * stored.
 */
#include "ui/UIComponent.h"

#include <map>

#include "engine/core/Log.h"
#include "engine/ui/Canvas.h"
#include "ui/PlayTween.h"
#include "ui/Tools.h"

namespace {
struct ShellEntry {
  std::string name;
  UIComponent::ShellFactory factory;
};
// A function-local static is built on first use, so shells can register during static
// initialisation in whatever order their files run.
std::map<std::type_index, ShellEntry>& Shells() {
  static std::map<std::type_index, ShellEntry> s;
  return s;
}
// Zero without a parent rectangle, which reduces pPixelPos to the bare offsets.
engine::Vector2 ParentSize(engine::RectTransform* rt) {
  engine::RectTransform* p = rt ? rt->ParentRectTransform() : nullptr;
  return p ? p->rect().size() : engine::Vector2(0.f);
}
}  // namespace

// [SECTION] Object and geometry

engine::RectTransform* UIComponent::pRectTransform() {
  // Looks the rectangle up again when the reference has become empty. The flag also unlocks
  // pSiblingIndex, which does not fetch by itself.
  if (!mRectFetched || !mRectTransform) {
    mRectTransform = dynamic_cast<engine::RectTransform*>(transform());
    mRectFetched = true;
  }
  return mRectTransform.get();
}

engine::RectTransform* UIComponent::pParent() {
  engine::RectTransform* rt = pRectTransform();
  return rt ? rt->ParentRectTransform() : nullptr;
}

void UIComponent::pName(const std::string& n) { gameObject()->name(n); }

int UIComponent::pSiblingIndex() const {
  if (!mRectFetched || !mRectTransform) return -1;
  return mRectTransform->GetSiblingIndex();
}

void UIComponent::pSiblingIndex(int v) {
  if (!mRectFetched || !mRectTransform) return;
  mRectTransform->SetSiblingIndex(v);
}

engine::Vector2 UIComponent::pPixelPos() {
  engine::RectTransform* rt = pRectTransform();
  if (!rt) return engine::Vector2(0.f);
  engine::Vector2 ps = ParentSize(rt);
  // Offsets are relative to the anchors with y up, hence the flip. In a 200 x 100 parent with both
  // anchors at 0.5, offsetMin (-20, -10) and offsetMax (20, 10) give x = 100 - 20 = 80 and y = 50
  // - 10 = 40.
  return {ps.x * rt->anchorMin().x + rt->offsetMin().x, ps.y * (1.f - rt->anchorMax().y) - rt->offsetMax().y};
}

void UIComponent::pPixelPos(engine::Vector2 p) {
  engine::RectTransform* rt = pRectTransform();
  if (!rt) return;
  engine::Vector2 cur = pPixelPos();
  // Moving down in pixels lowers the offsets, so y changes sign. Adding the same step to both
  // offsets keeps the size.
  engine::Vector2 d{p.x - cur.x, -(p.y - cur.y)};
  engine::Vector2 mn = rt->offsetMin() + d, mx = rt->offsetMax() + d;
  rt->offsetMin(mn);
  rt->offsetMax(mx);
}

engine::Vector2 UIComponent::pPixelSize() {
  engine::RectTransform* rt = pRectTransform();
  return rt ? rt->rect().size() : engine::Vector2(0.f);
}

void UIComponent::pPixelSize(engine::Vector2 s) {
  engine::RectTransform* rt = pRectTransform();
  if (!rt) return;
  engine::Vector2 cur = pPixelSize();
  engine::Vector2 mn = rt->offsetMin(), mx = rt->offsetMax();
  // Only the right and bottom edges move, since pPixelPos reads the other two. Going from 40 x 20
  // to 60 x 30 adds 20 to offsetMax.x and takes 10 from offsetMin.y.
  mx.x += s.x - cur.x;
  mn.y -= s.y - cur.y;
  rt->offsetMin(mn);
  rt->offsetMax(mx);
}

engine::Vector2 UIComponent::GetWorldInterPosition(engine::Vector2 inputInterOffset) {
  return Tools::GetWorldInterPosition(pRectTransform(), inputInterOffset);
}

void UIComponent::SetWorldInterPosition(engine::Vector2 inputInterOffset, engine::Vector2 worldPos) {
  Tools::SetWorldInterPosition(pRectTransform(), inputInterOffset, worldPos);
}

void UIComponent::PutAnchor(RTInterPos p) {
  engine::RectTransform* rt = pRectTransform();
  if (!rt) return;
  engine::Vector2 a = RTInterOffset(p);
  rt->anchorMin(a);
  rt->anchorMax(a);
}

engine::Vector2 UIComponent::GetLTPointOffset(engine::RectTransform* rect) {
  if (!rect) return engine::Vector2(0.f);
  engine::Rect r = rect->rect();
  // Here y points up: a 200 x 100 rect with a centred pivot gives (-100, 50).
  return {-r.width * rect->pivot().x, r.height * (1.f - rect->pivot().y)};
}

// [SECTION] Group

engine::CanvasGroup* UIComponent::GetCanvasGroup(bool createIfNull) {
  if (!mCanvasGroup) mCanvasGroup = GetComponent<engine::CanvasGroup>();
  if (!mCanvasGroup && createIfNull) mCanvasGroup = gameObject()->AddComponent<engine::CanvasGroup>();
  return mCanvasGroup.get();
}

float UIComponent::pAlpha() const {
  auto* g = GetComponent<engine::CanvasGroup>();
  return g ? g->alpha() : 1.f;
}
void UIComponent::pAlpha(float a) {
  // A missing group already reads as 1, so writing 1 need not create one. pEnable and pPenetrate
  // treat their own defaults the same way.
  engine::CanvasGroup* g = GetCanvasGroup(a != 1.f);
  if (g) g->alpha(a);
}
bool UIComponent::pEnable() const {
  auto* g = GetComponent<engine::CanvasGroup>();
  return g ? g->interactable() : true;
}
void UIComponent::pEnable(bool v) {
  engine::CanvasGroup* g = GetCanvasGroup(!v);
  if (g) g->interactable(v);
}
bool UIComponent::pPenetrate() const {
  auto* g = GetComponent<engine::CanvasGroup>();
  return g ? !g->blocksRaycasts() : false;
}
void UIComponent::pPenetrate(bool v) {
  engine::CanvasGroup* g = GetCanvasGroup(v);
  if (g) g->blocksRaycasts(!v);
}

// [SECTION] Children and shells

engine::RectTransform* UIComponent::GetChildCtrl(const std::string& childPath) {
  if (childPath.empty()) return pRectTransform();
  engine::Transform* t = transform()->Find(childPath);
  return t ? dynamic_cast<engine::RectTransform*>(t) : nullptr;
}

engine::GameObject* UIComponent::CreateNewNode(engine::Transform* parent) {
  engine::Engine* e = engine::Engine::Current();
  if (!e) return nullptr;
  engine::GameObject* go = e->CreateGameObject("GameObject");
  go->AddComponent<engine::RectTransform>();
  if (parent) go->transform()->SetParent(parent, false);
  go->layer(parent ? parent->gameObject()->layer() : go->layer());
  return go;
}

void UIComponent::RegisterShell(std::type_index type, std::string typeName, ShellFactory factory) {
  // Registering a type again replaces its earlier factory.
  Shells()[type] = {std::move(typeName), std::move(factory)};
}

UIComponent* UIComponent::CreateNewShell(std::type_index shellType, engine::Transform* parentNode) {
  auto it = Shells().find(shellType);
  if (it == Shells().end() || !it->second.factory) {
    engine::Debug::LogError("CreateNewShell", "Is type not a Shell Type or has not a \"Create\" static function.");
    return nullptr;
  }
  UIComponent* c = it->second.factory(parentNode);
  if (!c) return nullptr;
  // typeid of the dereferenced pointer gives the object's actual class, so a factory that returns
  // a subclass of the requested type is refused too.
  if (std::type_index(typeid(*c)) != shellType) {
    engine::Debug::LogError("CreateNewShell", "\"Create\" function return value type error. want:" + it->second.name +
                                                  " cur:" + typeid(*c).name());
    return nullptr;
  }
  return c;
}

// Destroys this component alone, whereas DoDestroy and DestroyObject take the whole game object.
void UIComponent::DestroySelf() { engine().Destroy(this); }

// [SECTION] Life cycle

void UIComponent::Init() {
  if (mInited) return;
  // Set before the hook, so an Init call made from inside OnComponentInit returns at once.
  mInited = true;
  OnComponentInit();
}

bool UIComponent::Atom_IsVisible() const { return gameObject() && gameObject()->activeSelf(); }

// A component that is animating out counts as hidden although its object is still active. Show can
// therefore interrupt a hide, while a plain Hide during it does nothing.
bool UIComponent::pVisible() const { return !mIsAnimationHide && Atom_IsVisible(); }

void UIComponent::SetVisible(bool b) {
  if (b) {
    Show();
  } else {
    Hide();
  }
}

void UIComponent::Show() {
  if (pVisible()) return;
  // After an interrupted hide OnShow runs again without an OnHide in between, because the object
  // was never switched off.
  ClearAnimationHide();
  gameObject()->SetActive(true);
  OnShow();
}

void UIComponent::Hide() {
  if (!pVisible()) return;
  if (mIsAnimationShow) ClearAnimationShow();
  gameObject()->SetActive(false);
  OnHide();
}

PlayTween* UIComponent::pPlayingShowOrHideTween() const { return mPlayingShowOrHideTween.get(); }

PlayTween* UIComponent::FindShowHideTween(const std::string& name) {
  for (PlayTween* p : gameObject()->GetComponentsInChildren<PlayTween>(true)) {
    // The first match in the whole subtree wins, so a nested widget's sequence of the same name
    // can be picked.
    if (p->mTweenName == name) return p;
  }
  return nullptr;
}

void UIComponent::AnimationShow(const std::string& tweenName, FinishEvent finish) {
  // Runs first, so that a hide in progress is cancelled and the object is active before the
  // sequence starts.
  Show();
  PlayTween* pt = FindShowHideTween(tweenName.empty() ? ANIMATION_SHOW : tweenName);
  if (!pt) pt = FindShowHideTween(ANIMATION_SHOW_OR_HIDE);
  if (!pt) return;  // no sequence: the show stays instant
  // Must come before the new listener is added and the new sequence stored: CancelSequence clears
  // the show listeners and stops whatever mPlayingShowOrHideTween points to.
  if (mIsAnimationShow) ClearAnimationShow();
  if (finish) mOnAnimationShowFinish.Add(reinterpret_cast<const void*>(static_cast<intptr_t>(++mListenerSerial)), finish);
  mPlayingShowOrHideTween = pt;
  mIsAnimationHide = false;
  mIsAnimationShow = true;
  mShowOrHideTweenForward = true;
  pt->mResetOnPlay = false;
  pt->mResetIfDisabled = true;
  pt->AddOnFinished(this, [this](PlayTween*) { OnShowTweenFinished(); });
  pt->Play(true);
  // If the sequence finishes inside Play, the flag is already cleared and the begin hook is
  // skipped.
  if (mIsAnimationShow) OnBeginAnimationShow();
}

void UIComponent::OnShowTweenFinished() {
  PlayTween* pt = mPlayingShowOrHideTween.get();
  mIsAnimationShow = false;
  if (pt) pt->RemoveAllOnFinished();
  mPlayingShowOrHideTween = nullptr;
  // The list is moved out before the calls, so a listener that starts another animated show adds
  // to a fresh list and not to the one being run.
  auto listeners = std::move(mOnAnimationShowFinish);
  mOnAnimationShowFinish = {};
  listeners.Invoke(this);
  OnEndAnimstionShow();
}

void UIComponent::AnimationHide(const std::string& tweenName, FinishEvent finish) {
  if (mIsAnimationHide) {
    // Already on its way out: the new listener hears the same finish.
    if (finish) mOnAnimationHideFinish.Add(reinterpret_cast<const void*>(static_cast<intptr_t>(++mListenerSerial)), finish);
    return;
  }
  if (!Atom_IsVisible()) return;
  bool forward = true;
  PlayTween* pt = FindShowHideTween(tweenName.empty() ? ANIMATION_HIDE : tweenName);
  if (!pt) {
    pt = FindShowHideTween(ANIMATION_SHOW_OR_HIDE);
    // The shared sequence describes the show, so a hide plays it backwards.
    forward = false;
  }
  if (!pt) {
    // The finish listener is not called on this path. Callers that depend on it can test
    // pIsAnimationHide afterwards, as UIFloatTips::CloseSysFloatTips does.
    Hide();
    return;
  }
  if (mIsAnimationShow) ClearAnimationShow();
  if (finish) mOnAnimationHideFinish.Add(reinterpret_cast<const void*>(static_cast<intptr_t>(++mListenerSerial)), finish);
  mPlayingShowOrHideTween = pt;
  mIsAnimationHide = true;
  mShowOrHideTweenForward = forward;
  pt->mResetOnPlay = false;
  pt->mResetIfDisabled = true;
  pt->AddOnFinished(this, [this](PlayTween*) { OnHideTweenFinished(); });
  pt->Play(forward);
  if (mIsAnimationHide) OnBeginAnimationHide();
}

void UIComponent::OnHideTweenFinished() {
  PlayTween* pt = mPlayingShowOrHideTween.get();
  if (pt) pt->RemoveAllOnFinished();
  // Hide returns early while this flag is set, because pVisible is then false, and the object
  // would stay active.
  mIsAnimationHide = false;
  mPlayingShowOrHideTween = nullptr;
  Hide();
  // Leave the widgets as a shown page looks, so a later instant Show is not invisible.
  if (pt) pt->ResetToBeginning(mShowOrHideTweenForward);
  auto listeners = std::move(mOnAnimationHideFinish);
  mOnAnimationHideFinish = {};
  // Nothing touches the component after this call, since a listener may ask for its deletion, as
  // the float tips do.
  listeners.Invoke(this);
}

// The stored direction picks the end to reset to. A shared sequence played backwards as a hide
// resets with false, the start of that backward run; a show played forward also resets with false,
// which is where it would have ended.
void UIComponent::CancelSequence(bool asHide) {
  PlayTween* pt = mPlayingShowOrHideTween.get();
  if (pt) {
    pt->Stop();
    pt->RemoveOnFinished(this);
    // A cancelled hide goes back to its start and a cancelled show to its end: both are the
    // shown look, which is what the object shows next (a show, or an instant hide).
    pt->ResetToBeginning(asHide ? mShowOrHideTweenForward : !mShowOrHideTweenForward);
  }
  mPlayingShowOrHideTween = nullptr;
  if (asHide) {
    mOnAnimationHideFinish.Clear();
    mIsAnimationHide = false;
  } else {
    mOnAnimationShowFinish.Clear();
    mIsAnimationShow = false;
  }
}

void UIComponent::ClearAnimationHide() {
  if (mIsAnimationHide) CancelSequence(true);
}

void UIComponent::ClearAnimationShow() {
  if (mIsAnimationShow) CancelSequence(false);
}

void UIComponent::DoDestroy() {
  if (mIsDestroy) return;
  mIsDestroy = true;
  if (engine::GameObject* go = gameObject()) engine().Destroy(go);
}

void UIComponent::DestroyObject() {
  if (engine::GameObject* go = gameObject()) {
    // The object gives up its old name here. Unlike DoDestroy, this leaves mIsDestroy unset until
    // OnDestroy runs.
    go->name("_delete_");
    engine().Destroy(go);
  }
}

void UIComponent::OnDestroy() {
  // Also covers objects destroyed without going through DoDestroy.
  mIsDestroy = true;
  OnComponentDestroy();
}
