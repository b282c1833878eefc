// What a person would see: scenes drawn offscreen and read back, checked by regions and colours
// with tolerances (no golden images).
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "RenderTestUtil.h"
#include "engine/assets/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TrailRenderer.h"

using namespace engine;
using namespace rendertest;

namespace {

constexpr int kW = 320, kH = 240;

std::shared_ptr<Material> Flat(Color c, BlendMode blend = BlendMode::Opaque) {
  auto m = Material::Default();
  m->lit = false;
  m->blend = blend;
  m->SetColor(c);
  return m;
}

class Picture : public ::testing::Test {
 protected:
  Picture() : win(kW, kH) {}
  void SetUp() override {
    if (!win.ok) GTEST_SKIP() << "EGL could not create any GL context here: " << win.whyNot;
  }
  Engine& E() { return win.engine(); }

  Camera* MakeCamera(Vector3 pos, Vector3 lookAt, Color bg = {0, 0, 0, 1}) {
    GameObject* go = E().CreateGameObject("Camera");
    go->tag("MainCamera");
    go->transform()->position(pos);
    go->transform()->LookAt(lookAt);
    auto* cam = go->AddComponent<Camera>();
    cam->m_ClearFlags = CameraClearFlags::SolidColor;
    cam->m_BackgroundColor = bg;
    cam->m_FieldOfView = 50.f;
    return cam;
  }
  MeshRenderer* MakeShape(const std::string& mesh, Vector3 pos, std::shared_ptr<Material> mat, int layer = 0,
                          PrimitiveParams params = {}) {
    GameObject* go = E().CreateGameObject(mesh);
    go->layer(layer);
    go->transform()->position(pos);
    go->AddComponent<MeshFilter>()->SetPrimitive(mesh, params);
    auto* r = go->AddComponent<MeshRenderer>();
    r->sharedMaterial(std::move(mat));
    return r;
  }
  /// Centre of the pixels near `want` (0..1 colour), and how many there are.
  std::pair<Vector2, int> Find(float r, float g, float b, int tol = 10) {
    Vector2 sum(0.f);
    int n = 0;
    for (int y = 0; y < kH; ++y) {
      for (int x = 0; x < kW; ++x) {
        if (Near(win.At(x, y), r, g, b, tol)) {
          sum += Vector2(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
          ++n;
        }
      }
    }
    return {n ? sum / static_cast<float>(n) : Vector2(-1.f), n};
  }

  /// The window's pixels, row by row.
  std::vector<Rgba> Capture() {
    std::vector<Rgba> out;
    out.reserve(static_cast<size_t>(kW) * kH);
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) out.push_back(win.At(x, y));
    return out;
  }
  /// How many of the window's pixels differ from `before` (a Capture) by more than 3 levels.
  int PixelsDifferingFrom(const std::vector<Rgba>& before) {
    int differ = 0;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        const Rgba& a = before[static_cast<size_t>(y * kW + x)];
        Rgba b = win.At(x, y);
        if (std::abs(a.r - b.r) > 3 || std::abs(a.g - b.g) > 3 || std::abs(a.b - b.b) > 3) ++differ;
      }
    return differ;
  }

  OffscreenWindow win;
};

TEST_F(Picture, BallIsDrawnWhereItsPositionProjectsAndMovesRightWithWorldX) {
  Camera* cam = MakeCamera({0, 10, -8}, {0, 0, 0});
  MeshRenderer* ball = MakeShape("sphere", {-1.5f, 0.5f, 1.f}, Flat({1, 0, 0}));
  win.Frame();
  auto [at, n] = Find(1, 0, 0);
  ASSERT_GT(n, 50) << "the ball is visible";
  Vector3 want = cam->WorldToScreenPoint(ball->transform()->position());
  EXPECT_NEAR(at.x, want.x, 1.5f);
  EXPECT_NEAR(at.y, want.y, 1.5f);

  ball->transform()->position({1.5f, 0.5f, 1.f});
  win.Frame();
  auto [moved, n2] = Find(1, 0, 0);
  ASSERT_GT(n2, 50);
  EXPECT_GT(moved.x, at.x + 30.f) << "world +x is screen right";
  EXPECT_NEAR(moved.y, at.y, 2.f);
  ball->transform()->position({1.5f, 0.5f, 3.f});
  win.Frame();
  EXPECT_GT(Find(1, 0, 0).first.y, moved.y + 10.f) << "world +z is screen up";
}

