#include "app/autoplay.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/reflection.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/math/conventions.h"
#include "engine/math/random.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "game/combat/fps_hold_inputs_handler.h"
#include "game/combat/hit_target.h"
#include "game/combat/player.h"
#include "game/combat/special_attack_charge.h"
#include "game/core/core_controller.h"
#include "game/ui/ui_special_attack_button.h"
#include "sdk/ads/ads_stand_in_overlay.h"

namespace {
constexpr int kFinger = 0;
constexpr double kTapInterval = 0.4;  // real seconds between two taps on the screens
// The aim leaves a live target for another only when that one is this much nearer (as a
// ratio of distances).
constexpr float kSwitchDistanceRatio = 0.8f;
// The special attack goes when the target is within this many degrees of the aim, and is
// tried again no sooner than this many seconds later (a volley that found nothing ahead).
constexpr float kSpecialAimDegrees = 8.0f;
constexpr double kSpecialRetry = 1.0;

// A target worth aiming at: alive and in the scene (a pooled one put away is neither seen
// nor shot).
bool aimable(const HitTarget& t) {
  return t.dangerous && !t.Dead() && t.HP() > 0 && t.gameObject().activeInHierarchy();
}

float distance2(const glm::vec3& a, const glm::vec3& b) {
  const glm::vec3 d = a - b;
  return glm::dot(d, d);
}

// Yaw and pitch, in degrees, that face `to` from `from`.
glm::vec2 facing(const glm::vec3& from, const glm::vec3& to) {
  const glm::vec3 d = to - from;
  return {glm::degrees(std::atan2(d.x, d.z)), -glm::degrees(std::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z)))};
}
}  // namespace

// A thumb on a phone: a visual reaction takes about a quarter of a second; a controlled
// aiming drag moves about one screen height per second (a flick is faster but does not
// stop on a target); a thumb lands within a degree or two of a small target at arena
// range and sometimes goes wide; re-grabbing after reaching the edge takes about as long
// as a tap.
BotModel BotModel::human() {
  BotModel m;
  m.reactionDelay = 0.25f;
  m.aimError = 1.2f;
  m.aimErrorPeriod = 0.5f;
  m.maxDragSpeed = 1.0f;
  m.targetChangePause = 0.15f;
  m.missChance = 0.1f;
  m.missDegrees = 6.0f;
  m.missDuration = 0.4f;
  m.regrabDelay = 0.2f;
  return m;
}

std::optional<BotModel> BotModel::named(const std::string& name) {
  if (name == "perfect") return perfect();
  if (name == "human") return human();
  return std::nullopt;
}

const std::vector<std::string>& Autoplay::wantedActions() {
  static const std::vector<std::string> actions = {"Revive", "Continue", "Retry", "StartGame", "Close", "Skip"};
  return actions;
}

Autoplay::Autoplay(engine::Scene& scene, const BotModel& model)
    : scene_(scene),
      model_(model),
      random_(static_cast<std::mt19937::result_type>(engine::Random::generator().next() >> 32)) {
  targets_.reserve(4096);
  buttons_.reserve(64);
  // The bot's touches are not input of the run: a record leaves them out, a replay lets
  // them through.
  hook_ = scene.frameStarted.subscribe([this] {
    const engine::InputState::Unfiltered bot(scene_.input());
    tick();
  });
}

Autoplay::~Autoplay() { scene_.frameStarted.unsubscribe(hook_); }

engine::AdsStandInOverlay* Autoplay::shownAdvert() const {
  if (!advert_) advert_ = scene_.findObjectOfType<engine::AdsStandInOverlay>();
  engine::AdsStandInOverlay* overlay = advert_.get();
  return overlay && overlay->video && overlay->video->activeInHierarchy() ? overlay : nullptr;
}

bool Autoplay::playing(CoreController& core) const {
  const GameStateType* s = core.GameStateMachine.CurrentState();
  return s == &core.GS_STARTED || s == &core.GS_SECTION_ENDING || s == &core.GS_SECTION_TRANSTION;
}

void Autoplay::tick() {
  engine::InputState& input = scene_.input();
  CoreController* core = scene_.findObjectOfType<CoreController>();
  Player* player = core ? core->CurrentPlayer() : nullptr;
  if (core && player && playing(*core) && !findButton()) {
    tapPhase_ = 0;
    if (useSpecial(input, *player)) return;
    aim(input, *player);
    return;
  }
  if (fingerDown_) {
    release(input);  // a new touch can start next frame
    return;
  }
  tapScreens(input);
}

void Autoplay::release(engine::InputState& input) {
  if (!fingerDown_) return;
  input.touchUp(kFinger, fingerAt_);
  fingerDown_ = false;
}

