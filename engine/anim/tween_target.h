#pragma once
// What an animator's tweens can drive. Position, rotation, scale and shake act on a
// transform; colour and alpha act on a component of the target object that implements
// TweenTarget (a mesh renderer's tint, a UI graphic's colour, a canvas group's alpha).

#include <glm/vec4.hpp>

namespace engine {

enum class TweenProperty {
  Position,  // local position
  Rotation,  // local rotation, Euler degrees
  Scale,     // local scale
  Color,     // RGBA colour of a TweenTarget
  Alpha,     // opacity of a TweenTarget (value in x)
  Shake,     // oscillating offset of the local position around where it was
};

class TweenTarget {
 public:
  virtual ~TweenTarget() = default;
  // Whether this component takes the property (the first one on the object that does wins).
  virtual bool acceptsTween(TweenProperty property) const = 0;
  // Colour as RGBA; alpha in value.x.
  virtual void applyTween(TweenProperty property, const glm::vec4& value) = 0;
};

}  // namespace engine
