// Animator: parameters (triggers, bools, floats) and the small procedural clips the models use.
//
// Clips (advanced in Update with the scaled frame time):
//   kick  the trigger named by "kickTrigger" (default "kick") squashes and stretches the
//         object: its scale swings by "kickAmount" (flatter and wider, then taller) over
//         "kickDuration" seconds and returns exactly to where it was.
//   open  while the bool named by "openBool" (default "open") is true, the "lid" transform
//         (a path below the object; the object itself when empty) turns to "lidOpenEuler"
//         degrees over "openDuration" seconds; back to closed when false.
// A trigger a clip uses is consumed when the clip starts; other triggers stay set until
// ResetTrigger. Parameters can be named or given by StringToHash(name).
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

class Animator : public Component {
 public:
  /// A stable number for a parameter name (the same every run).
  static int32_t StringToHash(const std::string& name);

  void SetTrigger(const std::string& name) { SetTrigger(StringToHash(name)); }
  void SetTrigger(int32_t id);
  void ResetTrigger(const std::string& name) { ResetTrigger(StringToHash(name)); }
  void ResetTrigger(int32_t id);
  bool GetTrigger(int32_t id) const;
  void SetBool(const std::string& name, bool value) { SetBool(StringToHash(name), value); }
  void SetBool(int32_t id, bool value);
  bool GetBool(const std::string& name) const { return GetBool(StringToHash(name)); }
  bool GetBool(int32_t id) const;
  void SetFloat(const std::string& name, float value) { m_Floats[StringToHash(name)] = value; }
  float GetFloat(const std::string& name) const;

  /// Whether the kick clip is playing, and how far the open clip is (0 closed .. 1 open).
  bool isKicking() const { return m_KickTime >= 0.f; }
  float openAmount() const { return m_Open; }
  /// Advances the clips by `dt` seconds (Update does this with the scaled frame time).
  void Step(float dt);

  void Update() override;
  void OnDisable() override;

  std::string m_KickTrigger = "kick";
  float m_KickAmount = 0.25f;
  float m_KickDuration = 0.35f;
  std::string m_OpenBool = "open";
  Ref<Transform> m_Lid;
  Vector3 m_LidOpenEuler{-110.f, 0.f, 0.f};
  float m_OpenDuration = 0.5f;

 private:
  Transform* LidTarget() const;
  std::map<int32_t, bool> m_Triggers;
  std::map<int32_t, bool> m_Bools;
  std::map<int32_t, float> m_Floats;
  float m_KickTime = -1.f;
  Vector3 m_KickBaseScale{1.f};
  float m_Open = 0.f;
  bool m_LidCaptured = false;
  Quaternion m_LidClosed{1.f, 0.f, 0.f, 0.f};
};

}  // namespace engine
