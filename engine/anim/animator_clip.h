#pragma once
// Authored tweens: a clip is a set of tracks, each moving one property of one object from a
// value to another over a time, shaped by an optional curve. An animator (animator.h)
// starts its clips from its parameters.
//
// Track values are vec4: xyz for position, Euler rotation (degrees), scale and shake
// amplitude; RGBA for colour; x for alpha. A relative track adds its value to the position
// or rotation it found when the property started animating, or multiplies the scale by it,
// so punches and recoils return to wherever the object stands. A shake oscillates the
// position around that pose with an amplitude going from `from` to `to`, and leaves it
// there at the end.

#include <glm/vec4.hpp>
#include <string>
#include <vector>

#include "engine/anim/tween_target.h"
#include "engine/core/event.h"
#include "engine/math/curve.h"

namespace engine {

enum class ClipStart {
  Trigger,    // when its trigger parameter is set (the trigger is used up)
  BoolTrue,   // when its bool parameter turns true
  BoolFalse,  // when its bool parameter turns false
  Enable,     // each time the animator is enabled
  Manual,     // only through Animator::play
};

struct TweenTrack {
  std::string target;  // names below the animator's object, '/'-separated; "" for the object itself
  TweenProperty property = TweenProperty::Scale;
  glm::vec4 from{0.0f};
  glm::vec4 to{0.0f};
  bool relative = false;
  float delay = 0.0f;  // from the clip's start; the track holds `from` until then
  float duration = 0.25f;
  Curve curve;              // maps progress 0..1 to the blend 0..1 between from and to; no keys: linear
  float frequency = 12.0f;  // shake oscillations per second

  float end() const { return delay + duration; }
  // Blend between from (0) and to (1), `time` seconds after the clip started.
  float blendAt(float time) const;
  glm::vec4 valueAt(float time) const;
};

struct AnimatorClip {
  std::string name;
  ClipStart startOn = ClipStart::Trigger;
  std::string parameter;  // the trigger or bool that starts it
  bool loop = false;
  std::vector<TweenTrack> tracks;
  Event<> onEnd;  // raised once each time the clip plays to its end (never while looping)

  // The end of the last track.
  float length() const;
};

}  // namespace engine
