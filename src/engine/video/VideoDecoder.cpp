#include "engine/video/VideoDecoder.h"

#ifdef SUMOROLL_HAVE_FFMPEG
#include <malloc.h>
#include <pthread.h>

#include "engine/video/FFmpegApi.h"
#endif

#include <time.h>

#include <algorithm>
#include <cmath>

#include <system_error>

namespace engine {

#ifdef SUMOROLL_HAVE_FFMPEG
namespace {

std::string AvError(const FFmpegApi& ff, int err) {
  char msg[AV_ERROR_MAX_STRING_SIZE] = {};
  ff.av_strerror(err, msg, sizeof msg);
  return msg;
}

double ThreadCpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + ts.tv_nsec * 1e-9;
}

/// Owns the FFmpeg objects of one worker run (freed through the library they came from).
struct AvState {
  explicit AvState(const FFmpegApi& api) : ff(api) {}
  AvState(const AvState&) = delete;
  AvState& operator=(const AvState&) = delete;
  const FFmpegApi& ff;
  AVFormatContext* fmt = nullptr;
  AVCodecContext* dec = nullptr;
  AVPacket* pkt = nullptr;
  AVFrame* frame = nullptr;
  SwsContext* sws = nullptr;
  ~AvState() {
    ff.sws_freeContext(sws);
    ff.av_frame_free(&frame);
    ff.av_packet_free(&pkt);
    ff.avcodec_free_context(&dec);
    ff.avformat_close_input(&fmt);
  }
};

/// Output size: the picture's own, scaled down (keeping its shape) to fit the limits; even sizes.
void FitSize(int w, int h, int& outW, int& outH) {
  const double s = std::min({1.0, static_cast<double>(VideoDecoder::kMaxWidth) / w,
                             static_cast<double>(VideoDecoder::kMaxHeight) / h});
  outW = std::max(2, static_cast<int>(w * s) & ~1);
  outH = std::max(2, static_cast<int>(h * s) & ~1);
}

}  // namespace
#endif

VideoDecoder::~VideoDecoder() {
  Stop();
#if defined(SUMOROLL_HAVE_FFMPEG) && defined(__GLIBC__)
  // The frames and FFmpeg's own buffers were freed into malloc's arenas (the worker's among
  // them), which keep the pages; after a video about 6 MB would stay resident otherwise.
  m_FreeBuffers.clear();
  m_FreeBuffers.shrink_to_fit();
  malloc_trim(0);
#endif
}

void VideoDecoder::Start(const std::string& path, bool looping) {
  Stop();
  m_StopFlag = false;
  m_State = State::Opening;
  m_Finished = false;
  m_Unavailable = false;
  m_Decoded = 0;
  m_CpuSeconds = 0;
  m_Width = 0;
  m_Height = 0;
  m_Length = 0;
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Error.clear();
  }
#ifndef SUMOROLL_HAVE_FFMPEG
  // The browser build has no FFmpeg (and no threads): every clip fails to open.
  (void)path;
  (void)looping;
  m_Unavailable = true;
  Fail("this build decodes no video");
#else
  try {
    m_Thread = std::thread([this, path, looping] { Run(path, looping); });
  } catch (const std::system_error& e) {
    Fail(std::string("can not start the decoder thread: ") + e.what());
  }
#endif
}

void VideoDecoder::Stop() {
  if (m_Thread.joinable()) {
    {
      // Set under the lock: set between the worker's look at the flag and its sleep, the
      // wake-up would be lost and the join below would wait for ever.
      std::lock_guard<std::mutex> lock(m_Mutex);
      m_StopFlag = true;
    }
    m_SpaceFree.notify_all();
    m_Thread.join();
  }
  std::lock_guard<std::mutex> lock(m_Mutex);
  for (VideoFrame& f : m_Queue) m_FreeBuffers.push_back(std::move(f.rgba));
  m_Queue.clear();
}

std::string VideoDecoder::error() const {
  std::lock_guard<std::mutex> lock(m_Mutex);
  return m_Error;
}

