/*
 * Runs background music as a small fade state machine over one looping player. Play on an idle
 * player starts the track at once; otherwise Play and Atom_StopFade only set the target and the
 * fade direction, and ProcessFadeState does the rest over later frames. m_CurMusicData is the
 * target, which during a fade-out is not yet what is heard. When the fade-out ends, FinishFadeOut
 * starts that target, or stops if there is none.
 */
#include "audio/BGMusic.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace {
constexpr const char* kTag = "BGMusic";
}

void BGMusic::DoInitialize() {
  m_MusicClass.DoInitialize();
  engine::GameObject* listener = m_AudioState.listenerObject.get();
  // Without a listener m_MusicPlayer stays null, and Play, Atom_StopFade and ApplyVolume then
  // return early.
  if (!listener) {
    engine::Debug::LogError(kTag, "Can't create music parent!!");
    return;
  }
  engine::GameObject* go = listener->engine().CreateGameObject(MUSICPLAYER_OBJECT_NAME, listener->transform());
  go->transform()->localPosition({0.f, 0.f, 0.f});
  go->transform()->localRotation({1.f, 0.f, 0.f, 0.f});
  go->transform()->localScale({1.f, 1.f, 1.f});
  m_MusicParentObject = go;
  auto* source = go->AddComponent<engine::AudioSource>();
  source->playOnAwake(false);
  m_MusicPlayer = m_Sound.CreateSound(SoundParam(AudioSourceContent(source, ESoundType::Music)));
  if (!m_MusicPlayer) {
    engine::Debug::LogError(kTag, "Can't create music player!!");
    return;
  }
  m_MusicPlayer->SetVolume(m_AudioState.musicVolume);
  m_MusicPlayer->SetLoop(true);
}

void BGMusic::ResetFade() {
  m_FadeProcess = 0.f;
  m_FadeEscapedTime = 0.f;
  m_FadeOutTime = MUSIC_FADE_OUT;
  m_FadeInTime = MUSIC_FADE_IN;
}

// Turns state and progress into loudness. At progress 0.25 and music volume 0.5, a fade-out gives
// 0.75 * 0.5 = 0.375 and a fade-in 0.25 * 0.5 = 0.125; with no fade the full music volume applies.
void BGMusic::ApplyVolume() {
  if (!m_MusicPlayer) return;
  const float p = std::clamp(m_FadeProcess, 0.f, 1.f);
  float factor = 1.f;
  if (m_FadeState == EFadeState::FadeOut) factor = 1.f - p;
  else if (m_FadeState == EFadeState::FadeIn) factor = p;
  m_MusicPlayer->SetVolume(factor * m_AudioState.musicVolume);
}

// Mirrors the progress so the loudness does not jump. A fade-in at 0.25 becomes a fade-out at
// 0.75, still a factor of 0.25, with 0.9 s of the 1.2 s counted as elapsed and 0.3 s left.
void BGMusic::TurnFadeInToFadeOut() {
  const float old = m_FadeProcess;
  m_FadeProcess = 1.f - old;
  m_FadeEscapedTime = (1.f - old) * m_FadeOutTime;
  m_FadeState = EFadeState::FadeOut;
  ApplyVolume();
}

void BGMusic::StartCurrent() {
  if (!m_MusicPlayer || !m_CurMusicData) return;
  m_MusicPlayer->SetCurClip(m_CurMusicData->m_ResAudioClip ? m_CurMusicData->m_ResAudioClip->mAudioClip : nullptr);
  if (engine::AudioSource* s = m_MusicPlayer->pAudioSource()) s->Stop();  // from the beginning
  m_MusicPlayer->Play();
}

void BGMusic::Play(const SoundContent& soundContent, bool switchForce) {
  if (!m_MusicPlayer) return;
  // During a fade-out even the same track takes the long way, because the player must still be
  // started again when the fade ends.
  if (m_CurMusicData && m_CurMusicData->m_SoundContent == soundContent && !switchForce &&
      (m_FadeState == EFadeState::None || m_FadeState == EFadeState::FadeIn)) {
    if (!m_MusicPlayer->IsPlaying()) m_MusicPlayer->Play();
    return;
  }
  const std::string path = soundContent.ResPath();
  // Loaded before any member changes, so a failure leaves both the tracks and the running fade as
  // they were.
  auto clip = ResAudioClip::LoadResAudioClip(path);
  if (!clip) {
    engine::Debug::LogWarning(kTag, "loading " + path);
    engine::Debug::LogError(kTag, "Can not load audio clip:" + soundContent.ToString());
    return;
  }
  m_OldMusicData = m_CurMusicData;
  m_CurMusicData = std::make_shared<BGMusicData>(soundContent, clip);
  switch (m_FadeState) {
    case EFadeState::FadeOut:
      break;  // the running fade-out goes on; the new track starts when it ends
    case EFadeState::FadeIn:
      TurnFadeInToFadeOut();
      break;
    case EFadeState::None:
      ResetFade();
      if (!m_MusicPlayer->IsPlaying()) {
        // FadeIn at progress 0 makes ApplyVolume silence the player before StartCurrent, so the
        // track does not open at the old volume.
        m_FadeState = EFadeState::FadeIn;
        ApplyVolume();
        StartCurrent();
      } else if (!m_CurMusicData) {
        engine::Debug::LogError(kTag, "Error no new music");
      } else {
        // ResetFade has put the progress at 0, so this fade-out begins at full loudness.
        m_FadeState = EFadeState::FadeOut;
        ApplyVolume();
      }
      break;
  }
}