TEST_F(Picture, CullingMaskDrawsOnlyItsLayersAndDepthOrderStacksCameras) {
  Camera* cam = MakeCamera({0, 0, -10}, {0, 0, 0});
  cam->m_CullingMask = 1 << 13;
  MakeShape("box", {-2, 0, 0}, Flat({0, 1, 0}), 0);
  MakeShape("box", {2, 0, 0}, Flat({0, 0, 1}), 13);
  win.Frame();
  EXPECT_EQ(Find(0, 1, 0).second, 0) << "layer 0 is not in the mask";
  EXPECT_GT(Find(0, 0, 1).second, 100);

  // A second camera drawn later (higher depth) over the right half, clearing depth only.
  Camera* over = MakeCamera({0, 0, -10}, {0, 0, 0});
  over->m_Depth = 1;
  over->m_ClearFlags = CameraClearFlags::Depth;
  over->m_CullingMask = 1 << 0;
  over->m_Rect = {0.5f, 0.f, 0.5f, 1.f};
  cam->m_Depth = 0;
  win.Frame();
  auto [green, ng] = Find(0, 1, 0);
  EXPECT_GT(ng, 20) << "the second camera adds layer 0 in its half";
  EXPECT_GT(green.x, kW / 2) << "only inside its rect";
  EXPECT_GT(Find(0, 0, 1).second, 100) << "and keeps what the first drew";
}

TEST_F(Picture, RenderTextureHoldsItsModelAndNothingOfTheArena) {
  // The arena on layer 0, seen by the screen camera.
  Camera* screen = MakeCamera({0, 10, -8}, {0, 0, 0}, {0, 0, 0, 1});
  screen->m_CullingMask = ~(1 << 13);
  PrimitiveParams floor;
  floor.radius = 4.f;
  MakeShape("disc", {0, 0, 0}, Flat({0, 1, 0}), 0, floor)->m_IsStatic = true;
  // A model far away on layer 13 with its own camera drawing into a texture.
  MakeShape("sphere", {0, 1000, 0}, Flat({1, 0, 1}), 13);
  GameObject* camGo = E().CreateGameObject("RenderTextureCam");
  camGo->transform()->position({0, 1000, -3});
  auto* rtCam = camGo->AddComponent<Camera>();
  rtCam->m_ClearFlags = CameraClearFlags::SolidColor;
  rtCam->m_BackgroundColor = {0, 0, 0, 0};
  rtCam->m_CullingMask = 1 << 13;
  rtCam->m_FieldOfView = 30.f;
  auto rt = std::make_shared<RenderTexture>(64, 64);
  rtCam->targetTexture(rt);
  win.Frame();

  std::vector<uint8_t> px = rt->ReadPixels();
  ASSERT_EQ(px.size(), 64u * 64u * 4u);
  int model = 0, arena = 0;
  for (size_t i = 0; i < px.size(); i += 4) {
    Rgba c{px[i], px[i + 1], px[i + 2], px[i + 3]};
    model += Near(c, 1, 0, 1);
    arena += Near(c, 0, 1, 0);
  }
  EXPECT_GT(model, 300) << "the model fills the middle of its texture";
  EXPECT_EQ(arena, 0);
  Rgba corner{px[0], px[1], px[2], px[3]};
  EXPECT_EQ(corner.a, 0) << "cleared to transparent around the model";
  EXPECT_GT(Find(0, 1, 0).second, 1000) << "the screen still shows the arena";
  EXPECT_EQ(Find(1, 0, 1).second, 0) << "and not the model";
}

TEST_F(Picture, ShrinkingStaticFloorShowsInThePicture) {
  MakeCamera({0, 12, 0.001f}, {0, 0, 0}, {0, 0, 0, 1});
  PrimitiveParams p;
  p.radius = 4.f;
  MeshRenderer* floor = MakeShape("disc", {0, 0, 0}, Flat({1, 1, 0}), 0, p);
  floor->m_IsStatic = true;
  win.Frame();
  int before = Find(1, 1, 0).second;
  floor->transform()->localScale({0.5f, 1.f, 0.5f});
  win.Frame();
  int after = Find(1, 1, 0).second;
  ASSERT_GT(before, 1000);
  EXPECT_NEAR(static_cast<float>(after) / static_cast<float>(before), 0.25f, 0.03f) << "a quarter of the area";
}

TEST_F(Picture, TransparentObjectsBlendBackToFront) {
  MakeCamera({0, 0, -10}, {0, 0, 0}, {0, 0, 0, 1});
  PrimitiveParams big;
  big.size = {3, 3, 1};
  MakeShape("quad", {0, 0, 2}, Flat({1, 0, 0}), 0, big);
  // Two half-transparent layers in front, created nearest first: drawing must still sort them.
  MakeShape("quad", {0, 0, 0}, Flat({0, 0, 1, 0.5f}, BlendMode::Transparent), 0, big);
  MakeShape("quad", {0, 0, 1}, Flat({0, 1, 0, 0.5f}, BlendMode::Transparent), 0, big);
  win.Frame();
  Rgba c = win.At(kW / 2, kH / 2);
  // red, then green at half, then blue at half: (0.25, 0.25, 0.5)
  EXPECT_TRUE(Near(c, 0.25f, 0.25f, 0.5f, 8)) << Str(c);
}

