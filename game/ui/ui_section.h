#pragma once
// One box of the level progress bar: its animator's bools "Current" and "Complete" show
// its state, and the boxes that frame the bar show a level number.

#include <cstdint>

#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "toolkit/ui/text_wrapper.h"

class UISection : public engine::Component {
 public:
  // Authored.
  engine::Ref<engine::Animator> anim;
  engine::Ref<TextWrapper> levelTxt;
  engine::Ref<engine::GameObject> levelCont;  // activated only by SetLevel

  void Setup() {}
  void SetLevel(std::int64_t level);
  void Refresh(bool current, bool complete);
};
