/*
 * Brings the game up and drives its services from one component. Awake loads texts and tables,
 * then fills the function links through which the profile, the match and the game service reach
 * other modules, and afterwards starts the managers. Start enters the stage and opens the root
 * page. Update hands real elapsed time to the services, and pausing or quitting saves the
 * settings.
 */
#include "app/MainObj.h"

#include "app/GameStateMgr.h"
#include "app/SceneMgr.h"
#include "app/ServiceRewardedVideo.h"
#include "audio/AudioSystem.h"
#include "data/CharacterConfigMgr.h"
#include "data/PlayerCountryAndNameConfigMgr.h"
#include "data/PlayerMgr.h"
#include "data/ProfileLinks.h"
#include "data/PropConfigMgr.h"
#include "data/SimpleLSManager.h"
#include "data/StageConfigMgr.h"
#include "data/TextSystem.h"
#include "engine/core/BuildSettings.h"
#include "engine/core/Engine.h"
#include "engine/platform/Application.h"
#include "match/GameMgr.h"
#include "match/MatchFlow.h"
#include "match/RenderTextureCtrl.h"
#include "net/NetCodeMgr.h"
#include "net/NetMgr.h"
#include "screens/ScreenMatchPages.h"
#include "ui/UIPBlankRoot.h"
#include "service/AdsMgr.h"
#include "service/KXAds.h"
#include "service/KXGame.h"
#include "service/KXGameGates.h"
#include "ui/UIBlockOP.h"
#include "ui/UISystem.h"

MainObj* MainObj::instance = nullptr;
ELangType MainObj::LANGUAGE = ELangType::CHS;

SpriteAtlas*& GameConfigAtlasSlot();

namespace {
// The atlas slot points into a MainObj member, so a reset has to clear it together with the
// instance pointer.
struct RegisterReset {
  RegisterReset() {
    engine::ResetRegistry::Register("MainObj", [] {
      MainObj::instance = nullptr;
      MainObj::LANGUAGE = ELangType::CHS;
      GameConfigAtlasSlot() = nullptr;
    });
  }
} g_RegisterReset;

// Gives an empty string alike for no engine, no settings and an unset key, so callers can not tell
// these apart.
std::string BuildValue(const char* name) {
  engine::Engine* e = engine::Engine::Current();
  engine::BuildSettings* b = e ? e->system<engine::BuildSettings>() : nullptr;
  return b ? b->Get(name).value_or("") : std::string();
}
}  // namespace

ELangType MainObj::LanguageFor(int systemLanguage) {
  switch (static_cast<engine::SystemLanguage>(systemLanguage)) {
    case engine::SystemLanguage::Chinese:
    case engine::SystemLanguage::ChineseSimplified:
      return ELangType::CHS;
    case engine::SystemLanguage::ChineseTraditional:
      return ELangType::ZHT;
    default:
      return ELangType::ENG;
  }
}

