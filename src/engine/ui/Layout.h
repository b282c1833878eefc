// Layout: horizontal and vertical layout groups, layout elements and the content size fitter.
//
// LayoutTree(root) is the layout pass (run before hit tests and drawing): top-down it fits each
// rect with a ContentSizeFitter to its preferred size, lets its layout group place the children,
// then applies anchors below. A child's preferred size is its LayoutElement's preferredWidth/
// Height where set (>= 0), else its own layout group's, else a Text's, else its current size.
// Children with LayoutElement.ignoreLayout or inactive ones are left alone. Groups place children
// from the top-left (vertical) or left (horizontal) corner inside the padding; childAlignment
// moves the block when it is smaller than the rect. Main thread only.
#pragma once

#include "engine/core/Engine.h"
#include "engine/ui/Font.h"
#include "engine/ui/LayoutVersion.h"
#include "engine/ui/RectTransform.h"

namespace engine {

struct RectOffset {
  int left = 0, right = 0, top = 0, bottom = 0;
  bool operator==(const RectOffset&) const = default;
};

// The settings below are read by the layout pass: their setters count each change
// (LayoutVersion). Templates set the fields while they build an object.

class LayoutElement : public Component {
 public:
  bool ignoreLayout() const { return m_IgnoreLayout; }
  void ignoreLayout(bool v) { LayoutVersion::Assign(m_IgnoreLayout, v); }
  /// < 0: not set.
  float preferredWidth() const { return m_PreferredWidth; }
  void preferredWidth(float v) { LayoutVersion::Assign(m_PreferredWidth, v); }
  float preferredHeight() const { return m_PreferredHeight; }
  void preferredHeight(float v) { LayoutVersion::Assign(m_PreferredHeight, v); }

 private:
  friend void RegisterUIComponents();
  bool m_IgnoreLayout = false;
  float m_PreferredWidth = -1.f;
  float m_PreferredHeight = -1.f;
};

class HorizontalOrVerticalLayoutGroup : public Component {
 public:
  /// Places the children (canvas units) inside this object's rect.
  void Arrange();
  /// Size the children need with padding and spacing.
  Vector2 PreferredSize() const;

  RectOffset padding() const { return m_Padding; }
  void padding(RectOffset v);
  float spacing() const { return m_Spacing; }
  void spacing(float v) { LayoutVersion::Assign(m_Spacing, v); }
  TextAnchor childAlignment() const { return m_ChildAlignment; }
  void childAlignment(TextAnchor v) { LayoutVersion::Assign(m_ChildAlignment, v); }
  bool childControlWidth() const { return m_ChildControlWidth; }
  void childControlWidth(bool v) { LayoutVersion::Assign(m_ChildControlWidth, v); }
  bool childControlHeight() const { return m_ChildControlHeight; }
  void childControlHeight(bool v) { LayoutVersion::Assign(m_ChildControlHeight, v); }
  bool childForceExpandWidth() const { return m_ChildForceExpandWidth; }
  void childForceExpandWidth(bool v) { LayoutVersion::Assign(m_ChildForceExpandWidth, v); }
  bool childForceExpandHeight() const { return m_ChildForceExpandHeight; }
  void childForceExpandHeight(bool v) { LayoutVersion::Assign(m_ChildForceExpandHeight, v); }

 protected:
  explicit HorizontalOrVerticalLayoutGroup(int axis) : m_Axis(axis) {}
  int m_Axis;  // 0 horizontal, 1 vertical

 private:
  friend void RegisterUIComponents();
  RectOffset m_Padding;
  float m_Spacing = 0.f;
  TextAnchor m_ChildAlignment = TextAnchor::UpperLeft;
  bool m_ChildControlWidth = false;
  bool m_ChildControlHeight = false;
  bool m_ChildForceExpandWidth = false;
  bool m_ChildForceExpandHeight = false;
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
 public:
  HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(0) {}
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
 public:
  VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(1) {}
};

enum class FitMode { Unconstrained, PreferredSize };

class ContentSizeFitter : public Component {
 public:
  FitMode horizontalFit() const { return m_HorizontalFit; }
  void horizontalFit(FitMode v) { LayoutVersion::Assign(m_HorizontalFit, v); }
  FitMode verticalFit() const { return m_VerticalFit; }
  void verticalFit(FitMode v) { LayoutVersion::Assign(m_VerticalFit, v); }

 private:
  friend void RegisterUIComponents();
  FitMode m_HorizontalFit = FitMode::Unconstrained;
  FitMode m_VerticalFit = FitMode::Unconstrained;
};

/// Preferred size of a rect's object (see above), canvas units.
Vector2 PreferredSizeOf(RectTransform& rt);
/// The layout pass over a subtree.
void LayoutTree(RectTransform& root);

}  // namespace engine
