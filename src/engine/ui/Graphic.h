// Graphic, Image, RawImage, Shadow, Outline: the UI's drawable pieces.
//
// A Graphic draws into its RectTransform's rect, tinted by color × the selectable tint × the
// CanvasGroup alpha. Pointers hit it where it is a raycastTarget (see EventSystem). The draw list
// is built in hierarchy order each frame by the UI toolkit and handed to the render pass; a
// Graphic never touches GL. Shadow and Outline on the same object draw copies of its quads
// behind it. Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Math.h"
#include "engine/ui/HitTestVersion.h"
#include "engine/render/UiRenderPass.h"
#include "engine/ui/RectTransform.h"

namespace engine {

class Texture2D;
class RenderTexture;

/// A quad in a graphic's local space (canvas units, origin at the pivot) before placement.
struct UiLocalQuad {
  Vector2 pos[4];
  Vector2 uv[4];
  Color color = Color::White();
  Texture2D* texture = nullptr;
  RenderTexture* renderTexture = nullptr;
};

class Graphic : public Component {
 public:
  Color color() const { return m_Color; }
  void color(const Color& c) { m_Color = c; }
  bool raycastTarget() const { return m_RaycastTarget; }
  void raycastTarget(bool v) { HitTestVersion::Assign(m_RaycastTarget, v); }
  /// Multiplied into the colour by selectables (pressed/disabled states); white by default.
  Color tint() const { return m_Tint; }
  void tint(const Color& c) { m_Tint = c; }
  RectTransform* rectTransform() const { return dynamic_cast<RectTransform*>(transform()); }

  /// The colour quads get: color × tint, alpha also × the CanvasGroup alpha.
  Color finalColor() const;
  /// Adds this graphic's quads in local space (nothing when there is nothing to show).
  virtual void Populate(std::vector<UiLocalQuad>& out) = 0;
  /// Whether a screen point (pixels) hits this graphic as last laid out; by default inside its rect.
  virtual bool Raycast(Vector2 screen) const;

  /// Adds `quad` covering `r` with the uv rect `uv` (0..1) in `color`.
  static void AddRect(std::vector<UiLocalQuad>& out, const Rect& r, const Rect& uv, Color color,
                      Texture2D* tex = nullptr, RenderTexture* rt = nullptr);

  Color m_Color = Color::White();

  /// The group alpha and pointer blocking found by the canvas walk of the current UiPassScope.
  void SetPassGroupState(float alpha, bool blocksRaycasts);
  /// Whether the CanvasGroups above let this graphic catch pointers.
  bool groupsBlockRaycasts() const;

 private:
  bool m_RaycastTarget = true;
  Color m_Tint = Color::White();
  float m_PassAlpha = 1.f;
  bool m_PassBlocks = true;
  uint64_t m_PassSerial = 0;
};

enum class ImageType { Simple, Sliced, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };

class Image : public Graphic {
 public:
  /// Sprite by resource path under assets/Sprites ("Common/btn_green"); "" for a plain colour.
  const std::string& sprite() const { return m_Sprite; }
  void sprite(const std::string& path);
  /// A picture made in code in place of a sprite file.
  void SetTexture(std::shared_ptr<Texture2D> tex);
  std::shared_ptr<Texture2D> texture();
  float fillAmount() const { return m_FillAmount; }
  void fillAmount(float v);
  /// Sizes the rect to the picture's pixels.
  void SetNativeSize();

  void Populate(std::vector<UiLocalQuad>& out) override;

  std::string m_Sprite;
  ImageType m_Type = ImageType::Simple;
  FillMethod m_FillMethod = FillMethod::Horizontal;
  /// Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial360: 0 bottom, 1 right, 2 top, 3 left.
  int m_FillOrigin = 0;
  float m_FillAmount = 1.f;
  bool m_FillClockwise = true;
  bool m_PreserveAspect = false;
  /// Sliced borders in picture pixels: left, bottom, right, top.
  Vector4 m_Border{0.f};
  /// Picture pixels per canvas unit for the sliced borders.
  float m_PixelsPerUnit = 1.f;

 private:
  void LoadIfNeeded();
  std::shared_ptr<Texture2D> m_Texture;
  std::string m_Loaded;
  bool m_LoadFailed = false;
};

class RawImage : public Graphic {
 public:
  void texture(std::shared_ptr<Texture2D> tex) { m_Texture = std::move(tex); }
  std::shared_ptr<Texture2D> texture() const { return m_Texture; }
  void renderTexture(std::shared_ptr<RenderTexture> rt) { m_RenderTexture = std::move(rt); }
  std::shared_ptr<RenderTexture> renderTexture() const { return m_RenderTexture; }

  void Populate(std::vector<UiLocalQuad>& out) override;

  /// Part of the picture shown (0..1, origin bottom-left).
  Rect m_UvRect{0.f, 0.f, 1.f, 1.f};

 private:
  std::shared_ptr<Texture2D> m_Texture;
  std::shared_ptr<RenderTexture> m_RenderTexture;
};

/// Draws a copy of the graphic's quads behind it, moved by effectDistance, in effectColor.
class Shadow : public Component {
 public:
  virtual void Modify(std::vector<UiLocalQuad>& quads) const;
  Color m_EffectColor{0.f, 0.f, 0.f, 0.5f};
  Vector2 m_EffectDistance{1.f, -1.f};
  bool m_UseGraphicAlpha = true;

 protected:
  void AddCopy(const std::vector<UiLocalQuad>& src, std::vector<UiLocalQuad>& dst, Vector2 offset) const;
};

/// Four copies (±x, ±y) behind the graphic: an outline.
class Outline : public Shadow {
 public:
  void Modify(std::vector<UiLocalQuad>& quads) const override;
};

/// Sprite pictures shared by every Image that names them (kept while one is in use).
std::shared_ptr<Texture2D> LoadUiSprite(const std::string& path);

}  // namespace engine
