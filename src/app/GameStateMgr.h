// Game states and the state machine. Every change that needs a new scene passes through the
// transit state GSBlank and the "blank" scene; the stage states GSGameStage1..13 hand over to
// the match manager when they become active.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class GSBase {
 public:
  explicit GSBase(std::string gsName) : mName(std::move(gsName)) {}
  virtual ~GSBase() = default;
  const std::string& name() const { return mName; }
  const std::string& prevName() const { return mPrevName; }
  void prevName(std::string v) { mPrevName = std::move(v); }

  virtual void OnActivate(const std::string& /*statePrev*/) {}
  virtual void OnDeactivate(const std::string& /*stateNext*/) {}
  void Activate(const std::string& statePrev) { OnActivate(statePrev); }
  void Deactivate(const std::string& stateNext) { OnDeactivate(stateNext); }

 protected:
  std::string mName;
  std::string mPrevName;
};

/// The transit: shows the loading page, goes through "blank", loads the destination scene.
class GSBlank : public GSBase {
 public:
  static constexpr const char* STATE_NAME = "GSBlank";
  GSBlank() : GSBase(STATE_NAME) {}
  void OnActivate(const std::string& statePrev) override;

  std::string mDstGSName;
  std::string mDstSceneName;
};

/// A stage state: its activation sets the profile's stage up in the match manager.
class GSGameStage : public GSBase {
 public:
  explicit GSGameStage(int n) : GSBase("GSGameStage" + std::to_string(n)) {}
  void OnActivate(const std::string& statePrev) override;
};

class GameStateMgr {
 public:
  static GameStateMgr& instance();
  static bool isInstanceExist();
  /// Forgets the singleton (the test fixture boots a fresh game).
  static void ResetForTests();

  /// Registers GSBlank and GSGameStage1..13, in that order.
  void DoInit();
  /// Adds a state under its name; a name already registered is ignored.
  void RegisterState(std::unique_ptr<GSBase> state);
  GSBase* GetGameState(const std::string& name) const;
  GSBase* GetTopActiveGameState() const;
  /// Immediate change; an unregistered name changes nothing.
  void ChangeToGameState(const std::string& newGSName);
  /// Change through the transit state and the scene loader.
  void ChangeToGameState(const std::string& newGSName, const std::string& sceneName,
                         bool dontDelteLoadingPageWhenFinish);

 private:
  static std::mutex mSyncRoot;
  std::map<std::string, std::unique_ptr<GSBase>> m_GameStates;
  std::vector<GSBase*> m_GameStatesActive;  // a stack; never more than one entry
};
