/*
 * Plays AudioSource objects through OpenAL voices or, where a source has none, by counting frames.
 * LoadClip turns a path into a shared clip, and StartVoice borrows a voice from Device, which
 * uploads the clip on its first play and reuses that buffer afterwards. Advance moves the clock
 * and the play positions; Sync then sends pause, gain, pitch and position to the voices and frees
 * buffers of dead clips. A source's m_Voice picks its path: non-zero follows the device, zero is
 * stepped by time, so a source without a voice still loops or ends.
 */
#include "engine/audio/AudioEngine.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <unordered_map>

#include "engine/assets/Resources.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {
namespace {
constexpr const char* kTag = "AudioEngine";
/// Voices we ask the device for at most; OpenAL Soft mixes 256 by default, leave it headroom.
constexpr size_t kMaxDeviceVoices = 200;
}  // namespace

// [SECTION] Device: OpenAL Soft

class AudioEngine::Device {
 public:
  static std::unique_ptr<Device> Open() {
    ALCdevice* dev = alcOpenDevice(nullptr);
    if (!dev) return nullptr;
    ALCcontext* ctx = alcCreateContext(dev, nullptr);
    // Each failure undoes only what was opened before it, context first, because a device can not
    // be closed while it still has a context.
    if (!ctx || !alcMakeContextCurrent(ctx)) {
      if (ctx) alcDestroyContext(ctx);
      alcCloseDevice(dev);
      return nullptr;
    }
    auto d = std::unique_ptr<Device>(new Device(dev, ctx));
    // Distance attenuation and the 2D/3D blend are worked out by the engine; the device only pans.
    alDistanceModel(AL_NONE);
    alDopplerFactor(0.f);
    alListener3f(AL_POSITION, 0, 0, 0);
    const ALfloat orientation[6] = {0, 0, -1, 0, 1, 0};
    alListenerfv(AL_ORIENTATION, orientation);
    alListenerf(AL_GAIN, 1.f);
    return d;
  }

  // Order matters: a buffer can not be deleted while a voice holds it, so voices are stopped,
  // detached and deleted before the buffers, and the context goes only after the AL objects in it.
  ~Device() {
    for (ALuint v : m_AllVoices) {
      alSourceStop(v);
      alSourcei(v, AL_BUFFER, 0);
    }
    if (!m_AllVoices.empty()) alDeleteSources(static_cast<ALsizei>(m_AllVoices.size()), m_AllVoices.data());
    for (auto& [id, b] : m_Buffers) alDeleteBuffers(1, &b.buffer);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(m_Context);
    alcCloseDevice(m_Device);
  }