TEST_F(Picture, SkyGradientLitShadingBlobShadowAndAdditiveParticles) {
  RenderSettings::skyTop({0, 0, 1});
  RenderSettings::skyHorizon({1, 1, 1});
  Camera* cam = MakeCamera({0, 6, -6}, {0, 0, 0});
  cam->m_ClearFlags = CameraClearFlags::Skybox;
  win.Frame();
  Rgba top = win.At(kW / 2, kH - 2), bottom = win.At(kW / 2, 1);
  EXPECT_GT(bottom.r, top.r + 150) << "white horizon below, blue above: " << Str(top) << Str(bottom);

  GameObject* sun = E().CreateGameObject("Sun");
  sun->transform()->eulerAngles({50, 0, 0});
  sun->AddComponent<Light>();
  auto lit = Material::Default();
  lit->SetColor({0.8f, 0.8f, 0.8f});
  PrimitiveParams p;
  p.size = {8, 1, 8};
  MeshRenderer* ground = MakeShape("plane", {0, 0, 0}, lit, 0, p);
  ground->m_IsStatic = true;
  MeshRenderer* ball = MakeShape("sphere", {0, 0.6f, 0}, Flat({1, 0, 0}));
  ball->m_CastShadows = true;
  win.Frame();
  Vector3 under = cam->WorldToScreenPoint({0.4f, 0.f, 0.f});
  Vector3 away = cam->WorldToScreenPoint({2.5f, 0.f, -1.5f});
  Rgba shade = win.At(static_cast<int>(under.x), static_cast<int>(under.y));
  Rgba open = win.At(static_cast<int>(away.x), static_cast<int>(away.y));
  EXPECT_LT(shade.r + 30, open.r) << "the ground is darker under the ball: " << Str(shade) << " vs " << Str(open);

  RenderSettings::clearColor({0, 0, 0});
  cam->m_ClearFlags = CameraClearFlags::SolidColor;
  ball->gameObject()->SetActive(false);
  ground->gameObject()->SetActive(false);
  auto* fx = E().CreateGameObject("Burst")->AddComponent<ParticleSystem>();
  fx->transform()->position({0, 2, 0});
  fx->m_EmissionRate = 0;
  fx->m_StartSpeed = {0.f, 0.f};
  fx->m_StartSize = {1.5f, 1.5f};
  fx->m_StartColor = {0, 0, 0.4f, 1};
  fx->material(Flat({1, 1, 1}, BlendMode::Additive));
  fx->Emit(2);  // two on the same spot add up
  win.Frame();
  Vector3 s = cam->WorldToScreenPoint({0, 2, 0});
  Rgba glow = win.At(static_cast<int>(s.x), static_cast<int>(s.y));
  EXPECT_TRUE(Near(glow, 0, 0, 0.8f, 8)) << "two additive particles add up: " << Str(glow);
  RenderSettings::Reset();
}

