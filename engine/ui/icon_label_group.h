#pragma once
// An icon and a label side by side as one group, centred in the rectangle (inside the
// padding), spacing apart: the label gets the width the icon leaves and lays out in it
// (shrinking with best fit), and the group is centred on the label's laid-out width, so
// icon and text never overlap whatever the text. Both are children of the group's object;
// an inactive icon takes no place. Their anchors become the rectangle's centre; their
// heights and vertical positions stay as authored.
//
// With fitWidth the rectangle itself takes the group's width (padding, icon, spacing and
// the label's unwrapped width, at least minWidth), growing from its pivot: a pill sized to
// its digits. The rectangle's anchors must then be a point along x.

#include "engine/core/object.h"
#include "engine/ui/layout_group.h"

namespace engine {

class TextGraphic;

class IconLabelGroup : public LayoutGroup {
 public:
  Ref<RectTransform> icon;
  Ref<TextGraphic> label;
  bool fitWidth = false;
  float minWidth = 0;

  IconLabelGroup() : LayoutGroup(0) {}
  void arrange(RectTransform& rect) override;
  glm::vec2 preferredSize(RectTransform& rect) override;

 private:
  void fitToLabel(RectTransform& rect, TextGraphic& text, float iconAndGap);
};

}  // namespace engine
