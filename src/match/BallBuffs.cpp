/*
 * Runs timed buffs on top of whatever owner supplies the state, sphere, anchor and event id. A
 * pickup clears the old buff, then writes the new factor into the owner's fields, books a delayed
 * end with GameConfig and hangs a flag that a routine moves. A buff ends either through that
 * delayed call or through ClearAllBuffer, which cancels the call. The stored factors and delay ids
 * therefore have to match what was applied, since both endings undo the buff from them.
 */
#include "match/BallBuffs.h"

#include <algorithm>

#include "match/GameConfig.h"
#include "match/MatchData.h"
#include "match/MatchEvents.h"
#include "match/MatchPages.h"
#include "match/MatchUtil.h"

using engine::GameObject;
using engine::Ref;
using engine::Vector3;
using namespace match;

namespace {

const char* SpeedType(float buffer) { return buffer > 0 ? "SpeedUp" : "SlowDown"; }

// The spin tween runs forever, so it is killed before its target goes. Nulling the owner's field
// matters as well: the Add methods make a flag only when that field is empty.
void DropFlag(Ref<GameObject>& flag) {
  if (!flag) return;
  KillTweensOf(flag->transform());
  Destroy(flag.get());
  flag = nullptr;
}

}  // namespace

void BallBuffs::OnBuffGet(Kind kind, const PropConfigUnit& config) {
  // Clearing first also cancels the old delayed end, which would otherwise fire during the new
  // buff and cut it short. It happens even when CanTakeBuff then refuses the new one.
  ClearAllBuffer();
  switch (kind) {
    case Kind::SpeedUp:
      AddSpeedBuffer(config.m_Power, config.m_Duration);
      break;
    case Kind::SlowDown:
      AddSpeedBuffer(-config.m_Power, config.m_Duration);
      break;
    case Kind::Spring:
      AddSpringBuffer(config.m_Power, config.m_Duration);
      break;
  }
}

int BallBuffs::DelayEnd(float duration, std::function<void()> end) {
  // The end callbacks capture a raw `this`, so they may run only while the owner exists. The
  // handle is tested when the delay fires, not when it is booked.
  Ref<engine::Component> owner = &BuffOwner();
  return GameConfig::instance->DelayDo(duration, [owner, end] {
    if (owner) end();
  });
}

void BallBuffs::AddSpeedBuffer(float buffer, float duration) {
  if (!CanTakeBuff()) return;
  if (BuffSound()) GameConfig::PlayPropBuffSound();
  BuffState().speedBuffer = buffer;
  if (BuffSound()) MatchPages::Get().ShowPlayerBuff(SpeedType(buffer), duration);  // the player's own badge
  if (MatchEvents::enabled()) {
    MatchEvents::Emit("buff", {{"ball", BuffBallId()}, {"type", SpeedType(buffer)}, {"power", buffer}, {"duration", duration}});
  }
  // Without a GameConfig no end is booked, and the buff stays until ClearAllBuffer.
  if (GameConfig::instance) {
    BuffState().speedBufferDelay = DelayEnd(duration, [this, buffer] { SpeedEnd(buffer); });
  }
  if (!BuffState().bufferFlag) MakeBufferFlag(buffer > 0 ? "Props/acceleration_flag" : "Props/decelerate_flag", duration);
}

void BallBuffs::SpeedEnd(float buffer) {
  // State is a bundle of references, so writing to this local copy changes the owner's own fields.
  State s = BuffState();
  s.speedBuffer = 0.f;
  s.speedBufferDelay = 0;
  DropFlag(s.bufferFlag);
  if (BuffSound()) {
    GameConfig::StopPropBuffSound();
    MatchPages::Get().HidePlayerBuff();
  }
  if (MatchEvents::enabled()) MatchEvents::Emit("buff_end", {{"ball", BuffBallId()}, {"type", SpeedType(buffer)}});
}

void BallBuffs::AddSpringBuffer(float buffer, float duration) {
  if (!CanTakeBuff()) return;
  if (BuffSound()) GameConfig::PlayPropBuffSound();
  BuffState().springBuffer = buffer;
  // The radius grows by exactly the value stored in springBuffer, because both endings subtract
  // that field to bring the sphere back.
  AddSphereRadius(BuffSphere(), buffer);
  if (BuffSound()) MatchPages::Get().ShowPlayerBuff("Spring", duration);
  if (MatchEvents::enabled()) {
    MatchEvents::Emit("buff", {{"ball", BuffBallId()}, {"type", "Spring"}, {"power", buffer}, {"duration", duration}});
  }
  if (GameConfig::instance) {
    BuffState().springBufferDelay = DelayEnd(duration, [this] { SpringEnd(); });
  }
  if (!BuffState().bufferFlag) MakeBufferFlag("Props/spring_flag", duration);
}

