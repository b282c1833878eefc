// Render components as data, without any GL: templates, materials, bounds, cameras' maths,
// particles, trails and animator clips.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/assets/Templates.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/render/Animator.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/SkyLook.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderComponents.h"
#include "engine/render/TrailRenderer.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Gives each test an engine with Resources and Templates over its own temporary folder. A test
// writes material files with Write, turns JSON into objects with Build and moves time on with
// Frames.
class RenderData : public ::testing::Test {
 protected:
  void SetUp() override {
    // Statics are reset first so that nothing from an earlier test remains, then the component
    // types are registered, which Build needs to find them by name.
    ResetRegistry::RunAll();
    RegisterRenderComponents();
    root = fs::temp_directory_path() / ("sumoroll_render_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    fs::create_directories(root / "Materials");
    fs::create_directories(root / "Templates");
    engine = std::make_unique<Engine>();
    resources = &engine->AddSystem<Resources>(root.string());
    templates = &engine->AddSystem<Templates>(*resources);
    // The camera tests take their numbers from this size, such as the screen centre 640, 360.
    engine->AddSystem<Input>().SetScreenSize(1280, 720);
  }
  void TearDown() override {
    engine.reset();
    fs::remove_all(root);
  }
  // The target folder must exist: SetUp makes just Materials and Templates, and a stream that
  // fails to open writes nothing without a word.
  void Write(const std::string& rel, const std::string& text) { std::ofstream(root / rel) << text; }
  // Returns null when a component's data is refused, so callers check before using the object.
  GameObject* Build(const std::string& json) { return templates->Build(Json::parse(json), nullptr, "test"); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine->Frame(1.f / 60.f);
  }

  fs::path root;
  std::unique_ptr<Engine> engine;
  Resources* resources = nullptr;
  Templates* templates = nullptr;
};

TEST_F(RenderData, BallTemplateGetsItsMeshMaterialOverrideAndWorldBounds) {
  Write("Materials/ball.json", R"({"color": "#FF0000", "lit": true})");
  GameObject* ball = Build(R"({"name": "Ball", "position": [3, 1, 0], "scale": [2, 2, 2], "components": [
      {"type": "MeshFilter", "mesh": "sphere", "radius": 0.5},
      {"type": "MeshRenderer", "material": "Materials/ball", "color": [0, 0, 1, 1], "castShadows": true}]})");
  ASSERT_NE(ball, nullptr);
  auto* r = ball->GetComponent<MeshRenderer>();
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->GetColor("_Color"), Color(0, 0, 1, 1));
  EXPECT_EQ(r->sharedMaterial()->color(), Color(1, 0, 0, 1)) << "an override never edits the shared material";
  EXPECT_TRUE(r->m_CastShadows);
  // Radius 0.5 times scale 2 gives extents of 1 about the object's position (3, 1, 0).
  Bounds b = r->bounds();
  EXPECT_NEAR(b.center.x, 3.f, 1e-4f);
  EXPECT_NEAR(b.center.y, 1.f, 1e-4f);
  EXPECT_NEAR(b.extents.x, 1.f, 1e-3f);
  EXPECT_NEAR(b.extents.y, 1.f, 1e-3f);

  // Records and restores overrides, as the character shop does when it darkens and lights models.
  auto saved = r->overrides();
  r->SetColor("_Color", {0.2f, 0.2f, 0.2f, 0.2f});
  r->SetOverrides(saved);
  EXPECT_EQ(r->GetColor(), Color(0, 0, 1, 1));
  r->ClearOverrides();
  EXPECT_EQ(r->GetColor(), Color(1, 0, 0, 1));
}