engine::Button* Autoplay::findButton() const {
  // The advert covers every screen: wait for its close control, watched to the end like a
  // player who wants the reward.
  if (const engine::AdsStandInOverlay* advert = shownAdvert()) {
    engine::Button* close = advert->closeButton.get();
    return close && close->isActiveAndEnabled() && close->interactable ? close : nullptr;
  }
  buttons_.clear();
  scene_.findObjectsOfType<engine::Button>(buttons_);
  engine::Button* best = nullptr;
  std::size_t bestRank = wantedActions().size();
  for (engine::Button* b : buttons_) {
    if (!b->isActiveAndEnabled() || !b->interactable || !engine::inheritedInteractable(b->gameObject())) continue;
    if (engine::inheritedAlpha(b->gameObject()) < 0.5f) continue;
    for (const engine::AuthoredCall& call : b->onClick.authored) {
      if (!call.operation) continue;
      auto it = std::find(wantedActions().begin(), wantedActions().end(), call.operation->name);
      const auto rank = static_cast<std::size_t>(it - wantedActions().begin());
      if (rank < bestRank) {
        bestRank = rank;
        best = b;
      }
    }
  }
  return best;
}

bool Autoplay::tapScreens(engine::InputState& input) {
  const double now = scene_.clock().unscaledTime;
  if (tapPhase_ == 1) {
    input.touchUp(kFinger, fingerAt_);
    tapPhase_ = 0;
    nextTapAt_ = now + kTapInterval;
    return true;
  }
  if (now < nextTapAt_) return false;
  engine::Button* button = findButton();
  auto* rect = button ? button->getComponent<engine::RectTransform>() : nullptr;
  if (!rect) return false;
  const engine::UIRect r = rect->screenRect();
  fingerAt_ = r.min + r.size * 0.5f;
  input.touchDown(kFinger, fingerAt_);
  tapPhase_ = 1;
  return true;
}

bool Autoplay::useSpecial(engine::InputState& input, const Player& player) {
  const double now = scene_.clock().unscaledTime;
  if (specialDown_) {
    input.touchUp(kFinger, fingerAt_);
    specialDown_ = false;
    return true;
  }
  const auto* charge = player.getComponent<SpecialAttackCharge>();
  const HitTarget* target = target_.get();
  if (now < nextSpecialAt_ || !charge || !charge->Ready() || !target || !aimable(*target) || now < reactAt_)
    return false;
  const glm::vec3 eye = player.transform().position();
  if (engine::angle(player.transform().forward(), target->transform().position() - eye) > kSpecialAimDegrees)
    return false;
  if (!specialButton_) specialButton_ = scene_.findObjectOfType<UISpecialAttackButton>();
  const engine::Button* button = specialButton_ ? specialButton_->button.get() : nullptr;
  auto* rect = button && button->isActiveAndEnabled() && button->interactable
                   ? button->getComponent<engine::RectTransform>()
                   : nullptr;
  if (!rect) return false;
  if (fingerDown_) {
    release(input);  // the tap lands next frame
    return true;
  }
  const engine::UIRect r = rect->screenRect();
  fingerAt_ = r.min + r.size * 0.5f;
  input.touchDown(kFinger, fingerAt_);
  specialDown_ = true;
  nextSpecialAt_ = now + kSpecialRetry;
  return true;
}

HitTarget* Autoplay::nearestTarget(const Player& player) {
  targets_.clear();
  scene_.findObjectsOfType<HitTarget>(targets_);
  const glm::vec3 eye = player.transform().position();
  HitTarget* best = nullptr;
  float bestDistance = 0;
  for (HitTarget* t : targets_) {
    if (!aimable(*t)) continue;
    const float d2 = distance2(t->transform().position(), eye);
    if (!best || d2 < bestDistance) {
      best = t;
      bestDistance = d2;
    }
  }
  return best;
}

float Autoplay::gaussian(float sd) {
  if (sd <= 0) return 0;
  return std::normal_distribution<float>(0.0f, sd)(random_);
}

HitTarget* Autoplay::chooseTarget(const Player& player, double now) {
  HitTarget* held = target_.get();
  const bool alive = held && aimable(*held);
  if (alive && now - targetSince_ < model_.targetChangePause) return held;
  HitTarget* nearest = nearestTarget(player);
  if (nearest == held) return held;
  // Targets about as near as the held one (spawners keep one distance from the player) would
  // swing the aim between them for ever: the held one stays until another is clearly nearer.
  const glm::vec3 eye = player.transform().position();
  if (alive && nearest &&
      distance2(nearest->transform().position(), eye) >=
          kSwitchDistanceRatio * kSwitchDistanceRatio * distance2(held->transform().position(), eye))
    return held;
  target_ = nearest;
  sightingCount_ = 0;
  targetSince_ = now;
  // A first target takes a reaction; switching from one the eye already follows takes the
  // shorter pause.
  reactAt_ = now + (held ? model_.targetChangePause : model_.reactionDelay);
  nextErrorAt_ = now;
  std::uniform_real_distribution<float> chance(0.0f, 1.0f);
  wideUntil_ = model_.missChance > 0 && chance(random_) < model_.missChance ? now + model_.missDuration : 0;
  return nearest;
}

