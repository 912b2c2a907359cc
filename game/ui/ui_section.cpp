/*
 * Shows a level number and two state flags through authored references, skipping those left unset.
 */
#include "game/ui/ui_section.h"

#include <string>

#include "engine/core/reflection.h"

void UISection::SetLevel(std::int64_t level) {
  // SetLevel only ever activates the container, so a box that was given a number keeps it visible
  // whatever state Refresh sets afterwards.
  if (levelCont) levelCont->setActive(true);
  if (levelTxt) levelTxt->SetText(std::to_string(level));
}

void UISection::Refresh(bool current, bool complete) {
  if (!anim) return;
  anim->setBool("Current", current);
  anim->setBool("Complete", complete);
}

namespace {
const engine::Reflect<UISection, engine::Component> reflectUISection{"UISection", [](auto& r) {
                                                                       r.field("anim", &UISection::anim)
                                                                           .field("levelTxt", &UISection::levelTxt)
                                                                           .field("levelCont", &UISection::levelCont);
                                                                     }};
}  // namespace
