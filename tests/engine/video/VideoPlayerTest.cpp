// The video player against the shipped promotion clips: real FFmpeg decoding on the worker,
// frames of the clip's size, a known length, seamless loops, and clean failures; FFmpeg loaded
// only while a decoder runs, and its absence reported as an unplayable video.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Texture2D.h"
#include "engine/video/FFmpegLibrary.h"
#include "engine/video/VideoDecoder.h"
#include "engine/video/VideoPlayer.h"

using namespace engine;

namespace {

const std::string kClip = std::string(SUMOROLL_ASSET_DIR) + "/StreamingAssets/promo_stackup.mp4";

/// Polls `cond` for up to ten seconds of wall time (the decoder runs on its own thread).
bool WaitFor(const std::function<bool()>& cond) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!cond()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

/// Takes the next frame, whatever its time; false when none comes within the wait.
bool NextFrame(VideoDecoder& dec, VideoFrame& out) {
  return WaitFor([&] { return dec.PopFrameDue(1e9, out) || dec.state() == VideoDecoder::State::Failed || dec.finished(); }) &&
         !out.rgba.empty() && dec.state() == VideoDecoder::State::Ready;
}

}  // namespace

TEST(VideoDecoderTest, DecodesTheClipAtItsSizeWithItsLength) {
  VideoDecoder dec;
  dec.Start(kClip, /*looping=*/false);
  ASSERT_TRUE(WaitFor([&] { return dec.state() != VideoDecoder::State::Opening; }));
  ASSERT_EQ(dec.state(), VideoDecoder::State::Ready) << dec.error();
  EXPECT_EQ(dec.width(), 640);
  EXPECT_EQ(dec.height(), 360);
  EXPECT_NEAR(dec.length(), 4.0, 0.05);

  VideoFrame f;
  int frames = 0;
  double lastTime = -1;
  for (;;) {
    bool got = false;
    ASSERT_TRUE(WaitFor([&] { return (got = dec.PopFrameDue(1e9, f)) || (dec.finished() && dec.NextFrameTime() < 0); }));
    if (!got) break;
    ASSERT_EQ(f.rgba.size(), 640u * 360u * 4u);
    ASSERT_GT(f.time, lastTime);
    lastTime = f.time;
    ++frames;
  }
  EXPECT_EQ(frames, 100);  // 4 s at 25 frames per second
  EXPECT_NEAR(lastTime, 3.96, 0.01);
  EXPECT_TRUE(dec.finished());
}

TEST(VideoDecoderTest, LoopsWithRisingTimesAndTheSamePictures) {
  VideoDecoder dec;
  dec.Start(kClip, /*looping=*/true);
  VideoFrame f;
  ASSERT_TRUE(NextFrame(dec, f)) << dec.error();
  const std::vector<uint8_t> first = f.rgba;
  const double firstTime = f.time;
  double last = f.time;
  for (int i = 1; i < 100; ++i) {
    ASSERT_TRUE(NextFrame(dec, f));
    ASSERT_GT(f.time, last);
    last = f.time;
  }
  ASSERT_TRUE(NextFrame(dec, f));  // the first picture of the second pass
  EXPECT_NEAR(f.time - firstTime, 4.0, 0.01);
  size_t differing = 0;
  for (size_t i = 0; i < first.size(); ++i) differing += f.rgba[i] != first[i];
  EXPECT_EQ(differing, 0u);
  EXPECT_FALSE(dec.finished());
  // The picture is drawn, not blank: the sky at the top differs from the ground at the bottom.
  const size_t topLeft = 0, bottomLeft = (359u * 640u) * 4u;
  EXPECT_NE(first[topLeft + 1], first[bottomLeft + 1]);
}

TEST(VideoDecoderTest, FailsCleanlyOnFilesThatAreNoVideo) {
  const std::string junk = std::string(SUMOROLL_BINARY_DIR) + "/video_test_junk.mp4";
  {
    std::ofstream out(junk, std::ios::binary);
    for (int i = 0; i < 4096; ++i) out.put(static_cast<char>((i * 7919) & 0xff));
  }
  const std::string text = std::string(SUMOROLL_ASSET_DIR) + "/build_settings.json";
  for (const std::string& path : {std::string("/nonexistent/clip.mp4"), junk, text}) {
    VideoDecoder dec;
    dec.Start(path, true);
    ASSERT_TRUE(WaitFor([&] { return dec.state() != VideoDecoder::State::Opening; })) << path;
    EXPECT_EQ(dec.state(), VideoDecoder::State::Failed) << path;
    EXPECT_FALSE(dec.error().empty()) << path;
    EXPECT_FALSE(dec.unavailable()) << path;
  }
  std::remove(junk.c_str());
}

