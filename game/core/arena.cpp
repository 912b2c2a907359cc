/*
 * Lets the editor restart the game in a chosen arena by leaving a request with the core controller
 * and raising the application controller's restart flag.
 */
#include "game/core/arena.h"

#include "engine/system/application.h"
#include "engine/core/reflection.h"
#include "engine/core/scene.h"
#include "game/core/app_controller.h"
#include "game/core/core_controller.h"

void Arena::Test() {
  if (!engine::Application::isEditor()) return;
  engine::Scene* scene = engine::Scene::current();
  AppController* app = scene ? scene->findObjectOfType<AppController>() : nullptr;
  if (!app || !app->coreGame) return;
  // Must be set before the restart runs: CreateArena takes this arena instead of a random one,
  // then clears the request, so it holds for a single warm-up.
  app->coreGame->debugForcedArena = this;
  app->needRestart = true;
}

namespace {
const engine::Reflect<Arena, CoreBehaviour> reflectArena{
    "Arena",
    [](auto& r) { r.field("playerRotationRadius", &Arena::playerRotationRadius).operation("Test", &Arena::Test); }};
}  // namespace
