/*
 * Counts frames and elapsed time, and about twice a second writes the rounded rate to a text: 31
 * frames in 0.51 s give 61 FPS.
 */
#include "screens/UIPDebug.h"

#include <cmath>

#include "engine/ui/Text.h"
#include "ui/PageWidgets.h"

void UIPDebug::OnTick(float deltaTime) {
  m_UpdateFreq += deltaTime;
  m_FrameCnt += 1.f;
  if (m_UpdateFreq <= 0.5f) return;
  int fps = static_cast<int>(std::lround(m_FrameCnt / m_UpdateFreq));
  engine::GameObject* r = gameObject();
  if (r && r->transform()->Find("TxtFPS")) {
    pagewidgets::SetText(pagewidgets::Get<engine::Text>(r, "TxtFPS"), std::to_string(fps) + " FPS");
  }
  m_UpdateFreq = 0.f;
  m_FrameCnt = 0.f;
}
