#pragma once
// Scatters decoration at creation: `count` tries of an instance of one template at random
// points of a flat ring around the generator, at a random height, each with optional
// random whole-degree rotations. Tries that land in the circular safe lane create nothing
// and are not retried. Uses the engine's global random source, so layouts differ per run.

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"

class PropsGenerator : public engine::Component {
 public:
  // Authored.
  engine::Ref<engine::GameObject> toGenerate;
  int count = 0;
  float randomRadiusMin = 0;
  float randomRadiusMax = 0;
  float randomHeight = 0;
  bool randomXRotation = false;
  bool randomYRotation = false;
  bool randomZRotation = false;
  float safeZoneRadius = 0;  // middle of the safe lane
  float safeZoneWidth = 0;   // full width of the safe lane

  // Clears the children and scatters new props.
  void Generate();
  // Destroys every direct child: at once while authoring, at the end of the frame in play.
  void Clear();
  // -1 or +1 with even odds.
  float RandomDir();

  void awake() override;

 private:
  static float RandomAngle(bool enabled);
};
