// AudioClip: one decoded sound (16-bit PCM, mono or stereo) shared by every source that plays it.
//
// Clips are loaded by resource path (AssetKind::AudioClip: "<root>/<path>.ogg" or ".wav") and
// decoded whole with libsndfile. A clip is immutable once made and may be shared across threads
// for reading. Lifetime is shared ownership: a source keeps its clip alive while it holds it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/ComponentRegistry.h"

namespace engine {

class AudioClip {
 public:
  /// Longest clip accepted (seconds); longer files are refused so a bad file cannot eat memory.
  static constexpr double kMaxSeconds = 600.0;
  /// Largest decoded clip accepted (16-bit samples after the mix-down): about 6 minutes of
  /// 44.1 kHz stereo. Checked against the header before decoding and again while decoding.
  static constexpr int64_t kMaxDecodedBytes = int64_t{64} << 20;
  /// Most channels a file may have (they are mixed down, but each read block holds them all).
  static constexpr int kMaxChannels = 8;

  /// Decodes a whole file (any format libsndfile reads: WAV, Ogg Vorbis, FLAC, ...). Null, with
  /// an error line naming the file, when it can not be read. More than two channels are mixed
  /// down to mono.
  static std::shared_ptr<AudioClip> LoadFile(const std::string& file, std::string name);
  /// Reads only a file's header: a clip that knows its channels, rate and length but holds no
  /// samples (data() is empty). For the silent backend, which times playback but never mixes.
  /// Null, logged, where LoadFile refuses a header.
  static std::shared_ptr<AudioClip> ProbeFile(const std::string& file, std::string name);
  /// A clip from interleaved float samples in -1..1 (values outside are clipped). Null (logged)
  /// for zero channels, more than two, a rate outside 1000..192000 Hz or a ragged sample count.
  static std::shared_ptr<AudioClip> FromSamples(std::string name, int channels, int frequency,
                                                const std::vector<float>& interleaved);

  const std::string& name() const { return m_Name; }
  int channels() const { return m_Channels; }
  /// Sample frames per second.
  int frequency() const { return m_Frequency; }
  /// Length in sample frames (one frame holds one sample per channel).
  int64_t samples() const { return m_Frames; }
  /// Length in seconds.
  float length() const { return static_cast<float>(static_cast<double>(samples()) / m_Frequency); }
  /// Interleaved 16-bit samples (empty for a clip made by ProbeFile).
  const std::vector<int16_t>& data() const { return m_Data; }
  /// Unique per clip in this process.
  uint64_t id() const { return m_Id; }

  AudioClip(std::string name, int channels, int frequency, std::vector<int16_t> data);
  /// A clip of `frames` sample frames without its samples.
  AudioClip(std::string name, int channels, int frequency, int64_t frames);

 private:
  std::string m_Name;
  int m_Channels;
  int m_Frequency;
  std::vector<int16_t> m_Data;
  int64_t m_Frames;
  uint64_t m_Id;
};

using AudioClipPtr = std::shared_ptr<AudioClip>;

/// Loads a clip by resource path through the current engine's audio engine (which shares a clip
/// that is still alive) or, without one, straight from the current Resources. Null when the path
/// is unsafe, missing (logged by Resources unless `quiet`) or not a readable sound (logged).
AudioClipPtr LoadAudioClip(const std::string& resPath, bool quiet = false);

/// Template field: a clip named by its resource path ("Audio/UI/click"), "" or null for none.
bool FromJson(const Json& j, AudioClipPtr& out, FieldContext& ctx, std::string& error);

}  // namespace engine
