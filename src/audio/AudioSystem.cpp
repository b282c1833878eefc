/*
 * Ties the shared audio state, the listener object, the sound-effect manager and the music player
 * together. The constructor hands m_State to both players, and DoInit has to fill in its listener
 * before they can build anything under it. The switches change block bits in m_State and pass only
 * real changes on to Sound as mutes. Volume, pause and focus bypass that state and go straight to
 * the engine's global listener.
 */
#include "audio/AudioSystem.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

std::unique_ptr<AudioSystem> AudioSystem::s_Instance;
std::mutex AudioSystem::mSyncRoot;

namespace {
constexpr const char* kTag = "AudioSystem";
}

AudioSystem& AudioSystem::instance() {
  if (!s_Instance) {
    std::lock_guard<std::mutex> lock(mSyncRoot);
    if (!s_Instance) {
      s_Instance = std::make_unique<AudioSystem>();
      // The callback locks the same non-recursive mutex that is held here, so it has to run later,
      // not from inside Register.
      engine::ResetRegistry::Register("AudioSystem", [] {
        std::lock_guard<std::mutex> relock(mSyncRoot);
        s_Instance.reset();
      });
    }
  }
  return *s_Instance;
}

bool AudioSystem::isInstanceExist() {
  std::lock_guard<std::mutex> lock(mSyncRoot);
  return s_Instance != nullptr;
}

// Members are built in the order the class declares them, not the order of this list: m_State,
// then m_Sound, then m_BGMusic. Keep that order, because *m_Sound is dereferenced to build the
// music.
AudioSystem::AudioSystem()
    : m_Sound(std::make_unique<Sound>(m_State)), m_BGMusic(std::make_unique<BGMusic>(m_State, *m_Sound)) {}

void AudioSystem::DoInit() {
  engine::Engine* e = engine::Engine::Current();
  if (!e) {
    engine::Debug::LogError(kTag, "No running engine: audio is not started");
    return;
  }
  engine::GameObject* go = e->CreateGameObject(AUDIO_LISTEN_NAME);
  go->transform()->position({0.f, 0.f, 0.f});
  go->transform()->rotation({1.f, 0.f, 0.f, 0.f});
  go->transform()->localScale({1.f, 1.f, 1.f});
  e->DontDestroyOnLoad(go);
  // Has to be stored before the two DoInitialize calls: BGMusic reads the listener from the shared
  // state and gives up without it. Sound goes first because the music player is created through
  // it.
  m_State.listenerObject = go;
  m_AudioListenerTransform = go->transform();
  m_AudioListener = go->AddComponent<engine::AudioListener>();
  m_Sound->DoInitialize();
  m_BGMusic->DoInitialize();
}

void AudioSystem::DoUpdate(float deltaTime) {
  engine::Transform* listener = m_AudioListenerTransform.get();
  engine::Transform* follow = m_FollowObject.get();
  if (listener && follow) {
    listener->position(follow->position());
    listener->rotation(follow->rotation());
  }
  m_Sound->DoUpdate(deltaTime);
  m_BGMusic->ProcessFadeState(deltaTime);
}

void AudioSystem::DoTerminate() {
  // Music goes first: its player was created through Sound, and its object is a child of the
  // listener destroyed below.
  m_BGMusic->DoTerminate();
  m_Sound->DoTerminate();
  if (engine::GameObject* go = m_State.listenerObject.get()) go->engine().Destroy(go);
  m_State.listenerObject.reset();
  m_AudioListenerTransform.reset();
  m_AudioListener.reset();
  m_FollowObject.reset();
}

void AudioSystem::SetBit(ESoundType type, bool blocked) {
  const int bit = SoundDefine::BlockBit(type);
  const int cur = static_cast<int>(m_State.blockType);
  // A mute made directly through UpdateListenerBlock leaves the bit alone, so setting the bit to
  // the value it already has does not undo that mute.
  if (((cur & bit) != 0) == blocked) return;  // only if it changes
  m_State.blockType = static_cast<ESoundBlockType>(blocked ? (cur | bit) : (cur & ~bit));
  UpdateListenerBlock(type, blocked);
}

void AudioSystem::SetSoundOn(bool on) {
  SetBit(ESoundType::UI, !on);
  SetBit(ESoundType::Game, !on);
}

void AudioSystem::SetMusicOn(bool on) { SetBit(ESoundType::Music, !on); }

void AudioSystem::SetBlock(ESoundBlockType block) {
  const int old = static_cast<int>(m_State.blockType);
  // Bits outside All are dropped, so they never reach the stored set.
  const int now = static_cast<int>(block) & static_cast<int>(ESoundBlockType::All);
  m_State.blockType = static_cast<ESoundBlockType>(now);
  for (ESoundType t : {ESoundType::UI, ESoundType::Game, ESoundType::Music}) {
    const int bit = SoundDefine::BlockBit(t);
    // If the old set holds only UI and the new one only Music, UI is unmuted, Game is left alone
    // and Music is muted.
    if ((old & bit) != (now & bit)) UpdateListenerBlock(t, (now & bit) != 0);
  }
}

bool AudioSystem::IsBlockType(ESoundType type) const { return m_State.IsBlockType(type); }

void AudioSystem::UpdateListenerBlock(ESoundType type, bool block) { m_Sound->SetTypeMute(type, block); }

void AudioSystem::AttachListener(engine::Transform* target) {
  // Stored even when there is no listener yet; following then begins with the first DoUpdate after
  // DoInit.
  m_FollowObject = target;
  engine::Transform* listener = m_AudioListenerTransform.get();
  if (listener && target) {
    listener->position(target->position());
    listener->rotation(target->rotation());
  }
}

void AudioSystem::DetachListener() {
  m_FollowObject.reset();
  if (engine::Transform* listener = m_AudioListenerTransform.get()) listener->position({0.f, 0.f, 0.f});
}

void AudioSystem::SetVolume(float v) { engine::AudioListener::volume(v); }

void AudioSystem::Pause(bool p) { engine::AudioListener::pause(p); }

void AudioSystem::DoFocusChanged(bool focus) { engine::AudioListener::volume(focus ? 1.f : 0.f); }
