/*
 * Copies its colours into the shared RenderSettings on enable; the sky's top colour doubles as
 * clear colour.
 */
#include "engine/render/SkyLook.h"

#include "engine/render/RenderSettings.h"

namespace engine {

void SkyLook::OnEnable() {
  RenderSettings::skyTop(m_SkyTop);
  RenderSettings::skyHorizon(m_SkyHorizon);
  RenderSettings::ambientLight(m_Ambient);
  RenderSettings::clearColor(m_SkyTop);
}

}  // namespace engine
