/*
 * Puts the UI types into the global component registry and turns the live canvases into one flat
 * list of screen quads. The two halves meet in the last statement of registration, which hands the
 * draw function to the render pass. Registration binds each template field name to a member, a
 * setter or a small JSON parser that reports bad input through err. Drawing lays the canvases out,
 * then takes each graphic through Populate, its enabled effects and its screen matrix, in that
 * order, sharing one scratch list between graphics.
 */
#include "engine/ui/UiComponents.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/SpringPosition.h"
#include "engine/ui/Text.h"

namespace engine {

namespace {

// Shared by Text's alignment and the layout groups' childAlignment, so an edit here changes what
// both accept. Only names are passed to EnumField, so their order has to follow the enumerators.
const std::vector<std::string> kAnchors{"UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter",
                                        "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight"};

/// A base class's member as a member of T (the registry's builder wants T's own type).
template <class T, class M, class B>
M T::*As(M B::*member) {
  // The implicit conversion from pointer to base member to pointer to derived member does the
  // work; it fails to compile when B is not an accessible, unambiguous, non-virtual base of T.
  return member;
}

// Adds the fields that Button, Toggle, Slider and InputField have in common, so a field added here
// appears on all four. It names the members through T from outside any class, so they have to be
// accessible without friendship.
template <class T>
void SelectableFields(ComponentTypeBuilder<T>& b) {
  b.Field("interactable", As<T>(&T::m_Interactable))
      .EnumField("transition", As<T>(&T::m_Transition), {"None", "ColorTint"})
      .Field("targetGraphic", As<T>(&T::m_TargetGraphic))
      .Field("normalColor", As<T>(&T::m_NormalColor))
      .Field("pressedColor", As<T>(&T::m_PressedColor))
      .Field("disabledColor", As<T>(&T::m_DisabledColor))
      .Field("colorMultiplier", As<T>(&T::m_ColorMultiplier));
}

template <class T>
void GraphicFields(ComponentTypeBuilder<T>& b) {
  // raycastTarget is overloaded, and the cast picks the overload taking a bool. The value thus
  // goes through the setter, while color is written straight into its member.
  b.Field("color", As<T>(&T::m_Color)).SetterField("raycastTarget", static_cast<void (Graphic::*)(bool)>(&Graphic::raycastTarget));
}


}  // namespace

// Appends to out.quads without clearing it, so the caller decides whether the list starts empty.
// Quads keep the order of the canvases, then of the graphics within each canvas.
void BuildUiDrawList(Engine& engine, UiDrawList& out) {
  // Lives until the function returns, so the scope covers layout, quad building and the font flush
  // alike.
  UiPassScope pass;
  // Has to come before the loop: Populate and localToScreenMatrix below work from the rects this
  // settles.
  Canvas::ForceUpdateCanvases(engine);
  std::vector<UiLocalQuad> local;
  for (Canvas* canvas : Canvas::DrawOrder(engine)) {
    for (Graphic* g : canvas->GraphicsInDrawOrder()) {
      RectTransform* rt = g->rectTransform();
      if (!rt) continue;
      // The list is reused for each graphic. Clearing it stops the previous graphic's quads from
      // being drawn again under this one's matrix, and keeps the allocated storage.
      local.clear();
      g->Populate(local);
      if (local.empty()) continue;
      // Most graphics have no effect: the kept first answer says so without making a list.
      if (g->gameObject()->GetComponent<Shadow>()) {
        // Effects work on the same list one after another, so a second effect also receives the
        // quads the first one added. They run before the matrix is applied, so their distances are
        // in local units.
        for (Shadow* s : g->gameObject()->GetComponents<Shadow>()) {
          if (s->enabled()) s->Modify(local);
        }
      }
      // One matrix per graphic: local canvas units to screen pixels (laid out above).
      Matrix4 m = rt->localToScreenMatrix();
      // The columns of the matrix are the origin and the images of the local x and y axes. With o
      // = (100, 50), ax = (2, 0) and ay = (0, 2), the local point (10, 5) lands at (120, 60).
      Vector2 o(m[3]), ax(m[0]), ay(m[1]);
      for (const UiLocalQuad& q : local) {
        UiQuad sq;
        for (int i = 0; i < 4; ++i) {
          sq.pos[i] = o + ax * q.pos[i].x + ay * q.pos[i].y;
          sq.uv[i] = q.uv[i];
        }
        sq.color = q.color;
        sq.texture = q.texture;
        sq.renderTexture = q.renderTexture;
        out.quads.push_back(sq);
      }
    }
  }
  // Done once, after the last graphic has been populated, not once per text.
  Font::Default().Flush();
}

// Field binds a member directly, so a template value for Text's fontSize does not pass through the
// setter and its LayoutVersion count; SetterField is used where the setter has to run. Text names
// this function as a friend, so pointers to its private members are formed here and not in the
// helper templates above.
void RegisterUIComponents() {
  auto& reg = ComponentRegistry::Global();
  // A generic lambda: it has this function's access to the groups' private fields.
  auto groupFields = [](auto& b) {
    using T = typename std::remove_reference_t<decltype(b)>::Type;
    b.Custom("padding",
             [](T& g, const Json& j, FieldContext&, std::string& err) {
               // [left, right, top, bottom]
               if (!j.is_array() || j.size() != 4) {
                 err = "expected [left, right, top, bottom]";
                 return false;
               }
               // All four elements are checked before the first is read, so a bad entry leaves the
               // group's padding as it was.
               for (const auto& v : j) {
                 if (!v.is_number()) {
                   err = "expected numbers";
                   return false;
                 }
               }
               g.m_Padding = {j[0].get<int>(), j[1].get<int>(), j[2].get<int>(), j[3].get<int>()};
               return true;
             })
        .Field("spacing", As<T>(&T::m_Spacing))
        .EnumField("childAlignment", As<T>(&T::m_ChildAlignment), kAnchors)
        .Field("childControlWidth", As<T>(&T::m_ChildControlWidth))
        .Field("childControlHeight", As<T>(&T::m_ChildControlHeight))
        .Field("childForceExpandWidth", As<T>(&T::m_ChildForceExpandWidth))
        .Field("childForceExpandHeight", As<T>(&T::m_ChildForceExpandHeight));
  };

  // Parses a pair for offsetMin and offsetMax. The size test comes first so that j[0] and j[1] are
  // looked at only when they exist, and out is written only on success: [3, "a"] fails and leaves
  // it untouched.
  auto vec2 = [](Vector2& out, const Json& j, std::string& err) {
    if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) {
      err = "expected [x, y]";
      return false;
    }
    out = {j[0].get<float>(), j[1].get<float>()};
    return true;
  };

