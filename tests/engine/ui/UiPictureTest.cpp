// What a player sees of the UI: canvases drawn offscreen over the 3D picture and read back,
// checked by regions and colours with tolerances.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/assets/Resources.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/RenderTestUtil.h"
#include "engine/render/Texture2D.h"
#include "engine/render/UiRenderPass.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiComponents.h"

using namespace engine;
using namespace rendertest;

namespace {

// The offscreen picture's size. The canvas has no scaler, so one unit is one pixel; a rect at
// position zero is centred on (160,120), and y grows upwards.
constexpr int kW = 320, kH = 240;

// Each test gets its own window, engine and canvas. Tests build the UI, call win.Frame() to draw
// it and then read pixels with win.At or Count; a change made after a frame is not seen until the
// next one.
class UiPicture : public ::testing::Test {
 protected:
  UiPicture() : win(kW, kH) {}
  void SetUp() override {
    if (!win.ok) GTEST_SKIP() << "EGL could not create any GL context here: " << win.whyNot;
    RegisterUIComponents();
    pass = &win.engine().AddSystem<UiRenderPass>(win.engine());
    // The bed is black, so a pixel the UI did not touch reads as zero in each colour channel.
    RenderSettings::clearColor({0.f, 0.f, 0.f, 1.f});
    canvas = win.engine().CreateGameObject("Canvas");
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<Canvas>();
  }
  template <class T>
  T* Add(const std::string& name, GameObject* parent, Vector2 pos, Vector2 size) {
    // The RectTransform is added before the component asked for, so T finds the rect already in
    // place.
    GameObject* go = win.engine().CreateGameObject(name, parent->transform());
    auto* rt = go->AddComponent<RectTransform>();
    rt->anchoredPosition(pos);
    rt->sizeDelta(size);
    return go->AddComponent<T>();
  }
  /// Pixels in [x0,x1)x[y0,y1) within `tol` of the colour.
  int Count(int x0, int y0, int x1, int y1, float r, float g, float b, int tol = 12) {
    // The upper bounds are exclusive, so neighbouring regions such as 60-160 and 160-260 share no
    // column and their counts can be added.
    int n = 0;
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) n += Near(win.At(x, y), r, g, b, tol) ? 1 : 0;
    }
    return n;
  }
  OffscreenWindow win;
  UiRenderPass* pass = nullptr;
  GameObject* canvas = nullptr;
};

TEST_F(UiPicture, ButtonShowsItsColourInItsRectAndFadesWithItsGroup) {
  // A red button 100x40 in the middle: (110,100)-(210,140).
  auto* img = Add<Image>("BtnPlay", canvas, {0, 0}, {100, 40});
  img->m_Color = {1.f, 0.f, 0.f, 1.f};
  img->gameObject()->AddComponent<Button>();
  win.Frame();
  EXPECT_TRUE(Near(win.At(160, 120), 1, 0, 0)) << Str(win.At(160, 120));
  EXPECT_TRUE(Near(win.At(112, 102), 1, 0, 0)) << "inside the corner: " << Str(win.At(112, 102));
  // Three pixels outside the edge at x = 110, so that smoothing along the border cannot decide the
  // result.
  EXPECT_TRUE(Near(win.At(107, 120), 0, 0, 0)) << "left of it: " << Str(win.At(107, 120));
  EXPECT_TRUE(Near(win.At(160, 143), 0, 0, 0)) << "above it: " << Str(win.At(160, 143));
  EXPECT_GE(pass->stats().quads, 1);

  // Half faded over black: half red.
  canvas->AddComponent<CanvasGroup>()->alpha(0.5f);
  // The group sits on the canvas and the image is its child, so the alpha has to be inherited: 0.5
  // of red over black gives 0.5.
  win.Frame();
  EXPECT_TRUE(Near(win.At(160, 120), 0.5f, 0, 0, 8)) << Str(win.At(160, 120));
  // A canvas switched off draws nothing.
  canvas->SetActive(false);
  win.Frame();
  EXPECT_TRUE(Near(win.At(160, 120), 0, 0, 0)) << Str(win.At(160, 120));
}

