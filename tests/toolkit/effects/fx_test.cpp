// Visual effects: placement of the pooled instance, what a play fires (animation, particles,
// sound, camera trigger), pool reuse, and the fallbacks without a template or a manager.
#include "toolkit/effects/fx.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/audio/clip_synth.h"
#include "engine/core/content.h"
#include "engine/math/conventions.h"
#include "engine/render/camera.h"
#include "tests/harness/harness.h"
#include "toolkit/effects/fx_cam_animator.h"
#include "toolkit/pooling/pools_manager.h"

namespace fx_test {

using VORN::OndraToolkit::FX;
using VORN::OndraToolkit::FXCamAnimator;
using VORN::OndraToolkit::SFXInstance;
using VORN::OndraToolkit::Pooling::PooledObject;
using VORN::OndraToolkit::Pooling::PoolsManager;

// Plays effects through real content: the fixture writes JSON templates to a temporary directory
// and loads them, and each test plays one and inspects the instance that comes back. PlayInstance
// is called on the template and returns a separate FX, so expectations about parent, pose,
// particles and sound are made on that result. The fixture itself creates no PoolsManager. A test
// that expects pooled instances must call loadManager before its first play, and the last test
// relies on its absence.
constexpr const char* kNoManagerWarning =
    "Trying to instantiate a pooled object whereas ther is no PoolsManager in the scene";

// The member order matters: dir is declared before library because the library is constructed from
// dir.path(), and C++ initialises members in declaration order. Destruction runs the other way, so
// the library goes before its directory.
class FXTest : public testing_support::SceneTest {
 protected:
  FXTest() : library(dir.path()) {
    engine::registerBuiltinClips(library);
    // References such as "#anim" match the "id" values in the same template. Particle system
    // "main" sits on the root beside the FX, while "sparks" and "smoke" sit on children, so a copy
    // has to carry its references across the hierarchy.
    dir.write("boom.json", R"({"template": {"name": "Boom", "components": [
        {"type": "PooledObject"},
        {"type": "Animator", "id": "anim", "parameters": [{"name": "Play"}]},
        {"type": "ParticleSystem", "id": "main"},
        {"type": "FX", "animator": "#anim", "particles": "#main", "particlesArray": ["#sparks", "#smoke"],
         "soundFx": {"clip": "audio/explosion"}, "cameraTrigger": "Shake"}],
        "children": [{"name": "Sparks", "components": [{"type": "ParticleSystem", "id": "sparks"}]},
                     {"name": "Smoke", "components": [{"type": "ParticleSystem", "id": "smoke"}]}]}})");
    dir.write("flash.json", R"({"template": {"name": "Flash", "components": [{"type": "FX"}]}})");
    dir.write("pools.json", R"({"scene": [{"name": "Pools", "components": [{"type": "PoolsManager"}]}]})");
    boom = library.loadAs<FX>("boom.json");
    flash = library.loadAs<FX>("flash.json");
    step();
  }
  // Adds the manager to the scene the test already uses and runs one frame before returning, so
  // plays that follow find it in place.
  void loadManager() {
    library.loadScene("pools.json", *scene);
    step();
  }
  // The object is attached to its parent at creation and only then posed, so the pose is applied
  // with the parent's transform already in effect.
  engine::Transform* placed(const char* name, glm::vec3 position, glm::vec3 euler,
                            engine::Transform* parent = nullptr) {
    engine::Transform* t = &create(name, parent)->transform();
    t->setPosition(position);
    t->setEulerAngles(euler);
    return t;
  }

  testing_support::TempDir dir;
  engine::ContentLibrary library;
  FX* boom;
  FX* flash;
};

// Compares with a tolerance because positions that pass through a rotated parent pick up rounding
// errors.
void expectNear(const glm::vec3& a, const glm::vec3& b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}
// A quaternion and its negation describe the same rotation, so their dot product may be 1 or -1
// and the absolute value is compared. The tolerance of 1e-4 on the dot product, which is the
// cosine of half the angle, accepts rotations up to about 1.6 degrees apart.
void expectSameRotation(const glm::quat& a, const glm::quat& b) { EXPECT_NEAR(std::abs(glm::dot(a, b)), 1.0f, 1e-4f); }

