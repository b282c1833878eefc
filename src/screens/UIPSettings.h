// UIPSettings: music, sound and vibration switches and a line with the player id and version;
// on desktop also the 30/60 frame cap and fullscreen (both kept by the window for the next run). Opened from the main page's settings button; a tap on the
// dimmed background closes it, and it deletes itself when hidden.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "ui/UISystem.h"

namespace engine {
class GameObject;
}

class UIPSettings : public UIPageCore {
 public:
  static constexpr const char* kPageName = "UIPSettings";
  /// Knob travel from the middle of its switch.
  static constexpr float KNOB_X = 98.f;
  enum class ESwitch { Music, Sound, Vibrate, FrameCap, Fullscreen };

  static UIPSettings* CreateAndShow();
  /// "Player ID:{0}  v{1}({2})" from the profile and the build.
  static std::string InfoLine();

  void OnClickSwitch(ESwitch which);
  /// Whether a switch is on now (the stored value it shows).
  static bool IsOn(ESwitch which);

  void OnCreateChild() override;
  void OnShow() override;
  void OnHide() override;
  void OnClickModalBackground() override;
  /// The back key closes the page like a tap beside it.
  bool pClosable() const override { return true; }
  /// Follows a fullscreen switch made on the window's own keys (F11) while the page is open.
  void OnTick(float dt) override;

 private:
  void RefreshSwitch(ESwitch which, float tweenTime);
  void FitCardToShownRows();
  engine::GameObject* SwitchObject(ESwitch which) const;
  std::vector<engine::Subscription> m_Subs;
  engine::Ref<engine::GameObject> m_ImgMusic, m_ImgSound, m_ImgVibrate, m_ImgFrameCap, m_ImgFullscreen;
  bool m_ShownFullscreen = false;
};