TEST_F(RenderData, BadRenderDataIsLoggedAndNeverCrashes) {
  {
    LogCapture log;
    // An unknown mesh name makes the whole object fail, unlike a missing material, which still
    // yields an object.
    EXPECT_EQ(Build(R"({"name": "X", "components": [{"type": "MeshFilter", "mesh": "teapot"}]})"), nullptr);
    EXPECT_TRUE(log.Contains("mesh")) << "the template error names the field";
  }
  {
    LogCapture log;
    GameObject* go = Build(R"({"name": "Y", "components": [{"type": "MeshFilter", "mesh": "box"},
        {"type": "MeshRenderer", "material": "Materials/none"}]})");
    ASSERT_NE(go, nullptr);
    auto mat = go->GetComponent<MeshRenderer>()->sharedMaterial();
    ASSERT_NE(mat, nullptr) << "a missing material falls back to the default look";
    EXPECT_EQ(mat->color(), Color::White());
    EXPECT_GE(log.Count(LogLevel::Error, "Materials/none"), 1);
    log.Clear();
    GameObject* again = Build(R"({"name": "Z", "components": [{"type": "MeshFilter", "mesh": "box"},
        {"type": "MeshRenderer", "material": "Materials/none"}]})");
    ASSERT_NE(again, nullptr);
    again->GetComponent<MeshRenderer>()->sharedMaterial();
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << "a missing material is reported once, not per renderer";
  }
  {
    LogCapture log;
    // Three errors come from the unknown colour, the unknown blend mode and the unknown key
    // "shiny". The bad colour and blend keep their defaults while lit is still read.
    auto m = Material::FromJson(Json::parse(R"({"color": "pink", "blend": "glow", "shiny": 1, "lit": false})"), "m.json");
    EXPECT_FALSE(m->lit) << "good fields still apply";
    EXPECT_EQ(m->blend, BlendMode::Opaque);
    EXPECT_EQ(m->color(), Color::White());
    EXPECT_EQ(log.Count(LogLevel::Error, "m.json"), 3);
  }
  {
    LogCapture log;
    // "mirror" falls back to no repeat. The total of one error also proves that repeat and clamp
    // load without any.
    EXPECT_TRUE(Material::FromJson(Json::parse(R"({"texture": "Floors/x", "wrap": "repeat"})"), "r.json")->repeat);
    EXPECT_FALSE(Material::FromJson(Json::parse(R"({"texture": "Floors/x", "wrap": "clamp"})"), "c.json")->repeat);
    EXPECT_FALSE(Material::FromJson(Json::parse(R"({"texture": "Floors/x", "wrap": "mirror"})"), "w.json")->repeat);
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_EQ(log.Count(LogLevel::Error, "w.json"), 1);
  }
  {
    LogCapture log;
    auto mesh = Meshes::Sphere(-1.f, 1);
    EXPECT_TRUE(mesh.IsValid());
    EXPECT_GT(mesh.triangleCount(), 0u);
    EXPECT_GE(log.Count(LogLevel::Warning), 2);
  }
}

// Every primitive: valid indices, unit normals, and front faces pointing the way the normals do
// (outwards for solids, +y for flat shapes, -z for the quad).
TEST_F(RenderData, PrimitivesAreClosedWellWoundAndSizedAsAsked) {
  struct Case {
    const char* name;
    PrimitiveParams p;
    Vector3 size;
  };
  PrimitiveParams d;
  PrimitiveParams box = d;
  // box also serves plane and quad, which each drop one axis: the plane is 2 by 3 with no height,
  // the quad 2 by 1 with no depth.
  box.size = {2, 1, 3};
  PrimitiveParams cap = d;
  cap.height = 2.f;
  const Case cases[] = {
      {"sphere", d, {1, 1, 1}},    {"box", box, {2, 1, 3}},   {"cylinder", d, {1, 1, 1}},
      {"cone", d, {1, 1, 1}},      {"capsule", cap, {1, 2, 1}}, {"torus", d, {1.3f, 0.3f, 1.3f}},
      {"plane", box, {2, 0, 3}},   {"disc", d, {1, 0, 1}},    {"ring", d, {1, 0, 1}},
      {"quad", box, {2, 1, 0}},
  };
  for (const auto& c : cases) {
    auto mesh = Meshes::Primitive(c.name, c.p);
    ASSERT_NE(mesh, nullptr) << c.name;
    EXPECT_TRUE(mesh->IsValid()) << c.name;
    Vector3 size = mesh->bounds().size();
    EXPECT_NEAR(size.x, c.size.x, 0.02f) << c.name;
    EXPECT_NEAR(size.y, c.size.y, 0.02f) << c.name;
    EXPECT_NEAR(size.z, c.size.z, 0.02f) << c.name;
    int wrong = 0;
    for (size_t i = 0; i < mesh->indices.size(); i += 3) {
      uint32_t a = mesh->indices[i], b = mesh->indices[i + 1], e = mesh->indices[i + 2];
      Vector3 face = glm::cross(mesh->positions[b] - mesh->positions[a], mesh->positions[e] - mesh->positions[a]);
      // The face's winding is compared with the stored normal of its first corner. Zero counts as
      // wrong too, so a triangle without area is caught.
      if (glm::dot(face, mesh->normals[a]) <= 0.f) ++wrong;
      EXPECT_NEAR(glm::length(mesh->normals[a]), 1.f, 1e-3f) << c.name;
    }
    EXPECT_EQ(wrong, 0) << c.name;
  }
  // Primitive returns a pointer, so equality means the same mesh object and not merely equal
  // contents.
  EXPECT_EQ(Meshes::Primitive("sphere"), Meshes::Primitive("sphere")) << "equal primitives are shared";
  // Solids' faces point away from their centre.
  auto sphere = Meshes::Sphere(1.f);
  for (size_t i = 0; i < sphere.indices.size(); i += 3) {
    Vector3 a = sphere.positions[sphere.indices[i]], b = sphere.positions[sphere.indices[i + 1]],
            e = sphere.positions[sphere.indices[i + 2]];
    // The sphere is centred on the origin, so a + b + e, three times the triangle's middle, points
    // outwards.
    ASSERT_GT(glm::dot(glm::cross(b - a, e - a), a + b + e), 0.f);
  }
}

