// Particle systems: emission counts, lifetime on the game clock, capacity, the emission
// cone, colour and size over life, and the play / stop states.
#include "engine/render/particle_system.h"

#include <glm/geometric.hpp>

#include "engine/math/conventions.h"
#include "engine/render/render_world.h"
#include "tests/harness/harness.h"

namespace {

// Each test configures the one system the fixture attaches to a fresh object, with a lifetime of
// one second and room for 50 particles, then feeds it through play or emit. Time passes either
// through the scene's stepping, which obeys the time scale, or through direct simulate calls.
// Results are read back from per-particle arrays in which one index means the same particle.
class ParticleSystemTest : public testing_support::SceneTest {
 protected:
  ParticleSystemTest() {
    ps = create("fx")->addComponent<engine::ParticleSystem>();
    ps->startLifetime = 1.0f;
    ps->maxParticles = 50;
  }
  engine::ParticleSystem* ps;
};

TEST_F(ParticleSystemTest, BurstAndEmitAddParticlesAtOnce) {
  ps->burstCount = 8;
  ps->play();
  EXPECT_TRUE(ps->isPlaying());
  EXPECT_EQ(ps->particleCount(), 8);
  ps->emit(3, {4, 5, 6});
  EXPECT_EQ(ps->particleCount(), 11);
  for (int i = 8; i < 11; ++i) EXPECT_EQ(ps->positions()[i], glm::vec3(4, 5, 6));
  ps->emit(2);  // at the system's own position
  EXPECT_EQ(ps->positions()[11], ps->transform().position());
  EXPECT_EQ(ps->particleCount(), 13);
}

TEST_F(ParticleSystemTest, NoGrowthBeyondCapacity) {
  // Taken before the first emission, so the later comparison shows that filling the system does
  // not move its storage. Of the 80 particles requested, 50 are kept.
  const glm::vec3* storage = ps->positions().data();
  ps->emit(40);
  ps->emit(40);
  EXPECT_EQ(ps->particleCount(), 50);
  EXPECT_EQ(ps->capacity(), 50);
  EXPECT_EQ(ps->positions().data(), storage);
  step(3);
  ps->emit(1);
  EXPECT_EQ(ps->particleCount(), 50);
}

TEST_F(ParticleSystemTest, BurstDiesAfterItsLifetimeOnTheGameClock) {
  ps->burstCount = 10;
  ps->play();
  stepFor(0.9);
  EXPECT_EQ(ps->particleCount(), 10);
  setTimeScale(0);
  stepFor(5);
  EXPECT_EQ(ps->particleCount(), 10);  // game time stands still
  setTimeScale(1);
  // The clock now stands at 0.9 + 0.2 = 1.1 seconds, past the lifetime of 1; the five frozen
  // seconds added nothing.
  stepFor(0.2);
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_FALSE(ps->isPlaying());  // the single cycle ended and its particles died
}

TEST_F(ParticleSystemTest, StopEndsEmissionAndLetsParticlesLive) {
  ps->looping = true;
  ps->rateOverTime = 20;
  ps->play();
  stepFor(0.5);
  const int live = ps->particleCount();
  // 20 per second for half a second gives 10, with one to spare for where the frames fall.
  EXPECT_NEAR(live, 10, 1);
  ps->stop();
  EXPECT_FALSE(ps->isPlaying());
  step();
  EXPECT_EQ(ps->particleCount(), live);
  stepFor(1.0);
  EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(ParticleSystemTest, LoopingReburstsEachCycle) {
  ps->looping = true;
  ps->duration = 0.5f;
  ps->burstCount = 5;
  // Outlives the 1.2 seconds below, so the count is the sum of the bursts: 3 times 5.
  ps->startLifetime = 10;
  ps->play();
  stepFor(1.2);  // cycles start at 0, 0.5 and 1.0
  EXPECT_EQ(ps->particleCount(), 15);
  EXPECT_TRUE(ps->isPlaying());
}

TEST_F(ParticleSystemTest, ParticlesLeaveAlongForwardWithinTheSpread) {
  ps->transform().setEulerAngles({0, 90, 0});  // forward is +X
  ps->startSpeed = 2;
  for (float spread : {0.0f, 30.0f}) {
    // Without this, particles from the previous spread would stay in the velocities checked below
    // and use up capacity.
    ps->clear();
    ps->spreadAngle = spread;
    ps->emit(40);
    for (glm::vec3 v : ps->velocities()) {
      EXPECT_NEAR(glm::length(v), 2.0f, 1e-4f);
      // The spread is measured from the axis to the edge, so 30 allows a cone 60 degrees wide.
      EXPECT_LE(engine::angle(v, engine::kRight), spread + 0.05f);
    }
  }
}

TEST_F(ParticleSystemTest, GravityColourAndSizeOverLife) {
  ps->startSpeed = 0;
  ps->gravity = 10;
  ps->startColor = {1, 0, 0, 1};
  ps->endColor = {0, 0, 1, 0};
  ps->startSize = 2;
  ps->endSize = 0;
  ps->emit(1);
  ps->simulate(0.25f);
  ps->simulate(0.25f);
  // Two quarter seconds at 10 give a speed of 5 downwards. The age is then half the lifetime, so
  // colour and size sit midway between start and end: size 2 towards 0 gives 1.
  EXPECT_FLOAT_EQ(ps->velocities()[0].y, -5.0f);
  EXPECT_LT(ps->positions()[0].y, 0.0f);
  EXPECT_FLOAT_EQ(ps->ages()[0], 0.5f);
  EXPECT_EQ(ps->colors()[0], glm::vec4(0.5f, 0, 0.5f, 0.5f));
  EXPECT_FLOAT_EQ(ps->sizes()[0], 1.0f);
}

TEST_F(ParticleSystemTest, DisablingClearsAndUnregisters) {
  engine::RenderWorld& world = scene->subsystem<engine::RenderWorld>();
  EXPECT_EQ(world.particleSystems(), std::vector<engine::ParticleSystem*>{ps});
  ps->burstCount = 5;
  ps->play();
  ps->gameObject().setActive(false);
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_FALSE(ps->isPlaying());
  EXPECT_TRUE(world.particleSystems().empty());
  // Set while the object is inactive, so activation alone starts the burst of 5.
  ps->playOnAwake = true;
  ps->gameObject().setActive(true);
  EXPECT_EQ(ps->particleCount(), 5);
}

}  // namespace