void BallBuffs::SpringEnd() {
  State s = BuffState();
  // The sphere shrinks before the field is zeroed; in the other order nothing would be subtracted.
  AddSphereRadius(BuffSphere(), -s.springBuffer);
  s.springBuffer = 0.f;
  s.springBufferDelay = 0;
  DropFlag(s.bufferFlag);
  if (BuffSound()) {
    GameConfig::StopPropBuffSound();
    MatchPages::Get().HidePlayerBuff();
  }
  if (MatchEvents::enabled()) MatchEvents::Emit("buff_end", {{"ball", BuffBallId()}, {"type", "Spring"}});
}

void BallBuffs::ClearAllBuffer() {
  State s = BuffState();
  // Whether a buff ran, and which one, has to be read before the fields are zeroed for the event
  // below. With no buff the type comes out as "SlowDown", but `had` then keeps it from being
  // logged.
  bool had = s.speedBuffer != 0.f || s.springBuffer != 0.f;
  std::string type = s.springBuffer != 0.f ? "Spring" : (s.speedBuffer > 0.f ? "SpeedUp" : "SlowDown");
  DropFlag(s.bufferFlag);
  s.speedBuffer = 0.f;
  // An id of 0 stands for no pending end, so only ids above 0 are cancelled.
  if (s.speedBufferDelay > 0 && GameConfig::instance) GameConfig::instance->StopDelayDo(s.speedBufferDelay);
  s.speedBufferDelay = 0;
  if (s.springBuffer != 0.f) AddSphereRadius(BuffSphere(), -s.springBuffer);
  s.springBuffer = 0.f;
  if (s.springBufferDelay > 0 && GameConfig::instance) GameConfig::instance->StopDelayDo(s.springBufferDelay);
  s.springBufferDelay = 0;
  if (BuffSound()) {
    GameConfig::StopPropBuffSound();
    MatchPages::Get().HidePlayerBuff();
  }
  if (had && MatchEvents::enabled()) MatchEvents::Emit("buff_end", {{"ball", BuffBallId()}, {"type", type}});
}

Vector3 BallBuffs::GrowSteps(int cnt, float& mass) {
  State s = BuffState();
  // Works on a copy: the owner's last target scale is left alone and the caller gets the new one
  // back. The steps compound, so a `cnt` of 3 multiplies by the factor three times, and 0 or less
  // changes nothing.
  Vector3 target = s.lastTargetBiggerScale;
  for (int i = 0; i < cnt; ++i) {
    if (s.bufferFlag) s.bufferFlag->transform()->localScale(s.bufferFlag->transform()->localScale() * GameConfig::BIGGER_SIZE_ADD);
    mass *= GameConfig::BIGGER_MASS_ADD;
    target *= GameConfig::BIGGER_SIZE_ADD;
  }
  return target;
}

// [SECTION] The flag over the ball

void BallBuffs::MakeBufferFlag(const std::string& templ, float duration) {
  GameObject* flag = Instantiate(templ);
  if (!flag) return;
  // The flag starts at the ball's present growth; GrowSteps later multiplies it by the same factor
  // as the ball, which keeps the two in proportion.
  flag->transform()->localScale(flag->transform()->localScale() * BuffState().lastTargetBiggerScale.x);
  TweenSpinForever(flag->transform(), 2.f);
  BuffState().bufferFlag = flag;
  BuffOwner().StartRoutine(CorBufferFlag(flag, duration));
}

// Over the ball, higher as the ball grows.
Vector3 BallBuffs::FlagSpot() {
  // The height follows the target scale: at a y scale of 2 the flag sits 1.8 above the ball.
  Vector3 pos{0.f};
  if (!BuffAnchor(pos)) return Vector3{0.f};
  return pos + Vector3{0, 1, 0} * (0.9f * BuffState().lastTargetBiggerScale.y);
}

// Follows the ball; for the last 30 % of the buff (2 s at most) it blinks, 0.15 s on and off.
engine::Routine BallBuffs::CorBufferFlag(Ref<GameObject> flag, float duration) {
  // Splits the duration into a steady part w and a blinking part t. For 10 s, 0.3 * 10 = 3 is
  // capped to t = 2 and w = 8; for 5 s, t = 1.5 and w = 3.5.
  float t = std::min(0.3f * duration, 2.f);
  float w = duration - t;
  while (w > 0.f && flag) {
    flag->transform()->position(FlagSpot());
    w -= Dt();
    co_await engine::WaitFrame{};
  }
  // p is the blink clock: above 0 the flag shows, otherwise it is lifted 999.9 units out of view.
  // On reaching -0.15 it jumps to 0.15, giving equal times on and off. The loop only moves the
  // flag; DropFlag removes it.
  float p = 0.f;
  while (flag && t > 0.f) {
    flag->transform()->position(p > 0.f ? FlagSpot() : FlagSpot() + Vector3{0, 999.9f, 0});
    if (p <= -0.15f) p = 0.15f;
    float dt = Dt();
    p -= dt;
    t -= dt;
    co_await engine::WaitFrame{};
  }
}