bool VideoDecoder::PopFrameDue(double time, VideoFrame& out) {
  std::lock_guard<std::mutex> lock(m_Mutex);
  if (m_Queue.empty() || m_Queue.front().time > time) return false;
  if (!out.rgba.empty()) m_FreeBuffers.push_back(std::move(out.rgba));
  out = std::move(m_Queue.front());
  m_Queue.pop_front();
  m_SpaceFree.notify_one();
  return true;
}

double VideoDecoder::NextFrameTime() const {
  std::lock_guard<std::mutex> lock(m_Mutex);
  return m_Queue.empty() ? -1.0 : m_Queue.front().time;
}

void VideoDecoder::Fail(const std::string& why) {
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Error = why;
  }
  m_State = State::Failed;
}

#ifndef SUMOROLL_HAVE_FFMPEG
void VideoDecoder::Run(std::string, bool) { Fail("this build decodes no video"); }
#else
void VideoDecoder::Run(std::string path, bool looping) {
  pthread_setname_np(pthread_self(), "video-decoder");
  // FFmpeg is loaded for this run and, when no other decoder holds it, unloaded at its end; it
  // outlives the objects below, which are freed through it.
  std::string why;
  const std::shared_ptr<const FFmpegLibrary> library = FFmpegLibrary::Acquire(m_Libraries, why);
  if (!library) {
    m_Unavailable = true;
    return Fail("video decoding is unavailable: " + why);
  }
  const FFmpegApi& ff = library->api();
  AvState av(ff);
  AVDictionary* opts = nullptr;
  ff.av_dict_set(&opts, "protocol_whitelist", "file", 0);
  int err = ff.avformat_open_input(&av.fmt, path.c_str(), nullptr, &opts);
  ff.av_dict_free(&opts);
  if (err < 0) return Fail("can not open " + path + ": " + AvError(ff, err));
  if ((err = ff.avformat_find_stream_info(av.fmt, nullptr)) < 0) {
    return Fail("no stream info in " + path + ": " + AvError(ff, err));
  }
  const AVCodec* codec = nullptr;
  const int streamIndex = ff.av_find_best_stream(av.fmt, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
  if (streamIndex < 0 || !codec) return Fail("no decodable video stream in " + path);
  for (unsigned i = 0; i < av.fmt->nb_streams; ++i) {
    if (static_cast<int>(i) != streamIndex) av.fmt->streams[i]->discard = AVDISCARD_ALL;
  }
  AVStream* stream = av.fmt->streams[streamIndex];
  av.dec = ff.avcodec_alloc_context3(codec);
  if (!av.dec || ff.avcodec_parameters_to_context(av.dec, stream->codecpar) < 0) return Fail("bad codec parameters in " + path);
  av.dec->thread_count = 1;  // one worker thread is the budget
  if ((err = ff.avcodec_open2(av.dec, codec, nullptr)) < 0) return Fail("can not open the decoder: " + AvError(ff, err));
  if (av.dec->width <= 0 || av.dec->height <= 0) return Fail("video without a picture size: " + path);

  int outW = 0, outH = 0;
  FitSize(av.dec->width, av.dec->height, outW, outH);
  const double tb = av_q2d(stream->time_base);
  double length = 0;
  if (stream->duration > 0) length = stream->duration * tb;
  else if (av.fmt->duration > 0) length = static_cast<double>(av.fmt->duration) / AV_TIME_BASE;
  const double startTime = stream->start_time != AV_NOPTS_VALUE ? stream->start_time * tb : 0.0;
  m_Width = outW;
  m_Height = outH;
  m_Length = length;
  av.pkt = ff.av_packet_alloc();
  av.frame = ff.av_frame_alloc();

  double loopOffset = 0;   // time added to this loop's frames
  double lastEnd = 0;      // end time of the last frame of this loop (its time plus duration)
  bool announced = false;  // Ready is set with the first frame, so "prepared" means a picture exists
  const double cpuStart = ThreadCpuSeconds();

  // Converts the decoded picture and queues it; false when stopping.
  auto queueFrame = [&]() -> bool {
    const int64_t ts = av.frame->best_effort_timestamp;
    const double t = (ts != AV_NOPTS_VALUE ? ts * tb - startTime : lastEnd) + loopOffset;
    const double dur = av.frame->pkt_duration > 0 ? av.frame->pkt_duration * tb
                       : (stream->avg_frame_rate.num > 0 ? 1.0 / av_q2d(stream->avg_frame_rate) : 1.0 / 25);
    lastEnd = t - loopOffset + dur;
    av.sws = ff.sws_getCachedContext(av.sws, av.frame->width, av.frame->height,
                                  static_cast<AVPixelFormat>(av.frame->format), outW, outH, AV_PIX_FMT_RGBA,
                                  SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!av.sws) {
      Fail("can not convert the picture format of " + path);
      return false;
    }
    VideoFrame vf;
    {
      std::unique_lock<std::mutex> lock(m_Mutex);
      m_SpaceFree.wait(lock, [&] { return m_StopFlag.load() || m_Queue.size() < kQueueFrames; });
      if (m_StopFlag) return false;
      if (!m_FreeBuffers.empty()) {
        vf.rgba = std::move(m_FreeBuffers.back());
        m_FreeBuffers.pop_back();
      }
    }
    vf.rgba.resize(static_cast<size_t>(outW) * outH * 4);
    uint8_t* dst[4] = {vf.rgba.data(), nullptr, nullptr, nullptr};
    int dstStride[4] = {outW * 4, 0, 0, 0};
    ff.sws_scale(av.sws, av.frame->data, av.frame->linesize, 0, av.frame->height, dst, dstStride);
    vf.time = std::max(0.0, t);
    {
      std::lock_guard<std::mutex> lock(m_Mutex);
      // Ready before the first picture is visible: whoever takes a frame sees the decoder ready.
      if (!announced) {
        announced = true;
        m_State = State::Ready;
      }
      m_Queue.push_back(std::move(vf));
    }
    ++m_Decoded;
    m_CpuSeconds = ThreadCpuSeconds() - cpuStart;
    return true;
  };
  // Takes every picture the decoder has ready; false when stopping or failing.
  auto drain = [&]() -> bool {
    for (;;) {
      const int r = ff.avcodec_receive_frame(av.dec, av.frame);
      if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return true;
      if (r < 0) return true;  // a damaged picture is skipped
      const bool ok = queueFrame();
      ff.av_frame_unref(av.frame);
      if (!ok) return false;
    }
  };

  int emptyLoops = 0;  // loops that produced no picture: a file that never decodes must not spin
  while (!m_StopFlag) {
    err = ff.av_read_frame(av.fmt, av.pkt);
    if (err >= 0) {
      if (av.pkt->stream_index == streamIndex && ff.avcodec_send_packet(av.dec, av.pkt) >= 0) {
        ff.av_packet_unref(av.pkt);
        if (!drain()) return;
      } else {
        ff.av_packet_unref(av.pkt);
      }
      continue;
    }
    // End of the file (or a read error, treated alike): flush the decoder's last pictures.
    ff.avcodec_send_packet(av.dec, nullptr);
    if (!drain()) return;
    if (!announced) return Fail("no picture could be decoded from " + path);
    if (!looping) {
      m_Finished = true;
      return;
    }
    if (lastEnd <= 0) {
      if (++emptyLoops > 2) return Fail("video loop without pictures: " + path);
    } else {
      emptyLoops = 0;
    }
    // lastEnd is the end of this loop's last picture; the next loop starts there.
    loopOffset += lastEnd;
    if (length <= 0) m_Length = lastEnd;
    lastEnd = 0;
    if ((err = ff.av_seek_frame(av.fmt, streamIndex, stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0,
                             AVSEEK_FLAG_BACKWARD)) < 0) {
      return Fail("can not rewind " + path + ": " + AvError(ff, err));
    }
    ff.avcodec_flush_buffers(av.dec);
  }
}

#endif

}  // namespace engine
