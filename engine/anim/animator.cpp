/*
 * Plays tween clips on the animator's own transform and on targets found from it, started by
 * parameters, by enabling or by a direct play. Each lateUpdate advances the running clips, lets
 * markPending compare parameters with what the clips last saw, and starts the marked ones;
 * startClip binds the tracks, mutes those they replace and applies the first pose. States, runs
 * and bindings run parallel to the parameters, the clips and all tracks in clip order, so
 * prepare() must come before they are indexed.
 */
#include "engine/anim/animator.h"

#include <cmath>
#include <cstdint>
#include <glm/ext/scalar_constants.hpp>

#include "engine/core/game_object.h"
#include "engine/core/reflection.h"
#include "engine/core/time.h"
#include "engine/math/conventions.h"

namespace engine {
namespace {

// Properties that write the same thing: a shake moves the local position too.
int channelOf(TweenProperty property) {
  // Sharing a channel makes a starting shake mute a running move on the same target, and the other
  // way round.
  return property == TweenProperty::Shake ? static_cast<int>(TweenProperty::Position) : static_cast<int>(property);
}

// Color and Alpha are written through a component instead, which bind() has to find.
bool actsOnTransform(TweenProperty property) {
  return property != TweenProperty::Color && property != TweenProperty::Alpha;
}

// Phases that keep the three shake axes out of step.
constexpr float kShakePhase[3] = {0.0f, 2.1f, 4.2f};

}  // namespace

int AnimatorParameter::nameHash() const { return Animator::stringToHash(name); }

// This is the 32-bit FNV-1a hash, computed unsigned so that overflow wraps. The result may be
// negative, so a negative hash is not a sign of a missing name.
int Animator::stringToHash(std::string_view name) {
  std::uint32_t hash = 2166136261u;
  for (char c : name) {
    // Plain char may be signed; without the cast, bytes above 127 would hash differently between
    // platforms.
    hash ^= static_cast<unsigned char>(c);
    hash *= 16777619u;
  }
  return static_cast<int>(hash);
}

// The pointer goes into the parameters vector and is valid only until that vector changes.
const AnimatorParameter* Animator::findParameter(std::string_view name) const {
  for (const AnimatorParameter& p : parameters)
    if (p.name == name) return &p;
  return nullptr;
}

const AnimatorParameter* Animator::findParameter(int nameHash) const {
  const int index = stateIndex(nameHash);
  return index < 0 ? nullptr : &parameters[index];
}

// ---- state ----------------------------------------------------------------------------

void Animator::prepare() const {
  std::size_t trackCount = 0;
  for (const AnimatorClip& clip : clips) trackCount += clip.tracks.size();
  // Only the counts are compared: two clips with 3 and 1 tracks need 4 bindings. A change that
  // keeps the counts, such as a rename, causes no rebuild, while a rebuild resets parameter values
  // and stops running clips.
  if (states_.size() == parameters.size() && runs_.size() == clips.size() && bindings_.size() == trackCount) return;
  states_.assign(parameters.size(), {});
  for (std::size_t i = 0; i < parameters.size(); ++i) {
    const AnimatorParameter& p = parameters[i];
    // A trigger starts unset, whatever defaultBool says.
    const bool initial = p.type == AnimatorParameterType::Bool && p.defaultBool;
    // The value and the seen value start equal, so a bool that defaults to true is not a change
    // and starts no clip on the first evaluation.
    states_[i] = {p.nameHash(), initial, initial};
  }
  runs_.assign(clips.size(), {});
  bindings_.assign(trackCount, {});
  int first = 0;
  for (std::size_t c = 0; c < clips.size(); ++c) {
    const AnimatorClip& clip = clips[c];
    ClipRun& run = runs_[c];
    // Position of the clip's first track in bindings_: clips with 3 and 1 tracks start at 0 and 3.
    run.firstBinding = first;
    first += static_cast<int>(clip.tracks.size());
    const bool wantsTrigger = clip.startOn == ClipStart::Trigger;
    const bool wantsBool = clip.startOn == ClipStart::BoolTrue || clip.startOn == ClipStart::BoolFalse;
    if (!wantsTrigger && !wantsBool) continue;
    for (std::size_t p = 0; p < parameters.size(); ++p) {
      const bool isTrigger = parameters[p].type == AnimatorParameterType::Trigger;
      // Both name and kind must match, so a clip waiting for a trigger passes over a bool of the
      // same name. The first match wins.
      if (parameters[p].name == clip.parameter && isTrigger == wantsTrigger) {
        run.parameter = static_cast<int>(p);
        break;
      }
    }
  }
}

int Animator::stateIndex(int nameHash) const {
  prepare();
  // If two names share a hash, the earlier parameter is found; lookup by name has no such tie.
  for (std::size_t i = 0; i < states_.size(); ++i)
    if (states_[i].hash == nameHash) return static_cast<int>(i);
  return -1;
}

int Animator::stateIndex(std::string_view name) const {
  prepare();
  for (std::size_t i = 0; i < parameters.size(); ++i)
    if (parameters[i].name == name) return static_cast<int>(i);
  return -1;
}

void Animator::setState(int index, bool value, AnimatorParameterType type) {
  // An unknown parameter or one of the other type is silently ignored, so setTrigger on a bool
  // does nothing.
  if (index < 0 || parameters[index].type != type) return;
  states_[index].value = value;
}

void Animator::setTrigger(std::string_view name) { setState(stateIndex(name), true, AnimatorParameterType::Trigger); }
void Animator::setTrigger(int nameHash) { setState(stateIndex(nameHash), true, AnimatorParameterType::Trigger); }
void Animator::resetTrigger(std::string_view name) {
  setState(stateIndex(name), false, AnimatorParameterType::Trigger);
}
void Animator::resetTrigger(int nameHash) { setState(stateIndex(nameHash), false, AnimatorParameterType::Trigger); }
void Animator::setBool(std::string_view name, bool value) {
  setState(stateIndex(name), value, AnimatorParameterType::Bool);
}
void Animator::setBool(int nameHash, bool value) { setState(stateIndex(nameHash), value, AnimatorParameterType::Bool); }

// An unknown name reads as false. The type is not checked, so a trigger that is set and not yet
// used reads as true.
bool Animator::getBool(std::string_view name) const {
  const int index = stateIndex(name);
  return index >= 0 && states_[index].value;
}

bool Animator::getBool(int nameHash) const {
  const int index = stateIndex(nameHash);
  return index >= 0 && states_[index].value;
}

// ---- clips ----------------------------------------------------------------------------

int Animator::clipIndex(std::string_view name) const {
  for (std::size_t c = 0; c < clips.size(); ++c)
    if (clips[c].name == name) return static_cast<int>(c);
  return -1;
}

void Animator::play(std::string_view clip) {
  prepare();
  const int index = clipIndex(clip);
  // Starts at once instead of waiting for lateUpdate; a clip already playing restarts from time 0.
  if (index >= 0) startClip(index);
}

void Animator::stop(std::string_view clip) {
  prepare();
  const int index = clipIndex(clip);
  // The target keeps the pose it has reached, and onEnd is not invoked.
  if (index >= 0) runs_[index].playing = false;
}

void Animator::stopAll() {
  for (ClipRun& run : runs_) run.playing = false;
}

bool Animator::isPlaying(std::string_view clip) const {
  prepare();
  const int index = clipIndex(clip);
  return index >= 0 && runs_[index].playing;
}

bool Animator::isPlaying() const {
  for (const ClipRun& run : runs_)
    if (run.playing) return true;
  return false;
}

void Animator::bind(int clip, int track) {
  const TweenTrack& t = clips[clip].tracks[track];
  const ClipRun& run = runs_[clip];
  Binding& b = bindings_[run.firstBinding + track];
  // An empty target name means the animator's own transform.
  Transform* target = t.target.empty() ? &transform() : transform().find(t.target);
  // Read before the binding is overwritten. A clip restarted midway keeps its first rest pose:
  // with rest x at 0 and a relative move now at 1, the rest stays 0, so repeated restarts don't
  // drift.
  bool haveRest = run.playing && !b.muted && b.transform.get() == target;
  b.transform = target;
  b.target = nullptr;
  b.tweenTarget = nullptr;
  b.muted = false;
  // The track stays without a target, and apply() skips it.
  if (!target) return;
  if (!actsOnTransform(t.property))
    for (const auto& component : target->gameObject().components())
      if (auto* tt = dynamic_cast<TweenTarget*>(component.get());
          tt && component->alive() && tt->acceptsTween(t.property)) {
        // The first live component that accepts the property is used. The same component is kept
        // in two forms, as apply() tests target before calling through tweenTarget.
        b.target = component.get();
        b.tweenTarget = tt;
        break;
      }
  // Take the property over from any other running clip, keeping the pose it started from.
  const int channel = channelOf(t.property);
  for (std::size_t c = 0; c < clips.size(); ++c) {
    if (static_cast<int>(c) == clip || !runs_[c].playing) continue;
    for (std::size_t k = 0; k < clips[c].tracks.size(); ++k) {
      Binding& other = bindings_[runs_[c].firstBinding + k];
      if (other.muted || other.transform.get() != target || channelOf(clips[c].tracks[k].property) != channel) continue;
      // The other clip may already have moved the target: if it began at 0 and is now at 3, the
      // rest taken over is 0. Only the first match supplies it; later ones are just muted.
      if (!haveRest) {
        b.restPosition = other.restPosition;
        b.restRotation = other.restRotation;
        b.restScale = other.restScale;
        haveRest = true;
      }
      other.muted = true;
    }
  }
  if (haveRest) return;
  // No running clip supplied a rest pose, so the present pose becomes the base for relative values
  // and shakes.
  b.restPosition = target->localPosition();
  b.restRotation = target->localRotation();
  b.restScale = target->localScale();
}

void Animator::startClip(int clip) {
  // Must run before playing is set below, because bind() reads that flag to recognize a restart.
  for (int k = 0; k < static_cast<int>(clips[clip].tracks.size()); ++k) bind(clip, k);
  for (std::size_t c = 0; c < clips.size(); ++c) {
    ClipRun& other = runs_[c];
    // A clip without tracks has nothing to be muted, so it runs on until its length is reached or
    // it is stopped.
    if (static_cast<int>(c) == clip || !other.playing || clips[c].tracks.empty()) continue;
    bool anyLeft = false;
    for (std::size_t k = 0; k < clips[c].tracks.size(); ++k)
      anyLeft = anyLeft || !bindings_[other.firstBinding + k].muted;
    // A clip with every track taken over ends here without invoking onEnd.
    if (!anyLeft) other.playing = false;
  }
  ClipRun& run = runs_[clip];
  run.playing = true;
  run.time = 0.0f;
  // Applies the pose at time 0 right away, so the target doesn't show its old pose until the next
  // advance.
  apply(clip);
}

void Animator::apply(int clip) {
  const AnimatorClip& c = clips[clip];
  const ClipRun& run = runs_[clip];
  for (std::size_t k = 0; k < c.tracks.size(); ++k) {
    const TweenTrack& t = c.tracks[k];
    const Binding& b = bindings_[run.firstBinding + k];
    if (b.muted) continue;
    Transform* target = b.transform.get();
    if (!target) continue;
    const glm::vec4 v = t.valueAt(run.time);
    const glm::vec3 xyz(v);
    switch (t.property) {
      case TweenProperty::Position:
        target->setLocalPosition(t.relative ? b.restPosition + xyz : xyz);
        break;
      case TweenProperty::Rotation:
        // Multiplying on the right turns the target about its own axes as they stand in the rest
        // pose.
        target->setLocalRotation(t.relative ? b.restRotation * eulerToQuat(xyz) : eulerToQuat(xyz));
        break;
      case TweenProperty::Scale:
        // Relative scale is a factor: a rest of 2 and a value of 1.5 give 3.
        target->setLocalScale(t.relative ? b.restScale * xyz : xyz);
        break;
      case TweenProperty::Shake: {
        const float local = run.time - t.delay;
        glm::vec3 offset(0.0f);
        // Outside this window the offset is zero, which puts the target back exactly at rest. With
        // a delay of 0.5 and a duration of 1, the shake runs between 0.5 and 1.5.
        if (local > 0.0f && local < t.duration) {
          // Turns elapsed time into an angle: a frequency of 10 and a local time of 0.05 give half
          // a turn.
          const float w = glm::two_pi<float>() * t.frequency * local;
          // The track's value is the strength per axis; 2.1 and 4.2 radians are about one and two
          // thirds of a turn.
          for (int axis = 0; axis < 3; ++axis) offset[axis] = xyz[axis] * std::sin(w + kShakePhase[axis]);
        }
        target->setLocalPosition(b.restPosition + offset);
        break;
      }
      case TweenProperty::Color:
      case TweenProperty::Alpha:
        if (b.target) b.tweenTarget->applyTween(t.property, v);
        break;
    }
  }
}

// ---- evaluation -----------------------------------------------------------------------

void Animator::advance(float deltaTime) {
  for (std::size_t c = 0; c < clips.size(); ++c) {
    ClipRun& run = runs_[c];
    if (!run.playing) continue;
    const float length = clips[c].length();
    run.time += deltaTime;
    // The length test keeps fmod from dividing by zero, which would give NaN; a looping clip of
    // length 0 ends like any other.
    if (clips[c].loop && length > 0.0f) {
      // Keeps the overshoot so the loop stays in time: with length 1, 0.9 + 0.3 continues at 0.2.
      run.time = std::fmod(run.time, length);
      apply(static_cast<int>(c));
      continue;
    }
    if (run.time < length) {
      apply(static_cast<int>(c));
      continue;
    }
    // Clamped so the last pose is exact even when the frame overshoots.
    run.time = length;
    apply(static_cast<int>(c));
    // Cleared before the listeners run, so one that plays this clip again isn't undone afterwards.
    run.playing = false;
    clips[c].onEnd.invoke();
    // A listener may have switched the animator off (a menu deactivating itself).
    if (!isActiveAndEnabled()) return;
  }
}

void Animator::markPending() {
  // Read and cleared once, so clips that start on enable are marked once per enabling.
  const bool enabling = enabledSinceLastEvaluation_;
  enabledSinceLastEvaluation_ = false;
  for (std::size_t c = 0; c < clips.size(); ++c) {
    ClipRun& run = runs_[c];
    // A clip whose parameter was not found gets null here and is never marked by its condition.
    const ParameterState* p = run.parameter >= 0 ? &states_[run.parameter] : nullptr;
    switch (clips[c].startOn) {
      case ClipStart::Trigger:
        // Triggers are cleared only after this loop, so one trigger can start several clips.
        run.pending = p && p->value;
        break;
      case ClipStart::BoolTrue:
        // Needs a change since the last evaluation: a bool set to true and back to false in
        // between starts nothing.
        run.pending = p && p->value && !p->seen;
        break;
      case ClipStart::BoolFalse:
        run.pending = p && !p->value && p->seen;
        break;
      case ClipStart::Enable:
        run.pending = enabling;
        break;
      case ClipStart::Manual:
        run.pending = false;
        break;
    }
  }
  // Triggers that started a clip are used up; bools remember what the clips saw.
  for (std::size_t c = 0; c < clips.size(); ++c)
    if (runs_[c].pending && clips[c].startOn == ClipStart::Trigger) states_[runs_[c].parameter].value = false;
  for (ParameterState& s : states_) s.seen = s.value;
}

void Animator::lateUpdate() {
  prepare();
  // Unscaled time lets clips go on while game time is slowed or stopped.
  const float dt = updateMode == AnimatorUpdateMode::UnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime();
  // Runs before new clips start, so a clip started below shows time 0 this frame instead of
  // skipping ahead by dt.
  advance(dt);
  // An onEnd listener may have disabled the animator, and no clip may start after that.
  if (!isActiveAndEnabled()) return;
  markPending();
  for (std::size_t c = 0; c < clips.size(); ++c) {
    if (!runs_[c].pending) continue;
    runs_[c].pending = false;
    // Clips start in list order, so when two marked clips drive the same property of a target, the
    // later one takes it over.
    startClip(static_cast<int>(c));
  }
}

void Animator::awake() { prepare(); }

// Only sets a flag; the clips start in the next lateUpdate.
void Animator::onEnable() { enabledSinceLastEvaluation_ = true; }

void Animator::onDisable() {
  prepare();
  stopAll();
  // Drops waiting triggers so they don't start clips after the next enabling. Bools keep their
  // values.
  for (std::size_t i = 0; i < states_.size(); ++i)
    if (parameters[i].type == AnimatorParameterType::Trigger) states_[i].value = false;
}

namespace {
// The lambda runs while static objects are initialized; the constant exists only to make that
// happen.
const bool reflectAnimatorEnums = [] {
  reflectEnum<AnimatorParameterType>(
      "AnimatorParameterType", {{"Trigger", AnimatorParameterType::Trigger}, {"Bool", AnimatorParameterType::Bool}});
  reflectEnum<AnimatorUpdateMode>("AnimatorUpdateMode", {{"Normal", AnimatorUpdateMode::Normal},
                                                         {"UnscaledTime", AnimatorUpdateMode::UnscaledTime}});
  return true;
}();

const Reflect<AnimatorParameter> reflectAnimatorParameter{"AnimatorParameter", [](auto& r) {
                                                            r.field("name", &AnimatorParameter::name)
                                                                .field("type", &AnimatorParameter::type)
                                                                .field("defaultBool", &AnimatorParameter::defaultBool);
                                                          }};

// The casts pick the string_view overloads, as setTrigger and resetTrigger also take a hash and
// their plain names would be ambiguous.
const Reflect<Animator, Component> reflectAnimator{
    "Animator", [](auto& r) {
      r.field("parameters", &Animator::parameters)
          .field("clips", &Animator::clips)
          .field("updateMode", &Animator::updateMode)
          .operation("SetTrigger", static_cast<void (Animator::*)(std::string_view)>(&Animator::setTrigger))
          .operation("ResetTrigger", static_cast<void (Animator::*)(std::string_view)>(&Animator::resetTrigger))
          .operation("Play", &Animator::play)
          .operation("Stop", &Animator::stop)
          .operation("StopAll", &Animator::stopAll);
    }};
}  // namespace

}  // namespace engine
