/*
 * Creates the engine objects the UI hangs from. UISystem::DoInit calls the three functions in
 * order, because the canvas takes the new camera's transform as its parent. Without a running
 * engine they return null or false and create nothing.
 */
#include "ui/UITools.h"

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "ui/UIDefine.h"

engine::Camera* UITools::CreateNewCamera() {
  engine::Engine* e = engine::Engine::Current();
  if (!e) return nullptr;
  engine::GameObject* go = e->CreateGameObject("UICamera");
  go->layer(ui::kUILayer);
  go->transform()->position({0.f, 10000.f, 0.f});
  e->DontDestroyOnLoad(go);
  auto* cam = go->AddComponent<engine::Camera>();
  // Clearing only depth keeps the picture drawn by cameras of lower depth, and the high depth
  // value puts the UI on top of it.
  cam->m_ClearFlags = engine::CameraClearFlags::Depth;
  cam->m_Depth = 100.f;
  cam->m_Orthographic = true;
  cam->m_OrthographicSize = 10.f;
  cam->m_CullingMask = 1 << ui::kUILayer;
  return cam;
}

engine::Canvas* UITools::CreateNewCanvas(engine::Transform* cameraTransform) {
  engine::Engine* e = engine::Engine::Current();
  if (!e) return nullptr;
  engine::GameObject* go = e->CreateGameObject("UIRoot");
  go->layer(ui::kUILayer);
  go->AddComponent<engine::RectTransform>();
  if (cameraTransform) {
    // Under the camera the canvas survives scene loads along with its parent; without one it has
    // to be marked itself.
    go->transform()->SetParent(cameraTransform, false);
  } else {
    e->DontDestroyOnLoad(go);
  }
  auto* canvas = go->AddComponent<engine::Canvas>();
  canvas->m_RenderMode = engine::RenderMode::ScreenSpaceCamera;
  canvas->m_PixelPerfect = true;
  auto* scaler = go->AddComponent<engine::CanvasScaler>();
  scaler->m_UiScaleMode = engine::ScaleMode::ScaleWithScreenSize;
  scaler->m_ReferenceResolution = {kReferenceWidth, kReferenceHeight};
  scaler->m_ScreenMatchMode = engine::ScreenMatchMode::Expand;
  go->AddComponent<engine::GraphicRaycaster>();
  return canvas;
}

bool UITools::CreateEventSystem() {
  engine::Engine* e = engine::Engine::Current();
  if (!e) return false;
  // The check lets a rebuilt UI root reuse the engine's event system.
  if (!e->system<engine::EventSystem>()) e->AddSystem<engine::EventSystem>(*e);
  return true;
}
