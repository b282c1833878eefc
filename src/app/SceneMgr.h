// SceneMgr: the scene loader of the transit — loading page, the plain load of "blank", the
// background load of the destination (driven by BlankObj), and the hand-over to the
// destination state once the load is done.
#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "engine/core/Event.h"

namespace engine {
class AsyncOperation;
}
class UIPLoading;

class SceneMgr {
 public:
  static SceneMgr& instance();
  static bool isInstanceExist();
  static void ResetForTests();

  void DoInit();
  /// Starts a transit to `sceneName`, entering `gsName` once it is active.
  void ChangeToScene(const std::string& sceneName, const std::string& gsName);
  void SetProgress(int progress);
  void SetDoneFlag();
  void DelLoadingPage();
  /// Per-frame check; the time is not used.
  void DoUpdate(float deltaTime);

  std::string m_DstScene;
  std::string m_DstGameState;
  UIPLoading* m_LoadingPage = nullptr;
  std::shared_ptr<engine::AsyncOperation> m_AsyncOp;
  bool dontDelteLoadingPageWhenFinish = false;
  bool m_IsLoadDone = false;
  int m_WaitFrameNum = 1;

 private:
  static std::mutex mSyncRoot;
  engine::Subscription m_SceneLoaded;
};
