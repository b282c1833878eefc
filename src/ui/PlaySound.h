// PlaySound: plays a UI sound through the UI sound player when its trigger event happens on its
// object (click, enter, exit, down, up, select, deselect, enable, disable, a counting number or a
// call). Pointer triggers play only while the object's selectable (if any) is interactable,
// unless mIgnoreInteractable; enter/down are not repeated while over/pressed and exit/up only
// follow them. Counting sounds are at least 0.1 s apart. The clip is a resource path
// ("Audio/UI/click"). Main thread only.
#pragma once

#include <string>

#include "engine/audio/AudioClip.h"
#include "ui/UIPointerTrigger.h"

class PlaySound : public UIPointerTrigger {
 public:
  enum class Trigger { OnPointerClick = 0, OnPointerEnter, OnPointerExit, OnPointerDown, OnPointerUp, OnSelect,
                       OnDeselect, OnEnable, OnDisable, OnCountNumber, Custom };
  static constexpr float COUNT_NUMBER_INV = 0.1f;

  std::string mID;
  std::string mAudioClip;
  Trigger mTrigger = Trigger::OnPointerClick;
  float mVolume = 1.f;
  float mPitch = 1.f;
  bool mIgnoreInteractable = false;
  float mCountNumberTime = COUNT_NUMBER_INV;

  /// A clip made in code instead of the resource path in mAudioClip.
  void SetClip(engine::AudioClipPtr clip) {
    m_Clip = std::move(clip);
    m_Loaded = mAudioClip;
  }
  /// Plays the clip now; true when a sound was started.
  bool Play();
  /// Adds `dt`; once 0.1 s have gathered and a sound actually started, starts counting anew.
  void OnCountNumber(float dt);
  /// Enables exactly the PlaySounds on `node` whose mID is `id`.
  static void SwitchPlaySound(engine::GameObject* node, const std::string& id);
  static PlaySound* GetPlaySound(engine::GameObject* node, const std::string& id);
  /// Sounds started by every PlaySound (tests and the event log read it).
  static int playedCount;

  void OnEnable() override;
  void OnDisable() override;

 protected:
  void OnPointerEvent(PointerEvent e) override;

 private:
  bool CanPlay() const;
  engine::AudioClipPtr m_Clip;
  std::string m_Loaded;
};
