// Presentation effects: render-texture camera bookkeeping, particle clean-up, ambient motion.
#include "support/MatchFixture.h"

#include "match/MatchEffects.h"
#include "match/ParticlePlay.h"
#include "match/RenderTextureCtrl.h"

using engine::Vector3;

// Judges effects by what they leave behind on live objects: camera heights after units come and
// go, a reference that empties with its component, and a position sampled frame by frame.
class Effects : public MatchFixture {};

TEST_F(Effects, RenderTextureCamerasStackAndCloseUp) {
  Boot(1);
  auto height = [](const std::shared_ptr<RenderTextureUnit>& u) { return u->goCamera->transform()->position().y; };
  auto make = [this] {
    return RenderTextureCtrl::CreateRenderTextureUnit(64, 64, E().CreateGameObject("model"), {0, -2, 45.9f}, {0, 250, 0});
  };
  auto a = make(), b = make(), c = make();
  EXPECT_FLOAT_EQ(height(a), 1000.f);
  EXPECT_FLOAT_EQ(height(b), 1010.f);
  EXPECT_FLOAT_EQ(height(c), 1020.f);
  EXPECT_EQ(a->m_GOTransform->layer(), 13);
  // Destroying a unit by itself keeps the list and the offset: the next camera is at 1030.
  c->Destroy();
  auto d = make();
  EXPECT_FLOAT_EQ(height(d), 1030.f);
  // Destroying the first by its texture moves the later flagged cameras down by 10.
  RenderTextureCtrl::DestroyRenderTexture(a->rt);
  EXPECT_FLOAT_EQ(height(b), 1000.f);
  EXPECT_FLOAT_EQ(height(d), 1020.f);
  auto e = make();
  // The height is 1030 again, not 1040: removing the first unit also lowered the next free height
  // by 10, so this camera lands 10 above the one at 1020.
  EXPECT_FLOAT_EQ(height(e), 1030.f);
}

TEST_F(Effects, ParticleWhoseEffectIsGoneDestroysItselfAtOnce) {
  Boot(1);
  engine::GameObject* host = E().CreateGameObject("fxhost");
  ParticlePlay* pp = ParticlePlay::Add(host->transform(), "HappyFinish", Vector3{0.f});
  ASSERT_NE(pp, nullptr);
  ASSERT_TRUE(pp->m_ParticleGO);
  // The Ref turns false when the component is destroyed, whereas the raw pointer could not be
  // tested after that.
  engine::Ref<ParticlePlay> ref = pp;
  E().Destroy(pp->m_ParticleGO.get());
  Frame();
  // Ten seconds are asked for but only one frame follows, so the component can be gone by then
  // only if the missing effect cuts the wait short.
  pp->PlayAndDestroy(10.f);
  Frame();
  EXPECT_FALSE(ref);
}

TEST_F(Effects, FloatEffectInYOnlyStaysAroundItsStart) {
  Boot(1);
  engine::GameObject* go = E().CreateGameObject("floater");
  go->transform()->localPosition({3.f, 2.f, -1.f});
  auto* f = go->AddComponent<FloatEffect>();
  f->m_YOffsetFloat = true;
  // The x and z ranges are set although only y floats; z from 7 to 9 would visibly move the start
  // at -1 if it were applied.
  f->m_MinPosition = {-5.f, -0.5f, 7.f};
  f->m_MaxPosition = {5.f, 0.5f, 9.f};
  f->m_MinTime = 0.3f;
  f->m_MaxTime = 0.6f;
  // At 60 frames a second this covers 4 s, several times the longest move time of 0.6 s.
  for (int i = 0; i < 240; ++i) {
    Frame();
    Vector3 p = go->transform()->localPosition();
    ASSERT_FLOAT_EQ(p.x, 3.f);
    ASSERT_FLOAT_EQ(p.z, -1.f);
    ASSERT_LE(std::fabs(p.y - 2.f), 0.5f + 1e-4f);
  }
}
