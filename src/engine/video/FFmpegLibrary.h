// FFmpegLibrary: FFmpeg's libraries, open only while a video is being decoded.
//
// The program is not linked with FFmpeg: its four libraries pull in more than a hundred others
// (about 25 MB resident) that a match never uses. A decoder acquires the library when it starts
// and drops it when it ends; the last one to drop it closes the libraries again. The functions
// come from a table filled by dlsym (FFmpegApi). A library that is missing, lacks a function or
// is of another major version than the headers the program was built with makes the acquire
// fail with a one-line reason, and the video fails to open as a damaged file would.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {

struct FFmpegApi;

class FFmpegLibrary {
 public:
  /// File names to open, in this order (each library's functions are looked up in its own).
  struct Names {
    std::string avutil, swscale, avcodec, avformat;
    bool operator==(const Names&) const = default;
  };
  /// The sonames of the FFmpeg the build was configured with.
  static Names DefaultNames();

  /// The libraries of `names`, opened now or shared with whoever holds them open already;
  /// null with `error` set when they can not be used.
  static std::shared_ptr<const FFmpegLibrary> Acquire(const Names& names, std::string& error);
  static std::shared_ptr<const FFmpegLibrary> Acquire(std::string& error) { return Acquire(DefaultNames(), error); }

  FFmpegLibrary(const FFmpegLibrary&) = delete;
  FFmpegLibrary& operator=(const FFmpegLibrary&) = delete;
  ~FFmpegLibrary();  ///< closes the libraries

  const FFmpegApi& api() const { return *m_Api; }
  /// Seconds the opening took (dynamic loading of FFmpeg and its dependencies).
  double openSeconds() const { return m_OpenSeconds; }

 private:
  FFmpegLibrary();
  bool Open(const Names& names, std::string& error);

  std::vector<void*> m_Handles;
  std::unique_ptr<FFmpegApi> m_Api;
  double m_OpenSeconds = 0;
};

}  // namespace engine
