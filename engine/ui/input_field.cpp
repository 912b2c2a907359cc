/*
 * Edits a string while the field is focused and mirrors it to the label and placeholder. Typed
 * input is collected in update() and goes through setText(), which applies the limit and raises
 * the change event. Focus is held both here and as the event system's selection, so activate() and
 * deactivate() change the two together, and losing the selection comes back through onDeselect().
 */
#include "engine/ui/input_field.h"

#include "engine/core/reflection.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/text/font.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"

namespace engine {
namespace {

// Bytes from 0x80 up pass, so multi-byte UTF-8 characters stay whole. Without the unsigned cast
// they would be negative where char is signed, and be dropped.
void appendPrintable(std::string& text, std::string_view typed) {
  for (char c : typed)
    if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) text += c;
}

// Cuts the text after characterLimit code points.
void limit(std::string& text, int characterLimit) {
  if (characterLimit <= 0) return;
  std::size_t pos = 0;
  // Stepping by code point keeps the cut from splitting a character; a text shorter than the limit
  // ends the loop at its full size.
  for (int i = 0; i < characterLimit && pos < text.size(); ++i) Font::nextCodepoint(text, pos);
  text.resize(pos);
}

// UTF-8 is walked from the front to find where the last character starts. "aé" has starts at 0 and
// 1, so it is cut to one byte; an empty text stays empty.
void popCodepoint(std::string& text) {
  std::size_t last = 0;
  for (std::size_t pos = 0; pos < text.size();) {
    last = pos;
    Font::nextCodepoint(text, pos);
  }
  text.resize(last);
}

}  // namespace

void InputField::setText(const std::string& value) {
  std::string limited = value;
  limit(limited, characterLimit);
  // Compared after the cut, so typing into a full field raises no event.
  if (limited == text) return;
  text = std::move(limited);
  // The label is updated first, so listeners find it already showing the new text.
  showText();
  onValueChanged.invoke(text);
}

void InputField::activate() {
  if (focused_ || !isInteractable()) return;
  focused_ = true;
  // Selecting this object deselects the previous one, which ends the edit of another focused
  // field.
  if (auto* events = scene()->findObjectOfType<UIEventSystem>()) events->setSelected(&gameObject());
}

void InputField::deactivate() {
  if (!focused_) return;
  // Cleared before the selection, because setSelected(nullptr) calls back through onDeselect().
  // That nested call then returns at the guard, and onEndEdit is raised once.
  focused_ = false;
  if (auto* events = scene()->findObjectOfType<UIEventSystem>(); events && events->selected() == &gameObject())
    events->setSelected(nullptr);
  onEndEdit.invoke(text);
}

void InputField::onPointerClick(const PointerEventData&) { activate(); }

void InputField::onDisable() {
  Selectable::onDisable();
  focused_ = false;
}

void InputField::update() {
  if (!focused_) return;
  if (!isInteractable()) return deactivate();
  const InputState& input = scene()->input();
  const bool erase = input.keyPressed(Key::Backspace);
  if (erase || !input.text().empty()) {
    std::string edited = text;
    // Backspace applies before the typed text, on a copy, so a frame with both raises at most one
    // change: "ab" with Backspace and "c" becomes "ac".
    if (erase) popCodepoint(edited);
    appendPrintable(edited, input.text());
    setText(edited);
  }
  // Return is handled last, so onEndEdit includes text typed in the same frame.
  if (input.keyPressed(Key::Return)) deactivate();
}

void InputField::showText() {
  if (TextGraphic* label = textComponent.get()) label->text = text;
  if (Graphic* hint = placeholder.get()) hint->setEnabled(text.empty());
}

namespace {
const Reflect<InputField, Selectable> reflectInputField{"InputField", [](auto& r) {
                                                          r.field("text", &InputField::text)
                                                              .field("characterLimit", &InputField::characterLimit)
                                                              .field("textComponent", &InputField::textComponent)
                                                              .field("placeholder", &InputField::placeholder)
                                                              .field("onValueChanged", &InputField::onValueChanged)
                                                              .field("onEndEdit", &InputField::onEndEdit)
                                                              .operation("SetText", &InputField::setText)
                                                              .operation("Activate", &InputField::activate);
                                                        }};
}  // namespace

}  // namespace engine