TEST_F(UiPicture, HigherCanvasesDrawOnTopAndTexturedImagesShowTheirPicture) {
  auto* back = Add<Image>("Back", canvas, {0, 0}, {200, 200});
  back->m_Color = {0.f, 0.f, 1.f, 1.f};
  GameObject* top = win.engine().CreateGameObject("Top");
  top->AddComponent<RectTransform>();
  top->AddComponent<Canvas>()->sortingOrder(2);
  // The order decides, not the order canvases were made in: first the back canvas is above.
  auto* pic = Add<Image>("Picture", top, {0, 0}, {40, 40});
  auto tex = std::make_shared<Texture2D>(2, 1);
  // One row of two RGBA pixels. Stretched over (140,100)-(180,140) they meet at x = 160, so the
  // samples at 145 and 175 stay clear of the seam, where filtering may mix them.
  tex->SetPixels({0, 255, 0, 255, 255, 255, 0, 255});  // left green, right yellow
  pic->SetTexture(tex);
  // 5 against the other canvas's 2 puts the older canvas on top; setting it to 0 afterwards turns
  // the order round with nothing else changed.
  canvas->GetComponent<Canvas>()->sortingOrder(5);
  win.Frame();
  EXPECT_TRUE(Near(win.At(160, 120), 0, 0, 1)) << "the blue canvas has the higher order: " << Str(win.At(160, 120));
  canvas->GetComponent<Canvas>()->sortingOrder(0);
  win.Frame();
  EXPECT_TRUE(Near(win.At(145, 120), 0, 1, 0, 20)) << Str(win.At(145, 120));
  EXPECT_TRUE(Near(win.At(175, 120), 1, 1, 0, 20)) << Str(win.At(175, 120));
  // Above the small picture but still within the blue square, so the lower canvas is drawn as well
  // and not replaced.
  EXPECT_TRUE(Near(win.At(160, 170), 0, 0, 1)) << Str(win.At(160, 170));
}

TEST_F(UiPicture, AlphaPicturesDrawAsTintedCoverageAndTheirChangedRowsReachTheScreen) {
  auto* back = Add<Image>("Back", canvas, {0, 0}, {200, 200});
  back->m_Color = {0.f, 0.f, 1.f, 1.f};
  // Coverage only: the top half full, the bottom half empty, tinted red.
  auto cover = std::make_shared<Texture2D>(4, 4, TextureFormat::Alpha8);
  ASSERT_EQ(cover->pixels().size(), 16u);
  std::vector<uint8_t> half(16, 0);
  // One byte per pixel, with rows stored from the top: the first 8 of 16 bytes are the upper two
  // rows.
  std::fill(half.begin(), half.begin() + 8, uint8_t{255});
  cover->SetPixels(half);
  auto* glyphs = Add<Image>("Glyphs", canvas, {-40, 0}, {40, 40});  // (100,100)-(140,140)
  glyphs->SetTexture(cover);
  glyphs->m_Color = {1.f, 0.f, 0.f, 1.f};
  // A colour picture drawn after it keeps its own colours.
  auto colour = std::make_shared<Texture2D>(1, 1);
  colour->SetPixels({0, 255, 0, 255});
  Add<Image>("Colour", canvas, {40, 0}, {40, 40})->SetTexture(colour);  // (180,100)-(220,140)
  win.Frame();
  // Each of the four rows is 10 pixels tall on screen. y = 135 falls in the top row and y = 105 in
  // the bottom one, both away from the border between full and empty at y = 120.
  EXPECT_TRUE(Near(win.At(120, 135), 1, 0, 0)) << "covered rows show the tint: " << Str(win.At(120, 135));
  EXPECT_TRUE(Near(win.At(120, 105), 0, 0, 1)) << "empty rows show the bed: " << Str(win.At(120, 105));
  EXPECT_TRUE(Near(win.At(200, 120), 0, 1, 0)) << Str(win.At(200, 120));
  // The bottom rows drawn in place and marked: the next frame shows them.
  std::fill(cover->EditPixels().begin() + 8, cover->EditPixels().end(), uint8_t{255});
  // The arguments are the first row and the number of rows, here rows 2 and 3. The sample at y =
  // 105 below lies in row 3, so the upload has to reach the last of them.
  cover->MarkRowsChanged(2, 2);
  win.Frame();
  EXPECT_TRUE(Near(win.At(120, 105), 1, 0, 0)) << Str(win.At(120, 105));
  EXPECT_TRUE(Near(win.At(120, 135), 1, 0, 0)) << "rows not marked keep what they had: " << Str(win.At(120, 135));
}

