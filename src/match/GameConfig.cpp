/*
 * Runs callbacks after a delay as routines on one persistent component, and serves sprites, texts
 * and sounds through static functions. DelayDo puts an id in a table, the routine takes it out
 * just before calling back, and StopDelayDo cancels whatever is still listed. Delayed sounds use
 * the same path, so they need the instance that Init creates. Sprite names pass through a
 * process-wide cache first and reach the atlas only on the first request.
 */
#include "match/GameConfig.h"

#include "engine/assets/Resources.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "match/MatchAudio.h"
#include "match/MatchText.h"

GameConfig* GameConfig::instance = nullptr;

namespace {
// A function-local static is built on first use, so it does not depend on the order in which
// globals are initialised.
std::map<std::string, const Sprite*>& SpriteCache() {
  static std::map<std::string, const Sprite*> cache;
  return cache;
}
struct RegisterReset {
  RegisterReset() {
    engine::ResetRegistry::Register("GameConfig", [] {
      GameConfig::instance = nullptr;
      SpriteCache().clear();
      MatchAudio::ResetBuffSound();
    });
  }
} g_RegisterReset;
}  // namespace

// [SECTION] Sprites

const Sprite* SpriteAtlas::GetSprite(const std::string& name) {
  // A std::map keeps its elements in place while others are added, so the pointers handed out
  // here, and kept by the name cache, survive later loads. With the folder "Atlas", the name
  // "coin" gives the path "Atlas/coin".
  auto it = m_Loaded.find(name);
  if (it != m_Loaded.end()) return &it->second;
  engine::Resources* res = engine::Resources::Current();
  std::string path = folder.empty() ? name : folder + "/" + name;
  if (!res || !engine::Resources::IsSafePath(path) || !res->Exists(path, engine::AssetKind::Sprite)) return nullptr;
  return &(m_Loaded[name] = Sprite{name, path});
}

// Returned by reference so that a caller can set it. Set it before the first lookup: a name asked
// for while it is null is cached as missing until the reset.
SpriteAtlas*& GameConfigAtlasSlot() {
  static SpriteAtlas* atlas = nullptr;
  return atlas;
}

const Sprite* GameConfig::GetSprite(const std::string& name) {
  auto& cache = SpriteCache();
  auto it = cache.find(name);
  if (it != cache.end()) return it->second;
  SpriteAtlas* atlas = GameConfigAtlasSlot();
  const Sprite* s = atlas ? atlas->GetSprite(name) : nullptr;
  cache[name] = s;  // a missing sprite stays missing: the atlas is not asked again
  return s;
}

// [SECTION] Life

void GameConfig::Init() {
  if (instance) return;
  engine::Engine* e = engine::Engine::Current();
  if (!e) return;
  engine::GameObject* go = e->CreateGameObject("[GameConfig]");
  instance = go->AddComponent<GameConfig>();
  e->DontDestroyOnLoad(go);
}

void GameConfig::OnDestroy() {
  if (instance == this) instance = nullptr;
}

// [SECTION] Delayed calls

engine::Routine GameConfig::CorDelayDo(int id, int frames, float delay, OnDelayDo cb) {
  // A positive frame count wins over the delay. With neither, the call still waits one frame.
  if (frames > 0) {
    for (int i = 0; i < frames; ++i) co_await engine::WaitFrame{};
  } else if (delay > 0.f) {
    co_await engine::WaitSeconds{delay};
  } else {
    co_await engine::WaitFrame{};
  }
  // The id leaves the table before the call, so a callback may schedule or stop others freely.
  m_DelayDoCor.erase(id);
  if (cb) cb();
}

int GameConfig::DelayDo(float delay, OnDelayDo cb) {
  int id = ++m_DelayDoCorSeed;
  // The entry exists before the routine starts and is looked up again afterwards. If the routine
  // had already erased it, a plain assignment would list a finished call as pending.
  m_DelayDoCor[id] = 0;
  engine::RoutineId r = StartRoutine(CorDelayDo(id, 0, delay, std::move(cb)));
  auto it = m_DelayDoCor.find(id);
  if (it != m_DelayDoCor.end()) it->second = r;
  return id;
}

int GameConfig::DelayDo(int delayFrameCnt, OnDelayDo cb) {
  int id = ++m_DelayDoCorSeed;
  m_DelayDoCor[id] = 0;
  // Counts of 1, 0 or less become 1, while 5 stays 5.
  engine::RoutineId r = StartRoutine(CorDelayDo(id, delayFrameCnt < 2 ? 1 : delayFrameCnt, 0.f, std::move(cb)));
  auto it = m_DelayDoCor.find(id);
  if (it != m_DelayDoCor.end()) it->second = r;
  return id;
}

bool GameConfig::StopDelayDo(int delayDoSeed) {
  auto it = m_DelayDoCor.find(delayDoSeed);
  if (it == m_DelayDoCor.end()) return false;
  StopRoutine(it->second);
  m_DelayDoCor.erase(it);
  return true;
}

// [SECTION] Texts and sounds

std::string GameConfig::GetString(const std::string& key) { return MatchText::Get(key); }
std::string GameConfig::GetString(const std::string& key, const std::vector<std::string>& args) {
  return MatchText::Get(key, args);
}

void GameConfig::PlayNow(const std::string& name, bool placed, const engine::Vector3& pos, float minD, float maxD) {
  if (placed) {
    MatchAudio::PlayGameSound3D(name, pos, minD, maxD);
  } else {
    MatchAudio::PlayGameSound(name);
  }
}

void GameConfig::PlayGameSound(const std::string& name, float delay) {
  // Without an instance nothing can hold the delay, so the sound plays at once instead of being
  // lost.
  if (delay <= 0.f || !instance) {
    PlayNow(name, false, {}, 0, 0);
    return;
  }
  instance->DelayDo(delay, [name] { PlayNow(name, false, {}, 0, 0); });
}

void GameConfig::PlayGame3DSound(const std::string& name, const engine::Vector3& pos, float minDistance,
                                 float maxDistance, float delay) {
  if (delay <= 0.f || !instance) {
    PlayNow(name, true, pos, minDistance, maxDistance);
    return;
  }
  // Captures copies, because the caller's name and position may be gone when the call runs.
  instance->DelayDo(delay, [=] { PlayNow(name, true, pos, minDistance, maxDistance); });
}

void GameConfig::PlayPropBuffSound() { MatchAudio::PlayBuffLoop("Learning 12s LOOP"); }
void GameConfig::StopPropBuffSound() { MatchAudio::StopBuffLoop(); }