  // The two offset parsers capture vec2 by value because the registry keeps them after this
  // function has returned; a reference to the local lambda would dangle.
  reg.Register<RectTransform>("RectTransform")
      .Field("anchorMin", &RectTransform::m_AnchorMin)
      .Field("anchorMax", &RectTransform::m_AnchorMax)
      .Field("anchoredPosition", &RectTransform::m_AnchoredPosition)
      .Field("sizeDelta", &RectTransform::m_SizeDelta)
      .Field("pivot", &RectTransform::m_Pivot)
      .Custom("offsetMin", [vec2](RectTransform& rt, const Json& j, FieldContext&, std::string& err) {
        Vector2 v;
        if (!vec2(v, j, err)) return false;
        // Only the min corner is given here; std::nullopt marks the max corner as not supplied by
        // this field.
        rt.SetOffsetsOnFirstLayout(v, std::nullopt);
        return true;
      })
      .Custom("offsetMax", [vec2](RectTransform& rt, const Json& j, FieldContext&, std::string& err) {
        Vector2 v;
        if (!vec2(v, j, err)) return false;
        // The mirror case: the max corner is given and the min corner is marked as absent.
        rt.SetOffsetsOnFirstLayout(std::nullopt, v);
        return true;
      });

  // The casts choose the setters among the overloads of sortingOrder and overrideSorting;
  // renderMode and pixelPerfect are written directly.
  reg.Register<Canvas>("Canvas")
      .SetterField("sortingOrder", static_cast<void (Canvas::*)(int)>(&Canvas::sortingOrder))
      .SetterField("overrideSorting", static_cast<void (Canvas::*)(bool)>(&Canvas::overrideSorting))
      .EnumField("renderMode", &Canvas::m_RenderMode, {"ScreenSpaceOverlay", "ScreenSpaceCamera"})
      .Field("pixelPerfect", &Canvas::m_PixelPerfect);
  // Has no fields to set, but a template can name the type only once it is registered.
  reg.Register<GraphicRaycaster>("GraphicRaycaster");
  reg.Register<CanvasScaler>("CanvasScaler")
      .EnumField("uiScaleMode", &CanvasScaler::m_UiScaleMode, {"ConstantPixelSize", "ScaleWithScreenSize"})
      .Field("scaleFactor", &CanvasScaler::m_ScaleFactor)
      .Field("referenceResolution", &CanvasScaler::m_ReferenceResolution)
      .EnumField("screenMatchMode", &CanvasScaler::m_ScreenMatchMode, {"MatchWidthOrHeight", "Expand", "Shrink"})
      .Field("matchWidthOrHeight", &CanvasScaler::m_MatchWidthOrHeight);
  reg.Register<CanvasGroup>("CanvasGroup")
      .Field("alpha", &CanvasGroup::m_Alpha)
      .Field("interactable", &CanvasGroup::m_Interactable)
      .SetterField("blocksRaycasts", static_cast<void (CanvasGroup::*)(bool)>(&CanvasGroup::blocksRaycasts))
      .SetterField("ignoreParentGroups", static_cast<void (CanvasGroup::*)(bool)>(&CanvasGroup::ignoreParentGroups));

