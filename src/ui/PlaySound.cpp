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

void PlaySound::OnPointerClick(engine::PointerEventData&) {
  if (mTrigger == Trigger::OnPointerClick && CanPlay()) Play();
}
void PlaySound::OnPointerEnter(engine::PointerEventData&) {
  if (mIsOver) return;
  mIsOver = true;
  if (mTrigger == Trigger::OnPointerEnter && CanPlay()) Play();
}
void PlaySound::OnPointerExit(engine::PointerEventData&) {
  if (!mIsOver) return;
  mIsOver = false;
  if (mTrigger == Trigger::OnPointerExit && CanPlay()) Play();
}
void PlaySound::OnPointerDown(engine::PointerEventData&) {
  if (mIsPressed) return;
  mIsPressed = true;
  if (mTrigger == Trigger::OnPointerDown && CanPlay()) Play();
}
void PlaySound::OnPointerUp(engine::PointerEventData&) {
  if (!mIsPressed) return;
  mIsPressed = false;
  if (mTrigger == Trigger::OnPointerUp && CanPlay()) Play();
}
void PlaySound::OnSelect(engine::BaseEventData&) {
  if (mTrigger == Trigger::OnSelect && CanPlay()) Play();
}
void PlaySound::OnDeselect(engine::BaseEventData&) {
  if (mTrigger == Trigger::OnDeselect && CanPlay()) Play();
}