void Autoplay::recordSighting(const HitTarget& target, double now) {
  sightings_[sightingCount_ % sightings_.size()] = {now, target.transform().position()};
  ++sightingCount_;
}

glm::vec3 Autoplay::perceivedAim(const Player& player, const HitTarget& target, double now) {
  recordSighting(target, now);
  // The newest sighting at least reactionDelay old, else the oldest one kept.
  const std::size_t kept = std::min(sightingCount_, sightings_.size());
  glm::vec3 seen = target.transform().position();
  for (std::size_t back = 0; back < kept; ++back) {
    const Sighting& s = sightings_[(sightingCount_ - 1 - back) % sightings_.size()];
    seen = s.position;
    if (now - s.time >= model_.reactionDelay) break;
  }
  if (now >= nextErrorAt_) {
    aimError_ = {gaussian(model_.aimError), gaussian(model_.aimError)};
    nextErrorAt_ = now + model_.aimErrorPeriod;
  }
  glm::vec2 error = aimError_;
  if (now < wideUntil_) error += glm::vec2(model_.missDegrees, 0.0f);
  // Turn the error into a point beside the target at its distance, so the caller aims as
  // it does at any point.
  const glm::vec3 eye = player.transform().position();
  const float distance = glm::length(seen - eye);
  const glm::vec2 angles = facing(eye, seen) + error;
  const float yaw = glm::radians(angles.x), pitch = glm::radians(angles.y);
  return eye + distance * glm::vec3(std::sin(yaw) * std::cos(pitch), -std::sin(pitch), std::cos(yaw) * std::cos(pitch));
}

void Autoplay::aim(engine::InputState& input, Player& player) {
  const double now = scene_.clock().unscaledTime;
  HitTarget* target = chooseTarget(player, now);
  if (!target) {
    release(input);
    return;
  }
  const glm::vec2 screen(static_cast<float>(input.screenWidth()), static_cast<float>(input.screenHeight()));
  const glm::vec2 centre = screen * glm::vec2(0.5f, 0.4f);
  if (!fingerDown_) {
    if (now < regrabAt_) return;
    fingerAt_ = centre;
    input.touchDown(kFinger, fingerAt_);
    fingerDown_ = true;
    clampedFrames_ = 0;
    return;
  }
  const glm::vec3 aimAt = perceivedAim(player, *target, now);
  if (now < reactAt_) return;  // the finger holds still, firing where it points
  const FPSHoldInputsHandler* handler = player.inputsHandler.get();
  // While the game turns the player (towards the arena between sections) the drag steers
  // nothing; once it hands back, the drag goes on from where the player faces.
  if (handler && !handler->IsActive()) return;
  const glm::vec2 angles = facing(player.transform().position(), aimAt);
  const float sensibility = handler && handler->sensibility != 0 ? handler->sensibility : 30.0f;
  const float pixelsPerDegree = screen.y / sensibility;
  // From where the player faces now, not from where it faced when the finger went down: the
  // game re-bases a hold whenever it hands steering back, which a drag planned from the
  // touch-down would miss for as long as the finger stays down.
  const glm::vec3 euler = player.transform().eulerAngles();
  glm::vec2 wanted =
      fingerAt_ +
      glm::vec2(engine::deltaAngle(euler.y, angles.x), -engine::deltaAngle(euler.x, angles.y)) * pixelsPerDegree;
  if (model_.maxDragSpeed > 0) {
    const float step = model_.maxDragSpeed * screen.y * static_cast<float>(scene_.clock().unscaledDeltaTime);
    const glm::vec2 move = wanted - fingerAt_;
    const float length = glm::length(move);
    if (length > step) wanted = fingerAt_ + move * (step / length);
  }
  const glm::vec2 clamped = glm::clamp(wanted, glm::vec2(2.0f), screen - glm::vec2(2.0f));
  clampedFrames_ = clamped == wanted ? 0 : clampedFrames_ + 1;
  fingerAt_ = clamped;
  input.touchMove(kFinger, fingerAt_);
  // At the edge of the screen: lift and grab again from the centre to keep turning.
  if (clampedFrames_ > 3) {
    release(input);
    regrabAt_ = now + model_.regrabDelay;
  }
}
