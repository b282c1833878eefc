// Helpers for audio tests: a temporary asset root and sound files written into it.
#pragma once

#include <sndfile.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace audiotest {

/// A fresh asset root under the temporary folder, removed with everything in it.
class TempRoot {
 public:
  TempRoot() {
    std::string pattern = (std::filesystem::temp_directory_path() / "sumoroll-audio-XXXXXX").string();
    if (char* made = ::mkdtemp(pattern.data())) m_Path = made;
  }
  ~TempRoot() {
    std::error_code ec;
    if (!m_Path.empty()) std::filesystem::remove_all(m_Path, ec);
  }
  TempRoot(const TempRoot&) = delete;
  TempRoot& operator=(const TempRoot&) = delete;
  const std::string& path() const { return m_Path; }

 private:
  std::string m_Path;
};

/// Writes `seconds` of a sine tone (mono unless `channels`) as WAV (16-bit) or Ogg Vorbis.
inline bool WriteTone(const std::string& file, double seconds, int rate = 8000, bool ogg = false, int channels = 1,
                      double hz = 440.0) {
  std::filesystem::create_directories(std::filesystem::path(file).parent_path());
  SF_INFO info{};
  info.samplerate = rate;
  info.channels = channels;
  info.format = ogg ? (SF_FORMAT_OGG | SF_FORMAT_VORBIS) : (SF_FORMAT_WAV | SF_FORMAT_PCM_16);
  SNDFILE* sf = sf_open(file.c_str(), SFM_WRITE, &info);
  if (!sf) return false;
  const auto frames = static_cast<size_t>(std::lround(seconds * rate));
  std::vector<float> data(frames * static_cast<size_t>(channels));
  for (size_t i = 0; i < frames; ++i) {
    for (int c = 0; c < channels; ++c) {
      data[i * static_cast<size_t>(channels) + static_cast<size_t>(c)] =
          static_cast<float>(0.5 * std::sin(2.0 * M_PI * hz * static_cast<double>(i) / rate));
    }
  }
  const sf_count_t wrote = sf_writef_float(sf, data.data(), static_cast<sf_count_t>(frames));
  sf_close(sf);
  return wrote == static_cast<sf_count_t>(frames);
}

}  // namespace audiotest
