// What a player sees of the arena: the real game booted offscreen on a stage, its frames read
// back and checked by regions and colours with tolerances (no golden images). Skipped only when
// no GL context can be made here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "support/MatchFixture.h"
#include "engine/assets/SceneManager.h"
#include "engine/assets/Templates.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/LiveSet.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/host/SdlVideoDriver.h"
#include "match/LayerIdx.h"
#include "match/RenderTextureCtrl.h"
#include "match/StageFloor.h"

using engine::Color;
using engine::Vector2;
using engine::Vector3;

namespace {

constexpr int kW = 640, kH = 360;

struct Rgb {
  int r = 0, g = 0, b = 0;
};

std::string Str(const Rgb& c) {
  return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + ")";
}

/// Every channel within `tol` (0..255).
bool Near(const Rgb& a, const Rgb& b, int tol) {
  return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}

Rgb FromColor(const Color& c) {
  auto ch = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); };
  return {ch(c.r), ch(c.g), ch(c.b)};
}

// The test tints: shaded by the light, each keeps one channel far below the others, which no
// floor, prop or sky colour of the game does.
bool Magenta(const Rgb& c) { return c.r > 90 && c.b > 90 && c.g < std::min(c.r, c.b) - 60; }
bool Green(const Rgb& c) { return c.g > 90 && c.r < c.g - 60 && c.b < c.g - 60; }
bool Cyan(const Rgb& c) { return c.g > 90 && c.b > 90 && c.r < std::min(c.g, c.b) - 60; }

/// Reads the default framebuffer right after the renderer has drawn, before the driver
/// presents it (added after the renderer, so its Render runs later in the frame).
class FrameGrab : public engine::EngineSystem {
 public:
  explicit FrameGrab(engine::Renderer& r) : m_Renderer(r) {}
  void Render() override { m_Pixels = m_Renderer.ReadPixels(0, 0, kW, kH); }
  Rgb At(int x, int y) const {
    if (x < 0 || y < 0 || x >= kW || y >= kH) return {};
    size_t i = (static_cast<size_t>(y) * kW + static_cast<size_t>(x)) * 4;
    if (i + 3 >= m_Pixels.size()) return {};
    return {m_Pixels[i], m_Pixels[i + 1], m_Pixels[i + 2]};
  }

 private:
  engine::Renderer& m_Renderer;
  std::vector<uint8_t> m_Pixels;
};

/// Centre and count of the pixels of a texture-sized picture (RGBA rows bottom-up) that pass
/// `pred`, inside [x0, x1) x [y0, y1).
template <class Pixel, class Pred>
std::pair<Vector2, int> Blob(Pixel at, Pred pred, int x0, int y0, int x1, int y1) {
  Vector2 sum(0.f);
  int n = 0;
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      if (pred(at(x, y))) {
        sum += Vector2(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
        ++n;
      }
    }
  }
  return {n ? sum / static_cast<float>(n) : Vector2(-1.f), n};
}

void Tint(engine::GameObject* root, const Color& c) {
  for (auto* r : root->GetComponentsInChildren<engine::MeshRenderer>(true)) r->SetColor(c);
}

}  // namespace

class ArenaPicture : public MatchFixture {
 protected:
  /// Boots the whole game with the offscreen driver on `stage` and runs until its main page is
  /// up. False when no GL context can be made (the test then skips).
  bool BootOffscreen(int stage, uint64_t seed = 7) {
    m_Host = std::make_unique<engine::Host>();
    m_Host->SetVideoDriverFactory(&engine::CreateSdlVideoDriver);
    std::string seedText = std::to_string(seed), dir = m_Dir.string(), assets = SUMOROLL_ASSET_DIR;
    std::string size = std::to_string(kW) + "x" + std::to_string(kH);
    std::vector<std::string> args = {"sumoroll", "--offscreen", "--size", size,       "--seed",
                                     seedText,   "--data-dir",  dir,      "--assets", assets};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    EXPECT_EQ(m_Host->ParseArguments(static_cast<int>(argv.size()), argv.data(), "sumoroll", ""), -1);
    {
      engine::LogCapture quiet;
      if (!m_Host->Boot() || !E().system<engine::Renderer>() || !E().system<engine::Renderer>()->glReady()) {
        for (auto& line : quiet.Lines()) m_WhyNot += line.text + "; ";
        return false;
      }
    }
    EXPECT_EQ(E().system<engine::Renderer>()->drawableWidth(), kW);
    m_Grab = &E().AddSystem<FrameGrab>(*E().system<engine::Renderer>());
    EXPECT_TRUE(AddGameSystems(E(), true));
    CreateRoot(E());
    if (stage > 0) PlayerMgr::instance().pStageId(stage);
    EXPECT_TRUE(RunUntil([] { return MenuReady(); }, 900)) << "the main page never came up";
    return MenuReady();
  }

