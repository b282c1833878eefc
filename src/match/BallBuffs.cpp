#include "match/BallBuffs.h"

#include <algorithm>

#include "match/GameConfig.h"
#include "match/MatchData.h"
#include "match/MatchEvents.h"
#include "match/MatchUtil.h"

using engine::GameObject;
using engine::Ref;
using engine::Vector3;
using namespace match;

namespace {

const char* SpeedType(float buffer) { return buffer > 0 ? "SpeedUp" : "SlowDown"; }

void DropFlag(Ref<GameObject>& flag) {
  if (!flag) return;
  KillTweensOf(flag->transform());
  Destroy(flag.get());
  flag = nullptr;
}

// The flag's place: over the ball, higher as the ball grows.
Vector3 FlagSpot(BuffBall& ball) {
  Vector3 pos{0.f};
  if (!ball.BuffAnchor(pos)) return Vector3{0.f};
  return pos + Vector3{0, 1, 0} * (0.9f * ball.BuffState().lastTargetBiggerScale.y);
}

// Follows the ball; for the last 30 % of the buff (2 s at most) it blinks, 0.15 s on and off.
engine::Routine CorBufferFlag(BuffBall& ball, Ref<GameObject> flag, float duration) {
  float t = std::min(0.3f * duration, 2.f);
  float w = duration - t;
  while (w > 0.f && flag) {
    flag->transform()->position(FlagSpot(ball));
    w -= Dt();
    co_await engine::WaitFrame{};
  }
  float p = 0.f;
  while (flag && t > 0.f) {
    flag->transform()->position(p > 0.f ? FlagSpot(ball) : FlagSpot(ball) + Vector3{0, 999.9f, 0});
    if (p <= -0.15f) p = 0.15f;
    float dt = Dt();
    p -= dt;
    t -= dt;
    co_await engine::WaitFrame{};
  }
}

void MakeBufferFlag(BuffBall& ball, const std::string& templ, float duration) {
  GameObject* flag = Instantiate(templ);
  if (!flag) return;
  flag->transform()->localScale(flag->transform()->localScale() * ball.BuffState().lastTargetBiggerScale.x);
  TweenSpinForever(flag->transform(), 2.f);
  ball.BuffState().bufferFlag = flag;
  ball.BuffOwner().StartRoutine(CorBufferFlag(ball, flag, duration));
}

// Runs `end` on the ball after `duration` seconds unless its owner is gone by then; returns the
// delay's id (0 without the game configuration).
template <class End>
int DelayEnd(BuffBall& ball, float duration, End end) {
  if (!GameConfig::instance) return 0;
  Ref<engine::Component> owner = &ball.BuffOwner();
  BuffBall* self = &ball;
  return GameConfig::instance->DelayDo(duration, [owner, self, end] {
    if (!owner) return;
    end(*self);
  });
}

}  // namespace

namespace BallBuffs {

void Take(BuffBall& ball, Kind kind, const PropConfigUnit& config) {
  ClearAllBuffer(ball);
  switch (kind) {
    case Kind::SpeedUp:
      AddSpeedBuffer(ball, config.m_Power, config.m_Duration);
      break;
    case Kind::SlowDown:
      AddSpeedBuffer(ball, -config.m_Power, config.m_Duration);
      break;
    case Kind::Spring:
      AddSpringBuffer(ball, config.m_Power, config.m_Duration);
      break;
  }
}

void AddSpeedBuffer(BuffBall& ball, float buffer, float duration) {
  if (!ball.CanTakeBuff()) return;
  if (ball.BuffSound()) GameConfig::PlayPropBuffSound();
  ball.BuffState().speedBuffer = buffer;
  if (MatchEvents::enabled()) {
    MatchEvents::Emit("buff", {{"ball", ball.BuffBallId()}, {"type", SpeedType(buffer)}, {"power", buffer}, {"duration", duration}});
  }
  if (GameConfig::instance) {
    ball.BuffState().speedBufferDelay = DelayEnd(ball, duration, [buffer](BuffBall& b) {
      BuffBall::State s = b.BuffState();
      s.speedBuffer = 0.f;
      s.speedBufferDelay = 0;
      DropFlag(s.bufferFlag);
      if (b.BuffSound()) GameConfig::StopPropBuffSound();
      if (MatchEvents::enabled()) MatchEvents::Emit("buff_end", {{"ball", b.BuffBallId()}, {"type", SpeedType(buffer)}});
    });
  }
  if (!ball.BuffState().bufferFlag) {
    MakeBufferFlag(ball, buffer > 0 ? "Props/acceleration_flag" : "Props/decelerate_flag", duration);
  }
}

void AddSpringBuffer(BuffBall& ball, float buffer, float duration) {
  if (!ball.CanTakeBuff()) return;
  if (ball.BuffSound()) GameConfig::PlayPropBuffSound();
  ball.BuffState().springBuffer = buffer;
  AddSphereRadius(ball.BuffSphere(), buffer);
  if (MatchEvents::enabled()) {
    MatchEvents::Emit("buff", {{"ball", ball.BuffBallId()}, {"type", "Spring"}, {"power", buffer}, {"duration", duration}});
  }
  if (GameConfig::instance) {
    ball.BuffState().springBufferDelay = DelayEnd(ball, duration, [](BuffBall& b) {
      BuffBall::State s = b.BuffState();
      AddSphereRadius(b.BuffSphere(), -s.springBuffer);
      s.springBuffer = 0.f;
      s.springBufferDelay = 0;
      DropFlag(s.bufferFlag);
      if (b.BuffSound()) GameConfig::StopPropBuffSound();
      if (MatchEvents::enabled()) MatchEvents::Emit("buff_end", {{"ball", b.BuffBallId()}, {"type", "Spring"}});
    });
  }
  if (!ball.BuffState().bufferFlag) MakeBufferFlag(ball, "Props/spring_flag", duration);
}

void ClearAllBuffer(BuffBall& ball) {
  BuffBall::State s = ball.BuffState();
  bool had = s.speedBuffer != 0.f || s.springBuffer != 0.f;
  std::string type = s.springBuffer != 0.f ? "Spring" : (s.speedBuffer > 0.f ? "SpeedUp" : "SlowDown");
  DropFlag(s.bufferFlag);
  s.speedBuffer = 0.f;
  if (s.speedBufferDelay > 0 && GameConfig::instance) GameConfig::instance->StopDelayDo(s.speedBufferDelay);
  s.speedBufferDelay = 0;
  if (s.springBuffer != 0.f) AddSphereRadius(ball.BuffSphere(), -s.springBuffer);
  s.springBuffer = 0.f;
  if (s.springBufferDelay > 0 && GameConfig::instance) GameConfig::instance->StopDelayDo(s.springBufferDelay);
  s.springBufferDelay = 0;
  if (ball.BuffSound()) GameConfig::StopPropBuffSound();
  if (had && MatchEvents::enabled()) MatchEvents::Emit("buff_end", {{"ball", ball.BuffBallId()}, {"type", type}});
}

Vector3 GrowSteps(BuffBall& ball, int cnt, float& mass) {
  BuffBall::State s = ball.BuffState();
  Vector3 target = s.lastTargetBiggerScale;
  for (int i = 0; i < cnt; ++i) {
    if (s.bufferFlag) s.bufferFlag->transform()->localScale(s.bufferFlag->transform()->localScale() * GameConfig::BIGGER_SIZE_ADD);
    mass *= GameConfig::BIGGER_MASS_ADD;
    target *= GameConfig::BIGGER_SIZE_ADD;
  }
  return target;
}

}  // namespace BallBuffs
