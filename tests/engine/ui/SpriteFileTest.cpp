// Sprite files that must not be trusted: a header claiming an enormous picture, bytes that are
// not a PNG, a cut file. Each is refused with one line, before decoding, and only once.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "../storage/TempDir.h"
#include "engine/assets/Resources.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/ImageFile.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Graphic.h"

using namespace engine;

namespace {

// Builds the first 33 bytes of a PNG: signature, then an IHDR chunk with the given width and
// height. No picture data follows, so a reader that accepts it has looked at the header only.
std::string PngHeader(uint32_t w, uint32_t h) {
  std::string b("\x89PNG\r\n\x1a\n", 8);
  auto be32 = [&b](uint32_t v) {
    // PNG stores integers with the highest byte first, so the shifts run from 24 down to 0.
    for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<char>((v >> s) & 0xFF));
  };
  be32(13);
  b += "IHDR";
  be32(w);
  be32(h);
  // The explicit length matters: without it the string would end at the first zero byte and the
  // chunk would be three bytes short.
  b += std::string("\x08\x06\x00\x00\x00", 5);  // 8-bit RGBA
  be32(0);                                     // checksum (never reached)
  return b;
}

class SpriteFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetRegistry::RunAll();
    std::filesystem::create_directories(dir.path() + "/Sprites");
    eng = std::make_unique<Engine>();
    // Resources is rooted at the temporary directory, so LoadUiSprite("huge") looks for the
    // Sprites/huge.png that Put writes.
    eng->AddSystem<Resources>(dir.path());
  }
  void TearDown() override { ResetRegistry::RunAll(); }
  void Put(const std::string& name, const std::string& bytes) { WriteBytes(dir.path() + "/Sprites/" + name + ".png", bytes); }

  TempDir dir;
  // Declared after dir and therefore destroyed first, while the directory object still exists.
  std::unique_ptr<Engine> eng;
};

TEST_F(SpriteFiles, HostileFilesAreRefusedOnceWithTheReason) {
  const std::string good = ReadBytes(SUMOROLL_ASSET_DIR "/Sprites/Atlas/flag_jp.png");
  // The slices below need a file long enough to hold a whole header, in its first half too.
  ASSERT_GT(good.size(), 100u);
  // 2.4 KB whose header claims 60000 x 60000 (14 GB decoded).
  std::string huge = PngHeader(60000, 60000) + std::string(2400, '\0');
  struct Case {
    const char* name;
    std::string bytes;
    const char* logged;
  };
  // The first three fail on the size in the header; a zero side is reported with the same words as
  // one too large. "cut" keeps its header, so it passes the size check and fails later. "bad_ihdr"
  // replaces bytes 12 to 15, the chunk type that follows the 8-byte signature and the 4-byte
  // length.
  const std::vector<Case> cases = {
      {"huge", huge, "above the limit"},
      {"wide", PngHeader(9000, 1), "above the limit"},
      {"zero", PngHeader(0, 16), "above the limit"},
      {"text", "this is not a picture at all, only some words", "not a PNG"},
      {"empty", "", "not a PNG"},
      {"cut", good.substr(0, good.size() / 2), "damaged image"},
      {"bad_ihdr", good.substr(0, 12) + "IDAT" + good.substr(16), "damaged PNG header"},
  };
  for (const Case& c : cases) Put(c.name, c.bytes);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LogCapture log;
    EXPECT_FALSE(LoadUiSprite(c.name));
    // The two counts together demand one error in all, and that it is the one giving the expected
    // reason.
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_EQ(log.Count(LogLevel::Error, c.logged), 1);
    // Emptied so that the next count covers the second load alone.
    log.Clear();
    EXPECT_FALSE(LoadUiSprite(c.name));
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << "a failed file is read once";
  }
  // The whole file loads under the same setup, so the refusals above come from the altered bytes
  // and not from the path or the source picture.
  Put("good", good);
  auto tex = LoadUiSprite("good");
  ASSERT_TRUE(tex);
  int w = 0, h = 0;
  std::string why;
  ASSERT_TRUE(ReadPngSize(good, w, h, why));
  EXPECT_EQ(tex->width(), w);
  EXPECT_EQ(tex->height(), h);
}

TEST(PngSize, LimitsAreInclusive) {
  struct Case {
    uint32_t w, h;
    bool ok;
  };
  // There are two limits, on a side and on the area. 4096x4097 has both sides below 8192 but is
  // one row over the 4096x4096 area. The last case guards the arithmetic: read as signed 32-bit
  // numbers both sides would be -1 and their product 1, which looks small.
  for (const Case& c : {Case{8192, 1, true}, Case{8193, 1, false}, Case{4096, 4096, true}, Case{4096, 4097, false},
                        Case{1, 8192, true}, Case{0xFFFFFFFFu, 0xFFFFFFFFu, false}}) {
    int w = 0, h = 0;
    std::string why;
    EXPECT_EQ(ReadPngSize(PngHeader(c.w, c.h), w, h, why), c.ok) << c.w << "x" << c.h;
  }
}

}  // namespace
