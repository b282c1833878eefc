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
#include "engine/ui/RectTransform.h"

namespace engine {

struct RectOffset {
  int left = 0, right = 0, top = 0, bottom = 0;
};

class LayoutElement : public Component {
 public:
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

  RectOffset m_Padding;
  float m_Spacing = 0.f;
  TextAnchor m_ChildAlignment = TextAnchor::UpperLeft;
  bool m_ChildControlWidth = false;
  bool m_ChildControlHeight = false;
  bool m_ChildForceExpandWidth = false;
  bool m_ChildForceExpandHeight = false;

 protected:
  explicit HorizontalOrVerticalLayoutGroup(int axis) : m_Axis(axis) {}
  int m_Axis;  // 0 horizontal, 1 vertical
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
  FitMode m_HorizontalFit = FitMode::Unconstrained;
  FitMode m_VerticalFit = FitMode::Unconstrained;
};

/// Preferred size of a rect's object (see above), canvas units.
Vector2 PreferredSizeOf(RectTransform& rt);
/// The layout pass over a subtree.
void LayoutTree(RectTransform& root);

}  // namespace engine
