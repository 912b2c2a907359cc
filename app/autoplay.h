#pragma once
// The autoplay bot: plays through the same input a person uses. On the screens it taps the
// button bound to the most useful action (revive, continue, retry, start, closing an
// advert); over the simulated advert it waits for the close control and taps it; during
// play it holds a finger on the playfield, which fires, and drags it to turn the player
// towards the nearest dangerous target; when the special attack is charged and a target
// lies ahead, it lifts that finger and taps the special attack's button.
//
// How well it aims is its BotModel: the perfect model drags straight onto the target every
// frame; the human one sees late, drags no faster than a thumb, lands off the mark and now
// and then goes wide, and needs a moment to lift and grab again at the screen's edge.

#include <array>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <optional>
#include <random>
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
class UISpecialAttackButton;

struct BotModel {
  // Seconds between a target coming into sight and the finger reacting to it; the finger
  // also follows where the target was this long ago.
  float reactionDelay = 0;
  // Standard deviation, in degrees, of where the aim lands around the target; drawn again
  // for every target and every aimErrorPeriod seconds.
  float aimError = 0;
  float aimErrorPeriod = 0.5f;
  // Fastest drag, in screen heights per second (0: no limit).
  float maxDragSpeed = 0;
  // Seconds the finger rests after changing targets, and the least time it keeps one.
  float targetChangePause = 0;
  // Chance per target of a wide aim, missDegrees off, for missDuration seconds.
  float missChance = 0;
  float missDegrees = 0;
  float missDuration = 0;
  // Seconds the finger stays up when it lifts to grab again at the screen's edge.
  float regrabDelay = 0;

  static BotModel perfect() { return {}; }
  static BotModel human();
  // "perfect" or "human"; nullopt for any other name.
  static std::optional<BotModel> named(const std::string& name);
};

class Autoplay {
 public:
  // The bot's draws are seeded from this thread's generator: the session's, while it works.
  explicit Autoplay(engine::Scene& scene, const BotModel& model = BotModel::perfect());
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
  // Taps the special attack's button when it is charged and the aim is on a target; true
  // while the tap takes the finger.
  bool useSpecial(engine::InputState& input, const Player& player);
  // The simulated advert while it shows, else nullptr.
  engine::AdsStandInOverlay* shownAdvert() const;
  engine::Button* findButton() const;
  HitTarget* nearestTarget(const Player& player);
  void release(engine::InputState& input);
  // The target to aim at now: kept for targetChangePause, then the nearest one if it is
  // clearly nearer than the kept one (or the kept one is dead).
  HitTarget* chooseTarget(const Player& player, double now);
  // Where the model sees the target: its position reactionDelay ago, plus the aim error.
  glm::vec3 perceivedAim(const Player& player, const HitTarget& target, double now);
  void recordSighting(const HitTarget& target, double now);
  float gaussian(float sd);

  engine::Scene& scene_;
  BotModel model_;
  std::mt19937 random_;
  engine::Subscription hook_ = 0;
  bool fingerDown_ = false;
  glm::vec2 fingerAt_{0.0f};
  int clampedFrames_ = 0;
  int tapPhase_ = 0;          // 0 idle, 1 finger down on a button
  bool specialDown_ = false;  // the finger is down on the special attack's button
  double nextSpecialAt_ = 0;  // the next try at the special attack, not before
  mutable engine::Ref<UISpecialAttackButton> specialButton_;
  double nextTapAt_ = 0;
  std::vector<HitTarget*> targets_;
  // The model's view of its current target.
  engine::Ref<HitTarget> target_;
  double targetSince_ = 0;    // when the current target was chosen
  double reactAt_ = 0;        // the finger starts moving towards it from then on
  double nextErrorAt_ = 0;    // when the aim error is drawn again
  double wideUntil_ = 0;      // end of the current wide aim
  double regrabAt_ = 0;       // the finger may touch again from then on
  glm::vec2 aimError_{0.0f};  // yaw, pitch degrees
  struct Sighting {
    double time;
    glm::vec3 position;
  };
  std::array<Sighting, 128> sightings_{};  // ring of the current target's recent positions
  std::size_t sightingCount_ = 0;
  mutable std::vector<engine::Button*> buttons_;
  // Made with the scene's first banner or advert and kept with the scene.
  mutable engine::Ref<engine::AdsStandInOverlay> advert_;
};
