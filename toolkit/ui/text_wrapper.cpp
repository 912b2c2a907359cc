/*
 * Keeps one string and copies it to two lists of labels. The lists are either authored or filled
 * by a single search, which runs at creation or from SetText, whichever comes first.
 */
#include "toolkit/ui/text_wrapper.h"

#include "engine/core/game_object.h"
#include "engine/core/reflection.h"

namespace {
// Replaces the content of the list, so with autoFind any authored entries give way to the labels
// found.
template <typename T>
void collect(const engine::Component& owner, std::vector<engine::Ref<T>>& out) {
  std::vector<T*> found;
  owner.getComponentsInChildren(found);
  out.assign(found.begin(), found.end());
}
}  // namespace

void TextWrapper::awake() { AutoFind(); }

void TextWrapper::AutoFind() {
  // With autoFind off the authored lists are used as they stand and autoFindDone is left alone.
  if (!autoFind || autoFindDone) return;
  collect(*this, uiTexts);
  collect(*this, tmTexts);
  autoFindDone = true;
}

void TextWrapper::SetText(const std::string& value) {
  _text = value;
  // The search has to precede the loops, or a write made before awake would reach no collected
  // labels.
  AutoFind();
  for (const auto& label : tmTexts)
    if (label) label->setText(_text);
  for (const auto& label : uiTexts)
    if (label) label->setText(_text);
}

namespace {
const engine::Reflect<TextWrapper, engine::Component> reflectTextWrapper{"TextWrapper", [](auto& r) {
                                                                           r.field("autoFind", &TextWrapper::autoFind)
                                                                               .field("uiTexts", &TextWrapper::uiTexts)
                                                                               .field("tmTexts", &TextWrapper::tmTexts)
                                                                               .operation("SetText",
                                                                                          &TextWrapper::SetText);
                                                                         }};
}  // namespace
