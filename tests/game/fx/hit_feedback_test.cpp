// What a hit and a kill show: the flash of a hit target's renderers, and the rate-limited
// shake and vibration of ordinary kills with the hit-stop of a section's last kill.
#include <string>

#include "engine/anim/animator.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "game/combat/hit_target.h"
#include "game/fx/hit_flash.h"
#include "game/fx/kill_feedback.h"
#include "tests/harness/harness.h"
#include "toolkit/effects/fx_cam_animator.h"
#include "toolkit/vibration/vibration_manager.h"

namespace {

// Two fixtures build small scenes by hand and advance them with explicit time steps, so every
// duration can be checked by adding up frame lengths. The flash tests call OnHit on a target and
// compare the renderer's material pointer with materials the test owns. The kill tests call
// KillFeedback directly and read its effects back from an animator trigger, the log and the scene
// clock. The last vibration time is static, so that fixture resets it before and after each test.
class HitFlashTest : public testing_support::SceneTest {
 protected:
  HitFlashTest() {
    engine::GameObject* object = create("Element");
    // The components are added and wired while the object is inactive, so nothing that runs on
    // activation meets a HitFlash still lacking its target, renderers or material.
    object->setActive(false);
    target = object->addComponent<HitTarget>();
    target->initHP = 3;
    renderer = create("Body", &object->transform())->addComponent<engine::MeshRenderer>();
    renderer->setSharedMaterial(&alive);
    flash = object->addComponent<HitFlash>();
    flash->hitTarget = target;
    flash->renderers.push_back(renderer);
    flash->flashMat = &white;
    flash->duration = 0.06f;
    object->setActive(true);
    step();
  }

  engine::Material alive, dead, white;
  HitTarget* target = nullptr;
  engine::MeshRenderer* renderer = nullptr;
  HitFlash* flash = nullptr;
};

TEST_F(HitFlashTest, AHitShowsTheFlashForItsDurationThenTheMaterialUnder) {
  EXPECT_FALSE(flash->enabled()) << "idle targets take no frame time";
  target->OnHit(1);
  EXPECT_EQ(renderer->sharedMaterial(), &white);
  // Three steps make 0.045 s, inside the 0.06 s duration. After the second hit another 0.045 s
  // passes, 0.09 s from the first hit, and white still shows; two more steps reach 0.075 s from
  // the second hit, past its end.
  step(3, 0.015);
  EXPECT_EQ(renderer->sharedMaterial(), &white);
  target->OnHit(1);  // a second hit during the flash extends it and keeps what is under
  step(3, 0.015);
  EXPECT_EQ(renderer->sharedMaterial(), &white);
  step(2, 0.015);
  EXPECT_EQ(renderer->sharedMaterial(), &alive);
  EXPECT_FALSE(flash->Flashing());
  step(2);
  EXPECT_FALSE(flash->enabled());
}

TEST_F(HitFlashTest, TheKillingHitFlashesThenShowsTheDeathMaterial) {
  target->onDie.subscribe([this] { renderer->setSharedMaterial(&dead); });  // as the swarm does
  // The damage equals initHP, so this single hit both starts the flash and fires onDie. White must
  // still show at 0.02 s, and at 0.10 s the restored material must be the dead one, not the one
  // worn before the hit.
  target->OnHit(3);
  step(1, 0.02);
  EXPECT_EQ(renderer->sharedMaterial(), &white) << "the death material waits for the flash";
  step(4, 0.02);
  EXPECT_EQ(renderer->sharedMaterial(), &dead);
}

TEST_F(HitFlashTest, HidingTheTargetEndsTheFlash) {
  target->OnHit(1);
  target->gameObject().setActive(false);
  // No step comes between hiding and this check, so the material has to be restored within the
  // setActive call itself.
  EXPECT_EQ(renderer->sharedMaterial(), &alive);
  target->gameObject().setActive(true);
  target->OnHit(1);
  EXPECT_EQ(renderer->sharedMaterial(), &white) << "and a later hit flashes again";
}

TEST_F(HitFlashTest, ManyRenderersEachGetTheirOwnMaterialBack) {
  engine::GameObject* object = create("Big");
  object->setActive(false);
  HitTarget* big = object->addComponent<HitTarget>();
  big->initHP = 3;
  // The vector gets its full size here because the renderers keep pointers to its elements;
  // growing it later could move them.
  std::vector<engine::Material> materials(6);
  std::vector<engine::MeshRenderer*> parts;
  HitFlash* bigFlash = object->addComponent<HitFlash>();
  for (engine::Material& material : materials) {
    parts.push_back(create("Part", &object->transform())->addComponent<engine::MeshRenderer>());
    parts.back()->setSharedMaterial(&material);
    bigFlash->renderers.push_back(parts.back());
  }
  bigFlash->hitTarget = big;
  bigFlash->flashMat = &white;
  object->setActive(true);
  step();
  big->OnHit(1);
  for (engine::MeshRenderer* part : parts) EXPECT_EQ(part->sharedMaterial(), &white);
  // This flash keeps the default duration, so these 0.09 s must outlast that default.
  step(6, 0.015);
  for (std::size_t i = 0; i < parts.size(); ++i) EXPECT_EQ(parts[i]->sharedMaterial(), &materials[i]) << i;
}

class KillFeedbackTest : public testing_support::SceneTest {
 protected:
  KillFeedbackTest() {
    engine::GameObject* cam = create("Camera");
    cam->addComponent<engine::Camera>()->isMain = true;
    animator = cam->addComponent<engine::Animator>();
    animator->parameters.push_back({"ShakeLight", engine::AnimatorParameterType::Trigger, false});
    cam->addComponent<VORN::OndraToolkit::FXCamAnimator>()->animator = animator;
    feedback = create("Feedback")->addComponent<KillFeedback>();
    feedback->minShakeInterval = 0.1f;
    feedback->minVibrationInterval = 0.18f;
    feedback->hitStopScale = 0.2f;
    feedback->hitStopDuration = 0.1f;
    VibrationManager::lastVibrationFrameTime = -1;
    step();
  }
  ~KillFeedbackTest() override { VibrationManager::lastVibrationFrameTime = -1; }

