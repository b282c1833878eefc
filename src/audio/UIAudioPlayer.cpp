/*
 * Passes UI sound requests to the installed player after filtering out quick repeats. The player
 * and the memory of the last request share one static state, which an engine reset replaces with a
 * fresh one.
 */
#include "audio/UIAudioPlayer.h"

#include "engine/audio/AudioEngine.h"
#include "engine/core/Engine.h"

namespace {
struct State {
  std::unique_ptr<IUIAudioPlayer> player;
  std::weak_ptr<engine::AudioClip> lastClip;
  // Used only for comparing addresses; lastClip tells whether that address still belongs to the
  // same clip.
  const engine::AudioClip* lastClipRaw = nullptr;
  double lastTime = -1.0;
  bool hasLast = false;
};

State& S() {
  static State s;
  static bool registered = false;
  if (!registered) {
    registered = true;
    engine::ResetRegistry::Register("UIAudioPlayer", [] { S() = State(); });
  }
  return s;
}

double RealTime() {
  engine::Engine* e = engine::Engine::Current();
  return e ? e->time().realtimeSinceStartup() : 0.0;
}
}  // namespace

void UIAudioPlayer::SetInterface(std::unique_ptr<IUIAudioPlayer> player) {
  S().player = std::move(player);
  if (engine::AudioEngine* audio = engine::AudioEngine::Current()) {
    audio->SetUISoundHandler([](const engine::AudioClipPtr& clip, float volume, float pitch) {
      // Goes through the static front, so engine widget sounds meet the same repeat guard and
      // reach whichever player is installed at that moment.
      return UIAudioPlayer::PlaySound(clip, volume, pitch);
    });
  }
}

void UIAudioPlayer::DestroyInterface() {
  S().player.reset();
  if (engine::AudioEngine* audio = engine::AudioEngine::Current()) audio->SetUISoundHandler(nullptr);
}

IUIAudioPlayer* UIAudioPlayer::GetInterface() { return S().player.get(); }

engine::AudioSource* UIAudioPlayer::PlaySound(const engine::AudioClipPtr& clip, float volume, float pitch) {
  State& s = S();
  const double now = RealTime();
  // The same clip: the very object the previous call had, still alive (a freed clip's address
  // may be reused by another).
  const bool sameClip = s.hasLast && clip.get() == s.lastClipRaw && (clip ? !s.lastClip.expired() : true);
  // A refused repeat returns before the state is updated, so the window runs from the last
  // accepted request: of calls at 0, 0.06 and 0.12 s, the first and third pass.
  if (sameClip && now - s.lastTime < REPEAT_GUARD_SECONDS) return nullptr;
  s.lastClip = clip;
  s.lastClipRaw = clip.get();
  s.lastTime = now;
  s.hasLast = true;
  if (volume > 0.01f && clip && s.player) return s.player->PlaySound(clip, volume, pitch);
  return nullptr;
}
