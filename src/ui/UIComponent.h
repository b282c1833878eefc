// UIComponent: the base of every widget shell and page. It caches its object and rectangle,
// reads and writes pixel geometry (measured from the parent's top-left corner, y down), group
// opacity and interaction (the CanvasGroup is made only when a value needs it), finds children by
// path, builds shells, and runs the show/hide life cycle: Show/Hide switch the object, the
// animated forms play the "AnimationShow"/"AnimationHide"/"AnimationShowOrHide" sequence
// (PlayTween) under the component and report once when it has finished. Main thread only.
#pragma once

#include <functional>
#include <string>
#include <typeindex>

#include "engine/core/Engine.h"
#include "engine/core/Math.h"
#include "engine/ui/RectTransform.h"
#include "ui/RTInterPos.h"
#include "ui/UIListeners.h"

#include "engine/ui/Canvas.h"
#include "ui/PlayTween.h"

class UIComponent : public engine::Component {
 public:
  static constexpr const char* ANIMATION_SHOW = "AnimationShow";
  static constexpr const char* ANIMATION_HIDE = "AnimationHide";
  static constexpr const char* ANIMATION_SHOW_OR_HIDE = "AnimationShowOrHide";
  using FinishEvent = std::function<void(UIComponent*)>;

  // [SECTION] Object, rectangle, geometry
  engine::GameObject* pGameObject() const { return gameObject(); }
  engine::RectTransform* pRectTransform();
  engine::RectTransform* pParent();
  const std::string& pName() const { return objectName(); }
  void pName(const std::string& n);
  int pSortingOrder() const { return mSortingOrder; }
  void pSortingOrder(int v) { mSortingOrder = v; }
  /// Index among siblings; −1 (and writes ignored) before the rectangle was fetched once.
  int pSiblingIndex() const;
  void pSiblingIndex(int v);
  engine::Vector2 pPixelPos();
  void pPixelPos(engine::Vector2 p);
  float pPixelX() { return pPixelPos().x; }
  void pPixelX(float x) { pPixelPos({x, pPixelPos().y}); }
  float pPixelY() { return pPixelPos().y; }
  void pPixelY(float y) { pPixelPos({pPixelPos().x, y}); }
  engine::Vector2 pPixelSize();
  /// Keeps the top-left corner: width grows to the right, height downwards.
  void pPixelSize(engine::Vector2 s);
  float pPixelWidth() { return pPixelSize().x; }
  void pPixelWidth(float w) { pPixelSize({w, pPixelSize().y}); }
  float pPixelHeight() { return pPixelSize().y; }
  void pPixelHeight(float h) { pPixelSize({pPixelSize().x, h}); }
  engine::Vector4 pPixelRect() { auto p = pPixelPos(); auto s = pPixelSize(); return {p.x, p.y, s.x, s.y}; }
  void pPixelRect(engine::Vector4 r) { pPixelSize({r.z, r.w}); pPixelPos({r.x, r.y}); }
  /// World position (x, y) of one reference point; writing moves the rect so it lands there.
  engine::Vector2 GetWorldInterPosition(engine::Vector2 inputInterOffset);
  void SetWorldInterPosition(engine::Vector2 inputInterOffset, engine::Vector2 worldPos);
  engine::Vector2 pWorldPosition(RTInterPos p) { return GetWorldInterPosition(RTInterOffset(p)); }
  void pWorldPosition(RTInterPos p, engine::Vector2 worldPos) { SetWorldInterPosition(RTInterOffset(p), worldPos); }
  /// Both anchor corners on one reference point of the parent.
  void PutAnchor(RTInterPos p);
  /// Offset from the pivot to the top-left corner; zero for null.
  static engine::Vector2 GetLTPointOffset(engine::RectTransform* rect);

  // [SECTION] Group opacity and interaction
  float pAlpha() const;
  /// 1 on an object without a group changes nothing; any other value makes the group.
  void pAlpha(float a);
  virtual bool pEnable() const;
  virtual void pEnable(bool v);
  /// True when the group lets pointers through.
  bool pPenetrate() const;
  void pPenetrate(bool v);
  engine::CanvasGroup* GetCanvasGroup(bool createIfNull);
  engine::CanvasGroup* pCanvasGroup() { return GetCanvasGroup(true); }

