/*
 * Keeps one running kill total over a scene object. Create either tops up the live tip through the
 * static pointer or builds a new one, and Start launches a per-frame routine that counts the time
 * down, raises the tip and finally destroys it. The static pointer is cleared both at the
 * routine's end and in OnDestroy, so it does not outlive the tip.
 */
#include "screens/UIKillOneTip.h"

#include <algorithm>
#include <string>

#include "engine/core/Engine.h"
#include "engine/ui/Text.h"
#include "screens/OverlayCell.h"
#include "ui/UIPBlankRoot.h"

UIKillOneTip* UIKillOneTip::instance = nullptr;

void UIKillOneTip::Create(engine::GameObject* root, const engine::Vector3& offset, int number) {
  if (instance) {
    // Time and number are renewed but m_Lift is kept, so the tip does not drop back down.
    instance->m_Duration = kDuration;
    instance->m_Number += number;
    instance->ShowNumber();
    return;
  }
  engine::GameObject* go = overlaycell::Instantiate("UIKillOneTip", UIPBlankRoot::RootTransform());
  if (!go) return;
  auto* tip = go->AddComponent<UIKillOneTip>();
  tip->m_Text = overlaycell::Find<engine::Text>(go, "Text");
  tip->m_Number = number;
  tip->m_Root = root;
  tip->m_Offset = offset;
  tip->ShowNumber();
  instance = tip;
}

void UIKillOneTip::ShowNumber() {
  if (m_Text) m_Text->text("+ " + std::to_string(m_Number));
}

void UIKillOneTip::Start() {
  m_RectTransform = overlaycell::RectOf(gameObject());
  StartRoutine(CorFollow());
}

void UIKillOneTip::OnDestroy() {
  if (instance == this) instance = nullptr;
}

engine::Routine UIKillOneTip::CorFollow() {
  engine::Engine* e = engine::Engine::Current();
  engine::RectTransform* into = overlaycell::ParentRect(gameObject());
  while (m_Duration > 0.f && m_Root) {
    float dt = e->time().deltaTime();
    m_Duration -= dt;
    // At 80 units per second the cap of 50 is reached after 0.625 s.
    m_Lift = std::min(m_Lift + dt * kLiftSpeed, kMaxLift);
    overlaycell::PlaceOverWorldPoint(m_RectTransform, into, m_Root->transform()->position() + m_Offset, {0.f, m_Lift});
    co_await engine::WaitFrame{};
  }
  if (instance == this) instance = nullptr;  // a later kill makes a new tip at once
  e->Destroy(gameObject());
}