// A round part small on screen is drawn with fewer segments, never so few that its outline
// moves by more than a third of a pixel, and never with more than it asked for.
TEST_F(RenderData, SmallRoundPartsGetFewerSegmentsWithinAThirdOfAPixel) {
  for (float px : {0.5f, 2.f, 5.f, 10.f, 20.f, 40.f, 400.f}) {
    for (int asked : {8, 24, 48}) {
      int n = MeshFilter::SegmentsForScreenRadius(asked, px);
      EXPECT_LE(n, asked) << px << " px, " << asked;
      EXPECT_GE(n, std::min(asked, 6)) << px << " px, " << asked;
      if (n < asked) {
        // This is the widest gap between a circle and a polygon of n sides. At radius 2, six sides
        // give 2 x (1 - 0.866) = 0.27 pixels, within the limit. At radius 400, even 24 sides are
        // 3.4 pixels off, so the check applies just when n was lowered.
        EXPECT_LE(px * (1.f - std::cos(math::kPi / static_cast<float>(n))), 0.35f + 1e-4f) << px << " px, " << n;
      }
    }
  }
  EXPECT_EQ(MeshFilter::SegmentsForScreenRadius(24, 2.f), 6);
  EXPECT_EQ(MeshFilter::SegmentsForScreenRadius(24, 400.f), 24);

  GameObject* go = engine->CreateGameObject("Eye");
  auto* f = go->AddComponent<MeshFilter>();
  f->SetPrimitive("sphere", {});
  auto full = f->mesh();
  // At 3 pixels six segments would be 0.40 off, over the limit, while seven are 0.30 off.
  auto small = f->meshForScreenRadius(3.f);
  ASSERT_TRUE(full && small);
  EXPECT_LT(small->indices.size() * 4, full->indices.size()) << "a 3-pixel sphere keeps under a quarter of its triangles";
  EXPECT_EQ(f->meshForScreenRadius(3.f), small) << "the coarse mesh is kept, not rebuilt";
  EXPECT_EQ(f->meshForScreenRadius(1000.f), full);
  EXPECT_NEAR(small->bounds().extents.y, full->bounds().extents.y, 1e-4f) << "same size";
  f->SetPrimitive("box", {});
  EXPECT_EQ(f->meshForScreenRadius(1.f), f->mesh()) << "a box has no segments to drop";
  // A copy of the sphere has the same triangles but is not set through SetPrimitive, so the filter
  // has no parameters from which to build a coarser one.
  auto code = std::make_shared<Mesh>(*full);
  f->SetMesh(code);
  EXPECT_EQ(f->meshForScreenRadius(1.f), code) << "a mesh made in code is drawn as it is";
}