TEST_F(UiPicture, ASpriteLetsItsPixelsGoOnceUploadedAndReadsThemAgainForANewContext) {
  win.engine().AddSystem<Resources>(SUMOROLL_ASSET_DIR);
  auto flag = LoadUiSprite("Atlas/flag_jp");  // white with a red disc in the middle
  ASSERT_TRUE(flag);
  // Four bytes a pixel, the size of the full decoded picture.
  const size_t bytes = static_cast<size_t>(flag->width()) * static_cast<size_t>(flag->height()) * 4;
  EXPECT_EQ(flag->pixels().size(), bytes) << "kept until it is drawn";
  Add<Image>("Flag", canvas, {0, 0}, {90, 60})->SetTexture(flag);  // (115,90)-(205,150)
  win.Frame();
  EXPECT_TRUE(flag->pixels().empty()) << "the GPU copy is the one drawn";
  // Both colours are copied now, to be compared after the picture has been read again.
  const Rgba centre = win.At(160, 120), corner = win.At(120, 95);
  EXPECT_TRUE(Near(centre, 0.74f, 0.f, 0.16f, 60)) << Str(centre);
  EXPECT_TRUE(Near(corner, 1, 1, 1, 20)) << Str(corner);
  // The context went and came back: the picture is read from its file again.
  flag->ReleaseGL();
  win.Frame();
  EXPECT_EQ(Str(win.At(160, 120)), Str(centre));
  EXPECT_EQ(Str(win.At(120, 95)), Str(corner));
  // Changed in code, the pixels are the texture's own and stay.
  ASSERT_EQ(flag->EditPixels().size(), bytes);
  flag->MarkChanged();
  win.Frame();
  // Edited pixels cannot be read again from the file, so dropping them after the upload would lose
  // the change.
  EXPECT_EQ(flag->pixels().size(), bytes);
}

TEST_F(UiPicture, TextLeavesGlyphPixelsInsideItsRectOnly) {
  if (!Font::Default().valid()) GTEST_SKIP() << "no font on this machine";
  auto* label = Add<Text>("Label", canvas, {0, 0}, {200, 60});  // (60,90)-(260,150)
  label->text("开始 Play");
  label->fontSize(32);
  label->m_Alignment = TextAnchor::MiddleCenter;
  label->m_Color = Color::White();
  win.Frame();
  // The wide tolerance also counts smoothed edge pixels that are nearly white.
  int inside = Count(60, 90, 260, 150, 1, 1, 1, 60);
  // Counts the bands below y = 80 and above y = 160, each ten pixels clear of the rect.
  int outside = Count(0, 0, kW, 80, 1, 1, 1, 60) + Count(0, 160, kW, kH, 1, 1, 1, 60);
  EXPECT_GT(inside, 150) << "glyphs drawn";
  EXPECT_EQ(outside, 0);
  // An outline adds dark-on-light edges around the same glyphs: more lit pixels on a grey bed.
  RenderSettings::clearColor({0.5f, 0.5f, 0.5f, 1.f});
  auto* outline = label->gameObject()->AddComponent<Outline>();
  outline->m_EffectColor = {0.f, 0.f, 0.f, 1.f};
  outline->m_EffectDistance = {2.f, 2.f};
  win.Frame();
  // The grey bed is about 128 in each channel, far beyond the tolerance of 40 from black, so
  // neither it nor the white glyphs are counted as outline.
  EXPECT_GT(Count(60, 90, 260, 150, 0, 0, 0, 40), 100) << "outline pixels";
}