TEST_F(FXTest, TryPlayInstancePlaysALiveTemplateOnly) {
  loadManager();
  engine::Transform* target = &create("Target")->transform();
  // Counted after the manager and the target exist, so a different number after the null call
  // could only come from an instance placed at the scene root. The child count covers the other
  // place where one could appear.
  const std::size_t roots = scene->roots().size();
  FX::TryPlayInstance(nullptr, target, nullptr);
  EXPECT_EQ(scene->roots().size(), roots);
  EXPECT_EQ(target->childCount(), 0);
  EXPECT_TRUE(logs.records().empty());

  FX::TryPlayInstance(boom, target, nullptr);
  // An assertion that stops the test, because the next line reads child 0.
  ASSERT_EQ(target->childCount(), 1);
  EXPECT_TRUE(target->child(0)->getComponent<FX>()->SfxInstance());
}

TEST_F(FXTest, InstanceIsParentedAndPlacedAtTheSpawner) {
  loadManager();
  // The holder is turned by 90 degrees and moved, so the spawner's local and world poses differ.
  // An instance given the wrong one of the two would fail the comparison below.
  engine::Transform* holder = placed("Holder", {10, 0, 0}, {0, 90, 0});
  engine::Transform* spawner = placed("Spawner", {1, 2, 3}, {0, 45, 0}, holder);
  engine::Transform* other = placed("Other", {-5, 1, 0}, {30, 0, 0});
  engine::Transform* container = placed("Container", {0, 7, 0}, {0, 0, 20});

  struct Case {
    const char* what;
    engine::Transform* spawner;
    engine::Transform* parent;
    engine::Transform* defaultCont;
    engine::Transform* expectedParent;
    engine::Transform* placedAt;  // none: left at local zero
  };
  // The rows spell out the precedence. A given parent becomes the parent, otherwise the spawner
  // does, and the pose comes from the spawner either way. The default container stands in when
  // neither is given: that row expects the instance under it and at (0, 7, 0). In the last row the
  // container is set but has no effect, as the instance goes under the given parent at the
  // spawner's pose.
  const Case cases[] = {
      {"nothing: scene root, not moved", nullptr, nullptr, nullptr, nullptr, nullptr},
      {"spawner only: child of the spawner", spawner, nullptr, nullptr, spawner, spawner},
      {"spawner beside its parent (hit targets)", spawner, holder, nullptr, holder, spawner},
      {"parent only: not moved", nullptr, other, nullptr, other, nullptr},
      {"default container", nullptr, nullptr, container, container, container},
      {"given spawner wins over the default", spawner, other, container, other, spawner},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Written on the shared template in every row, including null, so that a container from one
    // row does not carry over into the next. Instances are not released between rows either, so no
    // row starts from a recycled object.
    boom->defaultSpawningCont = c.defaultCont;
    const FX* instance = boom->PlayInstance(c.spawner, c.parent);
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(instance->transform().parent(), c.expectedParent);
    EXPECT_TRUE(instance->gameObject().activeSelf());
    if (c.placedAt) {
      expectNear(instance->transform().position(), c.placedAt->position());
      expectSameRotation(instance->transform().rotation(), c.placedAt->rotation());
    } else {
      // Checked in local space because the parent may have a pose of its own: under "Other" at
      // (-5, 1, 0), an unmoved instance has local position zero but not world position zero. The
      // quaternion takes w first, so (1, 0, 0, 0) is the identity.
      expectNear(instance->transform().localPosition(), glm::vec3(0.0f));
      expectSameRotation(instance->transform().localRotation(), glm::quat(1, 0, 0, 0));
    }
  }
}

TEST_F(FXTest, PlayFiresAnimationParticlesAndSound) {
  loadManager();
  engine::Transform* target = placed("Target", {4, 0, 0}, {});
  FX* instance = boom->PlayInstance(target, nullptr);
  ASSERT_NE(instance, nullptr);
  // Read straight after the play, with no frame in between, so this sees the trigger as
  // PlayInstance left it.
  EXPECT_TRUE(instance->animator->getBool("Play"));
  ASSERT_EQ(instance->particlesArray.size(), 2u);
  // Covers the single system and both array entries. The scene check tells the instance's own
  // systems from references that still point into the template.
  for (const engine::ParticleSystem* p :
       {instance->particles.get(), instance->particlesArray[0].get(), instance->particlesArray[1].get()}) {
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->gameObject().scene(), scene.get()) << "the instance's own systems";
    EXPECT_TRUE(p->isPlaying());
  }

  SFXInstance* sound = instance->SfxInstance();
  ASSERT_NE(sound, nullptr);
  EXPECT_EQ(sound->transform().parent(), &instance->transform());
  // The name is built from the clip "audio/explosion" without its folder part.
  EXPECT_EQ(sound->gameObject().name(), "SFX_explosion");
  EXPECT_TRUE(sound->audioSource->isPlaying());
  expectNear(sound->transform().position(), target->position());

  // One system from the single field and one from the array are checked, since the stop has to
  // reach both.
  instance->StopParticles();
  EXPECT_FALSE(instance->particles->isEmitting());
  EXPECT_FALSE(instance->particlesArray[1]->isEmitting());
}