// A moving model of several parts (a body with a head, ears, a stripe and a glass visor) draws
// its opaque parts as one merged mesh: the picture is the one the same parts give drawn one by
// one, the model moves without a rebuild, and a part that moves or changes colour under it shows.
TEST_F(Picture, ModelPartsDrawAsOneMeshAndLookAsDrawnApart) {
  MakeCamera({0, 4, -5}, {0, 0.5f, 0}, {0.1f, 0.1f, 0.1f, 1});
  GameObject* sunGo = E().CreateGameObject("Sun");
  sunGo->transform()->eulerAngles({50, -30, 0});
  sunGo->AddComponent<Light>();
  auto lit = [](Color c) {
    auto m = Material::Default();
    m->SetColor(c);
    return m;
  };
  struct Part {
    const char* mesh;
    Vector3 pos, euler;
    PrimitiveParams p;
    Color color;
    bool glass;
  };
  PrimitiveParams body, head, ear, stripe, visor;
  body.radius = 0.8f;
  head.radius = 0.45f;
  ear.radius = 0.15f;
  ear.height = 0.3f;
  stripe.radius = 0.8f;
  stripe.tube = 0.06f;
  visor.radius = 0.5f;
  const std::vector<Part> parts = {{"sphere", {0, 0.6f, 0}, {0, 0, 0}, body, {0.9f, 0.5f, 0.1f}, false},
                                   {"sphere", {0, 0.9f, -0.3f}, {0, 0, 0}, head, {0.2f, 0.6f, 0.9f}, false},
                                   {"cone", {-0.3f, 1.3f, -0.3f}, {0, 0, 20}, ear, {0.9f, 0.2f, 0.6f}, false},
                                   {"torus", {0, 0, 0}, {10, 0, 0}, stripe, {0.3f, 0.9f, 0.2f}, false},
                                   {"sphere", {0, 0.9f, -0.45f}, {0, 0, 0}, visor, {0.6f, 0.8f, 1.f, 0.4f}, true}};
  auto make = [&](const Part& part, Transform* parent) {
    GameObject* go = E().CreateGameObject(part.mesh);
    if (parent) go->transform()->SetParent(parent, false);
    go->transform()->localPosition(part.pos);
    go->transform()->localEulerAngles(part.euler);
    go->AddComponent<MeshFilter>()->SetPrimitive(part.mesh, part.p);
    auto* r = go->AddComponent<MeshRenderer>();
    r->sharedMaterial(part.glass ? Flat(part.color, BlendMode::Transparent) : lit(part.color));
    return go;
  };
  // As a model: the body at the top, the other parts under it.
  GameObject* top = make(parts[0], nullptr);
  std::vector<GameObject*> under;
  for (size_t i = 1; i < parts.size(); ++i) under.push_back(make(parts[i], top->transform()));
  win.Frame();
  const std::vector<Rgba> merged = Capture();
  EXPECT_EQ(win.renderer().stats().drawCalls, 2) << "one merged mesh and the glass";
  EXPECT_EQ(win.renderer().stats().objects, 5);

  // The same parts as separate objects where the model had them.
  std::vector<GameObject*> apart;
  for (size_t i = 0; i < parts.size(); ++i) {
    Part p = parts[i];
    Transform* t = i == 0 ? top->transform() : under[i - 1]->transform();
    p.pos = t->position();
    p.euler = t->eulerAngles();
    apart.push_back(make(p, nullptr));
  }
  top->SetActive(false);
  win.Frame();
  EXPECT_EQ(win.renderer().stats().drawCalls, 5);
  EXPECT_LE(PixelsDifferingFrom(merged), 10) << "pixels that differ between the merged and the separate parts";
  EXPECT_GT(Find(0.3f, 0.9f, 0.2f, 60).second, 20) << "the stripe shows";

  for (GameObject* go : apart) go->SetActive(false);
  top->SetActive(true);
  top->transform()->position({1.f, 0, 0});
  win.Frame();
  auto [at, n] = Find(0.2f, 0.6f, 0.9f, 60);
  ASSERT_GT(n, 50) << "the head is drawn";
  EXPECT_EQ(win.renderer().stats().drawCalls, 2);
  // The head moves up under the body and turns red: the merged mesh follows.
  under[0]->transform()->localPosition({0, 1.4f, -0.3f});
  under[0]->GetComponent<MeshRenderer>()->SetColor({1.f, 0.f, 0.f});
  win.Frame();
  EXPECT_LT(Find(0.2f, 0.6f, 0.9f, 60).second, n / 4) << "the old head colour is gone";
  auto [redAt, red] = Find(1.f, 0.f, 0.f, 120);
  EXPECT_GT(red, 50);
  EXPECT_GT(redAt.y, at.y + 5.f) << "the head moved up";
}

TEST_F(Picture, StaticMembersOutOfViewAreLeftOutOfTheBatchDraws) {
  // Two rows of static boxes far apart, in one batch: 50 near, 100 far, 50 near, and then an
  // interleaved row where every other box is far (too few triangles apart to be worth a call).
  Camera* cam = MakeCamera({0, 30, -30}, {0, 0, 0});
  const Color nearColor{0.2f, 0.8f, 0.2f}, farColor{0.9f, 0.1f, 0.1f};
  int boxTriangles = 0;
  auto box = [&](Vector3 pos, Color c) {
    MeshRenderer* r = MakeShape("box", pos, Flat(c));
    r->m_IsStatic = true;
    boxTriangles = static_cast<int>(r->gameObject()->GetComponent<MeshFilter>()->mesh()->triangleCount());
    return r->gameObject();
  };
  auto nearBox = [&](int i) { return box({static_cast<float>(i % 10) * 2.f - 10.f, 0, static_cast<float>(i / 10) * 2.f - 5.f}, nearColor); };
  auto farBox = [&](int i) { return box({500.f + static_cast<float>(i % 10) * 2.f, 0, static_cast<float>(i / 10) * 2.f}, farColor); };
  for (int i = 0; i < 50; ++i) nearBox(i);
  for (int i = 0; i < 100; ++i) farBox(i);
  for (int i = 50; i < 100; ++i) nearBox(i);
  ASSERT_GT(boxTriangles, 0);

  win.Frame();
  const RenderStats& st = win.renderer().stats();
  EXPECT_EQ(st.triangles, 100 * boxTriangles) << "only the near boxes' triangles";
  EXPECT_EQ(st.objects, 100);
  EXPECT_EQ(st.drawCalls, 2) << "the two runs of near boxes";
  EXPECT_GT(Find(nearColor.r, nearColor.g, nearColor.b, 8).second, 500);

  // Looking at the far boxes instead: they are drawn and the near ones left out.
  cam->transform()->position({509, 30, -30});
  cam->transform()->LookAt({509, 0, 9});
  win.Frame();
  EXPECT_EQ(st.triangles, 100 * boxTriangles);
  EXPECT_EQ(st.drawCalls, 1);
  EXPECT_GT(Find(farColor.r, farColor.g, farColor.b, 8).second, 500);
  EXPECT_EQ(Find(nearColor.r, nearColor.g, nearColor.b, 8).second, 0);

  // Near and far boxes taking turns: one call over the whole run, every near box drawn.
  for (int i = 0; i < 20; ++i) {
    if (i % 2) farBox(100 + i);
    else box({static_cast<float>(i) - 10.f, 0, -8.f}, nearColor);
  }
  cam->transform()->position({0, 30, -30});
  cam->transform()->LookAt({0, 0, 0});
  win.Frame();
  EXPECT_EQ(st.objects, 110);
  EXPECT_EQ(st.triangles, (110 + 9) * boxTriangles) << "the far boxes between near ones drawn along";
  EXPECT_EQ(st.drawCalls, 2) << "the near runs, the interleaved boxes bridged into the second";
}

