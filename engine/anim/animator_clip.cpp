/*
 * Turns a time since a clip's start into a track's value: the time becomes a progress from 0 to 1,
 * an optional curve bends it into a blend, and the blend mixes the two end values. These functions
 * keep no playing state, so the caller owns the clock and may ask for times in any order. The
 * static objects at the end register the enums, the track and the clip with reflection before main
 * runs.
 */
#include "engine/anim/animator_clip.h"

#include <algorithm>
#include <glm/common.hpp>

#include "engine/core/reflection.h"

namespace engine {

float TweenTrack::blendAt(float time) const {
  // Compared with end() as computed for the clip's length, so a finished clip lands on `to`.
  const float local = time - delay;
  // Stays 0 during the delay. With delay 0.5 and duration 0.25, time 0.4 gives 0, time 0.625 gives
  // 0.125 / 0.25 = 0.5, and time 0.75 gives 1.
  float progress = 0.0f;
  // Testing the end first also covers a zero duration: end() then equals the delay, so the
  // division below is not reached.
  if (time >= end())
    progress = 1.0f;
  else if (local > 0.0f)
    progress = local / duration;
  // The curve is evaluated at progress 0 and 1 too, so it also shapes the value held during the
  // delay and after the end.
  return curve.keys.empty() ? progress : curve.evaluate(progress);
}

// glm::mix does not clamp, so a curve may overshoot: from 0 to 10 with blend 1.2 gives 12.
glm::vec4 TweenTrack::valueAt(float time) const { return glm::mix(from, to, blendAt(time)); }

float AnimatorClip::length() const {
  // A clip without tracks has length 0.
  float end = 0.0f;
  for (const TweenTrack& track : tracks) end = std::max(end, track.end());
  return end;
}

namespace {
// The bool exists only so that the lambda runs during static initialisation. A new enumerator
// needs its own entry in these tables.
const bool reflectTweenEnums = [] {
  reflectEnum<TweenProperty>("TweenProperty", {{"Position", TweenProperty::Position},
                                               {"Rotation", TweenProperty::Rotation},
                                               {"Scale", TweenProperty::Scale},
                                               {"Color", TweenProperty::Color},
                                               {"Alpha", TweenProperty::Alpha},
                                               {"Shake", TweenProperty::Shake}});
  reflectEnum<ClipStart>("ClipStart", {{"Trigger", ClipStart::Trigger},
                                       {"BoolTrue", ClipStart::BoolTrue},
                                       {"BoolFalse", ClipStart::BoolFalse},
                                       {"Enable", ClipStart::Enable},
                                       {"Manual", ClipStart::Manual}});
  return true;
}();

const Reflect<TweenTrack> reflectTweenTrack{"TweenTrack", [](auto& r) {
                                              r.field("target", &TweenTrack::target)
                                                  .field("property", &TweenTrack::property)
                                                  .field("from", &TweenTrack::from)
                                                  .field("to", &TweenTrack::to)
                                                  .field("relative", &TweenTrack::relative)
                                                  .field("delay", &TweenTrack::delay)
                                                  .field("duration", &TweenTrack::duration)
                                                  .field("curve", &TweenTrack::curve)
                                                  .field("frequency", &TweenTrack::frequency);
                                            }};

const Reflect<AnimatorClip> reflectAnimatorClip{"AnimatorClip", [](auto& r) {
                                                  r.field("name", &AnimatorClip::name)
                                                      .field("startOn", &AnimatorClip::startOn)
                                                      .field("parameter", &AnimatorClip::parameter)
                                                      .field("loop", &AnimatorClip::loop)
                                                      .field("tracks", &AnimatorClip::tracks)
                                                      .field("onEnd", &AnimatorClip::onEnd);
                                                }};
}  // namespace

}  // namespace engine
