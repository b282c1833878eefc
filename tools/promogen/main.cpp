// promogen: draws the looping promotion clips of the studio's other games and encodes them.
//
//   promogen OUT_DIR
//
// Each clip is drawn frame by frame in RGB (flat shapes on a gradient, so the files stay
// small), converted to YUV 4:2:0 with libswscale and encoded as MPEG-4 Part 2 into an MP4
// file with libavcodec/libavformat. Every animation is periodic over the clip's length, so the
// clip loops without a jump. The output is deterministic for a given FFmpeg build.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 360;
constexpr int kFps = 25;
constexpr double kPi = 3.14159265358979323846;

struct Rgb {
  uint8_t r, g, b;
};

Rgb Mix(Rgb a, Rgb b, double t) {
  t = std::clamp(t, 0.0, 1.0);
  auto m = [t](uint8_t x, uint8_t y) { return static_cast<uint8_t>(std::lround(x + (y - x) * t)); };
  return {m(a.r, b.r), m(a.g, b.g), m(a.b, b.b)};
}

class Canvas {
 public:
  Canvas() : m_Pixels(static_cast<size_t>(kWidth) * kHeight * 3) {}
  uint8_t* data() { return m_Pixels.data(); }

  void VerticalGradient(Rgb top, Rgb bottom) {
    for (int y = 0; y < kHeight; ++y) {
      const Rgb c = Mix(top, bottom, static_cast<double>(y) / (kHeight - 1));
      for (int x = 0; x < kWidth; ++x) Put(x, y, c);
    }
  }
  void Rect(double x0, double y0, double x1, double y1, Rgb c) {
    const int ax = std::max(0, static_cast<int>(std::floor(x0)));
    const int ay = std::max(0, static_cast<int>(std::floor(y0)));
    const int bx = std::min(kWidth, static_cast<int>(std::ceil(x1)));
    const int by = std::min(kHeight, static_cast<int>(std::ceil(y1)));
    for (int y = ay; y < by; ++y)
      for (int x = ax; x < bx; ++x) Put(x, y, c);
  }
  /// A filled disc with a one-pixel soft edge.
  void Disc(double cx, double cy, double radius, Rgb c) {
    const int ax = std::max(0, static_cast<int>(cx - radius - 1));
    const int ay = std::max(0, static_cast<int>(cy - radius - 1));
    const int bx = std::min(kWidth - 1, static_cast<int>(cx + radius + 1));
    const int by = std::min(kHeight - 1, static_cast<int>(cy + radius + 1));
    for (int y = ay; y <= by; ++y) {
      for (int x = ax; x <= bx; ++x) {
        const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
        const double cover = std::clamp(radius + 0.5 - d, 0.0, 1.0);
        if (cover > 0) Put(x, y, Mix(Get(x, y), c, cover));
      }
    }
  }

 private:
  void Put(int x, int y, Rgb c) {
    uint8_t* p = &m_Pixels[(static_cast<size_t>(y) * kWidth + x) * 3];
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
  }
  Rgb Get(int x, int y) const {
    const uint8_t* p = &m_Pixels[(static_cast<size_t>(y) * kWidth + x) * 3];
    return {p[0], p[1], p[2]};
  }
  std::vector<uint8_t> m_Pixels;
};

// "Stack Up Tower": coloured blocks swing in from the side and settle on a tower that sinks by
// one block per landing, so the picture after five landings is the starting one.
void DrawStackUp(Canvas& c, double phase) {
  c.VerticalGradient({120, 190, 255}, {250, 220, 170});
  static const Rgb kColours[] = {{235, 87, 87}, {242, 201, 76}, {111, 207, 151}, {86, 204, 242}, {187, 107, 217}};
  constexpr int kBlocks = 5;
  constexpr double kBlockH = 36;
  const double step = phase * kBlocks;         // one block lands per fifth of the loop
  const int settled = static_cast<int>(step);  // landings so far
  const double t = step - settled;             // progress of the swinging block
  for (int k = settled - 4; k < settled; ++k) {
    const double y = 320 - (k - settled + 4) * kBlockH + t * kBlockH;
    c.Rect(250, y, 390, y + kBlockH - 2, kColours[(k % kBlocks + kBlocks) % kBlocks]);
  }
  c.Rect(0, 320, kWidth, kHeight, {90, 160, 80});  // the ground hides the sunk blocks
  const double swingX = 320 + std::cos(t * kPi * 0.5) * 220;  // from the right towards the centre
  const double target = 320 - 4 * kBlockH + t * kBlockH;
  const double dropY = 40 + std::pow(t, 3) * (target - 40);
  c.Rect(swingX - 70, dropY, swingX + 70, dropY + kBlockH - 2, kColours[settled % kBlocks]);
  for (int k = 0; k < 3; ++k) {  // drifting clouds
    const double cx = std::fmod(phase * (kWidth + 160.0) + k * 230.0, kWidth + 160.0) - 80;
    c.Disc(cx, 60 + k * 25, 22, {255, 255, 255});
    c.Disc(cx + 24, 62 + k * 25, 18, {255, 255, 255});
  }
}