// A part whose size on screen wavers about a level's edge keeps the finer level until it is
// clearly smaller; it gets more segments as soon as it needs them.
TEST_F(RenderData, RoundPartsGoCoarserOnlyOnceClearlySmaller) {
  float edge = 0.f;  // the smallest radius that needs the full 24 segments
  // Steps up by 0.01 until the full count is first needed. edge stays 0 while nothing is found,
  // and the assertion below catches a search that ends without a hit.
  for (float r = 1.f; r < 100.f && edge == 0.f; r += 0.01f) {
    if (MeshFilter::SegmentsForScreenRadius(24, r) == 24) edge = r;
  }
  ASSERT_GT(edge, 1.f);
  auto* f = engine->CreateGameObject("Head")->AddComponent<MeshFilter>();
  f->SetPrimitive("sphere", {});
  auto full = f->mesh();
  // The calls must keep this order, since the filter remembers the level it last gave. It starts
  // full just above the edge and stays full down to 0.9 of it.
  EXPECT_EQ(f->meshForScreenRadius(edge * 1.01f), full);
  for (float r : {0.98f, 1.01f, 0.9f, 0.95f}) EXPECT_EQ(f->meshForScreenRadius(edge * r), full) << r << " of the edge";
  // At 0.7 it drops to a coarser mesh, and 0.8 keeps that one because it is still under the edge.
  auto coarser = f->meshForScreenRadius(edge * 0.7f);
  ASSERT_NE(coarser, full) << "clearly smaller";
  EXPECT_EQ(f->meshForScreenRadius(edge * 0.8f), coarser);
  EXPECT_EQ(f->meshForScreenRadius(edge * 1.01f), full) << "finer at once";
  // A fresh filter (or new parameters) starts from what the size needs.
  auto* g = engine->CreateGameObject("Other")->AddComponent<MeshFilter>();
  g->SetPrimitive("sphere", {});
  // At the same 0.9 the first filter held the full mesh; this one has no earlier level and goes
  // straight to a coarser one.
  EXPECT_NE(g->meshForScreenRadius(edge * 0.9f), g->mesh());
}

TEST_F(RenderData, CameraProjectionAndRaysAgree) {
  GameObject* go = engine->CreateGameObject("Cam");
  go->tag("MainCamera");
  auto* cam = go->AddComponent<Camera>();
  cam->m_FieldOfView = 50.f;
  // Looking down at the stage from behind and above, as the match camera does.
  go->transform()->position({0, 10, -8});
  go->transform()->LookAt({0, 0, 0});
  EXPECT_EQ(Camera::main(), cam);

  // The camera looks at the origin, so that point lands mid-screen. Its z is the distance in front
  // of the camera: the square root of 10 x 10 + 8 x 8 = 164, about 12.8.
  Vector3 centre = cam->WorldToScreenPoint({0, 0, 0});
  EXPECT_NEAR(centre.x, 640.f, 0.01f);
  EXPECT_NEAR(centre.y, 360.f, 0.01f);
  EXPECT_NEAR(centre.z, std::sqrt(164.f), 1e-3f);
  EXPECT_GT(cam->WorldToScreenPoint({1, 0, 0}).x, centre.x + 10.f) << "world +x is screen right";
  EXPECT_GT(cam->WorldToScreenPoint({0, 0, 1}).y, centre.y + 10.f) << "world +z is screen up";
  // This point is 12 units back from the camera; along the tilted view that is about -7.5, and the
  // negative z marks it as behind.
  EXPECT_LT(cam->WorldToScreenPoint({0, 10, -20}).z, 0.f) << "behind the camera";

  for (Vector3 p : {Vector3(2, 0, 1), Vector3(-3, 0.5f, 4), Vector3(0.5f, 2, -1)}) {
    Vector3 s = cam->WorldToScreenPoint(p);
    Ray ray = cam->ScreenPointToRay({s.x, s.y});
    // Nearest point on the ray to p; the formula needs a direction of unit length.
    Vector3 closest = ray.origin + ray.direction * glm::dot(p - ray.origin, ray.direction);
    EXPECT_LT(glm::length(closest - p), 1e-3f);
    // s carries its depth in z, which makes the way back to the world a single point, where the
    // ray gives just a line.
    EXPECT_LT(glm::length(cam->ScreenToWorldPoint(s) - p), 1e-3f);
  }

  cam->m_Orthographic = true;
  cam->m_OrthographicSize = 5.f;
  // Three units ahead and five up is the top edge of a view 2 x 5 high, at whatever distance.
  Vector3 top = cam->WorldToScreenPoint(go->transform()->position() + go->transform()->forward() * 3.f +
                                        go->transform()->up() * 5.f);
  EXPECT_NEAR(top.y, 720.f, 0.05f) << "the orthographic size is half the view height";
  // A pixel far from the centre is used, as the middle ray would match forward in perspective too.
  Ray r = cam->ScreenPointToRay({100, 100});
  EXPECT_LT(glm::length(r.direction - go->transform()->forward()), 1e-4f) << "orthographic rays are parallel";

  auto rt = std::make_shared<RenderTexture>(256, 128);
  // From here the size and aspect come from the texture, 256 / 128 = 2, and not from the screen.
  cam->targetTexture(rt);
  EXPECT_EQ(cam->pixelWidth(), 256);
  EXPECT_FLOAT_EQ(cam->aspect(), 2.f);
  cam->m_CullingMask = 1 << 13;
  EXPECT_TRUE(cam->SeesLayer(13));
  EXPECT_FALSE(cam->SeesLayer(0));
  EXPECT_FALSE(cam->SeesLayer(40));
}

