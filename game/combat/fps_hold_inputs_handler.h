#pragma once
// Turns a hold-and-drag into a target orientation (Euler degrees) for the player: a drag of
// one screen height turns it by `sensibility` degrees, the pitch held within MaxPitch of
// level. Reads the orientation of its own object, which the player template keeps turning
// with the player.

#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "game/combat/inputs_listener.h"

class FPSHoldInputsHandler : public engine::Component, public IInputsListener {
 public:
  // Degrees up or down from level a drag may pitch the view, short of straight up or down.
  static constexpr float MaxPitch = 80.0f;

  float sensibility = 30;

  bool IsDown() const { return isDown_; }
  const glm::vec3& TargetRotation() const { return targetRotation_; }
  bool IsActive() const { return isActive_; }

  void InputDown(glm::vec3 screenPosition) override;
  void InputMove(glm::vec3 screenPosition) override;
  void InputUp() override;
  void InputCancel() override;

  // Turns steering on or off. Activating during a hold re-bases the drag on the current
  // orientation, so it continues from where the player now faces.
  void SetActive(bool active);

  // Clears the held state, as a lifted finger does (the weapons stop firing).
  void SetIsDown(bool down) { isDown_ = down; }

 private:
  glm::vec3 currentEuler() const;

  bool isDown_ = false;
  glm::vec3 targetRotation_{0.0f};
  bool isActive_ = false;
  glm::vec3 downScreenPos{0.0f};
  glm::vec3 rotationOnDown{0.0f};
  glm::vec3 lastScreenPos{0.0f};
};
