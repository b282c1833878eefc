// SceneMgr: the scene loader of the transit — loading page, the plain load of "blank", the
// background load of the destination (driven by BlankObj), and the hand-over to the
// destination state once the load is done.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <set>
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
  /// The transit (or the stage it led to) can not be played: its scene does not load, the
  /// scene lacks what a match needs, a template the match builds does not build, no stage
  /// record. Reported once per transit with one log line; then onStageFailed gets the line (a
  /// headless run ends there), or the loading page turns into a message whose button goes on to
  /// the last stage that loaded in this run, else the next stage that may load. The stored
  /// stage progress is kept.
  void FailTransit(const std::string& why);
  /// Set by runs nobody watches (headless): receives the one line instead of the message.
  std::function<void(const std::string& line)> onStageFailed;
  /// The stage the message's button leads to: 0 when none is left to try.
  int NextPlayableStage(int failedStage) const;

  std::string m_DstScene;
  std::string m_DstGameState;
  UIPLoading* m_LoadingPage = nullptr;
  std::shared_ptr<engine::AsyncOperation> m_AsyncOp;
  bool dontDelteLoadingPageWhenFinish = false;
  bool m_IsLoadDone = false;
  int m_WaitFrameNum = 1;
  bool m_TransitFailed = false;  // reported for the current transit
  bool m_BlankBroken = false;    // no transit can work
  int m_LastGoodStage = 0;       // the last stage whose scene loaded in this run
  std::set<int> m_FailedStages;  // stages that failed in this run

 private:
  static std::mutex mSyncRoot;
  engine::Subscription m_SceneLoaded;
};
