// GameMgr: the bots' names, their joining and the 3-2-1-go countdown.
#include "match/GameMgr.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "match/BallCollision.h"
#include "match/EnemyBall.h"
#include "match/GameConfig.h"
#include "match/LayerIdx.h"
#include "match/MatchAudio.h"
#include "match/MatchData.h"
#include "match/MatchEvents.h"
#include "match/MatchFlow.h"
#include "match/MatchPages.h"
#include "match/MatchUtil.h"
#include "match/ParticlePlay.h"
#include "match/PropChecker.h"
#include "match/PropItem.h"
#include "service/AdsMgr.h"
#include "service/KXAds.h"
#include "service/KXGame.h"
#include "service/KXGameGates.h"
#include "ui/UISystem.h"

using engine::GameObject;
using engine::Quaternion;
using engine::Ref;
using engine::Transform;
using engine::Vector3;
using namespace match;

// [SECTION] Bot names

void GameMgr::CreateCountryAndPlayerName(int playerCnt) {
  // Builds the pool that GetCountryAndPlayerName draws from. Countries are drawn first, with
  // repeats allowed, so that only the name lists of the languages they use have to be copied. With
  // no countries the pool stays empty and the fallback is used.
  m_CountryAndPlayerName.clear();
  auto countries = AllCountries();
  if (countries.empty()) return;
  std::vector<const PlayerCountryConfigUnit*> drawn;
  std::vector<int> langs;
  for (int i = 0; i < playerCnt; ++i) {
    const PlayerCountryConfigUnit* c = countries[static_cast<size_t>(RandInt(0, static_cast<int>(countries.size())))];
    drawn.push_back(c);
    for (int l : c->m_NameUseLang) langs.push_back(l);
  }
  auto names = NameListsCopy(langs);  // language id -> names (private copy)
  for (const PlayerCountryConfigUnit* c : drawn) {
    // Counts the names left in all of this country's languages. Earlier rounds may have used some
    // up, so it is counted anew for each country.
    int total = 0;
    for (int l : c->m_NameUseLang) {
      auto it = names.find(l);
      if (it != names.end()) total += static_cast<int>(it->second.size());
    }
    std::string name;
    if (total > 0) {
      // Picks a list with a chance in proportion to its size. With lists of 3 and 5 names, r runs
      // from 0 to 7: r = 2 stops at the first list (3 > 2), r = 4 passes it and stops at the
      // second (8 > 4).
      int r = RandInt(0, total);
      int run = 0;
      for (int l : c->m_NameUseLang) {
        auto it = names.find(l);
        if (it == names.end()) continue;
        run += static_cast<int>(it->second.size());
        // The strict comparison also skips emptied lists: they leave the sum unchanged, so the
        // list that first exceeds r has at least one name to draw.
        if (run > r) {
          auto& list = it->second;
          int k = RandInt(0, static_cast<int>(list.size()));
          name = list[static_cast<size_t>(k)];
          // Taken out of the copy, so a later bot sharing the language can not draw the same entry
          // again.
          list.erase(list.begin() + k);
          break;
        }
      }
    }
    // When the languages have run out of names the entry is still added, with its country and an
    // empty name, so the pool keeps one entry per drawn country.
    m_CountryAndPlayerName.emplace_back(c->m_Id, name, c->m_PrefabFlag);
  }
}

// Draws without putting back: each entry goes to one bot. Once the pool is empty every caller gets
// the fallback.
CountryAndPlayerName GameMgr::GetCountryAndPlayerName() {
  if (m_CountryAndPlayerName.empty()) return CountryAndPlayerName::Fallback();
  int k = RandInt(0, static_cast<int>(m_CountryAndPlayerName.size()));
  CountryAndPlayerName r = m_CountryAndPlayerName[static_cast<size_t>(k)];
  m_CountryAndPlayerName.erase(m_CountryAndPlayerName.begin() + k);
  return r;
}

// [SECTION] Spawn and countdown

void GameMgr::StartGame() {
  KXAds::HideSmallWindowsAds();
  // The player alone; CorInitEnemy adds one for each bot as it joins.
  m_AliveCnt = 1;
  StartRoutine(CorInitEnemy());
}