TEST_F(Picture, ObjectsScaledToNothingAreLeftOutOfEveryPass) {
  MakeCamera({0, 6, -8}, {0, 0, 0});
  // What stays in view: a static ground, a ball casting its shadow on it, a flat quad (flat in
  // one direction only: it covers pixels).
  PrimitiveParams groundSize, quadSize;
  groundSize.size = {8, 0.2f, 8};
  quadSize.size = {1, 1, 1};
  MakeShape("box", {0, -0.1f, 0}, Flat({0.3f, 0.3f, 0.3f}), 0, groundSize)->m_IsStatic = true;
  MakeShape("sphere", {-1.5f, 0.5f, 0}, Flat({0, 0, 1}))->m_CastShadows = true;
  MeshRenderer* quad = MakeShape("quad", {1.5f, 1.f, -1.f}, Flat({0, 1, 0}), 0, quadSize);
  quad->transform()->LookAt({3.f, -4.f, 6.f});  // its front (-z) to the camera
  win.Frame();
  const RenderStats& st = win.renderer().stats();
  const RenderStats shown = st;
  const int green = Find(0, 1, 0).second;
  ASSERT_GT(green, 100) << "the quad is drawn";
  ASSERT_GT(Find(0, 0, 1).second, 100);

  // Scaled to nothing, in view, of every kind the renderer draws in its own way.
  GameObject* model = E().CreateGameObject("Model");
  model->transform()->localScale(Vector3(0.f));
  const Color hidden{1, 0, 0};
  MeshRenderer* body = MakeShape("sphere", {0, 0.5f, 0}, Flat(hidden));
  body->transform()->SetParent(model->transform(), false);
  for (float x : {-0.3f, 0.3f}) {
    MeshRenderer* part = MakeShape("sphere", {x, 0.4f, 0.3f}, Flat(hidden));
    part->transform()->SetParent(body->transform(), false);
  }
  struct Case {
    const char* mesh;
    bool isStatic, transparent, shadow;
  };
  for (const Case& c : {Case{"sphere", false, false, true}, Case{"box", true, false, false}, Case{"sphere", false, true, false}}) {
    MeshRenderer* r = MakeShape(c.mesh, {0.5f, 0.5f, 1.f}, Flat(hidden, c.transparent ? BlendMode::Transparent : BlendMode::Opaque));
    r->transform()->localScale(Vector3(0.f));
    r->m_IsStatic = c.isStatic;
    r->m_CastShadows = c.shadow;
  }
  MeshRenderer* line = MakeShape("quad", {1.5f, 2.f, 0.f}, Flat(hidden), 0, quadSize);
  line->transform()->localScale({1.f, 0.f, 0.f});  // two axes scaled to nothing: a line
  win.Frame();
  EXPECT_EQ(st.drawCalls, shown.drawCalls);
  EXPECT_EQ(st.triangles, shown.triangles);
  EXPECT_EQ(st.objects, shown.objects);
  EXPECT_EQ(st.uniformUploads, shown.uniformUploads);
  EXPECT_EQ(Find(0, 1, 0).second, green);
  EXPECT_EQ(Find(1, 0, 0).second, 0);

  // Given its size back, the model is drawn (as one merged mesh).
  model->transform()->localScale(Vector3(1.f));
  win.Frame();
  EXPECT_EQ(st.drawCalls, shown.drawCalls + 1);
  EXPECT_EQ(st.objects, shown.objects + 3);
  EXPECT_GT(Find(1, 0, 0).second, 100);
}

