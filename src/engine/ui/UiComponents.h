// UiComponents: registers the UI toolkit with the engine.
//
// RegisterUIComponents() (once at start-up, before any UI template is built) adds every UI type
// and field to ComponentRegistry::Global() so pages are templates (assets/Templates/UIPage/...),
// and hands the UI render pass the function that turns the canvases into quads. Field names are
// the members' names without "m_", first letter small ("anchorMin", "raycastTarget", ...); enums
// take their value names ("Sliced", "MiddleCenter", ...). A minimal page:
//   { "name": "UIPMain", "components": [
//       { "type": "RectTransform" }, { "type": "Canvas", "sortingOrder": 10 },
//       { "type": "CanvasScaler", "uiScaleMode": "ScaleWithScreenSize", "referenceResolution": [720, 1280],
//         "matchWidthOrHeight": 1 } ],
//     "children": [ { "name": "BtnPlay", "components": [
//       { "type": "RectTransform", "anchoredPosition": [0, -200], "sizeDelta": [300, 100] },
//       { "type": "Image", "sprite": "Common/btn_green", "type": "Sliced" } ... ] } ] }
// (an Image's drawing mode is the field "imageType", since "type" names the component).
#pragma once

#include "engine/core/Engine.h"
#include "engine/render/UiRenderPass.h"

namespace engine {

/// Registers every UI component type and field, and the UI render pass's provider.
void RegisterUIComponents();

/// Builds the frame's UI draw list: layout pass, then every canvas in draw order (screen pixels).
void BuildUiDrawList(Engine& engine, UiDrawList& out);

}  // namespace engine
