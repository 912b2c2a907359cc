/*
 * Makes a section ready for play and keeps its list of spawners current as they die. Setup
 * collects the shapes and spawners below the section, points them at the player, then lets the
 * groups spawn. Each spawner's death leads back to RemoveSpawner, so allSpawner shrinks during
 * play while allShapes is left as collected.
 */
#include "game/core/section.h"

#include <algorithm>

#include "engine/system/application.h"
#include "engine/core/game_object.h"
#include "engine/core/reflection.h"
#include "engine/core/scene.h"
#include "game/combat/hit_target.h"
#include "game/combat/player.h"
#include "game/core/app_controller.h"
#include "game/core/core_controller.h"
#include "game/swarm/move_to_target.h"
#include "game/swarm/swarm_group.h"
#include "game/swarm/swarm_manager.h"
#include "game/swarm/swarm_shape.h"
#include "game/swarm/swarm_spawner.h"

void Section::Setup(const CoreDef*, SwarmManager* swarmManager, Player* playerTarget) {
  std::vector<SwarmShape*> shapes;
  getComponentsInChildren(shapes);
  allShapes.assign(shapes.begin(), shapes.end());
  std::vector<SwarmSpawner*> spawners;
  getComponentsInChildren(spawners);
  allSpawner.assign(spawners.begin(), spawners.end());

  for (SwarmShape* shape : shapes) shape->SetTarget(playerTarget);
  for (SwarmSpawner* spawner : spawners)
    if (spawner->moveToTarget) spawner->moveToTarget->SetTarget(playerTarget);
  // Targets are already set on all shapes and spawners before the first spawner is set up.
  for (SwarmSpawner* spawner : spawners) {
    spawner->Setup(swarmManager);
    // A spawner without a hit target has no death to listen for, so it stays in allSpawner.
    if (!spawner->hitTarget) continue;
    spawner->hitTarget->onDie.subscribe(
        [section = engine::Ref<Section>(this), dead = engine::Ref<SwarmSpawner>(spawner)] {
          if (section) section->RemoveSpawner(dead.get());
        });
  }

  std::vector<SwarmGroup*> groups;
  getComponentsInChildren(groups);
  for (SwarmGroup* group : groups) group->Spawn(swarmManager, &transform());
}

void Section::Test() {
  if (!engine::Application::isEditor()) return;
  engine::Scene* scene = engine::Scene::current();
  AppController* app = scene ? scene->findObjectOfType<AppController>() : nullptr;
  if (!app || !app->coreGame) return;
  // Leaves this section as a one-entry forced level for the next warm-up, then asks for a restart.
  app->coreGame->debugForcedLevel = {this};
  app->needRestart = true;
}

void Section::RemoveSpawner(SwarmSpawner* spawner) {
  auto it = std::find_if(allSpawner.begin(), allSpawner.end(),
                         [spawner](const engine::Ref<SwarmSpawner>& s) { return s.get() == spawner; });
  // A spawner that is not listed is ignored, so removing one twice does no harm.
  if (it != allSpawner.end()) allSpawner.erase(it);
}

namespace {
const engine::Reflect<Section, engine::Component> reflectSection{
    "Section", [](auto& r) { r.field("difficulty", &Section::difficulty).operation("Test", &Section::Test); }};
}  // namespace