  using VibrationManager = VORN::OndraToolkit::Vibration::VibrationManager;

  // Whether the kill shook the camera.
  bool shook() {
    const bool set = animator->getBool("ShakeLight");
    // The trigger stays set until it is reset here; without this, one shake would be counted again
    // for each later kill.
    animator->resetTrigger("ShakeLight");
    return set;
  }

  engine::Animator* animator = nullptr;
  KillFeedback* feedback = nullptr;
};

TEST_F(KillFeedbackTest, KillsShakeAndVibrateAtMostOncePerInterval) {
  std::string shakes;
  // Kills come at 0, 0.04, 0.08 s and so on. With a 0.1 s interval the shakes fall at 0, 0.12 and
  // 0.24 s; with 0.18 s the vibrations fall at 0 and 0.20 s, and the last kill at 0.28 s is too
  // early for a third.
  for (int i = 0; i < 8; ++i) {
    feedback->OnKill();
    shakes += shook() ? 'S' : '.';
    stepReal(0.04, 0.04);
  }
  EXPECT_EQ(shakes, "S..S..S.");
  EXPECT_EQ(logs.count(engine::LogLevel::Info, "Vibrate SMALL"), 2);
}

TEST_F(KillFeedbackTest, TheSectionsLastKillHoldsTheClockForAMomentOfRealTime) {
  feedback->OnSectionCompleted();
  EXPECT_FLOAT_EQ(scene->clock().timeScale, 0.2f);
  // The first argument is scaled time, the second real time. Two frames are 0.033 s of real time,
  // so the 0.1 s stop still holds.
  stepReal(0.2 / 60, 1.0 / 60);
  stepReal(0.2 / 60, 1.0 / 60);
  EXPECT_TRUE(feedback->HitStopping());
  stepFor(0.1);
  EXPECT_FALSE(feedback->HitStopping());
  EXPECT_FLOAT_EQ(scene->clock().timeScale, 1.0f);

  feedback->OnSectionCompleted();
  setTimeScale(0);  // a pause takes the clock over
  stepFor(0.2);
  EXPECT_FALSE(feedback->HitStopping());
  EXPECT_FLOAT_EQ(scene->clock().timeScale, 0.0f) << "the pause keeps the clock";
}

}  // namespace
