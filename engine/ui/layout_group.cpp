/*
 * Measures children and writes their anchors, sizes and positions, with one algorithm for rows and
 * columns that indexes vectors by axis. arrange() first sums the sizes along the axis, then shares
 * out the free space and places each child in a second pass. Both arrange() and preferredSize()
 * take child sizes from childSize(), which calls back into preferredSize() for nested groups. The
 * group only writes the children's layout fields; the RectTransform turns them into positions
 * afterwards, so arrange() has to run before the children are placed.
 */
#include "engine/ui/layout_group.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/reflection.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace engine {
namespace {

// Children switched off themselves take no place.
template <typename Fn>
void forEachChild(RectTransform& rect, Fn&& fn) {
  // Testing the child's own switch keeps measurements independent of whether a parent is active.
  // Children without a RectTransform are skipped too.
  for (Transform* t : rect.transform().children())
    if (t->gameObject().activeSelf())
      if (RectTransform* child = rectTransformOf(t->gameObject())) fn(*child);
}

// The anchors contribute a share of the parent: anchors 0 to 1 across 300 with sizeDelta -20 give
// 280.
glm::vec2 currentSize(const RectTransform& child, glm::vec2 parentSize) {
  return (child.anchorMax - child.anchorMin) * parentSize + child.sizeDelta;
}

}  // namespace

// Registers with the rectangle, which calls arrange() through this pointer.
void LayoutGroup::onEnable() {
  if (RectTransform* rect = rectTransformOf(gameObject())) rect->layoutGroup_ = this;
}

void LayoutGroup::onDisable() {
  if (RectTransform* rect = rectTransformOf(gameObject()); rect && rect->layoutGroup_ == this)
    rect->layoutGroup_ = nullptr;
}

glm::vec2 LayoutGroup::childSize(RectTransform& child, glm::vec2 parentSize) {
  const bool control[2] = {controlChildWidth, controlChildHeight};
  const glm::vec2 current = currentSize(child, parentSize);
  // Returns early so that texts and nested groups are not measured when neither axis needs it.
  if (!control[0] && !control[1]) return current;
  glm::vec2 preferred = current;
  // A text wins over a group on the same object; with neither, the preferred size remains the
  // current one.
  if (auto* text = dynamic_cast<TextGraphic*>(child.graphic()))
    preferred = text->preferredSize();
  else if (LayoutGroup* group = child.layoutGroup())
    preferred = group->preferredSize(child);
  return {control[0] ? preferred.x : current.x, control[1] ? preferred.y : current.y};
}

glm::vec2 LayoutGroup::preferredSize(RectTransform& rect) {
  // The size from the last layout, needed because children with stretched anchors measure
  // themselves against it.
  const glm::vec2 own = rect.laidOutRect().size;
  // a runs along the row or column, c across it.
  const int a = axis_, c = 1 - axis_;
  int count = 0;
  glm::vec2 content{0.0f};
  forEachChild(rect, [&](RectTransform& child) {
    const glm::vec2 size = childSize(child, own);
    content[a] += size[a];
    content[c] = std::max(content[c], size[c]);
    ++count;
  });
  // Spacing goes between children only. Widths 50, 60 and 70 with spacing 10 and padding 5 on both
  // sides give 180 + 20 + 10 = 210.
  if (count > 1) content[a] += spacing * static_cast<float>(count - 1);
  return content + glm::vec2(padding.left + padding.right, padding.top + padding.bottom);
}

void LayoutGroup::arrange(RectTransform& rect) {
  const glm::vec2 own = rect.laidOutRect().size;
  const int a = axis_, c = 1 - axis_;
  const glm::vec2 inner = own - glm::vec2(padding.left + padding.right, padding.top + padding.bottom);
  const bool control[2] = {controlChildWidth, controlChildHeight};
  const bool expand[2] = {childForceExpandWidth, childForceExpandHeight};

  int count = 0;
  float used = 0;
  forEachChild(rect, [&](RectTransform& child) {
    used += childSize(child, own)[a];
    ++count;
  });
  // Also keeps the division by count below from dividing by zero.
  if (count == 0) return;
  used += spacing * static_cast<float>(count - 1);
  // Two children of 100 with spacing 20 use 220 of an inner 300: expansion gives each slot 40
  // extra. When the children overflow, extra stays 0 and they are not shrunk.
  const float extra = expand[a] ? std::max(0.0f, inner[a] - used) / static_cast<float>(count) : 0.0f;
  // Without expansion the same example leaves 80, so a centred row starts at 40. On overflow this
  // is negative, and a centred row sticks out equally at both ends.
  const float leftover = inner[a] - used - extra * static_cast<float>(count);
  // Alignment as fractions of the free space from the start edges: left, and top.
  const glm::vec2 align = alignmentFactor(childAlignment);
  const glm::vec2 fromStart{align.x, 1.0f - align.y};

  float along = leftover * fromStart[a];
  forEachChild(rect, [&](RectTransform& child) {
    // Measured before the child's anchors are overwritten. Once they coincide, its current size is
    // just its sizeDelta, so an uncontrolled size survives repeated layouts.
    glm::vec2 size = childSize(child, own);
    const float slot = size[a] + extra;
    // A controlled child fills its slot, which makes its alignment offset inside the slot zero.
    if (control[a]) size[a] = slot;
    if (control[c] && expand[c]) size[c] = inner[c];
    glm::vec2 offset;  // from the padded area's top-left corner, x right and y down
    offset[a] = along + (slot - size[a]) * fromStart[a];
    offset[c] = (inner[c] - size[c]) * fromStart[c];
    child.anchorMin = child.anchorMax = glm::vec2(0.0f, 1.0f);
    child.sizeDelta = size;
    // The position is that of the pivot, measured from the top-left anchor with y up, hence the
    // minus. With padding 10, no offset, size 100 by 40 and a centred pivot it is (60, -30).
    child.anchoredPosition = {padding.left + offset.x + child.pivot.x * size.x,
                              -(padding.top + offset.y + (1.0f - child.pivot.y) * size.y)};
    along += slot + spacing;
  });
}

namespace {
const Reflect<RectPadding> reflectRectPadding{"RectPadding", [](auto& r) {
                                                r.field("left", &RectPadding::left)
                                                    .field("right", &RectPadding::right)
                                                    .field("top", &RectPadding::top)
                                                    .field("bottom", &RectPadding::bottom);
                                              }};
const Reflect<LayoutGroup, Component> reflectLayoutGroup{
    "LayoutGroup", [](auto& r) {
      r.field("padding", &LayoutGroup::padding)
          .field("spacing", &LayoutGroup::spacing)
          .field("childAlignment", &LayoutGroup::childAlignment)
          .field("controlChildWidth", &LayoutGroup::controlChildWidth)
          .field("controlChildHeight", &LayoutGroup::controlChildHeight)
          .field("childForceExpandWidth", &LayoutGroup::childForceExpandWidth)
          .field("childForceExpandHeight", &LayoutGroup::childForceExpandHeight);
    }};
// The row and column types add no fields; their axis is fixed by the constructor and is not
// reflected.
const Reflect<HorizontalLayoutGroup, LayoutGroup> reflectHorizontalLayoutGroup{"HorizontalLayoutGroup", [](auto&) {}};
const Reflect<VerticalLayoutGroup, LayoutGroup> reflectVerticalLayoutGroup{"VerticalLayoutGroup", [](auto&) {}};
}  // namespace

}  // namespace engine
