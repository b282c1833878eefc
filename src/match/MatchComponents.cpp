/*
 * One call fills the engine's global registry with the match's component types. Each entry ties a
 * type name, and the names of its settable fields, to the C++ class and members, so a template's
 * text can create the component and set its values. The quoted names are therefore part of the
 * data format: changing one breaks the templates that use it, while a C++ member can be renamed
 * freely if its string stays.
 */
#include "match/MatchComponents.h"

#include "engine/assets/ComponentRegistry.h"
#include "match/Ball.h"
#include "match/BallCollision.h"
#include "match/EnemyBall.h"
#include "match/MatchEffects.h"
#include "match/ParticlePlay.h"
#include "match/PropChecker.h"
#include "match/PropItem.h"
#include "match/StageFloor.h"
#include "match/WorldRotation.h"

void RegisterMatchComponents() {
  auto& reg = engine::ComponentRegistry::Global();
  reg.Register<BallCollision>("BallCollision");
  reg.Register<PropChecker>("PropChecker").Field("m_PlayerId", &PropChecker::m_PlayerId);
  // A bot's template may tune its ball by listing a Ball before the EnemyBall; without one the
  // bot adds a Ball with the defaults.
  reg.Register<Ball>("Ball")
      .Field("m_Speed", &Ball::m_Speed)
      .Field("m_CollisionFade", &Ball::m_CollisionFade)
      .Field("m_CollisionJetSpeed", &Ball::m_CollisionJetSpeed)
      .Field("m_Mass", &Ball::m_Mass)
      .Field("m_SpringBuffer", &Ball::m_SpringBuffer);
  // The template's field is called m_Ball but fills m_TemplateBall, the ball the template chose
  // for this bot.
  reg.Register<EnemyBall>("EnemyBall").Field("m_Ball", &EnemyBall::m_TemplateBall);
  reg.Register<PropItem>("PropItem").Field("m_TrailGO", &PropItem::m_TrailGO);
  reg.Register<CupRotate>("CupRotate").Field("speed", &CupRotate::speed);
  // With m_YOffsetFloat set, only the y of the two positions counts, as an offset from the start:
  // at height 2, offsets -1 and 1 float between 1 and 3. Otherwise they are used as local
  // positions.
  reg.Register<FloatEffect>("FloatEffect")
      .Field("m_YOffsetFloat", &FloatEffect::m_YOffsetFloat)
      .Field("m_MinPosition", &FloatEffect::m_MinPosition)
      .Field("m_MaxPosition", &FloatEffect::m_MaxPosition)
      .Field("m_MinTime", &FloatEffect::m_MinTime)
      .Field("m_MaxTime", &FloatEffect::m_MaxTime);
  // If the reverse time drawn at the start is zero or less, the object keeps turning one way for
  // good.
  reg.Register<RotateEffect>("RotateEffect")
      .Field("m_MinSpeed", &RotateEffect::m_MinSpeed)
      .Field("m_MaxSpeed", &RotateEffect::m_MaxSpeed)
      .Field("m_MinReverseTime", &RotateEffect::m_MinReverseTime)
      .Field("m_MaxReverseTime", &RotateEffect::m_MaxReverseTime);
  reg.Register<ScaleEffect>("ScaleEffect")
      .Field("m_MinScaleFrom", &ScaleEffect::m_MinScaleFrom)
      .Field("m_MaxScaleFrom", &ScaleEffect::m_MaxScaleFrom)
      .Field("m_MinScaleTo", &ScaleEffect::m_MinScaleTo)
      .Field("m_MaxScaleTo", &ScaleEffect::m_MaxScaleTo)
      .Field("m_MinTime", &ScaleEffect::m_MinTime)
      .Field("m_MaxTime", &ScaleEffect::m_MaxTime);
  reg.Register<BackgroundObject>("BackgroundObject");
  reg.Register<ParticlePlay>("ParticlePlay");
  reg.Register<WorldRotation>("WorldRotation").Field("euler", &WorldRotation::euler);
  reg.Register<StageFloor>("StageFloor")
      .Field("shape", &StageFloor::shape)
      .Field("patternSize", &StageFloor::patternSize)
      .Field("radius", &StageFloor::radius)
      .Field("innerRadius", &StageFloor::innerRadius)
      .Field("holes", &StageFloor::holes)
      .Field("size", &StageFloor::size)
      .Field("thickness", &StageFloor::thickness)
      .Field("segments", &StageFloor::segments);
}
