// UISystem: the pages of the game by type, the UI root that survives scene changes, and the
// per-frame tick of the pages and of input blocking. A small real page system: pages are
// plain objects with a root scene object under the UI root; the UI toolkit gives them widgets.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Math.h"

class UISystem;

/// Base of every page: a name, a root object under the UI root, visibility.
class UIPageCore {
 public:
  virtual ~UIPageCore();
  const std::string& name() const { return m_Name; }
  bool isVisible() const { return m_Visible; }
  engine::GameObject* root() const { return m_Root.get(); }

  void Show();
  void Hide();
  /// The animated forms: the same effects now; the UI toolkit adds the tweens.
  void ShowWithAnimation() { Show(); }
  void HideWithAnimation() { Hide(); }

  virtual void OnCreate() {}
  virtual void OnShow() {}
  virtual void OnHide() {}
  /// Per-frame work while the page exists (unscaled seconds).
  virtual void DoUpdate(float /*dt*/) {}

 private:
  friend class UISystem;
  std::string m_Name;
  engine::Ref<engine::GameObject> m_Root;
  bool m_Visible = false;
};

class UIBlockOP {
 public:
  using OnBlockOPFinish = std::function<void()>;
  struct BlockInfo {
    uint32_t mID = 0;
    bool mBlocks = true;  // false: a plain timer entry
    float mElapsedTime = 0.f;
    float mBlockTime = 0.f;
    OnBlockOPFinish mCallback;
  };
  static UIBlockOP& instance();

  /// Blocks input for `time` seconds (0: until End); calls `callback` when it runs out.
  uint32_t Begin(float time, OnBlockOPFinish callback);
  uint32_t BeginNoBlock(float time, OnBlockOPFinish callback);
  void End(uint32_t id);
  void EndAllBlock();
  void DoUpdate(float deltaTime);
  void DoDestroy();
  bool ContainsID(uint32_t id) const;
  /// True while any blocking entry is live: touches do not reach the pages.
  bool isBlocking() const;

 private:
  uint32_t NewId();
  std::vector<BlockInfo> mBlockList;
  uint32_t m_ID = 0;
};

class UISystem {
 public:
  static UISystem& instance();
  static bool isInstanceExist();
  /// Forgets every page (the test fixture boots a fresh game).
  static void ResetForTests();

  void DoInit();
  /// The page of type T, created on first use under "UIRoot" (`rootPath` names its template
  /// folder, "UIPage/"). Never null.
  template <class T>
  T* CreateAndGetUIPage(const std::string& rootPath = "UIPage/") {
    auto key = std::type_index(typeid(T));
    auto it = m_Pages.find(key);
    if (it != m_Pages.end()) return static_cast<T*>(it->second.get());
    auto page = std::make_unique<T>();
    T* raw = page.get();
    Adopt(key, std::move(page), rootPath + T::kPageName, T::kPageName);
    return raw;
  }
  template <class T>
  T* GetUIPage() const {
    auto it = m_Pages.find(std::type_index(typeid(T)));
    return it == m_Pages.end() ? nullptr : static_cast<T*>(it->second.get());
  }
  /// Deletes a page (its root object goes at the end of the frame).
  void DeleteUIPage(UIPageCore* page);
  void Update(float deltaTime);

  /// The persistent UI root object, made on first use.
  engine::GameObject* uiRoot();
  /// Screen point of a world point through the main camera (pixels, bottom-left origin);
  /// false when there is no camera or the point is behind it.
  static bool WorldToScreen(const engine::Vector3& world, engine::Vector2& screen);

 private:
  void Adopt(std::type_index key, std::unique_ptr<UIPageCore> page, const std::string& templ, const std::string& name);
  std::map<std::type_index, std::unique_ptr<UIPageCore>> m_Pages;
  std::vector<std::unique_ptr<UIPageCore>> m_Deleted;
  engine::Ref<engine::GameObject> m_UIRoot;
};