TEST_F(RenderData, CamerasListInDepthOrderAndLeaveWhenDisabled) {
  auto make = [&](float depth) {
    auto* c = engine->CreateGameObject("C")->AddComponent<Camera>();
    // The depth is set after the component exists, so the list must sort by the current value. The
    // cameras are made in the order 5, -1, 2, which is not the expected one.
    c->m_Depth = depth;
    return c;
  };
  Camera* a = make(5);
  Camera* b = make(-1);
  Camera* c = make(2);
  EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{b, c, a}));
  c->enabled(false);
  EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{b, a}));
  engine->Destroy(a->gameObject());
  Frames(1);
  EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{b}));
}

TEST_F(RenderData, ParticleBurstsLiveTheirLifetimeAndOneShotsStop) {
  // Each burst is a time and a count: 12 particles at 0 s and 8 at 0.25 s, living 0.4 to 0.6 s.
  // With emissionRate 0 nothing else is emitted, so the counts below follow from these.
  GameObject* go = Build(R"({"name": "Star", "position": [0, 1, 0], "components": [{"type": "ParticleSystem",
      "duration": 0.5, "looping": false, "emissionRate": 0, "bursts": [[0, 12], [0.25, 8]],
      "startLifetime": [0.4, 0.6], "startSpeed": 3, "startSize": [0.2, 0.4], "shape": "sphere",
      "sizeOverLifetime": [1, 0], "endColor": [1, 1, 1, 0], "randomSeed": 7}]})");
  ASSERT_NE(go, nullptr);
  auto* ps = go->GetComponent<ParticleSystem>();
  EXPECT_TRUE(ps->isPlaying()) << "plays on awake";
  Frames(1);
  EXPECT_EQ(ps->particleCount(), 12);
  for (const auto& p : ps->particles()) {
    EXPECT_NEAR(glm::length(p.velocity), 3.f, 1e-3f);
    EXPECT_GE(p.startSize, 0.2f);
    EXPECT_LE(p.startSize, 0.4f);
  }
  // 16 frames are 0.267 s, too early for even the shortest life of the first burst to end, so 12 +
  // 8 = 20 remain.
  Frames(15);  // t = 0.27: the second burst has fired
  EXPECT_EQ(ps->particleCount(), 20);
  float alphaBefore = ps->particles().front().color.a;
  EXPECT_LT(alphaBefore, 1.f) << "fades over its life";
  // 40 frames are 0.667 s, past the longest life of the first burst. A second-burst particle with
  // the shortest life would be about done by now, so the exact 8 leans on the fixed randomSeed.
  Frames(24);  // t = 0.67: the first burst is gone
  EXPECT_EQ(ps->particleCount(), 8);
  Frames(30);
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_FALSE(ps->isPlaying()) << "a finished one-shot stops by itself";
  EXPECT_FALSE(ps->IsAlive());
}

TEST_F(RenderData, LoopingEmissionGravityStopAndClear) {
  auto* ps = engine->CreateGameObject("Smoke")->AddComponent<ParticleSystem>();
  ps->m_EmissionRate = 60.f;
  // A life of 5 s outlasts the whole test, so the count changes by emission, the cap and Stop
  // alone.
  ps->m_StartLifetime = {5, 5};
  ps->m_StartSpeed = {0, 0};
  ps->m_GravityModifier = 1.f;
  ps->m_MaxParticles = 90;
  ps->m_Duration = 0.5f;
  Frames(60);  // one second at 60 per second, looping over two cycles
  EXPECT_NEAR(ps->particleCount(), 60, 1);
  EXPECT_LT(ps->particles().front().position.y, -4.f) << "gravity pulls the oldest down about g/2 in 1 s";
  Frames(60);
  EXPECT_EQ(ps->particleCount(), 90) << "capped at maxParticles";
  ps->Stop();
  EXPECT_FALSE(ps->isPlaying());
  Frames(1);
  EXPECT_EQ(ps->particleCount(), 90) << "stopping lets live particles play out";
  ps->Stop(true, true);
  EXPECT_EQ(ps->particleCount(), 0);
  ps->Play();
  Frames(10);
  EXPECT_GT(ps->particleCount(), 5);
}