// "Fruit Dash": a round runner hops over fruit rolling along three lanes.
void DrawFruitDash(Canvas& c, double phase) {
  c.VerticalGradient({40, 30, 90}, {230, 120, 90});
  for (int lane = 0; lane < 3; ++lane) {
    const double y = 210 + lane * 50;
    c.Rect(0, y + 18, kWidth, y + 24, {255, 240, 200});
  }
  static const Rgb kFruit[] = {{230, 60, 60}, {250, 170, 40}, {120, 200, 70}};
  for (int i = 0; i < 9; ++i) {
    const int lane = i % 3;
    const double x = std::fmod((1.0 - phase) * (kWidth + 80) * 2 + i * 90.0, kWidth + 80.0) - 40;
    c.Disc(x, 210 + lane * 50, 15, kFruit[lane]);
  }
  const double hop = std::abs(std::sin(phase * kPi * 8));
  const double runnerY = 250 - hop * 70;
  c.Disc(160, runnerY, 30, {255, 220, 120});
  c.Disc(170, runnerY - 8, 6, {40, 30, 60});
  c.Disc(320 + std::cos(phase * 2 * kPi) * 200, 70, 26, {255, 250, 220});  // a moon
}

struct Clip {
  const char* file;
  double seconds;
  std::function<void(Canvas&, double)> draw;
};

bool Check(int err, const char* what) {
  if (err >= 0) return true;
  char msg[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(err, msg, sizeof msg);
  std::fprintf(stderr, "promogen: %s: %s\n", what, msg);
  return false;
}

bool Drain(AVCodecContext* enc, AVFormatContext* fmt, AVStream* st, AVPacket* pkt) {
  for (;;) {
    const int r = avcodec_receive_packet(enc, pkt);
    if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return true;
    if (!Check(r, "receive packet")) return false;
    if (pkt->duration <= 0) pkt->duration = 1;  // one frame, so the file knows its last frame's length
    av_packet_rescale_ts(pkt, enc->time_base, st->time_base);
    pkt->stream_index = st->index;
    if (!Check(av_interleaved_write_frame(fmt, pkt), "write frame")) return false;
  }
}

bool Encode(const Clip& clip, const std::string& path) {
  AVFormatContext* fmt = nullptr;
  if (!Check(avformat_alloc_output_context2(&fmt, nullptr, "mp4", path.c_str()), "output")) return false;
  const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
  if (!codec) {
    std::fprintf(stderr, "promogen: this FFmpeg has no MPEG-4 encoder\n");
    avformat_free_context(fmt);
    return false;
  }
  AVStream* st = avformat_new_stream(fmt, nullptr);
  AVCodecContext* enc = avcodec_alloc_context3(codec);
  enc->width = kWidth;
  enc->height = kHeight;
  enc->pix_fmt = AV_PIX_FMT_YUV420P;
  enc->time_base = AVRational{1, kFps};
  enc->framerate = AVRational{kFps, 1};
  enc->gop_size = kFps;
  enc->max_b_frames = 0;
  enc->bit_rate = 300000;
  enc->flags |= AV_CODEC_FLAG_BITEXACT;
  if (fmt->oformat->flags & AVFMT_GLOBALHEADER) enc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  bool ok = Check(avcodec_open2(enc, codec, nullptr), "open encoder") &&
            Check(avcodec_parameters_from_context(st->codecpar, enc), "stream parameters");
  st->time_base = enc->time_base;
  fmt->flags |= AVFMT_FLAG_BITEXACT;
  if (ok) ok = Check(avio_open(&fmt->pb, path.c_str(), AVIO_FLAG_WRITE), "open file");
  if (ok) ok = Check(avformat_write_header(fmt, nullptr), "write header");

  AVFrame* frame = av_frame_alloc();
  frame->format = enc->pix_fmt;
  frame->width = kWidth;
  frame->height = kHeight;
  if (ok) ok = Check(av_frame_get_buffer(frame, 0), "frame buffer");
  AVPacket* pkt = av_packet_alloc();
  SwsContext* sws = sws_getContext(kWidth, kHeight, AV_PIX_FMT_RGB24, kWidth, kHeight, AV_PIX_FMT_YUV420P,
                                   SWS_BILINEAR | SWS_BITEXACT, nullptr, nullptr, nullptr);
  Canvas canvas;
  const int frames = static_cast<int>(std::lround(clip.seconds * kFps));
  for (int i = 0; ok && i < frames; ++i) {
    clip.draw(canvas, static_cast<double>(i) / frames);
    ok = Check(av_frame_make_writable(frame), "frame writable");
    const uint8_t* src[1] = {canvas.data()};
    const int srcStride[1] = {kWidth * 3};
    sws_scale(sws, src, srcStride, 0, kHeight, frame->data, frame->linesize);
    frame->pts = i;
    if (ok) ok = Check(avcodec_send_frame(enc, frame), "send frame") && Drain(enc, fmt, st, pkt);
  }
  if (ok) ok = Check(avcodec_send_frame(enc, nullptr), "flush") && Drain(enc, fmt, st, pkt);
  if (ok) ok = Check(av_write_trailer(fmt), "write trailer");

  sws_freeContext(sws);
  av_packet_free(&pkt);
  av_frame_free(&frame);
  avcodec_free_context(&enc);
  if (fmt->pb) avio_closep(&fmt->pb);
  avformat_free_context(fmt);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: promogen OUT_DIR\n");
    return 2;
  }
  const std::string dir = argv[1];
  const Clip clips[] = {
      {"promo_stackup.mp4", 4.0, DrawStackUp},
      {"promo_fruitdash.mp4", 4.0, DrawFruitDash},
  };
  int failed = 0;
  for (const Clip& clip : clips) {
    const std::string path = dir + "/" + clip.file;
    if (Encode(clip, path)) {
      std::printf("promogen: wrote %s\n", path.c_str());
    } else {
      ++failed;
    }
  }
  return failed ? 1 : 0;
}