  Rgb At(int x, int y) const { return m_Grab->At(x, y); }
  Rgb At(const Vector3& screen) const {
    return At(static_cast<int>(std::floor(screen.x)), static_cast<int>(std::floor(screen.y)));
  }
  engine::Camera& Cam() { return *engine::Camera::main(); }
  Vector3 Screen(const Vector3& world) { return Cam().WorldToScreenPoint(world); }
  static bool OnScreen(const Vector3& s, float margin = 8.f) {
    return s.z > 0.f && s.x >= margin && s.y >= margin && s.x < kW - margin && s.y < kH - margin;
  }
  /// Well inside the picture, away from the corners and the top where the pages put counters.
  static bool InArenaView(const Vector3& s) {
    return s.z > 0.f && s.x > kW * 0.15f && s.x < kW * 0.85f && s.y > kH * 0.1f && s.y < kH * 0.7f;
  }

  /// The player's body: where the model's round body is, and the tinted blob on screen around it.
  Vector3 BodyCentre() {
    engine::Transform* body = GM().pBall().m_Model ? GM().pBall().m_Model->transform()->Find("Body") : nullptr;
    return body ? body->position() : GM().m_Ball->transform()->position();
  }
  std::pair<Vector2, int> MagentaAround(const Vector3& screen, int half = 70) {
    int cx = static_cast<int>(screen.x), cy = static_cast<int>(screen.y);
    return Blob([this](int x, int y) { return At(x, y); }, Magenta, std::max(0, cx - half), std::max(0, cy - half),
                std::min(kW, cx + half), std::min(kH, cy + half));
  }

  /// The gradient the sky clear draws at pixel row `y`.
  static Rgb SkyAtRow(int y) {
    float t = std::clamp((static_cast<float>(y) + 0.5f) / static_cast<float>(kH), 0.f, 1.f);
    float s = t * t * (3.f - 2.f * t);
    Color top = engine::RenderSettings::skyTop(), bottom = engine::RenderSettings::skyHorizon();
    return FromColor(Color::Lerp(bottom, top, s));
  }

  /// True when nothing but the stage itself is drawn within `clearance` of the floor point `p`
  /// (no ball, prop, marker or effect sits there).
  bool NothingOver(const Vector3& p, float clearance) {
    engine::GameObject* stage = GM().m_Stage.get();
    for (engine::MeshRenderer* r : engine::LiveSet<engine::MeshRenderer>::items()) {
      engine::Transform* t = r->transform();
      if (stage && (t == stage->transform() || t->IsChildOf(stage->transform()))) continue;
      engine::Bounds b = r->bounds();
      if (b.max().y < -2.f) continue;  // the clouds far below
      Vector3 mn = b.min(), mx = b.max();
      if (p.x > mn.x - clearance && p.x < mx.x + clearance && p.z > mn.z - clearance && p.z < mx.z + clearance)
        return false;
    }
    return true;
  }

  FrameGrab* m_Grab = nullptr;
  std::string m_WhyNot;
};

#define BOOT_OR_SKIP(stage)                                                                          \
  do {                                                                                               \
    if (!BootOffscreen(stage)) {                                                                     \
      if (!m_WhyNot.empty()) GTEST_SKIP() << "no GL context for the offscreen driver: " << m_WhyNot; \
      FAIL() << "the game did not come up offscreen";                                                \
    }                                                                                                \
  } while (0)