void BGMusic::FinishFadeOut() {
  if (m_CurMusicData) {
    m_OldMusicData.reset();
    // The state has to change before ApplyVolume, which picks its formula by it; with progress
    // reset to 0 the new track starts silent.
    m_FadeState = EFadeState::FadeIn;
    ResetFade();
    ApplyVolume();
    StartCurrent();
  } else {
    // Cleared here because Atom_StopDirect leaves the fade state alone.
    m_FadeState = EFadeState::None;
    ResetFade();
    ApplyVolume();
    Atom_StopDirect();
  }
}

void BGMusic::ProcessFadeState(float deltaTime) {
  if (m_FadeState == EFadeState::None) return;
  m_FadeEscapedTime += deltaTime;
  const float duration = m_FadeState == EFadeState::FadeOut ? m_FadeOutTime : m_FadeInTime;
  // Testing for the end first also keeps a zero duration out of the division below. Time beyond
  // the end is dropped, and the next fade starts from 0.
  if (m_FadeEscapedTime >= duration) {
    m_FadeProcess = 1.f;
    ApplyVolume();
    if (m_FadeState == EFadeState::FadeOut) {
      FinishFadeOut();
    } else {
      m_FadeState = EFadeState::None;
      ApplyVolume();
    }
    return;
  }
  m_FadeProcess = std::clamp(m_FadeEscapedTime / duration, 0.f, 1.f);
  ApplyVolume();
}

void BGMusic::Atom_StopDirect() {
  ResetFade();
  if (m_MusicPlayer) {
    m_MusicPlayer->Stop();
    m_MusicPlayer->EjectClip();
  }
  m_OldMusicData.reset();
  m_CurMusicData.reset();
}

void BGMusic::Atom_StopFade() {
  if (!m_MusicPlayer) return;
  if (!m_MusicPlayer->IsPlaying()) {
    Atom_StopDirect();
    return;
  }
  // A fade-out already running keeps its progress, so a pending track change turns into a stop
  // without a jump in loudness.
  if (m_FadeState == EFadeState::FadeIn) TurnFadeInToFadeOut();
  else if (m_FadeState == EFadeState::None) ResetFade();
  m_OldMusicData = m_CurMusicData;
  // The empty target is what tells FinishFadeOut to stop instead of starting a track.
  m_CurMusicData.reset();
  m_FadeState = EFadeState::FadeOut;
  ApplyVolume();
}

void BGMusic::CheckPlayLoopFinish(float /*deltaTime*/) {
  if (m_FadeState != EFadeState::None || !m_MusicPlayer || !m_MusicPlayer->IsPlaying()) return;
  engine::AudioClipPtr clip = m_MusicPlayer->GetClip();
  if (!clip) return;
  const float at = m_MusicPlayer->GetTime();
  const float remaining = clip->length() - at;
  if (at < clip->length() && remaining <= MUSIC_FADE_OUT) {
    m_FadeProcess = 0.f;
    m_FadeEscapedTime = 0.f;
    m_FadeInTime = MUSIC_FADE_IN;
    // The fade is shortened to end with the clip: at 59.2 s of a 60 s clip it lasts 0.8 s.
    // m_CurMusicData is kept, so FinishFadeOut then restarts the same track with a fade-in.
    m_FadeOutTime = remaining;
    m_FadeState = EFadeState::FadeOut;
  }
}

void BGMusic::DoTerminate() {
  m_OldMusicData.reset();
  m_CurMusicData.reset();
  if (m_MusicPlayer) {
    m_MusicPlayer->Stop();
    m_MusicPlayer->Destroy();
  }
  m_MusicPlayer.reset();
  if (engine::GameObject* go = m_MusicParentObject.get()) go->engine().Destroy(go);
  m_MusicParentObject.reset();
  m_MusicClass.DoTerminate();
}