TEST_F(UiPicture, ALabelIsPlacedAgainWhenItsTextAlignmentOrFontChanges) {
  if (!Font::Default().valid()) GTEST_SKIP() << "no font on this machine";
  auto* label = Add<Text>("Label", canvas, {0, 0}, {200, 60});  // (60,90)-(260,150)
  label->text("II");
  label->fontSize(32);
  label->m_Alignment = TextAnchor::MiddleLeft;
  label->m_Color = Color::White();
  // Counts white pixels between two columns over the label's full height. x = 160 is the middle of
  // the rect, so two calls tell the left half from the right.
  auto lit = [&](int x0, int x1) { return Count(x0, 90, x1, 150, 1, 1, 1, 60); };
  win.Frame();
  const int two = lit(60, 160);
  EXPECT_GT(two, 20);
  EXPECT_EQ(lit(160, 260), 0);
  // The same label drawn again, unchanged, gives the same pixels.
  const std::vector<uint8_t> first = win.pixels();
  win.Frame();
  EXPECT_TRUE(win.pixels() == first);

  label->m_Alignment = TextAnchor::MiddleRight;
  win.Frame();
  EXPECT_EQ(lit(60, 160), 0) << "moved to the right";
  // The exact equality holds only if the strokes land on whole pixels after the move; a shift by a
  // fraction would smooth them differently.
  EXPECT_EQ(lit(160, 260), two);
  label->text("IIII");
  win.Frame();
  EXPECT_EQ(lit(160, 260), 2 * two) << "twice the strokes";
  label->m_Color = {1.f, 0.f, 0.f, 1.f};
  win.Frame();
  // The text and its place are unchanged here, so the count must stay the same in the new colour.
  EXPECT_EQ(Count(160, 90, 260, 150, 1, 0, 0, 60), 2 * two) << "recoloured";
  // A new font: its own atlas pages, the same picture.
  const std::vector<uint8_t> before = win.pixels();
  // The label was already placed with the old font's atlas. It has to be placed again with the new
  // font's, or its quads would point into pages that are no longer the right ones.
  Font::ResetDefault();
  win.Frame();
  EXPECT_TRUE(win.pixels() == before);
}

TEST_F(UiPicture, RawImageShowsWhatACameraDrewIntoItsTexture) {
  // A camera that only clears to green, drawing into a texture the raw image shows.
  auto rt = std::make_shared<RenderTexture>(32, 32);
  GameObject* camGo = win.engine().CreateGameObject("Camera");
  auto* cam = camGo->AddComponent<Camera>();
  cam->m_ClearFlags = CameraClearFlags::SolidColor;
  cam->m_BackgroundColor = {0.f, 1.f, 0.f, 1.f};
  // With a target texture the camera's clear goes into the texture instead of the window. The
  // black pixel checked outside the image shows that the window itself was not cleared to green.
  cam->targetTexture(rt);
  auto* raw = Add<RawImage>("Model", canvas, {0, 0}, {60, 60});  // (130,90)-(190,150)
  raw->renderTexture(rt);
  // One frame is enough, which requires the camera to be drawn before the UI that shows its
  // texture.
  win.Frame();
  EXPECT_TRUE(Near(win.At(160, 120), 0, 1, 0)) << Str(win.At(160, 120));
  EXPECT_TRUE(Near(win.At(100, 120), 0, 0, 0)) << "outside the image: " << Str(win.At(100, 120));
}