// The match camera's projection is what is drawn: the player's ball appears where
// WorldToScreenPoint puts it, world +x is screen right and world +z screen up. The ball's
// shadow is transparent: it darkens the floor by its alpha instead of covering it.
TEST_F(ArenaPicture, PlayerBallIsDrawnWhereItProjectsAndFollowsTheWorldAxes) {
  BOOT_OR_SKIP(1);
  ASSERT_NE(engine::Camera::main(), nullptr);
  ASSERT_TRUE(GM().pBall().m_Model);
  Tint(GM().pBall().m_Model.get(), Color{1.f, 0.f, 1.f, 1.f});
  // The player's marker ring lies around the shadow: off for this, so the floor shows there.
  for (const char* part : {"Pusher/MarkerBand", "Pusher/MarkerRing"}) {
    engine::Transform* t = GM().m_Ball->transform()->Find(part);
    ASSERT_NE(t, nullptr) << part;
    t->gameObject()->SetActive(false);
  }
  Frame();

  // Transparent blending: a point of the shadow disc under the ball next to a floor point just
  // outside it, on the side facing the camera (the model does not cover it there).
  {
    auto shadowMat = engine::Material::Load("Materials/Match/shadow");
    ASSERT_TRUE(shadowMat && shadowMat->transparent());
    float alpha = shadowMat->color().a;
    ASSERT_GT(alpha, 0.1f);
    ASSERT_LT(alpha, 0.9f);
    Vector3 foot = GM().m_Ball->transform()->position();
    int checked = 0;
    for (float deg : {200.f, 160.f, 225.f, 135.f}) {
      float a = deg * engine::math::kDeg2Rad;
      Vector3 dir{std::sin(a), 0.f, std::cos(a)};
      Vector3 in = Screen(foot + dir * 0.4f + Vector3{0, 0.01f, 0}), out = Screen(foot + dir * 0.75f);
      Rgb shade = At(in), floor = At(out);
      if (Magenta(shade) || Magenta(floor)) continue;
      Rgb want{static_cast<int>(std::lround(floor.r * (1.f - alpha))),
               static_cast<int>(std::lround(floor.g * (1.f - alpha))),
               static_cast<int>(std::lround(floor.b * (1.f - alpha)))};
      EXPECT_TRUE(Near(shade, want, 8)) << "at " << deg << " degrees: floor " << Str(floor) << ", shadow " << Str(shade)
                                        << ", blended " << Str(want);
      ++checked;
    }
    EXPECT_GE(checked, 2) << "the model covers its whole shadow";
  }

  // The ball is drawn where its position projects.
  Vector3 home = GM().m_Ball->transform()->position();
  Vector3 s0 = Screen(BodyCentre());
  ASSERT_TRUE(OnScreen(s0)) << s0.x << "," << s0.y;
  auto [c0, n0] = MagentaAround(s0);
  ASSERT_GT(n0, 150) << "the player's ball is not drawn near " << s0.x << "," << s0.y;
  EXPECT_NEAR(c0.x, s0.x, 3.f);
  EXPECT_NEAR(c0.y, s0.y, 3.f);

  // The menu camera stays put, so moving the ball moves its picture.
  struct Move {
    const char* name;
    Vector3 delta;
    Vector2 way;  // the screen direction it must go
  };
  const Move moves[] = {{"+x is right", {2.f, 0.f, 0.f}, {1.f, 0.f}},
                        {"-x is left", {-2.f, 0.f, 0.f}, {-1.f, 0.f}},
                        {"+z is up", {0.f, 0.f, 2.f}, {0.f, 1.f}},
                        {"-z is down", {0.f, 0.f, -2.f}, {0.f, -1.f}}};
  for (const Move& m : moves) {
    SCOPED_TRACE(m.name);
    GM().m_Ball->transform()->position(home + m.delta);
    Frame();
    Vector3 s = Screen(BodyCentre());
    ASSERT_TRUE(OnScreen(s));
    auto [c, n] = MagentaAround(s);
    ASSERT_GT(n, 150);
    EXPECT_NEAR(c.x, s.x, 3.f);
    EXPECT_NEAR(c.y, s.y, 3.f);
    Vector2 moved = c - c0;
    EXPECT_GT(glm::dot(moved, m.way), 30.f) << "moved by " << moved.x << "," << moved.y;
    EXPECT_LT(std::abs(glm::dot(moved, Vector2(m.way.y, -m.way.x))), 6.f) << "moved by " << moved.x << "," << moved.y;
  }
}

