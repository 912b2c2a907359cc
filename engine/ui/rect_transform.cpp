/*
 * Turns anchors, pivot and offsets into a local rectangle and a Transform position, in two ways.
 * The layout pass walks down the tree, place first and layoutChildren next, and skips inactive
 * objects. refresh instead climbs to the topmost rectangle and works back down, ending with this
 * one. Both rest on place, which needs the parent's rect_ to be current and remembers the position
 * it last wrote, to notice moves made straight on the Transform.
 */
#include "engine/ui/rect_transform.h"

#include <algorithm>
#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>
#include <typeinfo>

#include "engine/core/game_object.h"
#include "engine/core/reflection.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout_group.h"

namespace engine {
namespace {

float cross(glm::vec2 a, glm::vec2 b) { return a.x * b.y - a.y * b.x; }

// Children without a RectTransform place theirs in an empty rectangle at their origin.
void layoutNode(Transform& node, const UIRect& parentRect) {
  // A skipped subtree keeps its old rectangles until a layout finds it active or something
  // refreshes it.
  if (!node.gameObject().activeInHierarchy()) return;
  if (RectTransform* rect = rectTransformOf(node.gameObject())) {
    rect->place(parentRect);
    rect->layoutChildren();
    return;
  }
  for (Transform* child : node.children()) layoutNode(*child, UIRect{});
}

template <typename T>
T* enabledComponent(const GameObject& object) {
  T* component = object.getComponent<T>();
  return component && component->enabled() ? component : nullptr;
}

}  // namespace

RectTransform* rectTransformOf(const GameObject& object) {
  // The type is final: comparing the dynamic type is enough, and cheaper than a cast. The
  // object's Transform comes first and is skipped by address.
  const Transform* transform = &object.transform();
  for (const auto& c : object.components())
    if (c.get() != transform && typeid(*c) == typeid(RectTransform) && c->alive())
      return static_cast<RectTransform*>(c.get());
  return nullptr;
}

bool quadContains(const std::array<glm::vec3, 4>& corners, glm::vec2 point) {
  // Twice the signed area; its sign tells the winding. The unit square in worldCorners order gives
  // -2, and the point (2, 0.5) has cross 1 at the right edge, so the product -2 puts it outside. A
  // point on an edge gives 0 and stays in.
  float area = 0.0f;
  for (int i = 0; i < 4; ++i) area += cross(glm::vec2(corners[i]), glm::vec2(corners[(i + 1) % 4]));
  if (area == 0.0f) return false;
  for (int i = 0; i < 4; ++i) {
    const glm::vec2 a(corners[i]);
    const glm::vec2 b(corners[(i + 1) % 4]);
    if (cross(b - a, point - a) * area < 0.0f) return false;
  }
  return true;
}

Canvas* RectTransform::drivingCanvas() const {
  Canvas* canvas = getComponent<Canvas>();
  return canvas && canvas->isRootCanvas() ? canvas : nullptr;
}

void RectTransform::onEnable() {
  graphic_ = enabledComponent<Graphic>(gameObject());
  canvasGroup_ = enabledComponent<CanvasGroup>(gameObject());
  layoutGroup_ = enabledComponent<LayoutGroup>(gameObject());
  refresh();
}

void RectTransform::place(const UIRect& parentRect) {
  const glm::vec2 anchorLow = parentRect.min + anchorMin * parentRect.size;
  const glm::vec2 anchorHigh = parentRect.min + anchorMax * parentRect.size;
  const glm::vec3 local = transform().localPosition();
  // A difference from the last written x and y means something else moved the Transform. Before
  // the first placement there is nothing to compare with, so the Transform's own x and y are
  // overwritten.
  if (placed_ && (local.x != placedAt_.x || local.y != placedAt_.y)) anchoredPosition += glm::vec2(local) - placedAt_;
  // Anchors 0 and 1 in a parent 400 wide with sizeDelta.x -40 give a width of 360, and with pivot
  // 0.5 a rect_ from -180 to 180.
  const glm::vec2 size = anchorHigh - anchorLow + sizeDelta;
  const glm::vec2 at = anchorLow + (anchorHigh - anchorLow) * pivot + anchoredPosition;
  rect_ = {-pivot * size, size};
  if (at.x != local.x || at.y != local.y) transform().setLocalPosition({at, local.z});
  placedAt_ = at;
  placed_ = true;
  // Comes last, since screenOutset reads the new rect_ and local position.
  updateBleed();
}

void RectTransform::updateBleed() { bleed_ = bleed ? screenOutset() : glm::vec4(0.0f); }

// Recurses up to the root canvas and hands its outset down edge by edge, converted to each
// rectangle's units on the way.
glm::vec4 RectTransform::screenOutset() const {
  if (const Canvas* canvas = drivingCanvas()) return canvas->screenOutset();
  const Transform* parent = transform().parent();
  const RectTransform* up = parent ? rectTransformOf(parent->gameObject()) : nullptr;
  if (!up) return glm::vec4(0.0f);
  const glm::vec4 outer = up->screenOutset();
  const glm::vec2 scale(transform().localScale());
  // A zero scale cannot be divided by below, and a negative one would swap the edges.
  if (outer == glm::vec4(0.0f) || scale.x <= 0.0f || scale.y <= 0.0f) return glm::vec4(0.0f);
  // The edges in the parent's units (rotation aside), and how far each lies past the
  // parent's: an edge a little inside still counts as on it, one further inside takes none.
  const glm::vec2 at(transform().localPosition());
  const glm::vec2 lo = at + scale * rect_.min, hi = at + scale * rect_.max();
  const UIRect& box = up->rect_;
  const glm::vec4 past(box.min.x - lo.x, box.min.y - lo.y, hi.x - box.max().x, hi.y - box.max().y);
  const float slack = 1e-4f * std::max(box.size.x, box.size.y) + 1e-3f;
  // With 30 outside the parent's edge, an edge already 10 past it keeps 20; at scale 2 that is 10
  // in its own units.
  glm::vec4 out(0.0f);
  for (int i = 0; i < 4; ++i)
    if (past[i] >= -slack) out[i] = std::max(0.0f, outer[i] - std::max(past[i], 0.0f));
  return out / glm::vec4(scale, scale);
}

void RectTransform::layoutChildren() {
  // The group runs first because it writes the children's offsets. It may also resize this
  // rectangle, so rect_ is read only afterwards.
  if (layoutGroup_) layoutGroup_->arrange(*this);
  for (Transform* child : transform().children()) layoutNode(*child, rect_);
}

void RectTransform::refresh() {
  if (Canvas* canvas = drivingCanvas()) return canvas->applyScreen(*this);
  Transform* parent = transform().parent();
  RectTransform* parentRect = parent ? rectTransformOf(parent->gameObject()) : nullptr;
  if (!parentRect) return place(UIRect{});
  parentRect->refresh();
  // Runs after the parent is placed and before this rectangle is, since it can rewrite this
  // anchoredPosition and the parent's size.
  if (LayoutGroup* group = parentRect->layoutGroup_) group->arrange(*parentRect);
  place(parentRect->rect_);
}

UIRect RectTransform::rect() {
  refresh();
  return rect_;
}

std::array<glm::vec3, 4> RectTransform::laidOutCorners() const {
  const glm::mat4& m = transform().localToWorldMatrix();
  const glm::vec2 lo = rect_.min - glm::vec2(bleed_.x, bleed_.y), hi = rect_.max() + glm::vec2(bleed_.z, bleed_.w);
  auto world = [&m](float x, float y) { return glm::vec3(m * glm::vec4(x, y, 0.0f, 1.0f)); };
  return {world(lo.x, lo.y), world(lo.x, hi.y), world(hi.x, hi.y), world(hi.x, lo.y)};
}

std::array<glm::vec3, 4> RectTransform::worldCorners() {
  refresh();
  return laidOutCorners();
}

UIRect RectTransform::screenRect() {
  const auto corners = worldCorners();
  glm::vec2 lo(corners[0]), hi(corners[0]);
  for (const glm::vec3& c : corners) {
    lo = glm::min(lo, glm::vec2(c));
    hi = glm::max(hi, glm::vec2(c));
  }
  return {lo, hi - lo};
}

bool RectTransform::containsScreenPoint(glm::vec2 point) { return quadContains(worldCorners(), point); }

void RectTransform::setLocalPosition(const glm::vec3& localPoint) {
  // Settles earlier moves and records the placement; the second refresh then adopts the new point
  // as a move. Without this call, a rectangle never placed would overwrite the point.
  refresh();
  transform().setLocalPosition(localPoint);
  refresh();
}

void RectTransform::setPosition(const glm::vec3& worldPoint) {
  // Also brings the ancestors up to date before the world point is turned into a local one.
  refresh();
  transform().setPosition(worldPoint);
  refresh();
}

namespace {
const Reflect<RectTransform, Component> reflectRectTransform{"RectTransform", [](auto& r) {
                                                               r.field("anchorMin", &RectTransform::anchorMin)
                                                                   .field("anchorMax", &RectTransform::anchorMax)
                                                                   .field("pivot", &RectTransform::pivot)
                                                                   .field("anchoredPosition",
                                                                          &RectTransform::anchoredPosition)
                                                                   .field("sizeDelta", &RectTransform::sizeDelta)
                                                                   .field("bleed", &RectTransform::bleed);
                                                             }};
}  // namespace

}  // namespace engine
