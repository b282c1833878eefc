/*
 * Turns images, raw images and their shadow or outline effects into lists of textured quads in the
 * rect's local space. Populate takes the rect and the final colour, which includes tint and canvas
 * group alpha, and appends quads to the caller's list; an effect's Modify then rewrites such a
 * list with shifted copies in front. Sprites are loaded lazily through a process-wide cache that
 * remembers failures. Group alpha and raycast blocking come from values stored for the current UI
 * pass when there are any, else they are worked out from the object's groups.
 */
#include "engine/ui/Graphic.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "engine/core/Log.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Canvas.h"

namespace engine {

namespace {
constexpr const char* kTag = "UI";

// Holds weak references, so a texture lives only as long as something uses it; an expired entry is
// loaded again and overwritten by LoadUiSprite.
std::map<std::string, std::weak_ptr<Texture2D>>& SpriteCache() {
  static std::map<std::string, std::weak_ptr<Texture2D>> cache;
  static bool registered = [] {
    ResetRegistry::Register("engine.ui.sprites", [] { SpriteCache().clear(); });
    return true;
  }();
  (void)registered;
  return cache;
}
std::set<std::string>& FailedSprites() {
  static std::set<std::string> failed;
  static bool registered = [] {
    ResetRegistry::Register("engine.ui.failed_sprites", [] { FailedSprites().clear(); });
    return true;
  }();
  (void)registered;
  return failed;
}
}  // namespace

std::shared_ptr<Texture2D> LoadUiSprite(const std::string& path) {
  auto& cache = SpriteCache();
  if (auto it = cache.find(path); it != cache.end()) {
    if (auto tex = it->second.lock()) return tex;
  }
  // A failed load is remembered, so a bad file is read and logged once, not at every use.
  auto& failed = FailedSprites();
  if (failed.count(path)) return nullptr;
  auto tex = Texture2D::FromSprite(path);  // logs when missing or unreadable
  if (tex) {
    cache[path] = tex;
  } else {
    // The path stays failed until the reset hook clears the set, even if the file turns up in the
    // meantime.
    failed.insert(path);
  }
  return tex;
}

// [SECTION] Graphic

Color Graphic::finalColor() const {
  Color c{m_Color.r * m_Tint.r, m_Color.g * m_Tint.g, m_Color.b * m_Tint.b, m_Color.a * m_Tint.a};
  // Stored group values hold only within the pass that set them, and serial 0 never counts. Alphas
  // multiply: colour 0.5, tint 0.5 and groups 0.8 give 0.2.
  bool walked = m_PassSerial != 0 && m_PassSerial == UiPassScope::Current();
  c.a *= walked ? m_PassAlpha : CanvasGroup::GroupAlpha(gameObject());
  return c;
}

// Stamps the values with the current pass, so they lapse by themselves when another pass begins
// and need no clearing.
void Graphic::SetPassGroupState(float alpha, bool blocksRaycasts) {
  m_PassAlpha = alpha;
  m_PassBlocks = blocksRaycasts;
  m_PassSerial = UiPassScope::Current();
}

bool Graphic::groupsBlockRaycasts() const {
  if (m_PassSerial != 0 && m_PassSerial == UiPassScope::Current()) return m_PassBlocks;
  return CanvasGroup::GroupsBlockRaycasts(gameObject());
}

bool Graphic::Raycast(Vector2 screen) const {
  RectTransform* rt = rectTransform();
  return rt && rt->ContainsScreenPoint(screen, false);
}

void Graphic::AddRect(std::vector<UiLocalQuad>& out, const Rect& r, const Rect& uv, Color color, Texture2D* tex,
                      RenderTexture* rt) {
  // Empty and negative rects are dropped here, so callers such as the sliced image may pass
  // zero-wide parts.
  if (r.width <= 0.f || r.height <= 0.f) return;
  UiLocalQuad q;
  // The corners go round from the minimum corner by way of maximum y; the uv corners must keep the
  // same order or the picture turns or mirrors.
  q.pos[0] = {r.xMin(), r.yMin()};
  q.pos[1] = {r.xMin(), r.yMax()};
  q.pos[2] = {r.xMax(), r.yMax()};
  q.pos[3] = {r.xMax(), r.yMin()};
  q.uv[0] = {uv.xMin(), uv.yMin()};
  q.uv[1] = {uv.xMin(), uv.yMax()};
  q.uv[2] = {uv.xMax(), uv.yMax()};
  q.uv[3] = {uv.xMax(), uv.yMin()};
  q.color = color;
  q.texture = tex;
  q.renderTexture = rt;
  out.push_back(q);
}

// [SECTION] Image

void Image::sprite(const std::string& path) {
  // Setting the same path again keeps the loaded texture. Otherwise the state is only reset, and
  // the load waits until the texture is asked for or drawn.
  if (path == m_Sprite && (m_Texture || path.empty())) return;
  m_Sprite = path;
  m_Texture = nullptr;
  m_Loaded.clear();
  m_LoadFailed = false;
}

void Image::SetTexture(std::shared_ptr<Texture2D> tex) {
  m_Texture = std::move(tex);
  // The path has to be cleared, or LoadIfNeeded would replace the given texture with the sprite.
  m_Sprite.clear();
  m_Loaded.clear();
  m_LoadFailed = false;
}

void Image::LoadIfNeeded() {
  if (m_Sprite.empty() || m_Loaded == m_Sprite) return;
  // Marked before the load, so a failing path is tried and warned about once by this image, not at
  // each draw.
  m_Loaded = m_Sprite;
  m_Texture = LoadUiSprite(m_Sprite);
  m_LoadFailed = !m_Texture;
  if (m_LoadFailed) Debug::LogWarning(kTag, "Image " + transform()->HierarchyPath() + " shows a plain colour: no sprite \"" + m_Sprite + "\"");
}

std::shared_ptr<Texture2D> Image::texture() {
  LoadIfNeeded();
  return m_Texture;
}

// NaN would pass through clamp, so anything not finite becomes 0, an empty fill.
void Image::fillAmount(float v) { m_FillAmount = std::isfinite(v) ? std::clamp(v, 0.f, 1.f) : 0.f; }

void Image::SetNativeSize() {
  auto tex = texture();
  RectTransform* rt = rectTransform();
  if (!tex || !rt) return;
  // The anchors are brought to one point first, so that sizeDelta stands for the whole size and
  // not for an addition to a stretched rect.
  rt->anchorMax(rt->anchorMin());
  rt->sizeDelta({static_cast<float>(tex->width()), static_cast<float>(tex->height())});
}

namespace {

/// Point on the square [-1,1]² boundary at `deg` degrees (0 = +x, counter-clockwise).
Vector2 SquarePoint(float deg) {
  float a = deg * math::kDeg2Rad;
  Vector2 d(std::cos(a), std::sin(a));
  // Dividing by the larger component pushes the unit circle out to the square: 45 degrees gives
  // (1, 1), 0 degrees gives (1, 0). That component is at least about 0.7, so the division is never
  // by zero.
  float m = std::max(std::fabs(d.x), std::fabs(d.y));
  return d / m;
}

}  // namespace

void Image::Populate(std::vector<UiLocalQuad>& out) {
  RectTransform* rt = rectTransform();
  if (!rt) return;
  Rect r = rt->rect();
  LoadIfNeeded();
  Texture2D* tex = m_Texture.get();
  Color c = finalColor();
  if (c.a <= 0.f) return;
  // Shrinks the rect to the texture's proportions and shares out the spare room by the pivot: a
  // square texture in a 200 x 100 rect with pivot x 0.5 becomes 100 wide and moves 50 to the
  // right.
  if (m_PreserveAspect && tex && tex->height() > 0 && r.height > 0.f) {
    float want = static_cast<float>(tex->width()) / static_cast<float>(tex->height());
    float have = r.width / r.height;
    if (have > want) {
      float w = r.height * want;
      r.x += (r.width - w) * rt->pivot().x;
      r.width = w;
    } else {
      float h = r.width / want;
      r.y += (r.height - h) * rt->pivot().y;
      r.height = h;
    }
  }
  const Rect fullUv{0.f, 0.f, 1.f, 1.f};
  switch (m_Type) {
    case ImageType::Simple: AddRect(out, r, fullUv, c, tex); break;
    case ImageType::Sliced: {
      if (!tex || (m_Border == Vector4(0.f))) {
        AddRect(out, r, fullUv, c, tex);
        break;
      }
      float tw = static_cast<float>(tex->width()), th = static_cast<float>(tex->height());
      float ppu = m_PixelsPerUnit > 0.f ? m_PixelsPerUnit : 1.f;
      // Borders in canvas units, shrunk together when the rect is smaller than both.
      float l = m_Border.x / ppu, b = m_Border.y / ppu, rr = m_Border.z / ppu, t = m_Border.w / ppu;
      // Borders 30 and 10 in a width of 20 are scaled by 0.5 to 15 and 5; the middle column is
      // then empty and AddRect drops it.
      if (l + rr > r.width && l + rr > 0.f) {
        float k = r.width / (l + rr);
        l *= k;
        rr *= k;
      }
      if (b + t > r.height && b + t > 0.f) {
        float k = r.height / (b + t);
        b *= k;
        t *= k;
      }
      float xs[4] = {r.xMin(), r.xMin() + l, r.xMax() - rr, r.xMax()};
      float ys[4] = {r.yMin(), r.yMin() + b, r.yMax() - t, r.yMax()};
      // The uv cuts use the unscaled borders in texture pixels, so a shrunken border shows its
      // whole picture squeezed, not cropped.
      float us[4] = {0.f, m_Border.x / tw, 1.f - m_Border.z / tw, 1.f};
      float vs[4] = {0.f, m_Border.y / th, 1.f - m_Border.w / th, 1.f};
      for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 3; ++x) {
          AddRect(out, {xs[x], ys[y], xs[x + 1] - xs[x], ys[y + 1] - ys[y]},
                  {us[x], vs[y], us[x + 1] - us[x], vs[y + 1] - vs[y]}, c, tex);
        }
      }
      break;
    }
    case ImageType::Filled: {
      float f = std::clamp(m_FillAmount, 0.f, 1.f);
      if (f <= 0.f) break;
      if (m_FillMethod == FillMethod::Horizontal || m_FillMethod == FillMethod::Vertical) {
        int axis = m_FillMethod == FillMethod::Horizontal ? 0 : 1;
        Rect part = r, uv = fullUv;
        float& pos = axis == 0 ? part.x : part.y;
        float& len = axis == 0 ? part.width : part.height;
        float& upos = axis == 0 ? uv.x : uv.y;
        float& ulen = axis == 0 ? uv.width : uv.height;
        // Origin 1 fills from the far end: at width 100 and fill 0.25 the part starts at 75 with
        // uv 0.75. The shift needs the full length, so it comes before len is cut.
        if (m_FillOrigin == 1) {
          pos += len * (1.f - f);
          upos = 1.f - f;
        }
        len *= f;
        ulen = f;
        AddRect(out, part, uv, c, tex);
        break;
      }
      // Radial360: a fan from the centre, with a point at every corner and edge middle it passes.
      static const float kStart[4] = {270.f, 0.f, 90.f, 180.f};
      float start = kStart[std::clamp(m_FillOrigin, 0, 3)];
      float sweep = 360.f * f * (m_FillClockwise ? -1.f : 1.f);
      std::vector<float> angles{start};
      // Corners lie on multiples of 45 degrees from every start, and without these points a
      // triangle's edge would cut them off. From 90 clockwise at fill 0.3 the sweep is -108,
      // giving 90, 45, 0 and -18: three triangles. The strict comparison keeps the end angle from
      // being added twice.
      for (int k = 1; k < 8; ++k) {
        float a = start + (m_FillClockwise ? -45.f : 45.f) * static_cast<float>(k);
        if (std::fabs(a - start) < std::fabs(sweep)) angles.push_back(a);
      }
      angles.push_back(start + sweep);
      Vector2 centre = r.center(), half = r.size() * 0.5f;
      auto place = [&](Vector2 sq) { return centre + sq * half; };
      // Maps [-1, 1] to [0, 1], so the picture stays in place while the fill uncovers it.
      auto uvOf = [&](Vector2 sq) { return (sq + Vector2(1.f)) * 0.5f; };
      for (size_t i = 0; i + 1 < angles.size(); ++i) {
        Vector2 a = SquarePoint(angles[i]), b = SquarePoint(angles[i + 1]);
        UiLocalQuad q;
        q.pos[0] = centre;
        q.uv[0] = {0.5f, 0.5f};
        q.pos[1] = place(a);
        q.uv[1] = uvOf(a);
        q.pos[2] = place(b);
        q.uv[2] = uvOf(b);
        q.pos[3] = place(b);  // a triangle: the last corner repeats
        q.uv[3] = uvOf(b);
        q.color = c;
        q.texture = tex;
        out.push_back(q);
      }
      break;
    }
  }
}