// A render-texture unit (the shop's and the chest's 3D models) draws only its own model: not
// the arena object placed right in front of its camera, not another unit's model.
TEST_F(ArenaPicture, RenderTextureUnitHoldsItsModelAndNothingOfTheArena) {
  BOOT_OR_SKIP(1);
  ASSERT_NE(RenderTextureCtrl::instance, nullptr);
  auto* templates = E().system<engine::Templates>();
  ASSERT_NE(templates, nullptr);
  engine::GameObject* catA = templates->Instantiate("Characters/cat_orange");
  engine::GameObject* catB = templates->Instantiate("Characters/cat_black");
  ASSERT_TRUE(catA && catB);
  Tint(catA, Color{1.f, 0.f, 1.f, 1.f});
  Tint(catB, Color{0.f, 1.f, 1.f, 1.f});
  const Vector3 offset{0.f, -0.25f, 8.f}, facing{0.f, 225.f, 0.f};
  auto unitA = RenderTextureCtrl::CreateRenderTextureUnit(128, 128, catA, offset, facing);
  auto unitB = RenderTextureCtrl::CreateRenderTextureUnit(128, 128, catB, offset, facing);
  ASSERT_TRUE(unitA && unitB && unitA->camera && unitB->camera);

  // An arena prop (prop layer) right beside model A, inside A's camera's view.
  engine::GameObject* crate = templates->Instantiate("Props/prop_crate");
  ASSERT_NE(crate, nullptr);
  for (auto* r : crate->GetComponentsInChildren<engine::MeshRenderer>(true)) r->SetColor(Color{0.f, 1.f, 0.f, 1.f});
  engine::Transform* camA = unitA->goCamera->transform();
  Vector3 besideA = camA->position() + camA->forward() * 9.f + camA->right() * 0.3f;
  crate->transform()->position(besideA);
  crate->transform()->localScale(Vector3{0.4f});
  Vector3 crateOnA = unitA->camera->WorldToScreenPoint(besideA);
  ASSERT_GT(crateOnA.z, 0.f);
  ASSERT_TRUE(crateOnA.x > 0 && crateOnA.x < 128 && crateOnA.y > 0 && crateOnA.y < 128) << "the prop is not in view";

  Frame();
  Frame();
  using Pred = bool (*)(const Rgb&);
  struct Case {
    RenderTextureUnit* unit;
    Pred own, other;
    const char* name;
  };
  for (const Case& c : {Case{unitA.get(), &Magenta, &Cyan, "unit A"}, Case{unitB.get(), &Cyan, &Magenta, "unit B"}}) {
    SCOPED_TRACE(c.name);
    RenderTextureUnit* unit = c.unit;
    Pred own = c.own, other = c.other;
    std::vector<uint8_t> px = unit->rt->ReadPixels();
    ASSERT_EQ(px.size(), 128u * 128u * 4u);
    auto at = [&](int x, int y) {
      size_t i = (static_cast<size_t>(y) * 128 + static_cast<size_t>(x)) * 4;
      return Rgb{px[i], px[i + 1], px[i + 2]};
    };
    auto [centre, mine] = Blob(at, own, 0, 0, 128, 128);
    EXPECT_GT(mine, 800) << "its model is missing";
    EXPECT_NEAR(centre.x, 64.f, 20.f);
    EXPECT_NEAR(centre.y, 64.f, 24.f);
    EXPECT_EQ(Blob(at, other, 0, 0, 128, 128).second, 0) << "another unit's model shows";
    EXPECT_EQ(Blob(at, Green, 0, 0, 128, 128).second, 0) << "an arena object shows";
    // The rest is the camera's clear colour.
    Rgb bg = FromColor(unit->camera->m_BackgroundColor);
    for (auto [x, y] : {std::pair{2, 2}, std::pair{125, 2}, std::pair{2, 125}, std::pair{125, 125}}) {
      EXPECT_TRUE(Near(at(x, y), bg, 3)) << x << "," << y << ": " << Str(at(x, y));
    }
  }
  // The model drawn into a texture is not drawn in the arena's picture.
  EXPECT_EQ(Blob([this](int x, int y) { return At(x, y); }, Magenta, 0, 0, kW, kH).second, 0);
  RenderTextureCtrl::DestroyRenderTexture(unitB->rt);
  RenderTextureCtrl::DestroyRenderTexture(unitA->rt);
}