  auto image = reg.Register<Image>("Image");
  // The builder is kept in a variable so that the shared graphic fields and Image's own are added
  // to the same type.
  GraphicFields(image);
  image.Field("sprite", &Image::m_Sprite)
      .EnumField("imageType", &Image::m_Type, {"Simple", "Sliced", "Filled"})
      .EnumField("fillMethod", &Image::m_FillMethod, {"Horizontal", "Vertical", "Radial360"})
      .Field("fillOrigin", &Image::m_FillOrigin)
      .Field("fillAmount", &Image::m_FillAmount)
      .Field("fillClockwise", &Image::m_FillClockwise)
      .Field("preserveAspect", &Image::m_PreserveAspect)
      .Field("border", &Image::m_Border)
      .Field("pixelsPerUnit", &Image::m_PixelsPerUnit);
  auto raw = reg.Register<RawImage>("RawImage");
  GraphicFields(raw);
  raw.Custom("texture",
             [](RawImage& r, const Json& j, FieldContext&, std::string& err) {
               if (!j.is_string()) {
                 err = "expected a sprite path";
                 return false;
               }
               std::string path = j.get<std::string>();
               // An empty path is the way for a template to ask for no texture; it clears the
               // texture without calling the loader.
               r.texture(path.empty() ? nullptr : LoadUiSprite(path));
               return true;
             })
      .Custom("uvRect", [](RawImage& r, const Json& j, FieldContext&, std::string& err) {
        if (!j.is_array() || j.size() != 4) {
          err = "expected [x, y, width, height]";
          return false;
        }
        // As with padding, the whole array is checked first, so a rejected value leaves m_UvRect
        // unchanged.
        for (const auto& v : j) {
          if (!v.is_number()) {
            err = "expected numbers";
            return false;
          }
        }
        r.m_UvRect = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j[3].get<float>()};
        return true;
      });

  auto text = reg.Register<Text>("Text");
  GraphicFields(text);
  // The wrap names follow the enumerators in Text.h (Wrap, Overflow and Truncate, Overflow). Keep
  // both in step when adding a mode, since no numeric value is given here.
  text.Field("text", &Text::m_Text)
      .Field("fontSize", &Text::m_FontSize)
      .Field("bold", &Text::m_Bold)
      .EnumField("alignment", &Text::m_Alignment, kAnchors)
      .EnumField("horizontalOverflow", &Text::m_HorizontalOverflow, {"Wrap", "Overflow"})
      .EnumField("verticalOverflow", &Text::m_VerticalOverflow, {"Truncate", "Overflow"})
      .Field("lineSpacing", &Text::m_LineSpacing)
      .Field("singleLine", &Text::m_SingleLine)
      .Field("resizeTextForBestFit", &Text::m_ResizeTextForBestFit)
      .Field("resizeTextMinSize", &Text::m_ResizeTextMinSize)
      .Field("resizeTextMaxSize", &Text::m_ResizeTextMaxSize);

  reg.Register<Shadow>("Shadow")
      .Field("effectColor", &Shadow::m_EffectColor)
      .Field("effectDistance", &Shadow::m_EffectDistance)
      .Field("useGraphicAlpha", &Shadow::m_UseGraphicAlpha);
  // The effect members come from a base class, so As is needed to present them as Outline's own.
  reg.Register<Outline>("Outline")
      .Field("effectColor", As<Outline>(&Outline::m_EffectColor))
      .Field("effectDistance", As<Outline>(&Outline::m_EffectDistance))
      .Field("useGraphicAlpha", As<Outline>(&Outline::m_UseGraphicAlpha));

  auto button = reg.Register<Button>("Button");
  SelectableFields(button);
  auto toggle = reg.Register<Toggle>("Toggle");
  SelectableFields(toggle);
  toggle.Field("isOn", &Toggle::m_IsOn).Field("graphic", &Toggle::m_Graphic).Field("group", &Toggle::m_Group);
  reg.Register<ToggleGroup>("ToggleGroup").Field("allowSwitchOff", &ToggleGroup::m_AllowSwitchOff);
  auto slider = reg.Register<Slider>("Slider");
  SelectableFields(slider);
  slider.Field("minValue", &Slider::m_MinValue)
      .Field("maxValue", &Slider::m_MaxValue)
      .Field("wholeNumbers", &Slider::m_WholeNumbers)
      .Field("value", &Slider::m_Value)
      .EnumField("direction", &Slider::m_Direction, {"LeftToRight", "RightToLeft", "BottomToTop", "TopToBottom"})
      .Field("fillRect", &Slider::m_FillRect)
      .Field("handleRect", &Slider::m_HandleRect);
  auto input = reg.Register<InputField>("InputField");
  SelectableFields(input);
  input.Field("text", &InputField::m_Text)
      .Field("characterLimit", &InputField::m_CharacterLimit)
      .EnumField("contentType", &InputField::m_ContentType, {"Standard", "IntegerNumber", "DecimalNumber", "Alphanumeric"})
      .Field("readOnly", &InputField::m_ReadOnly)
      .Field("textComponent", &InputField::m_TextComponent)
      .Field("placeholder", &InputField::m_Placeholder);

  reg.Register<LayoutElement>("LayoutElement")
      .Field("ignoreLayout", &LayoutElement::m_IgnoreLayout)
      .Field("preferredWidth", &LayoutElement::m_PreferredWidth)
      .Field("preferredHeight", &LayoutElement::m_PreferredHeight);
  auto h = reg.Register<HorizontalLayoutGroup>("HorizontalLayoutGroup");
  // Both groups go through the same lambda, which finds the component type from the builder it is
  // given, so their fields can not drift apart.
  groupFields(h);
  auto v = reg.Register<VerticalLayoutGroup>("VerticalLayoutGroup");
  groupFields(v);
  reg.Register<SpringPosition>("SpringPosition")
      .Field("target", &SpringPosition::m_Target)
      .Field("strength", &SpringPosition::m_Strength)
      .Field("worldSpace", &SpringPosition::m_WorldSpace)
      .Field("ignoreTimeScale", &SpringPosition::m_IgnoreTimeScale);
  reg.Register<ContentSizeFitter>("ContentSizeFitter")
      .EnumField("horizontalFit", &ContentSizeFitter::m_HorizontalFit, {"Unconstrained", "PreferredSize"})
      .EnumField("verticalFit", &ContentSizeFitter::m_VerticalFit, {"Unconstrained", "PreferredSize"});

  // Passes only the function's address; no layout or drawing happens during registration.
  UiRenderPass::SetDefaultProvider(&BuildUiDrawList);
}

}  // namespace engine