TEST_F(RenderData, TrailKeepsRecentPointsSpacedByTheMinimumDistance) {
  GameObject* go = engine->CreateGameObject("Ball");
  auto* trail = go->AddComponent<TrailRenderer>();
  trail->m_Time = 0.5f;
  trail->m_MinVertexDistance = 0.2f;
  for (int i = 0; i < 30; ++i) {
    // At 0.05 per frame a new point is due about every fourth frame. The 0.5 s of trail cover 1.5
    // units, which is room for about seven points.
    go->transform()->position({0.05f * static_cast<float>(i), 0, 0});  // 3 units per second
    Frames(1);
  }
  const auto& pts = trail->points();
  ASSERT_GE(pts.size(), 6u);
  for (size_t i = 1; i < pts.size(); ++i) EXPECT_GE(pts[i].position.x - pts[i - 1].position.x, 0.2f - 1e-4f);
  EXPECT_GE(pts.front().time, engine->time().time() - 0.5 - 1e-6) << "older points are dropped";
  trail->emitting(false);
  // 40 frames are 0.67 s, longer than the 0.5 s a point is kept.
  Frames(40);
  EXPECT_EQ(trail->positionCount(), 0);
}

TEST_F(RenderData, KickSquashesAndReturnsAndTheLidOpens) {
  // The chest rests at scale 2, not 1, so the kick has to scale from the rest pose and return to
  // it. The lid is the child found by its name.
  GameObject* chest = Build(R"({"name": "Chest", "scale": [2, 2, 2], "components": [{"type": "Animator", "lid": "Lid",
      "lidOpenEuler": [-90, 0, 0], "openDuration": 0.5}], "children": [{"name": "Lid"}]})");
  ASSERT_NE(chest, nullptr);
  auto* anim = chest->GetComponent<Animator>();
  EXPECT_EQ(Animator::StringToHash("kick"), Animator::StringToHash(std::string("ki") + "ck"));
  anim->SetTrigger(Animator::StringToHash("kick"));
  Frames(4);
  EXPECT_TRUE(anim->isKicking());
  EXPECT_LT(chest->transform()->localScale().y, 2.f) << "squashed at first";
  EXPECT_GT(chest->transform()->localScale().x, 2.f);
  Frames(30);
  EXPECT_FALSE(anim->isKicking());
  EXPECT_EQ(chest->transform()->localScale(), Vector3(2.f)) << "back exactly at rest";

  anim->SetBool("open", true);
  Frames(40);
  EXPECT_FLOAT_EQ(anim->openAmount(), 1.f);
  Transform* lid = chest->transform()->Find("Lid");
  EXPECT_LT(math::Angle(lid->localRotation(), math::Euler(-90, 0, 0)), 0.1f);
  anim->SetBool("open", false);
  Frames(40);
  EXPECT_LT(math::Angle(lid->localRotation(), math::Identity()), 0.1f);

  anim->SetTrigger("jump");
  EXPECT_TRUE(anim->GetTrigger(Animator::StringToHash("jump"))) << "unused triggers stay set";
  anim->ResetTrigger("jump");
  EXPECT_FALSE(anim->GetTrigger(Animator::StringToHash("jump")));
}

