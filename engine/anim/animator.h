#pragma once
// Animators: a list of parameters (triggers and bools, each known by its name and by a hash
// of the name) and clips of tweens (animator_clip.h) that the parameters start.
//
// Parameters are set by name or by hash; names or hashes the list does not hold are
// ignored. A set trigger stays set until a clip starting on it uses it up or it is reset;
// a bool starts its clips when it changes. Clips start, advance and end after every
// per-frame update (in lateUpdate), on game time or on unscaled time (updateMode), so a
// trigger set and reset within a frame starts nothing. A clip that starts animating a
// property of an object another running clip animates takes that property over; a clip
// left with nothing to animate stops without raising its end event (a quick "Show" after
// "Hide" cancels the hide and its end). Disabling the animator stops its clips and drops
// pending triggers; bools keep their values.

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animator_clip.h"
#include "engine/core/component.h"
#include "engine/core/transform.h"

namespace engine {

enum class AnimatorParameterType { Trigger, Bool };
enum class AnimatorUpdateMode { Normal, UnscaledTime };

struct AnimatorParameter {
  std::string name;
  AnimatorParameterType type = AnimatorParameterType::Trigger;
  bool defaultBool = false;

  // Animator::stringToHash(name).
  int nameHash() const;
};

class Animator : public Component {
 public:
  std::vector<AnimatorParameter> parameters;
  std::vector<AnimatorClip> clips;
  AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;

  // A stable 32-bit hash of a parameter name (FNV-1a), the id parameters are set by.
  static int stringToHash(std::string_view name);

  const AnimatorParameter* findParameter(std::string_view name) const;
  const AnimatorParameter* findParameter(int nameHash) const;

  void setTrigger(std::string_view name);
  void setTrigger(int nameHash);
  void resetTrigger(std::string_view name);
  void resetTrigger(int nameHash);
  void setBool(std::string_view name, bool value);
  void setBool(int nameHash, bool value);
  // A bool's value, or whether a trigger is set; false for an unknown parameter.
  bool getBool(std::string_view name) const;
  bool getBool(int nameHash) const;

  // Starts a clip at once (from its beginning, also when it already plays).
  void play(std::string_view clip);
  void stop(std::string_view clip);
  void stopAll();
  bool isPlaying(std::string_view clip) const;
  bool isPlaying() const;

  void awake() override;
  void onEnable() override;
  void onDisable() override;
  void lateUpdate() override;

 private:
  struct ParameterState {
    int hash = 0;
    bool value = false;  // a bool's value, or whether a trigger is set
    bool seen = false;   // the bool's value when clips last looked at it
  };
  struct ClipRun {
    int parameter = -1;  // index of the parameter that starts the clip
    int firstBinding = 0;
    bool playing = false;
    bool pending = false;
    float time = 0.0f;
  };
  // A track bound to the object it animates while its clip plays.
  struct Binding {
    Ref<Transform> transform;
    Ref<Component> target;  // the TweenTarget for colour and alpha
    TweenTarget* tweenTarget = nullptr;
    glm::vec3 restPosition{0.0f};
    glm::quat restRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 restScale{1.0f};
    bool muted = false;  // taken over by another clip
  };

  void prepare() const;
  int stateIndex(int nameHash) const;
  int stateIndex(std::string_view name) const;
  void setState(int index, bool value, AnimatorParameterType type);
  int clipIndex(std::string_view name) const;
  void startClip(int clip);
  void bind(int clip, int track);
  void apply(int clip);
  void markPending();
  void advance(float deltaTime);

  mutable std::vector<ParameterState> states_;
  mutable std::vector<ClipRun> runs_;
  mutable std::vector<Binding> bindings_;
  bool enabledSinceLastEvaluation_ = false;
};

}  // namespace engine
