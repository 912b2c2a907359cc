#pragma once
// The spawner over plain transforms: the form templates carry.

#include "engine/core/transform.h"
#include "toolkit/spawners/generic_prefab_spawner.h"

namespace VORN::OndraToolkit {

class PrefabSpawner : public GenericPrefabSpawner<engine::Transform> {};

}  // namespace VORN::OndraToolkit
