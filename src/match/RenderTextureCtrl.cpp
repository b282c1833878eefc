/*
 * Renders models off-screen by pairing a camera with a texture, and keeps these pairs in a static
 * list that works whether or not the component exists. Units made around a model are stacked
 * vertically, with CameraOffset holding the height for the next one; units made from a given
 * camera pose stay outside that stack. Creation appends to the list, so list order is also
 * stacking order, and removal relies on this to close the gap. Callers hand back the texture, not
 * the unit, to release everything.
 */
#include "match/RenderTextureCtrl.h"

#include <algorithm>
#include <functional>

#include "engine/core/Engine.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Light.h"
#include "match/LayerIdx.h"

using engine::GameObject;
using engine::Vector3;

RenderTextureCtrl* RenderTextureCtrl::instance = nullptr;
std::vector<std::shared_ptr<RenderTextureUnit>> RenderTextureCtrl::m_RenderTextureUnitList;
float RenderTextureCtrl::CameraOffset = 0.f;

namespace {
struct RegisterReset {
  RegisterReset() {
    engine::ResetRegistry::Register("RenderTextureCtrl", [] {
      RenderTextureCtrl::instance = nullptr;
      RenderTextureCtrl::m_RenderTextureUnitList.clear();
      RenderTextureCtrl::CameraOffset = 0.f;
    });
  }
} g_RegisterReset;

void SetLayerRecursive(GameObject* go, int layer) {
  go->layer(layer);
  for (engine::Transform* c : go->transform()->children()) SetLayerRecursive(c->gameObject(), layer);
}
}  // namespace

// Also destroys the model handed in at creation, so the unit owns it from then on. Without a
// running engine only the texture is released.
void RenderTextureUnit::Destroy() {
  engine::Engine* e = engine::Engine::Current();
  if (e && m_GOTransform) e->Destroy(m_GOTransform.get());
  if (e && goCamera) e->Destroy(goCamera.get());
  if (rt) rt->Release();
  rt.reset();
}

void RenderTextureCtrl::Init() {
  if (instance) return;
  engine::Engine* e = engine::Engine::Current();
  if (!e) return;
  GameObject* go = e->CreateGameObject("[RenderTextureCtrl]");
  instance = go->AddComponent<RenderTextureCtrl>();
  e->DontDestroyOnLoad(go);
}

void RenderTextureCtrl::OnDestroy() {
  // A second component being destroyed must not clear the pointer to the registered one.
  if (instance == this) instance = nullptr;
}

std::shared_ptr<RenderTextureUnit> RenderTextureCtrl::CreateRenderTextureUnit(int w, int h, GameObject* goToRender,
                                                                              const Vector3& posOffset,
                                                                              const Vector3& rotaEuler) {
  engine::Engine* e = engine::Engine::Current();
  if (!e) return nullptr;
  auto unit = std::make_shared<RenderTextureUnit>();
  unit->m_ChangePosWhenOtherDestroy = true;
  m_RenderTextureUnitList.push_back(unit);
  unit->m_GOTransform = goToRender;
  unit->rt = std::make_shared<engine::RenderTexture>(w, h, 24);
  GameObject* camGo = e->CreateGameObject("RenderTextureCam");
  e->DontDestroyOnLoad(camGo);
  camGo->transform()->position({0.f, 1000.f + CameraOffset, 0.f});
  camGo->transform()->localEulerAngles({26.565f, 45.f, 0.f});
  auto* cam = camGo->AddComponent<engine::Camera>();
  cam->m_ClearFlags = engine::CameraClearFlags::SolidColor;
  // At the 60 unit far plane this angle spans about 7 units, while a neighbour 10 units up or down
  // lies about 8.9 units off the tilted view axis.
  cam->fieldOfView(6.7f);
  cam->m_FarClipPlane = 60.f;
  cam->m_CullingMask = 1 << LayerIdx::LAYER_UI_RENDER_TEX;
  cam->targetTexture(unit->rt);
  unit->goCamera = camGo;
  unit->camera = cam;
  if (goToRender) {
    // Parenting makes the model follow when the camera is later moved down the stack. The offset
    // is in the camera's frame, but the rotation is set in world space after parenting, so the
    // camera's tilt does not add to it.
    goToRender->transform()->SetParent(camGo->transform(), false);
    goToRender->transform()->localPosition(posOffset);
    goToRender->transform()->eulerAngles(rotaEuler);
    // The camera draws this one layer, so children left on their old layers would be missing from
    // the picture.
    SetLayerRecursive(goToRender, LayerIdx::LAYER_UI_RENDER_TEX);
  }
  CameraOffset += CameraOffsetUnit;
  return unit;
}

