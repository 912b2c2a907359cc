#pragma once
// Graphics: what a canvas draws and what the UI raycast hits. Every graphic needs a
// RectTransform on its object (one graphic per object) and a Canvas above it; it is hit
// where its rectangle is (whatever its colour or alpha) when raycastTarget is set.
// Animator tweens drive its colour and alpha.

#include <glm/vec4.hpp>

#include "engine/core/component.h"
#include "engine/anim/tween_target.h"

namespace engine {

class Canvas;
class RectTransform;

class Graphic : public Component, public TweenTarget {
 public:
  glm::vec4 color{1.0f};
  bool raycastTarget = true;

  RectTransform* rectTransform() const;
  // The nearest canvas above (or on) the object.
  Canvas* canvas() const;
  // The colour to draw with: its alpha multiplied by the canvas groups above.
  glm::vec4 drawColor() const;
  virtual bool drawsGeometry() const { return true; }

  void onEnable() override;
  void onDisable() override;
  bool acceptsTween(TweenProperty property) const override;
  void applyTween(TweenProperty property, const glm::vec4& value) override;

 protected:
  Graphic() = default;
};

// Draws nothing; catches touches over its rectangle.
class HitSurface : public Graphic {
 public:
  bool drawsGeometry() const override { return false; }
};

}  // namespace engine
