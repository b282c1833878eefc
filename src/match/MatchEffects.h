// Match presentation effects: the victory cup's spin and four ambient-motion components that
// scene and template content attach with their own settings. None changes the game state.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

/// Spins its object about world up by `speed` degrees per second.
class CupRotate : public engine::Component {
 public:
  float speed = 90.f;
  void Update() override;
};

/// Moves its object back and forth between a random point of a box and its mirror.
class FloatEffect : public engine::Component {
 public:
  bool m_YOffsetFloat = false;
  engine::Vector3 m_MinPosition{0.f};
  engine::Vector3 m_MaxPosition{0.f};
  float m_MinTime = 1.f;
  float m_MaxTime = 2.f;

  engine::Vector3 m_TargetPos{0.f};
  engine::Vector3 m_ReverseTargetPos{0.f};
  float m_Time = 1.f;
  bool m_Reverse = false;
  float m_CurrTime = 0.f;
  engine::Vector3 m_Pos0{0.f};

  void Start() override;
  void Update() override;

 private:
  engine::Vector3 DrawPoint();
  engine::Vector3 m_BoxMin{0.f}, m_BoxMax{0.f};
};

/// Turns its object at a random rate per axis, flipping direction now and then.
class RotateEffect : public engine::Component {
 public:
  engine::Vector3 m_MinSpeed{0.f};
  engine::Vector3 m_MaxSpeed{0.f};
  float m_MinReverseTime = 0.f;
  float m_MaxReverseTime = 0.f;

  engine::Vector3 m_Speed{0.f};
  bool m_Reverse = false;
  float m_ReverseTime = 0.f;

  void Start() override;
  void Update() override;

 private:
  bool m_Flips = false;
};

/// Pulses its object's scale between two random sizes.
class ScaleEffect : public engine::Component {
 public:
  engine::Vector3 m_MinScaleFrom{1.f};
  engine::Vector3 m_MaxScaleFrom{1.f};
  engine::Vector3 m_MinScaleTo{1.f};
  engine::Vector3 m_MaxScaleTo{1.f};
  float m_MinTime = 1.f;
  float m_MaxTime = 2.f;

  engine::Vector3 m_TargetScale{1.f};
  engine::Vector3 m_ReverseTargetScale{1.f};
  float m_Time = 1.f;
  bool m_Reverse = false;
  float m_CurrTime = 0.f;

  void Start() override;
  void Update() override;
};

/// Drifts up or down at 7..9 units per second, changing direction every 2..10 seconds.
class BackgroundObject : public engine::Component {
 public:
  engine::Vector3 nextPos{0.f};
  float movementSpeed = 8.f;
  float invokeTime = 5.f;
  bool upwardMovement = true;

  void Start() override;
  void Update() override;

 private:
  float m_Timer = 0.f;
};