/// Whether the dynamic loader has `file` loaded in this process now.
bool IsLoaded(const std::string& file) {
  void* h = dlopen(file.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (h) dlclose(h);
  return h != nullptr;
}

TEST(VideoDecoderTest, LoadsFFmpegOnlyWhileDecoding) {
  const std::string avformat = FFmpegLibrary::DefaultNames().avformat;
  ASSERT_FALSE(avformat.empty());
  EXPECT_FALSE(IsLoaded(avformat)) << "the program must not be linked with FFmpeg";
  {
    VideoDecoder a, b;
    a.Start(kClip, /*looping=*/true);
    b.Start(kClip, /*looping=*/true);
    VideoFrame f;
    ASSERT_TRUE(NextFrame(a, f)) << a.error();
    ASSERT_TRUE(NextFrame(b, f)) << b.error();
    EXPECT_TRUE(IsLoaded(avformat));
    std::string error;
    const auto shared = FFmpegLibrary::Acquire(error);
    ASSERT_NE(shared, nullptr) << error;
    EXPECT_EQ(shared, FFmpegLibrary::Acquire(error)) << "running decoders share one opening";
    a.Stop();
    EXPECT_TRUE(IsLoaded(avformat)) << "still in use";
  }
  EXPECT_FALSE(IsLoaded(avformat)) << "closed once nothing decodes";
}

TEST(VideoDecoderTest, MissingOrUnfitFFmpegMakesTheVideoUnavailable) {
  const FFmpegLibrary::Names real = FFmpegLibrary::DefaultNames();
  struct Case {
    FFmpegLibrary::Names names;
    std::string expect;  // part of the reason
  };
  FFmpegLibrary::Names noFormat = real, formatWithoutFunctions = real, utilWithoutFunctions = real;
  noFormat.avformat = "libavformat-not-installed.so.59";
  formatWithoutFunctions.avformat = "libc.so.6";
  utilWithoutFunctions.avutil = "libm.so.6";
  const Case cases[] = {
      {noFormat, "libavformat-not-installed.so.59"},
      {formatWithoutFunctions, "libc.so.6 has no function avformat_version"},
      {utilWithoutFunctions, "libm.so.6 has no function avutil_version"},
  };
  for (const Case& c : cases) {
    VideoDecoder dec(c.names);
    dec.Start(kClip, /*looping=*/false);
    ASSERT_TRUE(WaitFor([&] { return dec.state() != VideoDecoder::State::Opening; })) << c.expect;
    EXPECT_EQ(dec.state(), VideoDecoder::State::Failed) << c.expect;
    EXPECT_TRUE(dec.unavailable()) << c.expect;
    EXPECT_NE(dec.error().find("video decoding is unavailable"), std::string::npos) << dec.error();
    EXPECT_NE(dec.error().find(c.expect), std::string::npos) << dec.error();
  }
  EXPECT_FALSE(IsLoaded(real.avutil) || IsLoaded(real.avcodec)) << "what a failed opening loaded is closed again";
  VideoDecoder good;
  good.Start(kClip, /*looping=*/false);
  VideoFrame f;
  EXPECT_TRUE(NextFrame(good, f)) << good.error();
}

class VideoPlayerTest : public ::testing::Test {
 protected:
  VideoPlayerTest() {
    eng = std::make_unique<Engine>();
    player = eng->CreateGameObject("video")->AddComponent<VideoPlayer>();
  }
  std::unique_ptr<Engine> eng;
  VideoPlayer* player = nullptr;
};

TEST_F(VideoPlayerTest, PlaysIntoATextureAndKeepsLooping) {
  player->url(kClip);
  player->isLooping(true);
  player->EnableAudioTrack(0, false);
  player->Prepare();
  ASSERT_TRUE(WaitFor([&] { return player->isPrepared(); }));
  EXPECT_NEAR(player->length(), 4.0, 0.05);
  player->Play();
  // Ten seconds of play at 60 steps per second: two and a half passes through the clip. The
  // worker is given time to keep up, as it would in real time.
  for (int i = 0; i < 600; ++i) {
    WaitFor([&] { return player->decoder()->NextFrameTime() >= 0; });
    player->Advance(1.0 / 60);
  }
  ASSERT_NE(player->texture(), nullptr);
  EXPECT_EQ(player->texture()->width(), 640);
  EXPECT_EQ(player->texture()->height(), 360);
  EXPECT_TRUE(player->isPlaying());
  EXPECT_GE(player->framesShown(), 245);  // 250 pictures are due in ten seconds at 25 per second
  EXPECT_LE(player->framesShown(), 251);
  player->Stop();
  EXPECT_FALSE(player->isPlaying());
  EXPECT_FALSE(player->isPrepared());
}

TEST_F(VideoPlayerTest, RefusesAddressesAndUnreadableFiles) {
  for (const char* url : {"http://example.invalid/promo.mp4", "", "/nonexistent/promo.mp4"}) {
    player->url(url);
    player->Prepare();
    player->Play();
    WaitFor([&] { return !player->decoder() || player->decoder()->state() != VideoDecoder::State::Opening; });
    player->Advance(0.1);
    EXPECT_FALSE(player->isPrepared()) << url;
    EXPECT_FALSE(player->isPlaying()) << url;
    EXPECT_EQ(player->texture(), nullptr) << url;
  }
}
