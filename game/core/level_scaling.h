#pragma once
// How much harder than authored a level's enemies are: factors on the element counts of
// swarm groups, the speeds of movers, the hit points of hit targets and the spawn rate of
// spawners. The CoreDef authors them as a curve over the level index; the core controller
// hands the current level's factors to the swarm manager at every warm-up, and every enemy
// takes them as it is created (a section's content, a spawner's formation, a group's
// elements). The templates themselves never change.

#include <cstdint>
#include <vector>

namespace engine {
class GameObject;
}

// One point of the curve: the factors at a level index.
struct LevelScalingKey {
  std::int64_t level = 0;
  float count = 1;
  float speed = 1;
  float hp = 1;
  float spawnRate = 1;
};

struct LevelScaling {
  float count = 1;
  float speed = 1;
  float hp = 1;
  float spawnRate = 1;

  // The curve at levelIdx: the first key's factors up to it, straight lines between
  // neighbouring keys, and past the last key the last segment's line goes on, so levels
  // keep getting harder by the same rule. No key gives the authored values (all 1).
  // Keys are read in level order. Every factor stays within kMinFactor and kMaxFactor, so
  // a level index far past any play still makes a game that runs.
  static LevelScaling At(const std::vector<LevelScalingKey>& keys, std::int64_t levelIdx);

  // An authored integer times a factor, rounded up or down at random in proportion to the
  // fraction, so that the mean follows the factor smoothly (no draw when it is whole).
  static int Scale(int authored, float factor);

  // Speeds the movers, quickens the spawners and toughens the hit targets of a freshly
  // created hierarchy (hit targets not hit yet start at their new hit points).
  void ApplyTo(engine::GameObject& root) const;

  static constexpr float kMinFactor = 0.05f;
  static constexpr float kMaxFactor = 8.0f;
};