TEST_F(Picture, TrianglesInsideASolidSphereAreLeftOutAndNothingShowsOtherwise) {
  MakeCamera({0, 4, -7}, {0, 1, 0}, {0.1f, 0.1f, 0.1f, 1});
  E().CreateGameObject("Sun")->AddComponent<Light>()->transform()->eulerAngles({50, -30, 0});
  auto lit = [](Color c) {
    auto m = Material::Default();
    m->SetColor(c);
    return m;
  };
  PrimitiveParams big, small;
  big.radius = 1.f;
  small.radius = 0.3f;
  const Color inner{1, 0, 0}, body{0.9f, 0.6f, 0.2f}, head{0.2f, 0.5f, 0.9f};
  std::vector<GameObject*> model;
  auto part = [&](Vector3 pos, const PrimitiveParams& p, Color c, Transform* parent) {
    MeshRenderer* r = MakeShape("sphere", pos, lit(c), 0, p);
    if (parent) r->transform()->SetParent(parent, false);
    r->transform()->localPosition(pos);
    model.push_back(r->gameObject());
    return r->transform();
  };
  // A model: a body with a ball wholly inside it and a head sunk half into it.
  Transform* top = part({-1.2f, 1, 0}, big, body, nullptr);
  part({0.2f, -0.1f, 0}, small, inner, top);
  part({0, 0.9f, 0}, small, head, top);
  // Static: two puffs into each other, a ball inside the first.
  std::vector<MeshRenderer*> puffs;
  for (Vector3 at : {Vector3(1.2f, 1, 0), Vector3(1.9f, 1.2f, 0)}) puffs.push_back(MakeShape("sphere", at, lit(body), 0, big));
  MeshRenderer* sunk = MakeShape("sphere", {1.1f, 1, 0.1f}, lit(inner), 0, small);
  for (MeshRenderer* r : puffs) r->m_IsStatic = true;
  sunk->m_IsStatic = true;
  const auto tris = [](MeshRenderer* r) { return static_cast<int64_t>(r->mesh()->triangleCount()); };

  win.Frame();
  const RenderStats& st = win.renderer().stats();
  const int64_t merged = st.triangles;
  const std::vector<Rgba> picture = Capture();
  EXPECT_EQ(Find(1, 0, 0, 60).second, 0);
  EXPECT_GT(Find(0.2f, 0.5f, 0.9f, 80).second, 30) << "the head shows";

  // The sunk ball adds nothing to the static batch; without it the batch is the same.
  sunk->gameObject()->SetActive(false);
  win.Frame();
  EXPECT_EQ(st.triangles, merged);
  sunk->gameObject()->SetActive(true);

  // The same model parts as separate objects hide nothing: more triangles, the same picture.
  std::vector<GameObject*> apart;
  for (GameObject* go : model) {
    Transform* t = go->transform();
    MeshRenderer* r = MakeShape("sphere", t->position(), go->GetComponent<MeshRenderer>()->sharedMaterial(), 0,
                                go->GetComponent<MeshFilter>()->params());
    apart.push_back(r->gameObject());
  }
  top->gameObject()->SetActive(false);
  win.Frame();
  EXPECT_GT(st.triangles, merged) << "the ball inside the body and the sunk half of the head";
  EXPECT_LE(PixelsDifferingFrom(picture), 10) << "pixels that differ between the model with its hidden triangles left out and drawn apart";

  // The static puffs alone: what of each lies inside the other is left out.
  for (GameObject* go : apart) go->SetActive(false);
  win.Frame();
  EXPECT_LT(st.triangles, 2 * tris(puffs[0]) - tris(puffs[0]) / 10);
  EXPECT_GT(st.triangles, tris(puffs[0]));
}

TEST_F(Picture, ARoundPartTurningKeepsItsLevelOfDetail) {
  // About 8 pixels of radius: fewer segments than asked for, and a box around the turned
  // sphere would be about half as big again.
  MakeCamera({0, 0, -16}, {0, 0, 0});
  MeshRenderer* lone = MakeShape("sphere", {-2, 0, 0}, Flat({1, 0, 0}));
  MeshRenderer* top = MakeShape("sphere", {2, 0, 0}, Flat({0, 1, 0}));
  MeshRenderer* part = MakeShape("sphere", {0, 0, 0}, Flat({0, 0, 1}));
  part->transform()->SetParent(top->transform(), false);
  part->transform()->localPosition({0, 0.5f, -0.3f});
  win.Frame();
  const RenderStats& st = win.renderer().stats();
  const int64_t still = st.triangles;
  ASSERT_LT(still, 3 * static_cast<int64_t>(lone->mesh()->triangleCount()));
  for (Vector3 euler : {Vector3(45, 35, 0), Vector3(30, 60, 20), Vector3(0, 45, 45)}) {
    lone->transform()->eulerAngles(euler);
    top->transform()->eulerAngles(euler);
    win.Frame();
    EXPECT_EQ(st.triangles, still) << euler.x << " " << euler.y << " " << euler.z;
  }
}