void MainObj::Awake() {
  // 1-2: the root itself.
  instance = this;
  engine().DontDestroyOnLoad(gameObject());
  // Holds the address of a member, so it is valid only as long as this object lives.
  GameConfigAtlasSlot() = &m_SpriteAtlas;
  // The version is the build's (the program puts its own version there), as is the build number.
  if (std::string version = BuildValue("build.game_version"); !version.empty()) GAME_VERSION = version;
  if (auto* settings = engine::BuildSettings::Current(); settings && settings->Has("build.version_code")) {
    // The member's present value doubles as the fallback for the read.
    VERSION_CODE = static_cast<int>(settings->GetInt("build.version_code", VERSION_CODE));
  }
  // Without an Application the language keeps the value it had, CHS at program start, and the
  // texts below are loaded for that.
  if (auto* app = engine::Application::Current()) {
    app->runInBackground(true);
    app->targetFrameRate(60);
    // 3: the text language.
    LANGUAGE = LanguageFor(static_cast<int>(app->systemLanguage()));
  }
  // 4-5: texts and tables.
  TextSystem::instance().DoInit(LANGUAGE);
  PlayerCountryAndNameConfigMgr::DoInit();
  StageConfigMgr::DoInit();
  CharacterConfigMgr::DoInit();
  PropConfigMgr::DoInit();
  // 6: match services.
  GameConfig::Init();
  // The profile reaches the match and the audio through these links.
  ProfileLinks::ChangeCharacter = [](int id) {
    // GameMgr::Init comes near the end of Awake, so this link can be called before there is a
    // match manager; the change is then dropped.
    if (GameMgr::instance) GameMgr::instance->ChangeCharacter(id);
  };
  // Without a GameConfig the delay is ignored and the call runs at once, so callers must cope with
  // it running before DelayDo returns. An empty function is skipped in that case.
  ProfileLinks::DelayDo = [](float s, std::function<void()> call) {
    if (GameConfig::instance) {
      GameConfig::instance->DelayDo(s, std::move(call));
    } else if (call) {
      call();
    }
  };
  ProfileLinks::SetMusicOn = [](bool on) { AudioSystem::instance().SetMusicOn(on); };
  ProfileLinks::SetSoundOn = [](bool on) { AudioSystem::instance().SetSoundOn(on); };
  // The match reaches its pages and the scene flow, the service gates the pages' answers,
  // through these.
  InstallScreens();
  // Static because Install is given its address, which must stay valid after Awake returns.
  static ServiceRewardedVideo videos;
  RewardedVideo::Install(&videos);
  MatchFlow::ChangeToGameState = [](const std::string& state, const std::string& scene, bool keepLoadingPage) {
    GameStateMgr::instance().ChangeToGameState(state, scene, keepLoadingPage);
  };
  MatchFlow::DelLoadingPage = [] { SceneMgr::instance().DelLoadingPage(); };
  // A match that can not be played takes the same path as a scene that does not load: the stage is
  // marked as failed and another is offered, unless this transit has already failed.
  MatchFlow::StageFailed = [](const std::string& why) { SceneMgr::instance().FailTransit(why); };
  // 7-11: advertising and the game service.
  KXAds::DoInit(1, SP_ID, 720, 1200, true);
  // Set before KXGame::DoInit, so the link is there from the client's first moment. The state is
  // looked up on each call; with none active the name is empty, and during a scene change it is
  // the blank state's.
  KXGame::TopGameStateName = [] {
    GSBase* top = GameStateMgr::instance().GetTopActiveGameState();
    return top ? top->name() : std::string();
  };
  KXGame::DoInit();
  KXGameGates::DoInit();
  RenderTextureCtrl::Init();
  AdsMgr::DoInit(KXGame::OnAdShow);
  StartRoutine(CorDelayInitAdsSDK());
  // 12-19: profile, flow, UI, audio, network, match, launch count.
  PlayerMgr::instance().InitPlayerData();
  SceneMgr::instance().DoInit();
  // Registers the states. Until this has run, ChangeToGameState finds no name and does nothing.
  GameStateMgr::instance().DoInit();
  UISystem::instance().DoInit();
  AudioSystem::instance().DoInit();
  NetMgr::instance().DoInit();
  GameMgr::Init();
  PlayerMgr::instance().AddEnterCount();
}

engine::Routine MainObj::CorDelayInitAdsSDK() {
  // The ids below are read after the wait, and one that is not configured is passed on as an empty
  // string.
  co_await engine::WaitSeconds{5.f};
  AdsMgr::InitSDK(BuildValue("ads.unityads_game_id"), BuildValue("ads.admob_interstitial_unit_id"),
                  BuildValue("ads.admob_rewarded_unit_id"), "", BuildValue("ads.admob_banner_unit_id"));
}

void MainObj::Start() {
  GameMgr::ToNextStage();
  if (UIPBlankRoot* root = UISystem::instance().CreateAndGetUIPage<UIPBlankRoot>("UIPage/")) root->Show();
}

void MainObj::Update() {
  // Unscaled, so slowing or stopping game time does not hold up the network, scene changes, audio
  // or pages.
  float dt = engine().time().unscaledDeltaTime();
  NetMgr::instance().DoUpdate(dt);
  // Has to be called once per frame: SceneMgr ignores the time passed in and counts calls to delay
  // its handover.
  SceneMgr::instance().DoUpdate(dt);
  AudioSystem::instance().DoUpdate(dt);
  UISystem::Update(dt);
  NetCodeMgr::instance().OnUpdate();
}

void MainObj::OnDestroy() {
  // If a second MainObj has taken over the pointer in its Awake, destroying the older one must not
  // clear it.
  if (instance == this) instance = nullptr;
}

void MainObj::OnApplicationPause(bool paused) {
  // Saves on the way out only, not on resuming. A mobile system may end a paused app without a
  // quit call, so this can be the last chance.
  if (paused) SimpleLSManager::instance().Save();
}

void MainObj::OnApplicationQuit() { SimpleLSManager::instance().Save(); }
