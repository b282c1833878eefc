#include "screens/UIKickAssTip.h"

#include "engine/core/Engine.h"
#include "engine/ui/RectTransform.h"
#include "screens/OverlayCell.h"
#include "ui/UIPBlankRoot.h"

UIKickAssTip* UIKickAssTip::ShowKickAssTip(engine::GameObject* root, const engine::Vector3& offset) {
  // On the blank root page, like the other overlays: the pages stay above it (a tip of the
  // bots' own bumps must not show through the result page). It is full screen, so the place
  // projected into the UI root's rectangle is the same there.
  engine::GameObject* go = overlaycell::Instantiate("UIKickAssTip", UIPBlankRoot::RootTransform());
  if (!go) return nullptr;
  auto* tip = go->AddComponent<UIKickAssTip>();
  tip->m_Root = root;
  tip->m_Offset = offset;
  tip->m_Deration = 1.f;
  return tip;
}

void UIKickAssTip::Start() {
  m_RectTransform = overlaycell::RectOf(gameObject());
  StartRoutine(CorFollow());
}

engine::Routine UIKickAssTip::CorFollow() {
  engine::Engine* e = engine::Engine::Current();
  while (m_Deration > 0.f && m_Root) {
    m_Deration -= e->time().deltaTime();
    overlaycell::PlaceOverWorldPoint(m_RectTransform, overlaycell::UIRootRect(),
                                     m_Root->transform()->position() + m_Offset);
    co_await engine::WaitFrame{};
  }
  e->Destroy(gameObject());
}
