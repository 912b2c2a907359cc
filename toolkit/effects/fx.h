#pragma once
// A one-call visual effect. Playing the template takes an instance from the pool, places
// it at a spawner object and fires the instance's "Play" animation trigger, its particles,
// its sound and, when named, a trigger on the main camera's FXCamAnimator (a shake or a
// flash). The effect never gives its instance back itself: whatever the template carries
// (a DelayedDestroy, say) or a release of its container does.

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/transform.h"
#include "engine/anim/animator.h"
#include "engine/render/particle_system.h"
#include "toolkit/audio/sfx.h"
#include "toolkit/audio/sfx_instance.h"

namespace VORN::OndraToolkit {

class FX : public engine::Component {
 public:
  // Authored; every part but soundFx is optional.
  engine::Ref<engine::Animator> animator;
  std::vector<engine::Ref<engine::ParticleSystem>> particlesArray;
  SFX soundFx;
  std::string cameraTrigger;
  engine::Ref<engine::Transform> defaultSpawningCont;  // spawner object when the caller gives none
  engine::Ref<engine::ParticleSystem> particles;       // played before the array

  // fx->PlayInstance(spawnerObj, otherParent) when fx is live.
  static void TryPlayInstance(FX* fx, engine::Transform* spawnerObj = nullptr,
                              engine::Transform* otherParent = nullptr);

  // Called on the template: a pooled instance under otherParent (default: the spawner
  // object, itself defaulting to defaultSpawningCont), played, then moved onto the spawner
  // object's world position and rotation when it has a parent and a spawner is known.
  FX* PlayInstance(engine::Transform* spawnerObj, engine::Transform* otherParent);
  void PlayNow() { PlayInstance(nullptr, nullptr); }

  void PlayParticles();
  void StopParticles();

  // The sound started by this instance's last play.
  SFXInstance* SfxInstance() const { return sfxInstance_.get(); }

 protected:
  void PlayInternal();

 private:
  engine::Ref<SFXInstance> sfxInstance_;
};

}  // namespace VORN::OndraToolkit