// Runs the whole opening: the first-time tip, the bots one by one, then the countdown. Play starts
// only when m_Gaming is set near the end, so any early return leaves the match not started.
engine::Routine GameMgr::CorInitEnemy() {
  if (!ProfileWasShowTips()) {
    co_await engine::WaitSeconds{0.5f};
    ProfileSetWasShowTips(true);
    MatchPages::Get().ShowTip();
    while (MatchPages::Get().TipExists()) co_await engine::WaitSeconds{0.3f};
  }
  // Tested after the tip, which can stay open for any length of time while the scene goes away.
  if (!m_PlayerPos || !m_Ball) co_return;
  // Child 0 gets no bot: with 5 children the loop makes 4 bots with ids 1 to 4, leaving 0 as the
  // player's id. The name pool is made for all 5, so there is a spare entry.
  int spawnCount = m_PlayerPos->transform()->childCount();
  CreateCountryAndPlayerName(spawnCount);
  // The bots never wear the player's character (nor another with the same model), so the
  // player's ball is never mistaken for a bot. With no other character they wear any.
  std::string playerLook;
  for (const CharacterConfigUnit* c : m_CharacterConfigList) {
    // Compares by id to find the player's model, then the next loop filters by model name, which
    // also drops other characters sharing it.
    if (c->m_Id == ProfileCharacterId()) playerLook = c->m_PrefabName;
  }
  std::vector<const CharacterConfigUnit*> botLooks;
  for (const CharacterConfigUnit* c : m_CharacterConfigList) {
    if (c->m_PrefabName != playerLook) botLooks.push_back(c);
  }
  if (botLooks.empty()) botLooks = m_CharacterConfigList;
  for (int i = 1; i < spawnCount; ++i) {
    // Each pass ends in a wait during which the scene can be torn down, so both objects are tested
    // again before use.
    if (!m_PlayerPos || !m_Ball) co_return;
    ++m_AliveCnt;
    if (m_MainPage) m_MainPage->RefreshAliveUI(m_AliveCnt);
    Transform* spawn = m_PlayerPos->transform()->GetChild(i);
    Vector3 sp = spawn->position();
    float yaw = spawn->eulerAngles().y;
    // Turns a negative angle into the same direction within a full turn: -90 becomes 270.
    if (yaw < 0.f) yaw += 360.f;
    // The spawn point gives only x and z; the height is the player's ball's, so all balls start
    // level.
    Vector3 pos{sp.x, m_Ball->transform()->position().y, sp.z};
    GameObject* root = Instantiate("EnemyFactory", pos, engine::math::Euler(0.f, yaw, 0.f));
    if (!root) {
      // Every bot comes from this template: without it there is nobody to play against, and a
      // bot counted alive that never exists would keep the match from ever ending.
      --m_AliveCnt;
      if (m_MainPage) m_MainPage->RefreshAliveUI(m_AliveCnt);
      MatchFlow::FailStage("the bots' template \"EnemyFactory\" can not be built");
      co_return;
    }
    // Must be the same id as the bot's m_PlayerId below, because buffs find their ball by this
    // number.
    if (auto* checker = root->GetComponentInChildren<PropChecker>(true)) checker->SetPlayerId(i);
    GameObject* trail = Instantiate("CatTrail", root->transform());
    if (trail) {
      trail->name("Trail");
      trail->transform()->localScale(Vector3{1.f});
      trail->transform()->localPosition(TRAIL_OFFSET_POS);
    }
    GameObject* model = nullptr;
    if (!botLooks.empty()) {
      const CharacterConfigUnit* c = botLooks[static_cast<size_t>(RandInt(0, static_cast<int>(botLooks.size())))];
      model = Instantiate(c->m_PrefabName, root->transform());
      if (model) {
        SetLayerWithChildren(model, LayerIdx::LAYER_CAT);
        model->transform()->localPosition(CAT_OFFSET);
        model->transform()->localScale(CAT_SCALE);
        model->transform()->localRotation(engine::math::Identity());
      }
    }
    if (EnemyBall* bot = root->GetComponent<EnemyBall>()) {
      // Taken before the name tag is made and the event is sent, as both show it.
      bot->m_CountryAndPlayerName = GetCountryAndPlayerName();
      MatchPages::Get().ShowBotJoined(bot->m_CountryAndPlayerName.playerName);
      bot->m_UICountry = MatchPages::Get().ShowCountryAndName(root, bot->m_CountryAndPlayerName, Vector3{0.f, 1.2f, 0.f});
      bot->body().m_PlayerId = i;
      bot->body().m_Trail = trail;
      bot->body().m_Model = model;
      if (MatchEvents::enabled()) {
        MatchEvents::Emit("bot_join", {{"ball", i},
                                       {"country", bot->m_CountryAndPlayerName.country},
                                       {"name", bot->m_CountryAndPlayerName.playerName},
                                       {"character", model ? model->name() : std::string()}});
      }
    }
    // A random gap between joins makes the bots arrive one after another instead of all at once.
    co_await engine::WaitSeconds{RandRange(0.1f, 0.3f)};
  }
  co_await engine::WaitSeconds{1.f};
  if (m_MainPage) m_MainPage->OnInitEnemyFinish();
  static const char* kDigits[] = {"3", "2", "1"};
  for (const char* digit : kDigits) {
    // The page is looked up afresh for each digit, since it may vanish during the waits; the
    // countdown then goes on without a picture.
    Transform* img = m_MainPage ? m_MainPage->countdownImage() : nullptr;
    if (m_MainPage) m_MainPage->SetCountdownSprite(GameConfig::GetSprite(digit), digit);
    TweenRef seq = CountdownPunch(img);
    GameConfig::PlayGameSound("countdown_321", 0.f);
    while (TweenActive(seq)) co_await engine::WaitFrame{};
    // The subtractions leave 0.599 seconds of pause after the punch tween has ended.
    co_await engine::WaitSeconds{1.f - 0.001f - 0.3f - 0.1f};
  }
  // The clock restarts together with the flag, before OnGameStart, so touch times and everything
  // else measured by m_GameTime count from "go" and not from the countdown.
  m_Gaming = true;
  m_GameTime = 0.f;
  if (m_MainPage) m_MainPage->SetCountdownSprite(GameConfig::GetSprite("go"), "go");
  GameConfig::PlayGameSound("countdown_go", 0.f);
  if (m_MainPage) m_MainPage->OnGameStart();
  if (MatchEvents::enabled()) MatchEvents::Emit("go", nlohmann::json::object());
}

engine::Routine GameMgr::CorSetEnemyCountUI() { co_await engine::WaitFrame{}; }

void GameMgr::OnClickAddEmeny() {
  Instantiate("enemy", Vector3{RandRange(-7.f, 7.f), 1.79f, RandRange(-7.f, 7.f)});
  StartRoutine(CorSetEnemyCountUI());
}
