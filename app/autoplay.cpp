#include "app/autoplay.h"

#include <algorithm>
#include <cmath>

#include "engine/core/reflection.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/math/conventions.h"
#include "engine/sdk/ads_stand_in_overlay.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "game/combat/fps_hold_inputs_handler.h"
#include "game/combat/hit_target.h"
#include "game/combat/player.h"
#include "game/core/core_controller.h"

namespace {
constexpr int kFinger = 0;
constexpr double kTapInterval = 0.4;  // real seconds between two taps on the screens
}  // namespace

const std::vector<std::string>& Autoplay::wantedActions() {
  static const std::vector<std::string> actions = {"Revive", "Continue", "Retry", "StartGame", "Close", "Skip"};
  return actions;
}

Autoplay::Autoplay(engine::Scene& scene) : scene_(scene) {
  targets_.reserve(4096);
  buttons_.reserve(64);
  hook_ = scene.frameStarted.subscribe([this] { tick(); });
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

HitTarget* Autoplay::nearestTarget(const Player& player) {
  targets_.clear();
  scene_.findObjectsOfType<HitTarget>(targets_);
  const glm::vec3 eye = player.transform().position();
  HitTarget* best = nullptr;
  float bestDistance = 0;
  for (HitTarget* t : targets_) {
    if (!t->dangerous || t->Dead() || t->HP() <= 0) continue;
    const glm::vec3 d = t->transform().position() - eye;
    const float d2 = glm::dot(d, d);
    if (!best || d2 < bestDistance) {
      best = t;
      bestDistance = d2;
    }
  }
  return best;
}

void Autoplay::aim(engine::InputState& input, Player& player) {
  HitTarget* target = nearestTarget(player);
  if (!target) {
    release(input);
    return;
  }
  const glm::vec2 screen(static_cast<float>(input.screenWidth()), static_cast<float>(input.screenHeight()));
  const glm::vec2 centre = screen * glm::vec2(0.5f, 0.4f);
  const glm::vec3 euler = player.transform().eulerAngles();
  if (!fingerDown_) {
    downAt_ = fingerAt_ = centre;
    yawAtDown_ = euler.y;
    pitchAtDown_ = euler.x;
    input.touchDown(kFinger, downAt_);
    fingerDown_ = true;
    clampedFrames_ = 0;
    return;
  }
  const glm::vec3 d = target->transform().position() - player.transform().position();
  const float yaw = glm::degrees(std::atan2(d.x, d.z));
  const float pitch = -glm::degrees(std::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z)));
  const FPSHoldInputsHandler* handler = player.inputsHandler.get();
  const float sensibility = handler && handler->sensibility != 0 ? handler->sensibility : 30.0f;
  const float pixelsPerDegree = screen.y / sensibility;
  glm::vec2 wanted =
      downAt_ +
      glm::vec2(engine::deltaAngle(yawAtDown_, yaw), -engine::deltaAngle(pitchAtDown_, pitch)) * pixelsPerDegree;
  const glm::vec2 clamped = glm::clamp(wanted, glm::vec2(2.0f), screen - glm::vec2(2.0f));
  clampedFrames_ = clamped == wanted ? 0 : clampedFrames_ + 1;
  fingerAt_ = clamped;
  input.touchMove(kFinger, fingerAt_);
  // At the edge of the screen: lift and grab again from the centre to keep turning.
  if (clampedFrames_ > 3) release(input);
}
