#pragma once
// A headless scene holding what the swarm needs: a definition provider, the swarm manager,
// a section to spawn into, an inactive player object to aim at, and an element template in
// the asset space (hit target, collider, renderer with the alive/death materials).

#include <memory>

#include "engine/core/instantiate.h"
#include "engine/math/random.h"
#include "engine/physics/collider.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "game/combat/hit_target.h"
#include "game/combat/player.h"
#include "game/core/core_behaviour.h"
#include "game/fx/hit_flash.h"
#include "game/swarm/swarm_elem.h"
#include "game/swarm/swarm_group.h"
#include "game/swarm/swarm_manager.h"
#include "tests/harness/harness.h"

class SwarmFixture : public testing_support::SceneTest {
 protected:
  static constexpr double kStep = 0.02;  // one physics step per frame

  SwarmFixture() : library(tmp.path()) {
    engine::Random::seed(7);
    scene->clock().fixedDeltaTime = kStep;
    SwarmDef& swarm = def.swarmDef;
    swarm.springForce = 4;
    swarm.dampForce = -1;
    swarm.changeDeltaDelayMax = 0.5f;
    swarm.deathGravityForce = -20;
    swarm.destroyY = -5;
    swarm.killPlayerRadius = 2;
    swarm.maxElemCount = 100;
    core = create("Core");
    core->addComponent<CoreDefProvider>()->coreDef = &def;
    manager = create("Swarm", &core->transform())->addComponent<SwarmManager>();
    section = create("Section", &core->transform());
    engine::GameObject* playerObject = create("Player", &core->transform());
    playerObject->setActive(false);  // a target only: no player logic runs
    player = playerObject->addComponent<Player>();
    playerObject->transform().setPosition({0, 0, -50});
    manager->SetPlayer(player);
    def.swarmDef.elemPrefab = makeElemTemplate();
  }

  // Frames of exactly one physics step each.
  void tick(int count = 1) { step(count, kStep); }

  // Copies a hierarchy built in the scene into the asset space, as content templates are.
  template <typename T>
  T* toTemplate(T* built) {
    engine::Cloner cloner(nullptr);
    engine::GameObject* copy = cloner.copyTree(built->gameObject());
    cloner.copyFields();
    auto* result = static_cast<T*>(cloner.copyOf(built));
    cloner.place(copy, nullptr);
    library.adoptTemplate(built->gameObject().name(), copy);
    scene->destroyImmediate(&built->gameObject());
    return result;
  }

  // withFlash: the element flashes flashMat when hit, as the content's elements do.
  SwarmElem* makeElemTemplate(bool withFlash = false) {
    engine::GameObject* holder = create("Building");
    holder->setActive(false);
    engine::GameObject* object = create("Elem", &holder->transform());
    auto* hit = object->addComponent<HitTarget>();
    hit->colliders.push_back(object->addComponent<engine::SphereCollider>());
    auto* renderer = object->addComponent<engine::MeshRenderer>();
    auto* elem = object->addComponent<SwarmElem>();
    elem->hitTarget = hit;
    elem->renderers.push_back(renderer);
    elem->aliveMat = &aliveMat;
    elem->deathMat = &deathMat;
    if (withFlash) {
      auto* flash = object->addComponent<HitFlash>();
      flash->hitTarget = hit;
      flash->renderers.push_back(renderer);
      flash->flashMat = &flashMat;
    }
    SwarmElem* result = toTemplate(elem);
    scene->destroyImmediate(holder);
    return result;
  }

  SwarmGroup* makeGroup(glm::vec3 position, int count, float radius, engine::Transform* parent = nullptr) {
    engine::GameObject* object = create("Group", parent ? parent : &section->transform());
    object->transform().setPosition(position);
    auto* group = object->addComponent<SwarmGroup>();
    group->initCount = count;
    group->maxRadius = radius;
    return group;
  }

  // One element of a one-element group, placed exactly (no scatter) and standing still.
  SwarmElem* spawnOne(glm::vec3 position, SwarmGroup* group = nullptr) {
    if (!group) group = makeGroup(position, 1, 0);
    const int before = manager->ElemCount();
    group->Spawn(manager, &section->transform(), position);
    SwarmElem* elem = manager->allElems[before];
    elem->SetCurrentSpeed(glm::vec3(0.0f));
    return elem;
  }

  static engine::Material* materialOf(const SwarmElem& elem) { return elem.renderers[0]->sharedMaterial(); }
  static bool colliderEnabled(const SwarmElem& elem) { return elem.hitTarget->colliders[0]->enabled(); }

  testing_support::TempDir tmp;
  engine::ContentLibrary library;
  CoreDef def;
  engine::Material aliveMat;
  engine::Material deathMat;
  engine::Material flashMat;
  engine::GameObject* core = nullptr;
  SwarmManager* manager = nullptr;
  engine::GameObject* section = nullptr;
  Player* player = nullptr;
};