TEST_F(Picture, StaticGeometryIsBatchedIntoFewDrawCalls) {
  MakeCamera({0, 30, -30}, {0, 0, 0});
  for (int i = 0; i < 200; ++i) {
    auto* r = MakeShape("box", {static_cast<float>(i % 20) - 10.f, 0, static_cast<float>(i / 20) - 5.f},
                        Flat({0.5f, 0.5f, 0.5f}));
    r->m_IsStatic = true;
    r->SetColor({static_cast<float>(i % 7) / 7.f, 0.5f, 0.5f});  // per-renderer colours survive merging
  }
  win.Frame();
  EXPECT_LE(win.renderer().stats().drawCalls, 3);
  EXPECT_EQ(win.renderer().stats().objects, 200);
  EXPECT_GT(Find(0.f, 0.5f, 0.5f, 4).second, 50) << "the colour of the boxes with i % 7 == 0";

  // A trail renders as a ribbon in one draw.
  GameObject* mover = E().CreateGameObject("Mover");
  auto* trail = mover->AddComponent<TrailRenderer>();
  trail->m_StartWidth = 1.f;
  for (int i = 0; i < 10; ++i) {
    mover->transform()->position({static_cast<float>(i) * 0.5f, 2, 0});
    win.Frame();
  }
  EXPECT_GE(trail->positionCount(), 5);
  EXPECT_LE(win.renderer().stats().drawCalls, 4);
}

}  // namespace

namespace {

// A sprite's picture keeps its top at the top; a missing sprite is logged and drawn plain.
TEST_F(Picture, SpritesShowTheirImageUpright) {
  namespace fs = std::filesystem;
  fs::path root = fs::temp_directory_path() / ("sumoroll_sprites_" + std::to_string(::getpid()));
  fs::create_directories(root / "Sprites");
  SDL_Surface* img = SDL_CreateRGBSurfaceWithFormat(0, 2, 2, 32, SDL_PIXELFORMAT_RGBA32);
  auto* px = static_cast<uint8_t*>(img->pixels);
  const uint8_t rows[2][4] = {{255, 0, 0, 255}, {0, 0, 255, 255}};  // top row red, bottom row blue
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 2; ++x) std::copy_n(rows[y], 4, px + y * img->pitch + x * 4);
  }
  ASSERT_EQ(IMG_SavePNG(img, (root / "Sprites" / "flag.png").string().c_str()), 0);
  SDL_FreeSurface(img);
  E().AddSystem<Resources>(root.string());

  MakeCamera({0, 0, -5}, {0, 0, 0}, {0, 0, 0, 1});
  auto* sr = E().CreateGameObject("Flag")->AddComponent<SpriteRenderer>();
  sr->sprite("flag");
  sr->m_Size = {3, 3};
  win.Frame();
  auto [red, nr] = Find(1, 0, 0, 40);
  auto [blue, nb] = Find(0, 0, 1, 40);
  ASSERT_GT(nr, 100);
  ASSERT_GT(nb, 100);
  EXPECT_GT(red.y, blue.y + 20.f) << "the image's top row is drawn on top";

  LogCapture log;
  sr->sprite("nothing_here");
  win.Frame();
  EXPECT_GE(log.Count(LogLevel::Error, "nothing_here"), 1);
  EXPECT_GT(Find(1, 1, 1).second, 100) << "drawn plain white instead";
  fs::remove_all(root);
}

// The same shader source built as GLSL ES 3.00 draws the same picture.
TEST(PictureGles, EsContextDrawsTheSameScene) {
  OffscreenWindow win(64, 64, true);
  SKIP_WITHOUT_GL(win);
  if (!win.renderer().usingGles()) GTEST_SKIP() << "this driver gives no OpenGL ES context";
  GameObject* camGo = win.engine().CreateGameObject("Cam");
  camGo->transform()->position({0, 0, -5});
  auto* cam = camGo->AddComponent<Camera>();
  cam->m_ClearFlags = CameraClearFlags::SolidColor;
  cam->m_BackgroundColor = {0, 0, 0, 1};
  GameObject* box = win.engine().CreateGameObject("Box");
  box->AddComponent<MeshFilter>()->SetPrimitive("box");
  box->AddComponent<MeshRenderer>()->sharedMaterial(Flat({0, 1, 0}));
  win.Frame();
  EXPECT_TRUE(Near(win.At(32, 32), 0, 1, 0)) << Str(win.At(32, 32));
  EXPECT_TRUE(Near(win.At(1, 1), 0, 0, 0)) << Str(win.At(1, 1));
}

}  // namespace

