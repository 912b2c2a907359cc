#pragma once
// An element that breaks apart: when it dies it releases a shape of small, fast elements at
// the point where it died, which rush the player. It does not split within minSplitDistance
// of the player (fragments born inside the kill radius would end the game unseen).

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "toolkit/audio/sfx.h"

class HitTarget;
class SwarmElem;
class SwarmShape;

class Splitter : public engine::Component {
 public:
  // Authored.
  engine::Ref<SwarmElem> elem;
  engine::Ref<SwarmShape> fragmentsPrefab;
  float minSplitDistance = 5;
  VORN::OndraToolkit::SFX splitSFX;  // may be empty

  int Splits() const { return splits_; }

  void awake() override;
  void onDestroy() override;

 private:
  void Split();

  engine::Ref<HitTarget> subscribedTo_;
  engine::Subscription dieSub_ = 0;
  int splits_ = 0;
};
