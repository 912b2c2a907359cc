#pragma once
// A chain of swarm groups trailing a head in single file. Regenerate builds the body parts
// as children of the snake, laid out along world +Z from the origin at steps of the
// follower's targetMinDist; during play the snake kills every part once the head's group
// is empty. The head is moved by other means and must not be a child of the snake.

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "game/swarm/follower_exact.h"

class SnakePart;

class Snake : public engine::Component {
 public:
  // Authored.
  FollowerExact::FollowerConf followerConf;  // shared by every body part
  engine::Ref<SnakePart> head;
  int partCount = 0;
  float partRadius = 0;    // maxRadius of each body part's group
  int partSwarmCount = 0;  // initCount of each body part's group

  // Rebuilds the body: parts SnakePart_0 .. SnakePart_{partCount-1}, each following the
  // one in front (part 0 follows the head).
  void Regenerate();
  // Destroys every direct child: at once while authoring, at the end of the frame in play.
  void Clear();

  void update() override;
};
