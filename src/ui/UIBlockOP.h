// UIBlockOP: blocks every touch with an invisible full-screen page ("SystemPage/UIPSysBlockOP")
// while something must not be interrupted, for a time or until ended; entries without a page are
// plain timers. Each entry has an id, an optional time-out (0: none) and a callback that runs
// when the time-out ends it (never when it is ended by hand). Ticked first in UISystem::Update.
#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/Engine.h"
#include "ui/UIPageCore.h"
#include "ui/UIntIDGenerator.h"

class UISystem;

/// The blocking page itself: a transparent page that catches every pointer.
class UIPSysBlockOP : public UIPageCore {
 public:
  static constexpr const char* kPageName = "UIPSysBlockOP";
};

class UIBlockOP {
 public:
  static constexpr const char* SYS_BLOCK_DLG_PAGENAME = "UIPSysBlockOP";
  using OnBlockOPFinish = std::function<void(const std::any& userData)>;
  struct BlockInfo {
    uint32_t mID = 0;
    engine::Ref<UIPSysBlockOP> mPage;
    bool mHasPage = false;
    float mElapsedTime = 0.f;
    float mBlockTime = 0.f;
    OnBlockOPFinish mCallback;
    std::any mUserData;
  };

  explicit UIBlockOP(UISystem* owner) : mPageSystem(owner) {}
  /// The UI system's blocker.
  static UIBlockOP& instance();

  /// Blocks input for `time` seconds (0: until End); 0 when the page cannot be made (logged).
  uint32_t Begin(float time, OnBlockOPFinish callback = nullptr, std::any userData = {});
  /// The same with a callback that takes no user data.
  uint32_t Begin(float time, std::function<void()> callback) { return Begin(time, Wrap(std::move(callback))); }
  uint32_t BeginNoBlock(float time, OnBlockOPFinish callback = nullptr, std::any userData = {});
  uint32_t BeginNoBlock(float time, std::function<void()> callback) {
    return BeginNoBlock(time, Wrap(std::move(callback)));
  }
  void End(uint32_t id);
  /// Ends every entry with a page, newest first; timers stay.
  void EndAllBlock();
  void DoUpdate(float deltaTime);
  void DoDestroy();
  bool ContainsID(uint32_t id) const;
  const BlockInfo* GetBlockInfo(uint32_t id) const;
  /// True while an entry with a page is live (keys and other non-pointer input check this).
  bool isBlocking() const;

 private:
  static OnBlockOPFinish Wrap(std::function<void()> fn) {
    if (!fn) return nullptr;
    return [fn = std::move(fn)](const std::any&) { fn(); };
  }
  uint32_t NewId();
  void DeletePage(BlockInfo& b);
  UISystem* mPageSystem;
  UIntIDGenerator mIDGenerator;
  std::vector<BlockInfo> mBlockList;
};
