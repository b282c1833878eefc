/*
 * Makes audio clips of 16-bit samples from float data or from sound files read with libsndfile.
 * ProbeFile and LoadFile both go through SoundFile::Open, which applies the limits to the header;
 * the first returns a clip with only its format and length, the second decodes the samples too.
 * LoadAudioClip hands a resource path to the current AudioEngine or, without one, decodes the file
 * directly, and FromJson uses it for component fields. Every clip takes its id from one atomic
 * counter.
 */
#include "engine/audio/AudioClip.h"

#include <sndfile.h>

#include <algorithm>
#include <atomic>
#include <cmath>

#include "engine/assets/Resources.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Log.h"

namespace engine {
namespace {
constexpr const char* kTag = "AudioClip";
std::atomic<uint64_t> g_NextClipId{1};

// Clamping first keeps the product within int16_t. The scale is 32767 on both sides, so -1 gives
// -32767, and 0.5 gives 16383.5, which lround takes to 16384.
int16_t ToPcm16(float v) {
  v = std::clamp(v, -1.f, 1.f);
  return static_cast<int16_t>(std::lround(v * 32767.f));
}
}  // namespace

// The frame count is taken from m_Data because `data` has been moved from; m_Data must therefore
// be declared before m_Frames in the class. Six samples in two channels make 3 frames. `channels`
// must not be zero.
AudioClip::AudioClip(std::string name, int channels, int frequency, std::vector<int16_t> data)
    : m_Name(std::move(name)), m_Channels(channels), m_Frequency(frequency), m_Data(std::move(data)),
      m_Frames(static_cast<int64_t>(m_Data.size()) / channels), m_Id(g_NextClipId.fetch_add(1)) {}

// For a clip whose length is known but whose samples are not loaded; ProbeFile uses it.
AudioClip::AudioClip(std::string name, int channels, int frequency, int64_t frames)
    : m_Name(std::move(name)), m_Channels(channels), m_Frequency(frequency), m_Frames(frames),
      m_Id(g_NextClipId.fetch_add(1)) {}

std::shared_ptr<AudioClip> AudioClip::FromSamples(std::string name, int channels, int frequency,
                                                  const std::vector<float>& interleaved) {
  // The channel test comes first and so keeps the modulo from dividing by zero. A sample count
  // that is not a multiple of the channels would leave a partial frame and is refused; an empty
  // list passes and gives a clip of 0 frames.
  if (channels < 1 || channels > 2 || frequency < 1000 || frequency > 192000 ||
      interleaved.size() % static_cast<size_t>(channels) != 0) {
    Debug::LogError(kTag, "Refused clip \"" + name + "\": " + std::to_string(channels) + " channels at " +
                              std::to_string(frequency) + " Hz with " + std::to_string(interleaved.size()) +
                              " samples");
    return nullptr;
  }
  std::vector<int16_t> pcm(interleaved.size());
  std::transform(interleaved.begin(), interleaved.end(), pcm.begin(), ToPcm16);
  return std::make_shared<AudioClip>(std::move(name), channels, frequency, std::move(pcm));
}

namespace {
// Owns the libsndfile handle and closes it on every way out of the callers. Copying one would
// close the handle twice.
struct SoundFile {
  SNDFILE* f = nullptr;
  SF_INFO info{};
  ~SoundFile() {
    if (f) sf_close(f);
  }
  /// Opens the file and checks its header against the clip limits (logged when refused).
  bool Open(const std::string& file) {
    f = sf_open(file.c_str(), SFM_READ, &info);
    if (!f) {
      Debug::LogError(kTag, "Can not read sound file " + file + ": " + sf_strerror(nullptr));
      return false;
    }
    // More than two channels will be mixed down to one, so the size limit counts the output
    // channels. The fallback to 1 also keeps the next line from dividing by zero when the header
    // gives no channels.
    const int outChannels = info.channels >= 1 && info.channels <= 2 ? info.channels : 1;
    // Each decoded sample takes 2 bytes, so a stereo frame takes 4.
    const auto maxFramesBySize = AudioClip::kMaxDecodedBytes / (2 * outChannels);
    if (info.channels < 1 || info.channels > AudioClip::kMaxChannels || info.samplerate < 1000 ||
        info.samplerate > 192000 || info.frames < 0 ||
        static_cast<double>(info.frames) > AudioClip::kMaxSeconds * info.samplerate || info.frames > maxFramesBySize) {
      Debug::LogError(kTag, "Refused sound file " + file + ": " + std::to_string(info.channels) + " channels, " +
                                std::to_string(info.samplerate) + " Hz, " + std::to_string(info.frames) + " frames");
      return false;
    }
    return true;
  }
};
}  // namespace

std::shared_ptr<AudioClip> AudioClip::ProbeFile(const std::string& file, std::string name) {
  SoundFile sound;
  if (!sound.Open(file)) return nullptr;
  if (sound.info.frames == 0) {
    Debug::LogError(kTag, "Sound file " + file + " holds no samples");
    return nullptr;
  }
  // Same rule as in LoadFile, so a probed clip and a decoded one agree on their channels.
  const int channels = sound.info.channels <= 2 ? sound.info.channels : 1;
  return std::make_shared<AudioClip>(std::move(name), channels, sound.info.samplerate,
                                     static_cast<int64_t>(sound.info.frames));
}

std::shared_ptr<AudioClip> AudioClip::LoadFile(const std::string& file, std::string name) {
  SoundFile sound;
  if (!sound.Open(file)) return nullptr;
  SNDFILE* sf = sound.f;
  const SF_INFO& info = sound.info;
  const int inCh = info.channels;
  const int outCh = inCh <= 2 ? inCh : 1;
  std::vector<int16_t> raw;
  // Read in blocks: the frame count of some formats is only an estimate.
  constexpr sf_count_t kBlock = 4096;
  std::vector<int16_t> block(static_cast<size_t>(kBlock * inCh));
  const auto maxFramesBySize = kMaxDecodedBytes / (2 * outCh);
  const auto maxFrames =
      std::min(static_cast<sf_count_t>(kMaxSeconds * info.samplerate), static_cast<sf_count_t>(maxFramesBySize));
  sf_count_t total = 0;
  for (;;) {
    // Counts in frames, not samples: got frames fill got * inCh entries of the block, which is why
    // the block holds kBlock * inCh.
    sf_count_t got = sf_readf_short(sf, block.data(), kBlock);
    if (got <= 0) break;
    total += got;
    // The header passed its check in Open, but the decoded length may differ, so the limit is
    // applied again before each block is appended.
    if (total > maxFrames) {
      Debug::LogError(kTag, "Refused sound file " + file + ": longer than " +
                                std::to_string(static_cast<int>(kMaxSeconds)) + " s or more than " +
                                std::to_string(kMaxDecodedBytes >> 20) + " MB decoded");
      return nullptr;
    }
    if (outCh == inCh) {
      raw.insert(raw.end(), block.begin(), block.begin() + got * inCh);
    } else {
      for (sf_count_t f = 0; f < got; ++f) {
        int sum = 0;
        for (int c = 0; c < inCh; ++c) sum += block[static_cast<size_t>(f * inCh + c)];
        // The plain average of all channels, summed in an int so that it can not overflow: six
        // channels with 600 in one and 0 in the rest give 100.
        raw.push_back(static_cast<int16_t>(sum / inCh));
      }
    }
  }
  // The read returns 0 both at the end and on an error, so only sf_error tells a complete file
  // from a damaged one.
  if (sf_error(sf) != SF_ERR_NO_ERROR) {
    Debug::LogError(kTag, "Damaged sound file " + file + ": " + sf_strerror(sf));
    return nullptr;
  }
  if (raw.empty()) {
    Debug::LogError(kTag, "Sound file " + file + " holds no samples");
    return nullptr;
  }
  return std::make_shared<AudioClip>(std::move(name), outCh, info.samplerate, std::move(raw));
}

// Without an audio engine each call decodes the file anew. `quiet` then silences only the path
// lookup; a file that is found but can not be decoded is still logged.
AudioClipPtr LoadAudioClip(const std::string& resPath, bool quiet) {
  if (AudioEngine* audio = AudioEngine::Current()) return audio->LoadClip(resPath, quiet);
  Resources* res = Resources::Current();
  if (!res) {
    Debug::LogError(kTag, "No resources to load the clip \"" + resPath + "\" from");
    return nullptr;
  }
  auto file = res->Resolve(resPath, AssetKind::AudioClip, quiet);
  if (!file) return nullptr;
  return AudioClip::LoadFile(*file, resPath);
}

bool FromJson(const Json& j, AudioClipPtr& out, FieldContext&, std::string& error) {
  // Null or an empty string means "no clip" and succeeds; a path that does not load is an error.
  if (j.is_null() || (j.is_string() && j.get<std::string>().empty())) {
    out = nullptr;
    return true;
  }
  if (!j.is_string()) {
    error = "expected an audio clip resource path";
    return false;
  }
  out = LoadAudioClip(j.get<std::string>());
  if (!out) {
    error = "no audio clip \"" + j.get<std::string>() + "\"";
    return false;
  }
  return true;
}

}  // namespace engine
