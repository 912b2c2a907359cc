#pragma once
// Hands the phases of one finger each frame to whoever the current game state names as the
// receiver of touch input. The finger followed is the first one to touch down off the UI
// (a touch beginning on a button or an input blocker is the UI's), whichever fingers are
// already resting on buttons; further fingers change nothing until it lifts. Only the
// start of a touch can be refused: a drag that began on the playfield keeps steering while
// the finger passes over buttons. A cancelled touch ends like a lifted one, as InputCancel.

#include <glm/vec2.hpp>

#include "engine/core/component.h"
#include "engine/core/object.h"

class CoreController;
class IInputsListener;

namespace engine {
struct Touch;
}

class InputController : public engine::Component {
 public:
  engine::Ref<CoreController> core;

  void update() override;

 private:
  // The first touch beginning this frame that the UI does not take, if any.
  static const engine::Touch* FreshPlayfieldTouch();
  IInputsListener* Listener() const;

  bool downValid = false;
  int finger_ = 0;  // the finger followed while downValid
};