TEST_F(UiPicture, BatchedQuadsGiveTheSamePixelsAsQuadsDrawnRunByRun) {
  // Colour and one-channel pictures, flat fills and a camera's texture interleaved, half
  // transparent, some overlapping their neighbours, some apart, one turned across the middle.
  auto colour = std::make_shared<Texture2D>(2, 2);
  colour->SetPixels({255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 255, 255, 255, 0, 200});
  auto cover = std::make_shared<Texture2D>(4, 4, TextureFormat::Alpha8);
  std::vector<uint8_t> ramp(16);
  // 16 steps of 17 run from 0 to 255, so the coverage takes in empty, partial and full values.
  for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<uint8_t>(i * 17);
  cover->SetPixels(ramp);
  auto rt = std::make_shared<RenderTexture>(16, 16);
  auto* cam = win.engine().CreateGameObject("Camera")->AddComponent<Camera>();
  cam->m_ClearFlags = CameraClearFlags::SolidColor;
  cam->m_BackgroundColor = {0.f, 0.8f, 0.3f, 1.f};
  cam->targetTexture(rt);
  std::vector<UiQuad> quads;
  // Eight columns and six rows, 40 pixels apart. Quads of 26 stay clear of their neighbours, while
  // those of 50 reach 10 pixels into the next cell, where drawing order shows because the fills
  // are partly transparent.
  for (int i = 0; i < 48; ++i) {
    UiQuad q;
    const float x = static_cast<float>((i % 8) * 40 + 3), y = static_cast<float>((i / 8) * 40 + 2);
    const float size = i % 3 == 2 ? 50.f : 26.f;  // every third reaches over its neighbours
    q.pos[0] = {x, y};
    q.pos[1] = {x, y + size};
    q.pos[2] = {x + size, y + size};
    q.pos[3] = {x + size, y};
    q.uv[0] = {0.f, 0.f};
    q.uv[1] = {0.f, 1.f};
    q.uv[2] = {1.f, 1.f};
    q.uv[3] = {1.f, 0.f};
    q.color = {0.3f + 0.1f * static_cast<float>(i % 7), 1.f, 0.9f, 0.55f + 0.05f * static_cast<float>(i % 9)};
    // The remainder picks the source: 0 the colour picture, 1 the coverage, 3 the camera's
    // texture, and 2 neither, which leaves a flat fill. Consecutive quads therefore always differ
    // in source.
    if (i % 4 == 0) q.texture = colour.get();
    if (i % 4 == 1) q.texture = cover.get();
    if (i % 4 == 3) q.renderTexture = rt.get();
    quads.push_back(q);
  }
  UiQuad turned = quads[5];
  const Vector2 c{160.f, 120.f};
  for (int k = 0; k < 4; ++k) {
    // Quarter turns on a circle of radius 70 give a tilted square. Its corners run the opposite
    // way round from those of the grid quads, so both directions have to be drawn.
    const float a = 0.6f + static_cast<float>(k) * 1.5707963f;
    turned.pos[k] = c + Vector2(std::cos(a), std::sin(a)) * 70.f;
  }
  // The turned quad copies number 5 and so uses the coverage picture. Between a flat fill and a
  // camera quad it still differs from both neighbours, which keeps the run-by-run count at 49. In
  // the middle of the list it also lies over earlier quads and under later ones.
  quads.insert(quads.begin() + 31, turned);
  // The provider supplies the list in place of the canvases. It assigns a copy in each frame, so
  // both modes start from the same quads in the same order, whatever the pass does with its list.
  pass->SetProvider([&](Engine&, UiDrawList& list) { list.quads = quads; });

  win.Frame();  // the camera's texture and the pictures made and uploaded
  pass->SetBatching(false);
  win.Frame();
  // The pixels and the call count are taken before the next frame overwrites them.
  const std::vector<uint8_t> runByRun = win.pixels();
  const int callsRunByRun = pass->stats().drawCalls;
  pass->SetBatching(true);
  win.Frame();
  const int callsBatched = pass->stats().drawCalls;
  ASSERT_EQ(win.pixels().size(), runByRun.size());
  int differ = 0;
  // Steps over four bytes at a time, so that differ counts pixels and not channels.
  for (size_t i = 0; i < runByRun.size(); i += 4) {
    differ += std::equal(runByRun.begin() + static_cast<long>(i), runByRun.begin() + static_cast<long>(i) + 4,
                         win.pixels().begin() + static_cast<long>(i))
                  ? 0
                  : 1;
  }
  EXPECT_EQ(differ, 0) << "pixels that differ";
  EXPECT_EQ(callsRunByRun, 49) << "no two quads in a row share a picture";
  // The division is in whole numbers, 49 / 2 = 24, so batching has to manage with at most 23
  // calls.
  EXPECT_LT(callsBatched, callsRunByRun / 2) << callsBatched;
  // Two blank pictures would also be equal. Counting the pixels that are not black shows that the
  // comparison above had something to compare.
  int drawn = 0;
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) drawn += Near(win.At(x, y), 0, 0, 0, 2) ? 0 : 1;
  }
  EXPECT_GT(drawn, kW * kH / 2) << "the quads cover most of the screen";
}

TEST(UiRenderPassHeadless, DrawsNothingAndAsksNothingWithoutAContext) {
  ResetRegistry::RunAll();
  RegisterUIComponents();
  Engine engine;
  engine.AddSystem<Input>();
  auto& pass = engine.AddSystem<UiRenderPass>(engine);
  // Counts calls to the provider. It must stay at zero: with no GL context the pass should not
  // even ask for a draw list, let alone draw one.
  int asked = 0;
  pass.SetProvider([&](Engine&, UiDrawList&) { ++asked; });
  engine.Frame(1.f / 60.f);
  EXPECT_EQ(asked, 0);
  EXPECT_EQ(pass.stats().quads, 0);
}

}  // namespace