// [SECTION] RawImage

void RawImage::Populate(std::vector<UiLocalQuad>& out) {
  RectTransform* rt = rectTransform();
  if (!rt) return;
  Color c = finalColor();
  if (c.a <= 0.f) return;
  // A render texture takes precedence; the plain texture is passed only when there is none.
  AddRect(out, rt->rect(), m_UvRect, c, m_RenderTexture ? nullptr : m_Texture.get(), m_RenderTexture.get());
}

// [SECTION] Effects

void Shadow::AddCopy(const std::vector<UiLocalQuad>& src, std::vector<UiLocalQuad>& dst, Vector2 offset) const {
  // The copies keep the shape and uv but take the effect's colour. With m_UseGraphicAlpha an
  // effect alpha of 0.5 on a quad of 0.5 gives 0.25; without it the copy does not fade with the
  // graphic. src and dst must be different lists, as dst grows during the loop.
  for (const UiLocalQuad& q : src) {
    UiLocalQuad copy = q;
    for (auto& p : copy.pos) p += offset;
    copy.color = m_EffectColor;
    if (m_UseGraphicAlpha) copy.color.a *= q.color.a;
    dst.push_back(copy);
  }
}

void Shadow::Modify(std::vector<UiLocalQuad>& quads) const {
  std::vector<UiLocalQuad> out;
  out.reserve(quads.size() * 2);
  AddCopy(quads, out, m_EffectDistance);
  // The originals go last, so they are drawn over their shadow.
  out.insert(out.end(), quads.begin(), quads.end());
  quads.swap(out);
}

void Outline::Modify(std::vector<UiLocalQuad>& quads) const {
  std::vector<UiLocalQuad> out;
  out.reserve(quads.size() * 5);
  Vector2 d = m_EffectDistance;
  // One copy for each diagonal, which with the original makes five quads of every one. Effects run
  // in turn multiply: 10 quads become 20 after a shadow and 100 after an outline on top of it.
  for (Vector2 o : {Vector2(d.x, d.y), Vector2(d.x, -d.y), Vector2(-d.x, d.y), Vector2(-d.x, -d.y)}) AddCopy(quads, out, o);
  out.insert(out.end(), quads.begin(), quads.end());
  quads.swap(out);
}

}  // namespace engine