  // [SECTION] Children and shells
  /// The rectangle at the slash path below this component ("" = its own); null when missing.
  engine::RectTransform* GetChildCtrl(const std::string& childPath);
  /// Component T at that path (initialised when it is a UIComponent).
  template <class T>
  T* GetChildCtrl(const std::string& childPath) {
    engine::RectTransform* rt = GetChildCtrl(childPath);
    T* c = rt ? rt->gameObject()->GetComponent<T>() : nullptr;
    if constexpr (std::is_base_of_v<UIComponent, T>) {
      if (c) c->Init();
    }
    return c;
  }
  template <class T>
  static T* CheckTypeAndGetComp(engine::GameObject* node) {
    return node ? node->GetComponent<T>() : nullptr;
  }
  template <class T>
  static T* CheckTypeAndGetComp(engine::GameObject* root, const std::string& childPath) {
    if (!root) return nullptr;
    engine::Transform* t = childPath.empty() ? root->transform() : root->transform()->Find(childPath);
    if (!t || !dynamic_cast<engine::RectTransform*>(t)) return nullptr;
    return t->gameObject()->GetComponent<T>();
  }
  /// A new empty object with a rectangle under `parent` (local placement kept).
  static engine::GameObject* CreateNewNode(engine::Transform* parent);
  /// Builds a shell of class `shellType` through its registered CreateNew(parent); null (and a
  /// log line) when the class has none or it returns something else.
  static UIComponent* CreateNewShell(std::type_index shellType, engine::Transform* parentNode);
  template <class T>
  T* CreateChildCtrl() {
    UIComponent* c = CreateNewShell(typeid(T), pRectTransform());
    if (c) c->Init();
    return dynamic_cast<T*>(c);
  }
  /// Registers a shell class's CreateNew(parent) (shell classes do this once at start-up).
  using ShellFactory = std::function<UIComponent*(engine::Transform*)>;
  static void RegisterShell(std::type_index type, std::string typeName, ShellFactory factory);
  void DestroySelf();

  // [SECTION] Life cycle
  void Init();
  bool pInited() const { return mInited; }
  bool pVisible() const;
  virtual bool Atom_IsVisible() const;
  virtual void SetVisible(bool b);
  virtual void Show();
  virtual void Hide();
  void AnimationShow() { AnimationShow("", nullptr); }
  void AnimationShow(FinishEvent finish) { AnimationShow("", std::move(finish)); }
  void AnimationShow(const std::string& tweenName, FinishEvent finish);
  void AnimationHide() { AnimationHide("", nullptr); }
  void AnimationHide(FinishEvent finish) { AnimationHide("", std::move(finish)); }
  void AnimationHide(const std::string& tweenName, FinishEvent finish);
  void DoDestroy();
  void DestroyObject();
  bool pIsAnimationShow() const { return mIsAnimationShow; }
  bool pIsAnimationHide() const { return mIsAnimationHide; }
  bool pIsDestroy() const { return mIsDestroy; }
  /// The sequence playing the current animated show or hide, or null.
  PlayTween* pPlayingShowOrHideTween() const;

  void OnDestroy() override;

 protected:
  virtual void OnComponentInit() {}
  virtual void OnComponentUpdate() {}
  virtual void OnShow() {}
  virtual void OnHide() {}
  virtual void OnEndAnimstionShow() {}
  virtual void OnBeginAnimationHide() {}
  virtual void OnBeginAnimationShow() {}
  virtual void OnComponentDestroy() {}

  /// The sequence named `name` under this component's rectangle, or null.
  PlayTween* FindShowHideTween(const std::string& name);
  void ClearAnimationHide();
  void ClearAnimationShow();

  int mSortingOrder = 0;
  UIListeners<UIComponent*> mOnAnimationShowFinish, mOnAnimationHideFinish;
  bool mIsAnimationHide = false, mIsAnimationShow = false;
  engine::Ref<PlayTween> mPlayingShowOrHideTween;
  bool mShowOrHideTweenForward = true;
  bool mInited = false;
  bool mIsDestroy = false;

 private:
  void CancelSequence(bool asHide);
  void OnShowTweenFinished();
  void OnHideTweenFinished();
  engine::Ref<engine::RectTransform> mRectTransform;
  engine::Ref<engine::CanvasGroup> mCanvasGroup;
  bool mRectFetched = false;
  int mListenerSerial = 0;
};