// The shrinking stage is seen shrinking: a floor point near the edge shows the floor before and
// the sky after the match has shrunk the stage, while a point near the middle stays floor (and
// both show the same evenly lit top before).
TEST_F(ArenaPicture, StageShrinkUncoversTheSkyNearTheEdge) {
  BOOT_OR_SKIP(1);
  StartMatchAndWaitForGo();
  ASSERT_TRUE(GM().m_Stage);
  engine::Transform* stage = GM().m_Stage->transform();
  Vector3 centre = stage->position();
  // Stage 1 is one round floor.
  auto floors = GM().m_Stage->GetComponentsInChildren<StageFloor>();
  ASSERT_EQ(floors.size(), 1u);
  ASSERT_EQ(floors[0]->shape, "disc");
  float radius = floors[0]->radius * stage->localScale().x;
  float smallest = GM().m_StageMinScale.x / stage->localScale().x;
  ASSERT_LT(smallest, 0.8f);

  // A direction where both sample points are on screen with nothing standing on them.
  Frame();
  std::optional<Vector3> edge, middle;
  for (int deg = 0; deg < 360 && !edge; deg += 10) {
    float a = static_cast<float>(deg) * engine::math::kDeg2Rad;
    Vector3 dir{std::sin(a), 0.f, std::cos(a)};
    Vector3 e = centre + dir * (radius * 0.9f), m = centre + dir * (radius * smallest * 0.6f);
    if (InArenaView(Screen(e)) && InArenaView(Screen(m)) && NothingOver(e, 1.5f) && NothingOver(m, 1.5f)) {
      edge = e;
      middle = m;
    }
  }
  ASSERT_TRUE(edge) << "no clear floor point near the edge in view";
  // The floor carries a pattern, so its two points need not match each other; neither is sky.
  Rgb floorEdge = At(Screen(*edge)), floorMiddle = At(Screen(*middle));
  EXPECT_FALSE(Near(floorEdge, SkyAtRow(static_cast<int>(Screen(*edge).y)), 30)) << "the floor looks like sky";
  EXPECT_FALSE(Near(floorMiddle, SkyAtRow(static_cast<int>(Screen(*middle).y)), 30)) << "the floor looks like sky";

  // Fast-forward the match clock to the end of the shrink; the match applies it next frame.
  GM().m_GameTime = 10.5f;
  GM().m_StageScaleCurrTime = GM().m_StageScaleTime - 0.001f;
  Frame();
  Frame();
  EXPECT_NEAR(stage->localScale().x, GM().m_StageMinScale.x, 1e-4f);
  Vector3 se = Screen(*edge), sm = Screen(*middle);
  ASSERT_TRUE(OnScreen(se) && OnScreen(sm));
  ASSERT_TRUE(NothingOver(*edge, 0.8f) && NothingOver(*middle, 0.8f)) << "a ball or prop moved onto a sample point";
  Rgb sky = SkyAtRow(static_cast<int>(se.y));
  EXPECT_TRUE(Near(At(se), sky, 8)) << "the uncovered edge shows " << Str(At(se)) << ", the sky there is " << Str(sky);
  EXPECT_FALSE(Near(At(sm), SkyAtRow(static_cast<int>(sm.y)), 30)) << "the middle shows " << Str(At(sm))
                                                                    << " after the shrink, like the sky";
}

// Every stage's floor pieces are drawn as flat-topped slabs: the top faces straight up right to
// the rim (no normals bevelled into the side), the rim's normals lie flat, and the rim and the
// underside are shaded darker than the top so the slab's edge reads against the sky.
TEST_F(ArenaPicture, FloorsHaveFlatTopsAndCrispDarkerRims) {
  Boot(1);  // headless is enough: this is the drawn geometry, not pixels
  for (const char* scene : {"stage_01", "stage_03", "stage_05", "stage_06"}) {
    SCOPED_TRACE(scene);
    ASSERT_TRUE(engine::SceneManager::Current()->LoadScene(scene));
    Frame();
    int pieces = 0;
    for (engine::GameObject* go : engine::GameObject::FindGameObjectsWithTag("Stage")) {
      auto* filter = go->GetComponent<engine::MeshFilter>();
      if (!filter || !filter->mesh()) continue;
      const engine::Mesh& m = *filter->mesh();
      SCOPED_TRACE(go->name());
      ASSERT_EQ(m.normals.size(), m.positions.size());
      ASSERT_EQ(m.colors.size(), m.positions.size());
      ++pieces;
      int top = 0, rim = 0;
      for (size_t i = 0; i < m.positions.size(); ++i) {
        const Vector3& n = m.normals[i];
        if (m.positions[i].y > m.bounds().max().y - 1e-4f && n.y > 0.f) {
          // A vertex of the top: straight up, full brightness.
          ASSERT_GT(n.y, 0.9999f) << "bevelled top normal at vertex " << i;
          ASSERT_FLOAT_EQ(m.colors[i].r, 1.f);
          ++top;
        } else if (std::abs(n.y) < 1e-3f) {
          ++rim;
          ASSERT_LT(m.colors[i].r, 0.9f) << "rim vertex " << i << " as bright as the top";
        }
      }
      EXPECT_GT(top, 0);
      EXPECT_GT(rim, 0);
    }
    EXPECT_GT(pieces, 0);
  }
}
