/*
 * Loads a clip on demand and starts it through UIAudioPlayer when the event chosen by mTrigger
 * arrives. Enable and disable call Play directly, while pointer and counting events first pass
 * CanPlay. Play itself checks neither, so a direct call sounds even while the component is
 * disabled.
 */
#include "ui/PlaySound.h"

#include "audio/UIAudioPlayer.h"
#include "engine/ui/Selectable.h"

int PlaySound::playedCount = 0;

bool PlaySound::CanPlay() const {
  if (!isActiveAndEnabled()) return false;
  if (mIgnoreInteractable) return true;
  auto* sel = GetComponent<engine::Selectable>();
  return !sel || sel->IsInteractable();
}

bool PlaySound::Play() {
  // SetClip records the current path as well, so a clip made in code passes this test and is kept
  // until mAudioClip changes.
  if (m_Loaded != mAudioClip) {  // one load per path (a missing file is logged once)
    m_Loaded = mAudioClip;
    m_Clip = mAudioClip.empty() ? nullptr : engine::LoadAudioClip(mAudioClip, false);
  }
  if (!m_Clip) return false;
  bool played = UIAudioPlayer::PlaySound(m_Clip, mVolume, mPitch) != nullptr;
  if (played) ++playedCount;
  return played;
}

void PlaySound::OnCountNumber(float dt) {
  if (mTrigger != Trigger::OnCountNumber || !CanPlay()) return;
  mCountNumberTime += dt;
  // The gathered time starts at 0.1, so the first call can sound at once; after that, steps of
  // 0.016 sound on the seventh call (0.112). A failed Play keeps the time, so the next call tries
  // again.
  if (mCountNumberTime < COUNT_NUMBER_INV) return;
  if (Play()) mCountNumberTime = 0.f;
}

void PlaySound::SwitchPlaySound(engine::GameObject* node, const std::string& id) {
  if (!node) return;
  for (PlaySound* p : node->GetComponents<PlaySound>()) p->enabled(p->mID == id);
}

PlaySound* PlaySound::GetPlaySound(engine::GameObject* node, const std::string& id) {
  if (!node) return nullptr;
  for (PlaySound* p : node->GetComponents<PlaySound>()) {
    if (p->mID == id) return p;
  }
  return nullptr;
}

void PlaySound::OnEnable() {
  if (mTrigger == Trigger::OnEnable) Play();
}
void PlaySound::OnDisable() {
  if (mTrigger == Trigger::OnDisable) Play();
  mIsOver = mIsPressed = false;
}

void PlaySound::OnPointerEvent(PointerEvent e) {
  // Indexed by the numeric value of PointerEvent, so the order here must follow that enum.
  static constexpr Trigger kTriggerOf[] = {Trigger::OnPointerClick, Trigger::OnPointerEnter, Trigger::OnPointerExit,
                                           Trigger::OnPointerDown,  Trigger::OnPointerUp,    Trigger::OnSelect,
                                           Trigger::OnDeselect};
  if (mTrigger == kTriggerOf[static_cast<int>(e)] && CanPlay()) Play();
}
