// AudioEngine: the audio device and mixer, an engine system.
//
//   engine.AddSystem<AudioEngine>(resources, headless ? AudioBackendChoice::Silent
//                                                      : AudioBackendChoice::Auto);
//
// Auto opens the default OpenAL Soft device; when none opens it logs one line and runs the silent
// backend, which is also what Silent asks for. Both keep the same play state (see AudioSource.h).
//
// Each frame: BeginFrame advances the audio clock and every source by the frame's unscaled step
// (reading the device's play positions when there is one) and starts scheduled sources that are
// due; EndFrame hands volumes, pitches and positions (relative to the listener) to the device.
// Main thread only. Must be added after Resources and destroyed before it (the engine destroys
// systems in reverse order).
#pragma once

#include <cstdint>
#include <functional>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Engine.h"

namespace engine {

class Resources;
class AudioSource;
class AudioListener;

enum class AudioBackendChoice { Auto, Silent };

class AudioEngine : public EngineSystem {
 public:
  AudioEngine(Resources& resources, AudioBackendChoice choice = AudioBackendChoice::Auto);
  ~AudioEngine() override;
  AudioEngine(const AudioEngine&) = delete;
  AudioEngine& operator=(const AudioEngine&) = delete;

  /// The current engine's audio engine, or null.
  static AudioEngine* Current();

  /// True when an OpenAL device mixes the sound.
  bool hasDevice() const { return m_Device != nullptr; }
  /// "OpenAL Soft (<device>)" or "silent".
  std::string backendName() const;

  /// The audio clock in seconds since the engine opened (the device's clock with a device, the
  /// sum of unscaled frame steps without). PlayScheduled takes times on this clock.
  double dspTime() const;

  float listenerVolume() const { return m_ListenerVolume; }
  void listenerVolume(float v);
  bool listenerPause() const { return m_ListenerPause; }
  void listenerPause(bool p) { m_ListenerPause = p; }
  /// The listener sources are heard from (the most recently woken one), or null: without one,
  /// sound is heard from the world origin facing +z.
  AudioListener* listener() const { return m_Listener; }

  /// Loads a clip by resource path, sharing one that is still alive. Null when missing (logged by
  /// Resources unless `quiet`) or unreadable (logged).
  AudioClipPtr LoadClip(const std::string& resPath, bool quiet = false);

  /// UI widgets play their click and hover sounds here: through the handler the game installs
  /// (its UI sound player, with its repeat guard), or else as a plain 2D sound on an engine
  /// object. Returns the playing source, or null when nothing plays.
  using UISoundHandler = std::function<AudioSource*(const AudioClipPtr& clip, float volume, float pitch)>;
  void SetUISoundHandler(UISoundHandler handler) { m_UISoundHandler = std::move(handler); }
  bool hasUISoundHandler() const { return static_cast<bool>(m_UISoundHandler); }
  AudioSource* PlayUISound(const AudioClipPtr& clip, float volume = 1.f, float pitch = 1.f);

  /// Sources that have woken and not been destroyed.
  size_t sourceCount() const { return m_Sources.size(); }
  /// Sources currently given a device voice.
  size_t deviceVoiceCount() const;

  void BeginFrame() override;
  void EndFrame() override;

  /// Advances the clock and every source by `seconds` (BeginFrame does this with the frame's
  /// unscaled step). Public for tools that drive audio without frames.
  void Advance(double seconds);
  /// Hands every source's parameters to the device (EndFrame does this).
  void Sync();

  class Device;  // OpenAL Soft, private to AudioEngine.cpp

 private:
  friend class AudioSource;
  friend class AudioListener;
  void Register(AudioSource* s);
  void Unregister(AudioSource* s);
  void SetListener(AudioListener* l);
  void ClearListener(AudioListener* l);
  /// Starts the source's device voice (or leaves it simulated when no voice is free).
  void StartVoice(AudioSource& s, double offsetFrames);
  void ReleaseVoice(AudioSource& s);
  void PauseVoice(AudioSource& s, bool paused);
  void SyncSource(AudioSource& s);
  void SeekVoice(AudioSource& s, int64_t frames);

  Engine* m_Engine;
  Resources& m_Resources;
  std::unique_ptr<Device> m_Device;
  std::vector<AudioSource*> m_Sources;
  AudioListener* m_Listener = nullptr;
  float m_ListenerVolume = 1.f;
  bool m_ListenerPause = false;
  double m_SilentClock = 0.0;
  std::map<std::string, std::weak_ptr<AudioClip>> m_ClipCache;
  /// Clips that failed to load: a bad file is read and logged once, not at every play.
  std::set<std::string> m_FailedClips;
  /// Recently loaded short clips kept decoded, so a sound played again and again (a bump, a
  /// coin) is not decoded from its file each time, and header-only clips of any length. Oldest
  /// first; bounded by kKeptClipBytes.
  std::deque<AudioClipPtr> m_KeptClips;
  size_t m_KeptBytes = 0;
  static constexpr size_t kKeptClipBytes = 8u << 20;
  static constexpr int64_t kKeptClipMaxSamples = 10 * 48000;  // clips up to ~10 s stay decoded
  UISoundHandler m_UISoundHandler;
  Ref<GameObject> m_UISoundObject;
};

}  // namespace engine
