#pragma once
// Flashes a hit target's renderers: every hit it survives, and the killing one, swaps their
// shared material to `flashMat` for `duration` seconds of game time, then puts back what
// they showed. A material someone else gives them during the flash (the element's death
// material) is what comes back at the end. Enabled only while a flash runs, so idle
// targets cost nothing per frame.

#include <array>
#include <cstddef>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"

class HitTarget;

class HitFlash : public engine::Component {
 public:
  // Authored.
  engine::Ref<HitTarget> hitTarget;
  std::vector<engine::Ref<engine::MeshRenderer>> renderers;
  engine::Ref<engine::Material> flashMat;
  float duration = 0.06f;

  bool Flashing() const { return flashing_; }
  void Flash();

  void awake() override;
  void update() override;
  void onDisable() override;
  void onDestroy() override;

 private:
  void Restore();
  engine::Ref<engine::Material>& Under(std::size_t renderer);

  // Per renderer, what the flash covers. Targets have a renderer or two: those are held in
  // place, so a spare waking for the first time sizes no list.
  static constexpr std::size_t kHeldInPlace = 4;
  std::array<engine::Ref<engine::Material>, kHeldInPlace> under_;
  std::vector<engine::Ref<engine::Material>> underBeyond_;
  float endTime_ = 0;
  bool flashing_ = false;
  engine::Subscription onHit_ = 0;
};