  std::string name() const {
    const ALCchar* n = alcGetString(m_Device, ALC_DEVICE_SPECIFIER);
    return n ? n : "default";
  }
  // Wall time since Open, not a count of mixed samples, so it runs on while voices are paused.
  double Clock() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - m_Opened).count();
  }
  size_t voicesInUse() const { return m_AllVoices.size() - m_FreeVoices.size(); }

  /// A free voice, or 0 when the device has none left.
  ALuint Acquire() {
    if (!m_FreeVoices.empty()) {
      ALuint v = m_FreeVoices.back();
      m_FreeVoices.pop_back();
      return v;
    }
    // Voices are created on demand and recycled through m_FreeVoices, so this limit counts every
    // voice ever made, not just those playing.
    if (m_AllVoices.size() >= kMaxDeviceVoices) return 0;
    // Clears any older error, so the check below reports only on alGenSources.
    alGetError();
    ALuint v = 0;
    alGenSources(1, &v);
    if (alGetError() != AL_NO_ERROR || v == 0) return 0;
    // Positions given to Apply are already in listener space, so the voice must read them relative
    // to the listener.
    alSourcei(v, AL_SOURCE_RELATIVE, AL_TRUE);
    m_AllVoices.push_back(v);
    return v;
  }
  // Detaching the buffer lets CollectBuffers delete it later. The voice stays in m_AllVoices,
  // since the destructor deletes from that list.
  void Release(ALuint v) {
    alSourceStop(v);
    alSourcei(v, AL_BUFFER, 0);
    m_FreeVoices.push_back(v);
  }
  /// Starts `v` on the clip at a frame offset. False when the clip can not be uploaded.
  bool Start(ALuint v, const AudioClipPtr& clip, double offsetFrames, bool loop) {
    ALuint buffer = BufferFor(clip);
    if (!buffer) return false;
    alSourcei(v, AL_BUFFER, static_cast<ALint>(buffer));
    alSourcei(v, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    // An offset set on a voice that is not playing takes effect at the next alSourcePlay, so it
    // has to come before that call.
    alSourcei(v, AL_SAMPLE_OFFSET, static_cast<ALint>(offsetFrames));
    alSourcePlay(v);
    return true;
  }
  // alSourcePlay resumes a paused voice where it stopped but restarts a playing one from the
  // beginning, so callers must pass only real changes; PauseVoice filters out repeats.
  void Pause(ALuint v, bool paused) {
    if (paused) alSourcePause(v);
    else alSourcePlay(v);
  }
  void Seek(ALuint v, int64_t frames) { alSourcei(v, AL_SAMPLE_OFFSET, static_cast<ALint>(frames)); }
  /// False once the voice has stopped by itself; `frames` is its play position.
  bool Query(ALuint v, double& frames) {
    // Starts as stopped, so a failed state query counts as a finished voice. A paused voice still
    // returns true with its position.
    ALint state = AL_STOPPED;
    alGetSourcei(v, AL_SOURCE_STATE, &state);
    if (state == AL_STOPPED || state == AL_INITIAL) return false;
    ALint offset = 0;
    alGetSourcei(v, AL_SAMPLE_OFFSET, &offset);
    frames = offset;
    return true;
  }
  void Apply(ALuint v, float gain, float pitch, bool loop, const Vector3& alPosition) {
    alSourcef(v, AL_GAIN, gain);
    alSourcef(v, AL_PITCH, pitch);
    alSourcei(v, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    alSource3f(v, AL_POSITION, alPosition.x, alPosition.y, alPosition.z);
  }
  /// Frees the device copies of clips nobody holds any more.
  void CollectBuffers() {
    for (auto it = m_Buffers.begin(); it != m_Buffers.end();) {
      if (it->second.clip.expired()) {
        alDeleteBuffers(1, &it->second.buffer);
        it = m_Buffers.erase(it);
      } else {
        ++it;
      }
    }
  }

 private:
  Device(ALCdevice* d, ALCcontext* c) : m_Device(d), m_Context(c), m_Opened(std::chrono::steady_clock::now()) {}

  // Uploads a clip once and shares the buffer between voices. The key is the clip's id, which is
  // unique in the process, so a new clip at a reused address can not pick up an old buffer.
  // Returns 0 when the device refuses the data; nothing is stored then, so the next play tries
  // again.
  ALuint BufferFor(const AudioClipPtr& clip) {
    auto it = m_Buffers.find(clip->id());
    if (it != m_Buffers.end()) return it->second.buffer;
    alGetError();
    ALuint b = 0;
    alGenBuffers(1, &b);
    // OpenAL positions only mono buffers by default; a stereo clip plays its two channels as they
    // are, whatever position Apply sets.
    const ALenum format = clip->channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    alBufferData(b, format, clip->data().data(), static_cast<ALsizei>(clip->data().size() * sizeof(int16_t)),
                 clip->frequency());
    if (alGetError() != AL_NO_ERROR) {
      Debug::LogError(kTag, "The audio device refused the clip \"" + clip->name() + "\"");
      alDeleteBuffers(1, &b);
      return 0;
    }
    m_Buffers[clip->id()] = {clip, b};
    return b;
  }

  struct Buffer {
    // Weak, so a device copy does not keep its clip alive; CollectBuffers watches for it to
    // expire.
    std::weak_ptr<AudioClip> clip;
    ALuint buffer = 0;
  };
  ALCdevice* m_Device;
  ALCcontext* m_Context;
  std::chrono::steady_clock::time_point m_Opened;
  std::vector<ALuint> m_AllVoices;
  std::vector<ALuint> m_FreeVoices;
  std::unordered_map<uint64_t, Buffer> m_Buffers;
};

// [SECTION] AudioEngine

AudioEngine::AudioEngine(Resources& resources, AudioBackendChoice choice)
    : m_Engine(Engine::Current()), m_Resources(resources) {
  if (choice == AudioBackendChoice::Auto) {
    m_Device = Device::Open();
    if (m_Device) {
      Debug::Log(kTag, "Audio device opened: " + m_Device->name());
    } else {
      Debug::Log(kTag, "No audio device opened; sound runs silently");
    }
  }
}

AudioEngine::~AudioEngine() {
  // Sources may outlive the engine, so their links to it are cut here. The voices need no release
  // one by one, because the Device destructor stops and deletes them all.
  for (AudioSource* s : m_Sources) {
    s->m_Voice = 0;
    s->m_Audio = nullptr;
  }
  m_Sources.clear();
  m_Device.reset();
}

AudioEngine* AudioEngine::Current() {
  Engine* e = Engine::Current();
  return e ? e->system<AudioEngine>() : nullptr;
}

std::string AudioEngine::backendName() const {
  return m_Device ? "OpenAL Soft (" + m_Device->name() + ")" : "silent";
}

double AudioEngine::dspTime() const { return m_Device ? m_Device->Clock() : m_SilentClock; }

// std::clamp would let NaN through, so a value that is not finite becomes full volume.
void AudioEngine::listenerVolume(float v) { m_ListenerVolume = std::isfinite(v) ? std::clamp(v, 0.f, 1.f) : 1.f; }

size_t AudioEngine::deviceVoiceCount() const { return m_Device ? m_Device->voicesInUse() : 0; }

AudioClipPtr AudioEngine::LoadClip(const std::string& resPath, bool quiet) {
  auto it = m_ClipCache.find(resPath);
  if (it != m_ClipCache.end()) {
    if (auto alive = it->second.lock()) return alive;
  }
  // Holds only files that were found but could not be read. A path that Resolve can not find is
  // looked up again at the next call.
  if (m_FailedClips.count(resPath)) return nullptr;
  auto file = m_Resources.Resolve(resPath, AssetKind::AudioClip, quiet);
  if (!file) return nullptr;  // Resolve reports a missing file once by itself
  // Without a device nothing is mixed: the header gives the length the silent clock needs, and
  // the samples are never decoded (a stage's music alone is megabytes of Vorbis).
  AudioClipPtr clip = m_Device ? AudioClip::LoadFile(*file, resPath) : AudioClip::ProbeFile(*file, resPath);
  if (!clip) {
    m_FailedClips.insert(resPath);
    return nullptr;
  }
  // The cache entry is weak: it lets callers share a living clip, while m_KeptClips below is what
  // holds a short one between plays.
  m_ClipCache[resPath] = clip;
  // A header-only clip (no device) weighs nothing, however long: kept too, so a stage's music is
  // not opened and its Vorbis set-up read again at every stage start.
  if (clip->samples() <= kKeptClipMaxSamples || clip->data().empty()) {
    // Kept by what their samples weigh.
    m_KeptClips.push_back(clip);
    m_KeptBytes += clip->data().size() * sizeof(int16_t);
    // Drops the oldest loaded clip first; a cache hit returns earlier and does not renew a clip's
    // place. Ten seconds of 48 kHz stereo weigh 1,920,000 bytes, so four such clips fit in the
    // 8,388,608 allowed and a fifth pushes out the first. The newest clip always stays, and a
    // dropped one lives on while a source holds it.
    while (m_KeptBytes > kKeptClipBytes && m_KeptClips.size() > 1) {
      m_KeptBytes -= m_KeptClips.front()->data().size() * sizeof(int16_t);
      m_KeptClips.pop_front();
    }
  }
  return clip;
}

void AudioEngine::Register(AudioSource* s) {
  if (std::find(m_Sources.begin(), m_Sources.end(), s) == m_Sources.end()) m_Sources.push_back(s);
  s->m_Audio = this;
}

void AudioEngine::Unregister(AudioSource* s) {
  ReleaseVoice(*s);
  auto it = std::find(m_Sources.begin(), m_Sources.end(), s);
  if (it != m_Sources.end()) m_Sources.erase(it);
  s->m_Audio = nullptr;
}

void AudioEngine::SetListener(AudioListener* l) {
  if (m_Listener && m_Listener != l) {
    Debug::LogWarning(kTag, "More than one audio listener; the newest one is used");
  }
  m_Listener = l;
}

// Ignores a listener that has already been replaced, so destroying an old one does not silence the
// newer one's claim. The replaced listener is not remembered: once the newest goes, there is none
// until another wakes.
void AudioEngine::ClearListener(AudioListener* l) {
  if (m_Listener == l) m_Listener = nullptr;
}

void AudioEngine::StartVoice(AudioSource& s, double offsetFrames) {
  // A restart gives its voice back first, and Acquire then takes the same one from the end of the
  // free list.
  ReleaseVoice(s);
  if (!m_Device || !s.m_Clip) return;
  ALuint v = m_Device->Acquire();
  if (!v) return;  // no voice left: the source plays on silently
  s.m_Voice = v;
  // Needs m_Voice set, and runs before Start so the first mixed samples already have the right
  // gain, pitch and position.
  SyncSource(s);
  if (!m_Device->Start(v, s.m_Clip, offsetFrames, s.m_Loop)) {
    m_Device->Release(v);
    s.m_Voice = 0;
    return;
  }
  s.m_VoicePaused = false;
  // A source started during a listener pause would otherwise be heard until the next Sync.
  if (m_ListenerPause && !s.m_IgnoreListenerPause) PauseVoice(s, true);
}

void AudioEngine::ReleaseVoice(AudioSource& s) {
  if (s.m_Voice && m_Device) m_Device->Release(s.m_Voice);
  s.m_Voice = 0;
  s.m_VoicePaused = false;
}

void AudioEngine::PauseVoice(AudioSource& s, bool paused) {
  if (!s.m_Voice || !m_Device || s.m_VoicePaused == paused) return;
  m_Device->Pause(s.m_Voice, paused);
  s.m_VoicePaused = paused;
}

void AudioEngine::SeekVoice(AudioSource& s, int64_t frames) {
  if (s.m_Voice && m_Device) m_Device->Seek(s.m_Voice, frames);
}

AudioSource* AudioEngine::PlayUISound(const AudioClipPtr& clip, float volume, float pitch) {
  // An installed handler takes over completely and also receives a null clip.
  if (m_UISoundHandler) return m_UISoundHandler(clip, volume, pitch);
  if (!clip || !m_Engine) return nullptr;
  if (!m_UISoundObject) {
    GameObject* go = m_Engine->CreateGameObject("UISound");
    m_Engine->DontDestroyOnLoad(go);
    m_UISoundObject = go;
  }
  // Finished sources of earlier clicks are reused, so the object never grows without bound.
  AudioSource* source = nullptr;
  // Clicks that overlap each need a source of their own; the number of sources grows only to the
  // most that played at once.
  for (AudioSource* s : m_UISoundObject->GetComponents<AudioSource>()) {
    if (!s->isPlaying()) {
      source = s;
      break;
    }
  }
  if (!source) {
    source = m_UISoundObject->AddComponent<AudioSource>();
    source->playOnAwake(false);
  }
  source->clip(clip);
  source->volume(volume);
  source->pitch(pitch);
  source->loop(false);
  source->spatialBlend(0.f);
  source->Play();
  return source;
}

void AudioEngine::BeginFrame() {
  if (m_Engine) Advance(m_Engine->time().unscaledDeltaTime());
}

void AudioEngine::EndFrame() { Sync(); }

void AudioEngine::Advance(double seconds) {
  // Written as a negated test so that NaN becomes 0 as well as negative steps.
  if (!(seconds > 0.0)) seconds = 0.0;
  m_SilentClock += seconds;
  const double now = dspTime();
  // Copy: starting a voice never changes the list, but a source may be unregistered by nothing
  // here; the copy keeps the loop simple and safe.
  std::vector<AudioSource*> sources = m_Sources;
  for (AudioSource* s : sources) {
    if (!s->m_Clip) {
      if (s->m_State != AudioSource::State::Paused) s->m_State = AudioSource::State::Stopped;
      continue;
    }
    // Clip frames per second of real time: 44100 Hz at pitch 2 uses up 88200 frames a second.
    const double rate = s->m_Clip->frequency() * std::clamp(s->m_Pitch, AudioSource::kMinPitch, AudioSource::kMaxPitch);
    if (s->m_State == AudioSource::State::Scheduled) {
      // A frame rarely falls exactly on the due time, so the lateness is passed on as a start
      // offset: due at 2.00 s and seen at 2.01 s, a 48000 Hz clip at pitch 1 begins at frame 480.
      if (now >= s->m_ScheduledAt) s->StartNow((now - s->m_ScheduledAt) * rate);
      continue;
    }
    if (s->m_State != AudioSource::State::Playing) continue;
    if (s->m_Voice) {
      double frames = 0.0;
      if (m_Device->Query(s->m_Voice, frames)) {
        s->m_Position = frames;
      } else {
        // The device ended the sound by itself, so the voice goes back to the pool for other
        // sources.
        ReleaseVoice(*s);
        s->m_State = AudioSource::State::Stopped;
        s->m_Position = 0.0;
      }
      continue;
    }
    // Sources with a voice are paused in Sync; one without has to be held here by not moving its
    // position.
    if (m_ListenerPause && !s->m_IgnoreListenerPause) continue;
    const double length = static_cast<double>(s->m_Clip->samples());
    s->m_Position += seconds * rate;
    if (s->m_Position >= length) {
      if (s->m_Loop) {
        // The remainder keeps the loop in time even when one step spans several rounds: position
        // 100500 in a clip of 48000 frames becomes 4500.
        s->m_Position = std::fmod(s->m_Position, length);
      } else {
        s->m_State = AudioSource::State::Stopped;
        s->m_Position = 0.0;
      }
    }
  }
}

void AudioEngine::Sync() {
  if (!m_Device) return;
  for (AudioSource* s : m_Sources) {
    if (!s->m_Voice) continue;
    // A listener pause acts only on playing sources. Without this test, lifting it would also
    // resume the voice of a source that was paused on its own.
    if (s->m_State == AudioSource::State::Playing) {
      PauseVoice(*s, m_ListenerPause && !s->m_IgnoreListenerPause);
    }
    SyncSource(*s);
  }
  m_Device->CollectBuffers();
}

void AudioEngine::SyncSource(AudioSource& s) {
  if (!s.m_Voice || !m_Device) return;
  Vector3 listenerPos{0.f};
  Quaternion listenerRot{1.f, 0.f, 0.f, 0.f};
  if (m_Listener) {
    listenerPos = m_Listener->transform()->position();
    listenerRot = m_Listener->transform()->rotation();
  }
  Vector3 alPos{0.f};
  const float blend = s.m_SpatialBlend;
  if (blend > 0.f && s.transform()) {
    Vector3 rel = glm::inverse(listenerRot) * (s.transform()->position() - listenerPos);
    // A source at the listener's own position has no direction to normalize, so it stays at the
    // origin and is heard centred.
    if (math::Magnitude(rel) > 1e-4f) {
      // Mixes the true direction with straight ahead. A source directly to the right at blend 0.5
      // gives (0.5, 0, 0.5), halfway between right and front; at 0 the branch is skipped and the
      // sound is centred. Distance is lost here on purpose of the gain, which is sent separately.
      Vector3 dir = math::Normalized(rel) * blend + math::Forward() * (1.f - blend);
      alPos = {dir.x, dir.y, -dir.z};  // ours is left-handed with +z ahead; OpenAL looks down -z
    }
  }
  m_Device->Apply(s.m_Voice, s.EffectiveGain(), std::clamp(s.m_Pitch, AudioSource::kMinPitch, AudioSource::kMaxPitch),
                  s.m_Loop, alPos);
}

}  // namespace engine
