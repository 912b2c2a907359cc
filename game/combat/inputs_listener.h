#pragma once
// Receiver of touch input (the current game state names one, or none).

#include <glm/vec3.hpp>

class IInputsListener {
 public:
  virtual ~IInputsListener() = default;
  // A touch began; x and y in screen pixels, z 0.
  virtual void InputDown(glm::vec3 screenPosition) = 0;
  // The held touch moved or stayed still this frame.
  virtual void InputMove(glm::vec3 screenPosition) = 0;
  virtual void InputUp() = 0;
  // The platform cancelled the touch; no InputUp follows it.
  virtual void InputCancel() = 0;
};
