// BGMusic: one background track at a time through a single music player, changed with a fade:
// the playing track fades out (1.2 s), then the new one starts from its beginning and fades in
// (1.2 s). A stop also fades out. Fades are linear in amplitude and advance on unscaled time
// through ProcessFadeState, which AudioSystem.DoUpdate calls every frame. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "audio/AudioState.h"
#include "audio/Sound.h"
#include "audio/MusicClass.h"
#include "audio/ObjSound.h"
#include "audio/ResAudioClip.h"
#include "audio/SoundContent.h"
#include "engine/core/GameObject.h"


/// One track: its name and its loaded clip.
class BGMusicData {
 public:
  BGMusicData(SoundContent content, std::shared_ptr<ResAudioClip> clip)
      : m_SoundContent(std::move(content)), m_ResAudioClip(std::move(clip)) {}
  SoundContent m_SoundContent;
  std::shared_ptr<ResAudioClip> m_ResAudioClip;
};

class BGMusic {
 public:
  enum class EFadeState { None = 0, FadeIn = 1, FadeOut = 2 };

  static constexpr float MUSIC_VOLUME = 1.0f;
  static constexpr float MUSIC_FADE_OUT = 1.2f;
  static constexpr float MUSIC_FADE_IN = 1.2f;
  static constexpr const char* MUSICPLAYER_OBJECT_NAME = "Sys_BackgroundMusicPlayer";

  /// Reads the listener and the music volume from `state`; plays through `sound`.
  BGMusic(const AudioState& state, Sound& sound) : m_AudioState(state), m_Sound(sound) {}

  /// Builds "Sys_BackgroundMusicPlayer" under the listener object with one audio source, wrapped
  /// as the looping music player in the Music list (so the music switch mutes it).
  void DoInitialize();
  /// Switches to the track "Audio/Music/" + name with a fade.
  void Play(const std::string& name) { Play(SoundContent(name, ESoundType::Music), false); }
  void Play(const std::string& name, bool switchForce) { Play(SoundContent(name, ESoundType::Music), switchForce); }
  /// The same track that plays or fades in is only kept playing, unless `switchForce`. A track
  /// that can not be loaded is logged and the playing music goes on unchanged.
  void Play(const SoundContent& soundContent, bool switchForce);
  /// Fades the current track out, then stops.
  void Atom_StopFade();
  /// Stops at once and drops both tracks (the fade state is left as it was).
  void Atom_StopDirect();
  /// Advances the fade by `deltaTime` unscaled seconds.
  void ProcessFadeState(float deltaTime);
  /// Starts a fade-out when at most 1.2 s of the playing track remain (not called per frame).
  void CheckPlayLoopFinish(float deltaTime);
  /// Drops both tracks, the player wrapper and the player object.
  void DoTerminate();

  EFadeState pFadeState() const { return m_FadeState; }
  MusicClass& pMusicClass() { return m_MusicClass; }
  /// The music player (null before DoInitialize or after DoTerminate).
  ObjSound* pMusicPlayer() const { return m_MusicPlayer.get(); }
  /// The track that plays or will play next, and the one fading out (null when none).
  const BGMusicData* pCurMusicData() const { return m_CurMusicData.get(); }
  const BGMusicData* pOldMusicData() const { return m_OldMusicData.get(); }
  float pFadeProcess() const { return m_FadeProcess; }

 private:
  void ResetFade();
  void ApplyVolume();
  /// FadeIn → FadeOut from the same loudness.
  void TurnFadeInToFadeOut();
  void FinishFadeOut();
  void StartCurrent();

  const AudioState& m_AudioState;
  Sound& m_Sound;
  MusicClass m_MusicClass;
  engine::Ref<engine::GameObject> m_MusicParentObject;
  std::shared_ptr<ObjSound> m_MusicPlayer;
  EFadeState m_FadeState = EFadeState::None;
  float m_FadeProcess = 0.f;
  float m_FadeEscapedTime = 0.f;
  float m_FadeOutTime = MUSIC_FADE_OUT;
  float m_FadeInTime = MUSIC_FADE_IN;
  std::shared_ptr<BGMusicData> m_OldMusicData;
  std::shared_ptr<BGMusicData> m_CurMusicData;
};
