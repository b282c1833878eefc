// BallBuffs: the buffs a ball picks up from the sky props, one set of rules for the player's
// ball (GameMgr) and for every bot (EnemyBall), which both derive from it. Speed-up and
// slow-down change the rolling speed; the spring makes the ball heavier in bumps and its trigger
// sphere larger. While a buff lasts a flag spins over the ball and blinks before the end; a new
// buff first clears the old one. Every buff is logged as "buff" when it starts and "buff_end"
// when it ends, by its delayed end or by ClearAllBuffer. The buff state stays in the owner's own
// fields; the owner says where they are and what the ball is. Main thread only.
#pragma once

#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

class PropConfigUnit;

class BallBuffs {
 public:
  enum class Kind { SpeedUp, SlowDown, Spring };

  /// A buff prop was picked up: the old buff goes, the prop's buff (power, duration) starts.
  void OnBuffGet(Kind kind, const PropConfigUnit& config);
  /// Speed factor `buffer` (> 0 faster, < 0 slower) for `duration` seconds.
  void AddSpeedBuffer(float buffer, float duration);
  /// Spring `buffer` for `duration` seconds: bump mass and sphere radius grow by it.
  void AddSpringBuffer(float buffer, float duration);
  /// Ends any buff now: flag, speed, spring (sphere back), pending delayed ends.
  void ClearAllBuffer();
  /// `cnt` growth steps of the ball from its last target scale: each makes the flag over it
  /// and the ball's `mass` grow at once; returns the ball's new target scale.
  engine::Vector3 GrowSteps(int cnt, float& mass);

 protected:
  ~BallBuffs() = default;

  /// The owner's buff fields.
  struct State {
    float& speedBuffer;
    float& springBuffer;
    engine::Ref<engine::GameObject>& bufferFlag;
    int& speedBufferDelay;
    int& springBufferDelay;
    const engine::Vector3& lastTargetBiggerScale;
  };
  virtual State BuffState() = 0;
  /// The component that runs the flag's routine; once it is destroyed, delayed ends do nothing.
  virtual engine::Component& BuffOwner() = 0;
  /// The ball's id in the event log (0 is the player).
  virtual int BuffBallId() const = 0;
  /// Whether a new buff takes now (not while dead or without a ball).
  virtual bool CanTakeBuff() const = 0;
  /// The object whose trigger sphere grows with the spring (null: none right now).
  virtual engine::GameObject* BuffSphere() const = 0;
  /// Where the ball is, for the flag over it; false when there is no ball.
  virtual bool BuffAnchor(engine::Vector3& pos) const = 0;
  /// The player's ball plays the buff sound while a buff lasts; bots are silent.
  virtual bool BuffSound() const { return false; }

 private:
  void MakeBufferFlag(const std::string& templ, float duration);
  engine::Vector3 FlagSpot();
  engine::Routine CorBufferFlag(engine::Ref<engine::GameObject> flag, float duration);
  void SpeedEnd(float buffer);
  void SpringEnd();
  /// Runs `end` after `duration` seconds unless the owner is gone by then; the delay's id.
  int DelayEnd(float duration, std::function<void()> end);
};