TEST_F(FXTest, CameraTriggerReachesOnlyAnFXCamAnimatorOnTheMainCamera) {
  loadManager();
  // Each row adds one more link of the chain from main camera to receiver to animator. A missing
  // link must leave the rest of the effect playing.
  struct Case {
    const char* what;
    bool camera;
    bool camAnimator;
    bool animator;
  };
  const Case cases[] = {
      {"no main camera", false, false, false},
      {"main camera without a receiver", true, false, false},
      {"receiver without an animator", true, true, false},
      {"receiver with its animator", true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine::Animator* shaker = nullptr;
    engine::GameObject* cam = create("Cam");
    if (c.camera) cam->addComponent<engine::Camera>()->isMain = true;
    // The animator is made before the receiver so that shaker is already set when it is assigned
    // below. In the third row it is still null, which gives a receiver with nothing to trigger.
    if (c.animator) {
      shaker = cam->addComponent<engine::Animator>();
      shaker->parameters.push_back({"Shake"});
    }
    if (c.camAnimator) cam->addComponent<FXCamAnimator>()->animator = shaker;

    const FX* instance = boom->PlayInstance(nullptr, nullptr);
    ASSERT_NE(instance, nullptr);
    EXPECT_TRUE(instance->SfxInstance()) << "the effect plays normally";
    if (shaker) {
      EXPECT_TRUE(shaker->getBool("Shake"));
    }
    // Removed at once so the next row does not start with a main camera left over from this one.
    scene->destroyImmediate(cam);
  }
}

TEST_F(FXTest, InstancesComeFromThePoolAndLoseTheirSoundOnRelease) {
  loadManager();
  FX* first = boom->PlayInstance(nullptr, nullptr);
  FX* second = boom->PlayInstance(nullptr, nullptr);
  EXPECT_NE(first, second) << "replaying while one is out takes another object";
  EXPECT_EQ(first->gameObject().name(), "Boom_0");
  EXPECT_EQ(second->gameObject().name(), "Boom_1");
  EXPECT_TRUE(first->getComponent<PooledObject>()->Used());

  // Held as a Ref rather than a raw pointer, because the check after the release has to notice
  // that the object was destroyed.
  engine::Ref<SFXInstance> sound = first->SfxInstance();
  // The release returns the effect to the pool, and a frame is run before looking at the results.
  // The effect object must survive while its sound does not.
  PoolsManager::ReleaseObject(&first->gameObject());
  step();
  EXPECT_FALSE(sound) << "the sound goes with its effect";
  EXPECT_TRUE(first->alive());

  // The second instance is still out, so the first is the only free object the pool has, which
  // makes the expected pointer certain.
  EXPECT_EQ(boom->PlayInstance(nullptr, nullptr), first) << "reused";
  EXPECT_TRUE(first->SfxInstance());
  EXPECT_NE(first->SfxInstance(), sound.get());
}

TEST_F(FXTest, WithoutAManagerTheEffectIsAPlainInstance) {
  struct Case {
    const char* what;
    bool manager;
    FX* templ;
    bool warns;
  };
  // The order of the rows matters: the manager loaded for the second row stays in the scene, so
  // the row without one has to run first.
  const Case cases[] = {
      {"pooled template, no manager", false, boom, true},
      {"unpooled template", true, flash, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.manager) loadManager();
    // Cleared after the manager is loaded, so only messages from the play itself are counted.
    logs.clear();
    FX* instance = c.templ->PlayInstance(nullptr, nullptr);
    ASSERT_NE(instance, nullptr);
    EXPECT_TRUE(instance->gameObject().activeInHierarchy());
    EXPECT_EQ(logs.contains(engine::LogLevel::Warning, kNoManagerWarning), c.warns);
    const PooledObject* pooled = instance->getComponent<PooledObject>();
    // The flash template has no PooledObject, so this applies to the boom row, where -1 shows that
    // the copy belongs to no pool.
    if (pooled) {
      EXPECT_EQ(pooled->PoolId(), -1);
    }
  }
}

}  // namespace fx_test
