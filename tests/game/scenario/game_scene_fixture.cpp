/*
 * Loads the game scene for scenario tests and plays it with a simulated finger. The constructor
 * fills the content library, loads the scene, looks up its main controllers and records the core
 * controller's events by name as they fire. On each call, fingerStep takes the target that
 * nearestDangerousTarget picks and turns the aim error into a drag. The finger's state lives
 * between calls, so pressing, dragging and lifting are spread over successive frames.
 */
#include "tests/game/scenario/game_scene_fixture.h"

#include <cmath>
#include <glm/geometric.hpp>

#include "engine/audio/clip_synth.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/render/primitives.h"
#include "engine/system/application.h"
#include "game/combat/fps_hold_inputs_handler.h"
#include "game/combat/hit_target.h"
#include "game/combat/player.h"
#include "game/core/section.h"
#include "game/swarm/swarm_elem.h"
#include "game/swarm/swarm_manager.h"
#include "game/swarm/swarm_spawner.h"
#include "sdk/ads/ads_stand_in.h"
#include "sdk/analytics/analytics_stand_in.h"

namespace {

constexpr float kTurnSpeed = 150;

// Gives the short way round for an angle difference: a wanted yaw of 350 seen from 10 differs by
// 340, which becomes -20. fmod keeps the sign of its input, so both ends need a correction.
float signedDegrees(float degrees) {
  degrees = std::fmod(degrees, 360.0f);
  if (degrees > 180.0f) degrees -= 360.0f;
  if (degrees < -180.0f) degrees += 360.0f;
  return degrees;
}

}  // namespace

GameSceneTest::GameSceneTest() {
  engine::ApplicationConfig config;
  config.dataDir = data.path();
  // Set before the scene loads, so that its objects find the temporary data folder already in
  // place.
  engine::Application::configure(config);
  // The SDK stand-ins are process-wide: no listener or pending answer of an earlier test's
  // scene may reach this one.
  engine::adsStandIn().reset();
  engine::analyticsStandIn().reset();
  engine::registerBuiltinMeshes(library);
  engine::registerBuiltinClips(library);
  def = library.loadAs<CoreDef>("defs/core.json");
  library.loadScene("scenes/game.json", *scene);
  core = scene->findObjectOfType<CoreController>();
  app = scene->findObjectOfType<AppController>();
  swarm = scene->findObjectOfType<SwarmManager>();
  // Keeps only the pointer to the name, which works because each caller passes a string literal.
  const auto note = [this](const char* name) { return [this, name] { events.emplace_back(name); }; };
  core->onWarmup.subscribe(note("onWarmup"));
  core->onGameStarted.subscribe(note("onGameStarted"));
  core->onGameWon.subscribe(note("onGameWon"));
  core->onGameOver.subscribe(note("onGameOver"));
  core->onSectionCompleted.subscribe(note("onSectionCompleted"));
  core->onSectionChanged.subscribe(note("onSectionChanged"));
}

GameSceneTest::~GameSceneTest() {
  // The scene goes first, while the events vector its subscriptions write to still exists.
  scene.reset();
  engine::adsStandIn().reset();
  engine::analyticsStandIn().reset();
}

HitTarget* GameSceneTest::nearestDangerousTarget() const {
  Player* player = core->CurrentPlayer();
  if (!player) return nullptr;
  const glm::vec3 from = player->transform().position();
  HitTarget* best = nullptr;
  float bestDistance = 0;
  const auto consider = [&](HitTarget* target) {
    if (!target || target->Dead() || !target->dangerous) return;
    const glm::vec3 d = target->transform().position() - from;
    const float distance = glm::dot(d, d);
    // Squared distances order the same as real ones. The strict comparison keeps the first of two
    // equals, so an element wins over a spawner at the same distance.
    if (!best || distance < bestDistance) best = target, bestDistance = distance;
  };
  for (SwarmElem* elem : swarm->allElems)
    if (elem->deathTime() < 0) consider(elem->hitTarget.get());
  if (Section* section = core->CurrentSection())
    for (const auto& spawner : section->allSpawner)
      if (spawner) consider(spawner->hitTarget.get());
  return best;
}

void GameSceneTest::fingerStep() {
  Player* player = core->CurrentPlayer();
  HitTarget* target = nearestDangerousTarget();
  if (!player || !target) {
    if (fingerDown_) touchUp(fingerPos_);
    fingerDown_ = false;
    return;
  }
  const glm::vec2 screen(engine::Input::screenWidth(), engine::Input::screenHeight());
  if (!fingerDown_) {
    fingerPos_ = screen * 0.5f;
    touchDown(fingerPos_);
    fingerDown_ = true;
    return;
  }
  // Steering is off while the player turns back to the arena centre between sections.
  if (!player->inputsHandler->IsActive()) return;
  const glm::vec3 d = target->transform().position() - player->transform().position();
  const float yaw = std::atan2(d.x, d.z) * 57.29578f;
  const float pitch = -std::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z)) * 57.29578f;
  const glm::vec3 current = player->transform().eulerAngles();
  // A drag of one screen height turns the player by the handler's sensibility.
  const float pixelsPerDegree = screen.y / player->inputsHandler->sensibility;
  // A hand turns at a limited rate: the drag closes at most kTurnSpeed degrees a second.
  glm::vec2 turn(signedDegrees(yaw - current.y), signedDegrees(pitch - current.x));
  const float maxTurn = kTurnSpeed * engine::Time::deltaTime();
  // Scales both axes together to keep the direction: at 60 frames a second the limit is 2.5
  // degrees, so an error of (30, 40), length 50, becomes (1.5, 2).
  if (glm::length(turn) > maxTurn) turn *= maxTurn / glm::length(turn);
  // Pitch is negative for a target above the player, so its sign is flipped to drag upwards.
  const glm::vec2 next = fingerPos_ + glm::vec2(turn.x, -turn.y) * pixelsPerDegree;
  if (next.x < 0 || next.y < 0 || next.x > screen.x || next.y > screen.y) {
    touchUp(fingerPos_);  // out of room: lift and press again at the centre
    fingerDown_ = false;
    return;
  }
  fingerPos_ = next;
  touchMove(fingerPos_);
}

std::string GameSceneTest::problems() const {
  std::string out;
  for (const auto& record : logs.records())
    if (record.level == engine::LogLevel::Warning || record.level == engine::LogLevel::Error)
      out += record.message + "\n";
  return out;
}
