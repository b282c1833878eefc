/*
 * Shows a marker over a world point that grows, rises and fades, then removes itself. Start builds
 * one tween sequence that changes the scale, the height in m_WorldPos and the image colour, while
 * CorFollow places the marker over the moving point every frame.
 */
#include "screens/UIDeadSoul.h"

#include "engine/core/Engine.h"
#include "engine/ui/Graphic.h"
#include "screens/OverlayCell.h"
#include "ui/UIPBlankRoot.h"

UIDeadSoul* UIDeadSoul::ShowDeadSoulTip(const engine::Vector3& worldPos) {
  engine::GameObject* go = overlaycell::Instantiate("UIDeadSoul", UIPBlankRoot::RootTransform());
  if (!go) return nullptr;
  auto* soul = go->AddComponent<UIDeadSoul>();
  soul->m_WorldPos = worldPos;
  soul->m_Image = go->GetComponent<engine::Image>();
  return soul;
}

void UIDeadSoul::Start() {
  m_RectTransform = overlaycell::RectOf(gameObject());
  engine::GameObject* go = gameObject();
  engine::Transform* t = go->transform();
  t->localScale(engine::Vector3{0.5f});
  // Grow, then rise; the fade runs the whole life from the start, and its end ends the marker.
  m_Sequence = engine::Tween::NewSequence();
  m_Sequence.Append(engine::Tween::Scale(t, 1.2f, 0.5f))
      .Append(engine::Tween::Float([this] { return m_WorldPos.y; }, [this](float y) { m_WorldPos.y = y; },
                                   m_WorldPos.y + kRise, 1.7f, go));
  if (engine::Image* img = m_Image.get()) {
    // Inserted at 0 and 3 s long, the fade outlasts the 2.2 s of growing and rising, so it sets
    // the sequence's length.
    m_Sequence.Insert(0.f, engine::Tween::Fade([img] { return img->color(); }, [img](engine::Color c) { img->color(c); },
                                               0.f, kLifetime, go));
  } else {
    // With no image to fade, a pause of 0.8 s fills the sequence up to the same 3 s.
    m_Sequence.AppendInterval(kLifetime - 0.5f - 1.7f);
  }
  m_Sequence.SetTarget(go);
  // The Ref tests false if the object is already gone, which a raw pointer could not tell.
  engine::Ref<engine::GameObject> self = go;
  m_Sequence.OnComplete([self] {
    if (self) engine::Engine::Current()->Destroy(self.get());
  });
  StartRoutine(CorFollow());
}

// The tweens capture this, so they must not run on after the component.
void UIDeadSoul::OnDestroy() { m_Sequence.Kill(); }

engine::Routine UIDeadSoul::CorFollow() {
  engine::RectTransform* into = overlaycell::ParentRect(gameObject());
  for (;;) {
    overlaycell::PlaceOverWorldPoint(m_RectTransform, into, m_WorldPos);
    co_await engine::WaitFrame{};
  }
}
