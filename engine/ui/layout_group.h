#pragma once
// Layout groups, while active and enabled, place the active children of their object in a
// row (horizontal) or a column (vertical, top to bottom), in sibling order, inside the
// padding, spacing apart.
// Children get point anchors at the parent's top-left corner; the group writes their
// anchoredPosition and sizeDelta on every layout.
//
// A controlled axis sizes each child to its preferred size: a text's unwrapped size, a
// nested group's content size, else the child's current size. Force expand along the
// row shares the free space equally among the children's slots (controlled children grow
// to their slot; the others sit in it by the child alignment); across the row it makes
// controlled children as wide (or tall) as the padded area. Without expansion the row as
// a whole, and each child across it, sit by the child alignment.

#include <glm/vec2.hpp>

#include "engine/core/component.h"
#include "engine/ui/alignment.h"

namespace engine {

class RectTransform;

struct RectPadding {
  float left = 0;
  float right = 0;
  float top = 0;
  float bottom = 0;
};

class LayoutGroup : public Component {
 public:
  RectPadding padding;
  float spacing = 0;
  Alignment childAlignment = Alignment::UpperLeft;
  bool controlChildWidth = false;
  bool controlChildHeight = false;
  bool childForceExpandWidth = false;
  bool childForceExpandHeight = false;

  ~LayoutGroup() override = default;
  // Places the children of the rectangle's object; the rectangle is already laid out.
  virtual void arrange(RectTransform& rect);
  // Padding plus the children's sizes and spacing.
  virtual glm::vec2 preferredSize(RectTransform& rect);

  void onEnable() override;
  void onDisable() override;

 protected:
  explicit LayoutGroup(int axis) : axis_(axis) {}

 private:
  glm::vec2 childSize(RectTransform& child, glm::vec2 parentSize);
  const int axis_;  // 0: a row along x, 1: a column along y
};

class HorizontalLayoutGroup : public LayoutGroup {
 public:
  HorizontalLayoutGroup() : LayoutGroup(0) {}
};

class VerticalLayoutGroup : public LayoutGroup {
 public:
  VerticalLayoutGroup() : LayoutGroup(1) {}
};

}  // namespace engine