namespace {

// A quad whose material shows a render texture puts that camera's picture on screen.
TEST_F(Picture, QuadShowsARenderTexture) {
  Camera* screen = MakeCamera({0, 0, -5}, {0, 0, 0}, {0, 0, 0, 1});
  screen->m_CullingMask = 1 << 0;
  MakeShape("sphere", {0, 1000, 0}, Flat({1, 0, 1}), 13);
  GameObject* camGo = E().CreateGameObject("RenderTextureCam");
  camGo->transform()->position({0, 1000, -3});
  auto* rtCam = camGo->AddComponent<Camera>();
  rtCam->m_ClearFlags = CameraClearFlags::SolidColor;
  rtCam->m_BackgroundColor = {0, 1, 0, 1};
  rtCam->m_CullingMask = 1 << 13;
  rtCam->m_FieldOfView = 30.f;
  auto rt = std::make_shared<RenderTexture>(128, 128);
  rtCam->targetTexture(rt);
  auto shows = Flat({1, 1, 1});
  shows->renderTexture = rt;
  PrimitiveParams p;
  p.size = {4, 4, 1};
  MakeShape("quad", {0, 0, 0}, shows, 0, p);
  win.Frame();
  EXPECT_TRUE(Near(win.At(kW / 2, kH / 2), 1, 0, 1, 12)) << "the model in the middle: " << Str(win.At(kW / 2, kH / 2));
  Vector3 edge = screen->WorldToScreenPoint({1.8f, 1.8f, 0});
  Rgba e = win.At(static_cast<int>(edge.x), static_cast<int>(edge.y));
  EXPECT_TRUE(Near(e, 0, 1, 0, 12)) << "its background near the quad's corner: " << Str(e);
}

}  // namespace

namespace {

// A mesh made in code with indices past its vertices is logged and skipped, not read out of
// bounds; the rest of the picture is still drawn.
TEST_F(Picture, BrokenCodeMeshIsSkippedWithALogLine) {
  MakeCamera({0, 0, -5}, {0, 0, 0}, {0, 0, 0, 1});
  auto broken = std::make_shared<Mesh>();
  broken->positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  broken->indices = {0, 1, 2, 0, 2, 99};
  GameObject* go = E().CreateGameObject("Broken");
  go->AddComponent<MeshFilter>()->SetMesh(broken);
  go->AddComponent<MeshRenderer>()->sharedMaterial(Flat({1, 0, 0}));
  MakeShape("box", {1.5f, 0, 0}, Flat({0, 0, 1}));
  LogCapture log;
  win.Frame();
  win.Frame();
  EXPECT_EQ(log.Count(LogLevel::Error, "indices past its vertices"), 1);
  EXPECT_EQ(Find(1, 0, 0).second, 0);
  EXPECT_GT(Find(0, 0, 1).second, 100);
}

}  // namespace

namespace {

// The overlay (what the UI draws with): quads in screen pixels over the cameras' picture, with
// pictures made in code, for one frame only.
TEST_F(Picture, OverlayQuadsDrawOverTheSceneForOneFrame) {
  MakeCamera({0, 0, -5}, {0, 0, 0}, {0, 0, 0, 1});
  PrimitiveParams p;
  p.size = {20, 20, 1};
  MakeShape("quad", {0, 0, 0}, Flat({0, 1, 0}), 0, p);  // fills the screen
  auto tex = std::make_shared<Texture2D>(2, 1);
  tex->SetPixels({255, 0, 0, 255, 0, 0, 255, 255});  // left red, right blue
  OverlayQuad q;
  q.min = {40, 40};
  q.max = {120, 80};
  q.texture = tex;
  win.renderer().DrawOverlay(q);
  OverlayQuad plain;
  plain.min = {200, 100};
  plain.max = {240, 140};
  plain.color = {1, 1, 1, 0.5f};
  win.renderer().DrawOverlay(plain);
  win.Frame();
  EXPECT_TRUE(Near(win.At(50, 60), 1, 0, 0, 8)) << Str(win.At(50, 60));
  EXPECT_TRUE(Near(win.At(110, 60), 0, 0, 1, 8)) << Str(win.At(110, 60));
  EXPECT_TRUE(Near(win.At(220, 120), 0.5f, 1, 0.5f, 8)) << "half-transparent white over green: " << Str(win.At(220, 120));
  EXPECT_TRUE(Near(win.At(20, 20), 0, 1, 0)) << "outside the quads the scene shows";
  win.Frame();
  EXPECT_TRUE(Near(win.At(50, 60), 0, 1, 0)) << "quads last one frame";

  LogCapture log;
  tex->SetPixels({1, 2, 3});
  EXPECT_EQ(log.Count(LogLevel::Error, "SetPixels"), 1);
}

}  // namespace
