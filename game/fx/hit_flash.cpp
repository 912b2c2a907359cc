/*
 * Swaps the renderers to the flash material on a hit and puts the covered materials back once the
 * time is up. A hit raises the event that calls Flash(), which stores what each renderer shows and
 * enables the component. update() then runs each frame until the end time passes. Restore() is the
 * one way back, reached from update() and from onDisable(), so a target switched off in mid-flash
 * gets its materials back too.
 */
#include "game/fx/hit_flash.h"

#include "engine/core/reflection.h"
#include "engine/core/time.h"
#include "game/combat/hit_target.h"

void HitFlash::awake() {
  if (renderers.size() > kHeldInPlace) underBeyond_.resize(renderers.size() - kHeldInPlace);
  if (hitTarget) onHit_ = hitTarget->onHit.subscribe([this] { Flash(); });
  setEnabled(false);
}

void HitFlash::onDestroy() {
  if (hitTarget && onHit_) hitTarget->onHit.unsubscribe(onHit_);
  onHit_ = 0;
}

void HitFlash::Flash() {
  if (!flashMat || !gameObject().activeInHierarchy()) return;
  endTime_ = engine::Time::time() + duration;
  // A hit during a running flash only moves the end time. Storing again here would record flashMat
  // itself as the covered material.
  if (!flashing_)
    for (std::size_t i = 0; i < renderers.size(); ++i)
      if (engine::MeshRenderer* r = renderers[i].get()) {
        Under(i) = r->sharedMaterial();
        r->setSharedMaterial(flashMat.get());
      }
  flashing_ = true;
  setEnabled(true);
}

void HitFlash::update() {
  if (!flashing_) return setEnabled(false);
  // Runs before the end-time test, so a material set in the last frame is also stored and survives
  // Restore().
  for (std::size_t i = 0; i < renderers.size(); ++i) {
    engine::MeshRenderer* r = renderers[i].get();
    if (!r || r->sharedMaterial() == flashMat.get()) continue;
    Under(i) = r->sharedMaterial();  // changed during the flash: that is what comes back
    r->setSharedMaterial(flashMat.get());
  }
  if (engine::Time::time() < endTime_) return;
  Restore();
  setEnabled(false);
}

engine::Ref<engine::Material>& HitFlash::Under(std::size_t renderer) {
  return renderer < kHeldInPlace ? under_[renderer] : underBeyond_[renderer - kHeldInPlace];
}

void HitFlash::onDisable() { Restore(); }

void HitFlash::Restore() {
  // The setEnabled(false) that follows the restore in update() can lead back here through
  // onDisable(); the flag makes that second call do nothing.
  if (!flashing_) return;
  flashing_ = false;
  for (std::size_t i = 0; i < renderers.size(); ++i) {
    engine::MeshRenderer* r = renderers[i].get();
    // A renderer that no longer shows flashMat was given another material since the last update,
    // and keeps it.
    if (r && r->sharedMaterial() == flashMat.get()) r->setSharedMaterial(Under(i).get());
    Under(i) = nullptr;
  }
}

namespace {
const engine::Reflect<HitFlash, engine::Component> reflectHitFlash{"HitFlash", [](auto& r) {
                                                                     r.field("hitTarget", &HitFlash::hitTarget)
                                                                         .field("renderers", &HitFlash::renderers)
                                                                         .field("flashMat", &HitFlash::flashMat)
                                                                         .field("duration", &HitFlash::duration);
                                                                   }};
}  // namespace