std::shared_ptr<RenderTextureUnit> RenderTextureCtrl::CreateRenderTexture(int w, int h, const Vector3& camPos,
                                                                          const Vector3& camRota) {
  engine::Engine* e = engine::Engine::Current();
  if (!e) return nullptr;
  auto unit = std::make_shared<RenderTextureUnit>();
  // The caller chose this pose, so the unit neither takes a stack slot nor shifts when others go.
  unit->m_ChangePosWhenOtherDestroy = false;
  m_RenderTextureUnitList.push_back(unit);
  unit->rt = std::make_shared<engine::RenderTexture>(w, h, 24);
  GameObject* camGo = e->CreateGameObject("RenderTextureCam");
  e->DontDestroyOnLoad(camGo);
  camGo->transform()->position(camPos);
  camGo->transform()->eulerAngles(camRota);
  auto* cam = camGo->AddComponent<engine::Camera>();
  cam->m_ClearFlags = engine::CameraClearFlags::SolidColor;
  cam->fieldOfView(94.83f);
  cam->m_FarClipPlane = 200.f;
  cam->targetTexture(unit->rt);
  unit->goCamera = camGo;
  unit->camera = cam;
  return unit;
}

void RenderTextureCtrl::DestroyRenderTexture(const std::shared_ptr<engine::RenderTexture>& rt) {
  auto it = std::find_if(m_RenderTextureUnitList.begin(), m_RenderTextureUnitList.end(),
                         [&](const std::shared_ptr<RenderTextureUnit>& u) { return u && u->rt == rt; });
  if (it == m_RenderTextureUnitList.end()) return;
  std::shared_ptr<RenderTextureUnit> unit = *it;
  bool moves = unit->m_ChangePosWhenOtherDestroy;
  unit->Destroy();
  if (moves) {
    // With cameras at 1000, 1010 and 1020, removing the second moves the third to 1010 and lowers
    // CameraOffset from 30 to 20, so the next unit lands on the free 1020.
    for (auto later = it + 1; later != m_RenderTextureUnitList.end(); ++later) {
      if (*later && (*later)->m_ChangePosWhenOtherDestroy && (*later)->goCamera) {
        engine::Transform* t = (*later)->goCamera->transform();
        t->position(t->position() - Vector3{0.f, CameraOffsetUnit, 0.f});
      }
    }
    CameraOffset -= CameraOffsetUnit;
  }
  // Erased last because the loop above starts from this iterator.
  m_RenderTextureUnitList.erase(it);
}

void RenderTextureCtrl::StageLightSeesRenderLayer(bool on) {
  engine::GameObject* go = engine::GameObject::FindWithTag("StageLight");
  engine::Light* light = go ? go->GetComponent<engine::Light>() : nullptr;
  if (!light) return;
  int bit = 1 << LayerIdx::LAYER_UI_RENDER_TEX;
  // Changes one bit and keeps the light's other layers. Calls are not counted, so a single off
  // ends the lighting for all units.
  light->m_CullingMask = on ? (light->m_CullingMask | bit) : (light->m_CullingMask & ~bit);
}
