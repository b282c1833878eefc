// VideoDecoder: decodes one video file on its own thread into a small queue of RGBA frames.
//
// The worker loads FFmpeg for its run (FFmpegLibrary; the program is not linked with it, and it
// is unloaded again when no decoder runs), opens the file (local files only: FFmpeg is allowed
// the "file" protocol and nothing else), decodes the first video stream, converts each picture
// to RGBA8 with libswscale (pictures larger than kMaxWidth x kMaxHeight are scaled down to fit)
// and waits while kQueueFrames frames are queued. Other streams, audio included, are discarded unread.
// When looping it seeks back to the start at the end of the file and keeps counting time, so
// frame times keep rising across loops. Frames are handed over and buffers returned under one
// lock; the main thread never waits for the decoder.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/video/FFmpegLibrary.h"

namespace engine {

struct VideoFrame {
  std::vector<uint8_t> rgba;  ///< width * height * 4 bytes, rows top-down
  double time = 0;            ///< seconds from the first frame of the first loop
};

class VideoDecoder {
 public:
  static constexpr int kMaxWidth = 1280;
  static constexpr int kMaxHeight = 720;
  static constexpr size_t kQueueFrames = 4;

  enum class State { Opening, Ready, Failed };

  VideoDecoder() = default;
  /// A decoder that loads FFmpeg from these files instead of the build's own.
  explicit VideoDecoder(FFmpegLibrary::Names libraries) : m_Libraries(std::move(libraries)) {}
  ~VideoDecoder();
  VideoDecoder(const VideoDecoder&) = delete;
  VideoDecoder& operator=(const VideoDecoder&) = delete;

  /// Starts the worker on `path`; a running worker is stopped first.
  void Start(const std::string& path, bool looping);
  /// Stops and joins the worker; the queue is emptied.
  void Stop();

  State state() const { return m_State.load(); }
  /// Why opening or decoding failed (valid once state() is Failed).
  std::string error() const;
  /// The failure was FFmpeg missing or unusable, not the file: the same file may play elsewhere.
  bool unavailable() const { return m_Unavailable.load(); }
  /// Output picture size and clip length in seconds (valid once state() is Ready).
  int width() const { return m_Width.load(); }
  int height() const { return m_Height.load(); }
  double length() const { return m_Length.load(); }
  /// The file ended and is not looping: no frame will follow the queued ones.
  bool finished() const { return m_Finished.load(); }

  /// Takes the oldest queued frame if its time is at most `time`; true when one was taken.
  /// `out` receives the frame (its old buffer is kept for reuse).
  bool PopFrameDue(double time, VideoFrame& out);
  /// Time of the oldest queued frame, or a negative value when none is queued.
  double NextFrameTime() const;
  /// Frames decoded since Start (for tests and benchmarks).
  int64_t framesDecoded() const { return m_Decoded.load(); }
  /// CPU seconds the worker thread has used since Start.
  double workerCpuSeconds() const { return m_CpuSeconds.load(); }

 private:
  void Run(std::string path, bool looping);
  void Fail(const std::string& why);

  FFmpegLibrary::Names m_Libraries = FFmpegLibrary::DefaultNames();
  std::thread m_Thread;
  std::atomic<bool> m_StopFlag{false};
  std::atomic<State> m_State{State::Opening};
  std::atomic<int> m_Width{0}, m_Height{0};
  std::atomic<double> m_Length{0};
  std::atomic<bool> m_Finished{false};
  std::atomic<bool> m_Unavailable{false};
  std::atomic<int64_t> m_Decoded{0};
  std::atomic<double> m_CpuSeconds{0};

  mutable std::mutex m_Mutex;
  std::condition_variable m_SpaceFree;
  std::deque<VideoFrame> m_Queue;
  std::vector<std::vector<uint8_t>> m_FreeBuffers;
  std::string m_Error;
};

}  // namespace engine
