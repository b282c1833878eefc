// SpriteRenderer: a flat picture in the world (flags over bots, landing markers, icons), drawn
// as a textured quad in its object's x-y plane (or turned to face the camera), blended over
// what is behind it.
//
// Template fields: "sprite" (sprite path: assets/Sprites/<path>.png), "color" (tint),
// "size" ([w, h] world units), "flipX", "flipY", "billboard", "sortingOrder".
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class SpriteRenderer : public Component {
 public:
  ~SpriteRenderer() override;
  void OnEnable() override;
  void OnDisable() override;

  const std::string& sprite() const { return m_Sprite; }
  void sprite(std::string path) { m_Sprite = std::move(path); }
  Color color() const { return m_Color; }
  void color(const Color& c) { m_Color = c; }

  std::string m_Sprite;
  Color m_Color = Color::White();
  Vector2 m_Size{1.f, 1.f};
  bool m_FlipX = false;
  bool m_FlipY = false;
  bool m_Billboard = false;
  int m_SortingOrder = 0;
};

}  // namespace engine
