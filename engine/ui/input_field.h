#pragma once
// A one-line text input. A click focuses it while interactable; while focused it takes the
// frame's typed text from engine::Input (control characters dropped), Backspace removes
// the last character and Return ends the edit. Pressing anywhere else, or deactivate(),
// ends the edit too; each end of an edit raises onEndEdit with the text. Every change of
// the text raises onValueChanged. characterLimit (0: none) counts characters, not bytes.
// The text shows in textComponent; the placeholder is enabled while the text is empty.

#include <string>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/ui/selectable.h"

namespace engine {

class Graphic;
class TextGraphic;

class InputField : public Selectable, public PointerClickHandler, public SelectHandler {
 public:
  std::string text;
  int characterLimit = 0;
  Ref<TextGraphic> textComponent;
  Ref<Graphic> placeholder;
  Event<std::string> onValueChanged;
  Event<std::string> onEndEdit;

  bool isFocused() const { return focused_; }
  // Sets the text (cut to the limit); raises onValueChanged when it changed.
  void setText(const std::string& value);
  // Focuses the field when interactable and makes it the event system's selection.
  void activate();
  // Ends the edit when focused.
  void deactivate();

  void onPointerClick(const PointerEventData& data) override;
  void onSelect() override {}
  void onDeselect() override { deactivate(); }
  void onEnable() override { showText(); }
  void onDisable() override;
  void update() override;

 private:
  void showText();
  bool focused_ = false;
};

}  // namespace engine