TEST_F(RenderData, SkyLookSetsTheSkyAndAmbientWhenItComesOn) {
  // Read before the template is built, because the sky settings are global and building it
  // overwrites them.
  const Color defaultTop = RenderSettings::skyTop();
  GameObject* sky = Build(R"({"name": "Sky", "components": [{"type": "SkyLook", "skyTop": "#102030",
      "skyHorizon": "#405060", "ambient": "#708090"}]})");
  ASSERT_NE(sky, nullptr);
  const SkyLook* look = sky->GetComponent<SkyLook>();
  ASSERT_NE(look, nullptr);
  // Without this, a colour that was never parsed could equal the default and the next check would
  // pass for nothing.
  EXPECT_NE(look->m_SkyTop, defaultTop);
  EXPECT_EQ(RenderSettings::skyTop(), look->m_SkyTop);
  EXPECT_EQ(RenderSettings::skyHorizon(), look->m_SkyHorizon);
  EXPECT_EQ(RenderSettings::ambientLight(), look->m_Ambient);
  EXPECT_NE(look->m_SkyHorizon, look->m_Ambient);
  // Another scene's sky replaces it when it comes on.
  GameObject* night = Build(R"({"name": "Night", "components": [{"type": "SkyLook", "skyTop": "#000000"}]})");
  ASSERT_NE(night, nullptr);
  EXPECT_EQ(RenderSettings::skyTop(), night->GetComponent<SkyLook>()->m_SkyTop);
  EXPECT_NE(RenderSettings::skyTop(), look->m_SkyTop);
}

TEST_F(RenderData, LightTemplateAndDirection) {
  GameObject* sun = Build(R"({"name": "Sun", "rotation": [50, -30, 0], "components": [{"type": "Light",
      "lightType": "directional", "color": [1, 0.95, 0.9], "intensity": 1.2}]})");
  ASSERT_NE(sun, nullptr);
  ASSERT_EQ(Light::allLights().size(), 1u);
  EXPECT_FLOAT_EQ(Light::allLights()[0]->m_Intensity, 1.2f);
  // A pitch of 50 degrees gives y = -sin 50 = -0.77; the turn about y does not change it.
  EXPECT_LT(Light::allLights()[0]->direction().y, -0.7f) << "pitched 50 degrees down";
}

}  // namespace

namespace {

// The shared materials the content names load cleanly.
TEST(ShippedMaterials, EveryMaterialLoadsWithoutErrors) {
  ResetRegistry::RunAll();
  Engine engine;
  auto& res = engine.AddSystem<Resources>(SUMOROLL_ASSET_DIR);
  auto names = res.List(AssetKind::Data, "Materials");
  ASSERT_FALSE(names.empty());
  LogCapture log;
  for (const auto& n : names) EXPECT_NE(Material::Load(n), nullptr) << n;
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
  EXPECT_EQ(Material::Load("Materials/particle_additive")->blend, BlendMode::Additive);
}

}  // namespace

namespace {

// A run that draws nothing leaves out only the looks: an effect emits, counts down and ends
// frame by frame as in a drawn run, and the game's random numbers are the same.
TEST(UndrawnRuns, EffectsEndAsInADrawnRunAndTrailsKeepNoPoints) {
  // What one run leaves to compare: a line for every frame, the longest trail and one random
  // number drawn at the end.
  struct Seen {
    std::vector<std::string> effect;
    size_t mostTrailPoints = 0;
    float gameRandom = 0.f;
  };
  // Each run starts from reset statics, the same seed and a new engine, so the drawn flag is the
  // only difference.
  auto run = [](bool drawn) {
    ResetRegistry::RunAll();
    EngineOptions o;
    o.seed = 9;
    Engine e(o);
    e.SetFramesDrawn(drawn);
    GameObject* go = e.CreateGameObject("Fx");
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->m_Looping = false;
    ps->m_Duration = 0.5f;
    ps->m_EmissionRate = 40.f;
    // Lives are random between 0.2 and 0.9 s, so counts that agree frame by frame point to both
    // runs drawing the same values.
    ps->m_StartLifetime = {0.2f, 0.9f};
    ps->m_Bursts = {{0.1f, 5.f}};
    ps->m_GravityModifier = 1.f;
    ps->m_Drag = 0.5f;
    auto* trail = go->AddComponent<TrailRenderer>();
    Seen seen;
    // 100 frames are 1.67 s, while the last particle ends by about 0.5 + 0.9 = 1.4 s.
    for (int i = 0; i < 100; ++i) {
      go->transform()->position({0.05f * static_cast<float>(i), 0.f, 0.f});
      e.Frame(1.f / 60.f);
      seen.effect.push_back(std::to_string(ps->particleCount()) + (ps->isPlaying() ? " playing" : "") +
                            (ps->IsAlive() ? " alive" : ""));
      seen.mostTrailPoints = std::max(seen.mostTrailPoints, trail->points().size());
    }
    // The next number of the game's generator would differ if one run had drawn from it more often
    // than the other, so it stands for the whole sequence.
    seen.gameRandom = e.random().Range(0.f, 1.f);
    return seen;
  };
  Seen drawn = run(true), undrawn = run(false);
  EXPECT_EQ(undrawn.effect, drawn.effect);
  ASSERT_FALSE(drawn.effect.empty());
  EXPECT_NE(drawn.effect[30].find("playing"), std::string::npos) << "still emitting half a second in";
  EXPECT_EQ(drawn.effect.back(), "0") << "the one-shot has ended within the run";
  EXPECT_EQ(undrawn.gameRandom, drawn.gameRandom);
  // Shows that the trail does collect points here, so the zero of the undrawn run means something.
  EXPECT_GT(drawn.mostTrailPoints, 5u);
  EXPECT_EQ(undrawn.mostTrailPoints, 0u);
}

// Effects draw their own random numbers: a fresh game with the same seed repeats them exactly,
// and playing an effect never shifts the game's random sequence.
TEST(ParticleDeterminism, SameSeedSameParticlesAndTheGameRandomUntouched) {
  auto run = [](bool withEffect, float& gameRandom) {
    ResetRegistry::RunAll();
    EngineOptions o;
    o.seed = 42;
    Engine e(o);
    std::vector<Vector3> out;
    if (withEffect) {
      auto* ps = e.CreateGameObject("Fx")->AddComponent<ParticleSystem>();
      ps->m_EmissionRate = 100.f;
      // 10 frames at 100 per second give about 16 particles, over the minimum of 10 asked below.
      for (int i = 0; i < 10; ++i) e.Frame(1.f / 60.f);
      for (const auto& p : ps->particles()) out.push_back(p.position);
    }
    gameRandom = e.random().Range(0.f, 1.f);
    return out;
  };
  float r1 = 0, r2 = 0, r3 = 0;
  auto a = run(true, r1);
  auto b = run(true, r2);
  // Only the random number is wanted here. Without an effect, no frame is run before it is drawn.
  run(false, r3);
  ASSERT_GT(a.size(), 10u);
  EXPECT_EQ(a, b);
  EXPECT_EQ(r1, r3);
}

}  // namespace

