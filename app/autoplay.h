#pragma once
// The autoplay bot: plays through the same input a person uses. On the screens it taps the
// button bound to the most useful action (revive, continue, retry, start, closing an
// advert); over the simulated advert it waits for the close control and taps it; during
// play it holds a finger on the playfield, which fires, and drags it to turn the player
// towards the nearest dangerous target.

#include <glm/vec2.hpp>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/object.h"

namespace engine {
class AdsStandInOverlay;
class Scene;
class Button;
class InputState;
}  // namespace engine
class CoreController;
class HitTarget;
class Player;

class Autoplay {
 public:
  explicit Autoplay(engine::Scene& scene);
  ~Autoplay();
  Autoplay(const Autoplay&) = delete;
  Autoplay& operator=(const Autoplay&) = delete;

  // Operations a button may be bound to, most wanted first.
  static const std::vector<std::string>& wantedActions();

 private:
  void tick();
  bool playing(CoreController& core) const;
  void aim(engine::InputState& input, Player& player);
  bool tapScreens(engine::InputState& input);
  // The simulated advert while it shows, else nullptr.
  engine::AdsStandInOverlay* shownAdvert() const;
  engine::Button* findButton() const;
  HitTarget* nearestTarget(const Player& player);
  void release(engine::InputState& input);

  engine::Scene& scene_;
  engine::Subscription hook_ = 0;
  bool fingerDown_ = false;
  glm::vec2 downAt_{0.0f};
  glm::vec2 fingerAt_{0.0f};
  float yawAtDown_ = 0, pitchAtDown_ = 0;
  int clampedFrames_ = 0;
  int tapPhase_ = 0;  // 0 idle, 1 finger down on a button
  double nextTapAt_ = 0;
  std::vector<HitTarget*> targets_;
  mutable std::vector<engine::Button*> buttons_;
  // Made with the scene's first banner or advert and kept with the scene.
  mutable engine::Ref<engine::AdsStandInOverlay> advert_;
};
