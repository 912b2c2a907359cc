/*
 * Lines up an icon and a label as one centred group by writing their anchors, widths and x
 * offsets. The optional width fit comes first because it changes the rectangle that the text room
 * is measured from. Apart from that rectangle nothing is placed here; the children take up their
 * new values when the layout places them afterwards.
 */
#include "engine/ui/icon_label_group.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/reflection.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace engine {

void IconLabelGroup::arrange(RectTransform& rect) {
  TextGraphic* text = label.get();
  RectTransform* labelRect = text ? text->rectTransform() : nullptr;
  if (!labelRect) return;
  RectTransform* iconRect = icon && icon->gameObject().activeSelf() ? icon.get() : nullptr;
  const float iconWidth = iconRect ? iconRect->sizeDelta.x : 0.0f;
  const float gap = iconRect ? spacing : 0.0f;
  if (fitWidth) fitToLabel(rect, *text, iconWidth + gap);
  const glm::vec2 own = rect.laidOutRect().size;
  const float textRoom = std::max(0.0f, own.x - padding.left - padding.right - iconWidth - gap);

  labelRect->anchorMin = labelRect->anchorMax = glm::vec2(0.5f);
  labelRect->sizeDelta.x = textRoom;
  const glm::vec2 labelSize = labelRect->sizeDelta;
  // Calling layout() here would not end: it refreshes the label, which arranges this group again.
  // The area is built the way RectTransform::place builds it, so the later placement can reuse
  // this text layout.
  const TextLayout& laidOut = text->layoutIn(UIRect{-labelRect->pivot * labelSize, labelSize});
  // With padding 10 and 20, an icon of 30, a gap of 6 and text 64 wide, start is -5 - 50 = -55 and
  // the text runs from -19 to 45.
  const float textWidth = laidOut.size.x;

  // From the rectangle's centre, which the anchors point at.
  const float start = 0.5f * (padding.left - padding.right) - 0.5f * (iconWidth + gap + textWidth);
  if (iconRect) {
    iconRect->anchorMin = iconRect->anchorMax = glm::vec2(0.5f);
    iconRect->anchoredPosition.x = start + iconRect->pivot.x * iconWidth;
  }
  // Subtracting this centre cancels the text alignment and the label's pivot.
  const float textCentre = laidOut.bounds.min.x + 0.5f * textWidth;  // in the label's own space
  labelRect->anchoredPosition.x = start + iconWidth + gap + 0.5f * textWidth - textCentre;
}

void IconLabelGroup::fitToLabel(RectTransform& rect, TextGraphic& text, float iconAndGap) {
  const float width = std::max(minWidth, padding.left + padding.right + iconAndGap + text.preferredSize().x);
  if (rect.sizeDelta.x == width) return;
  rect.sizeDelta.x = width;
  // Placed again at once, because arrange reads the laid-out width next.
  const Transform* parent = rect.transform().parent();
  const RectTransform* parentRect = parent ? rectTransformOf(parent->gameObject()) : nullptr;
  rect.place(parentRect ? parentRect->laidOutRect() : UIRect{});
}

glm::vec2 IconLabelGroup::preferredSize(RectTransform& rect) { return rect.laidOutRect().size; }

namespace {
const Reflect<IconLabelGroup, LayoutGroup> reflectIconLabelGroup{"IconLabelGroup", [](auto& r) {
                                                                   r.field("icon", &IconLabelGroup::icon)
                                                                       .field("label", &IconLabelGroup::label)
                                                                       .field("fitWidth", &IconLabelGroup::fitWidth)
                                                                       .field("minWidth", &IconLabelGroup::minWidth);
                                                                 }};
}  // namespace

}  // namespace engine
