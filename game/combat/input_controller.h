#pragma once
// Reads touch 0 each frame and hands its phases to whoever the current game state names as
// the receiver of touch input. Only the start of a touch can be refused (by the UI); a drag
// that began on the playfield keeps steering while the finger passes over buttons. A
// cancelled touch ends like a lifted one, as InputCancel.

#include <glm/vec2.hpp>

#include "engine/core/component.h"
#include "engine/core/object.h"

class CoreController;

class InputController : public engine::Component {
 public:
  engine::Ref<CoreController> core;

  void update() override;

 private:
  static glm::vec2 GetTouchPos();
  static bool TouchDown();
  static bool TouchHold();
  static bool TouchUp();
  static bool TouchCancel();

  bool downValid = false;
};