namespace {

// Bare triangles (a floor slab as the physics builds it): the top stays flat-lit and the rim
// gets its own sideways normals instead of a smeared bevel.
TEST(TriangleMeshes, HardEdgesAreSplitAndSoftOnesShared) {
  // A square slab from 8 shared corners: top at y = 0, bottom at y = -1.
  std::vector<Vector3> v = {{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1},
                            {-1, -1, -1}, {1, -1, -1}, {1, -1, 1}, {-1, -1, 1}};
  // Each corner belongs to three faces at right angles and is shared by all their triangles.
  std::vector<uint32_t> idx = {0, 3, 2, 0, 2, 1,   // top
                               4, 5, 6, 4, 6, 7,   // bottom
                               0, 1, 5, 0, 5, 4,   // front (-z)
                               1, 2, 6, 1, 6, 5,   // right
                               2, 3, 7, 2, 7, 6,   // back
                               3, 0, 4, 3, 4, 7};  // left
  auto mesh = Mesh::FromTriangles(v, idx);
  ASSERT_TRUE(mesh->IsValid());
  EXPECT_EQ(mesh->vertexCount(), 24u) << "every corner split three ways";
  for (size_t i = 0; i < mesh->indices.size(); i += 3) {
    uint32_t a = mesh->indices[i], b = mesh->indices[i + 1], c = mesh->indices[i + 2];
    Vector3 f = math::Normalized(glm::cross(mesh->positions[b] - mesh->positions[a], mesh->positions[c] - mesh->positions[a]));
    for (uint32_t k : {a, b, c}) EXPECT_GT(glm::dot(mesh->normals[k], f), 0.999f) << "flat faces keep their own normal";
  }
  // The faces meet at 90 degrees, under the limit of 180, so no corner is split.
  auto smooth = Mesh::FromTriangles(v, idx, 180.f);
  EXPECT_EQ(smooth->vertexCount(), 8u) << "with no crease limit the corners are shared";

  LogCapture log;
  // Index 50 has no vertex among the 8. The result is an empty mesh, not a null pointer.
  EXPECT_EQ(Mesh::FromTriangles(v, {0, 1, 50})->vertexCount(), 0u);
  EXPECT_EQ(log.Count(LogLevel::Error, "left empty"), 1);
}

}  // namespace
