#pragma once
// Writes one string into every text label below it: the rich text labels first, then the
// plain ones. With autoFind, the labels of its own and its children's active objects are
// collected once, at creation (or at the first write if it had not run yet); labels that
// were inactive then are never found. Reading returns the stored string.

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/text.h"

class TextWrapper : public engine::Component {
 public:
  // Authored.
  bool autoFind = true;
  std::vector<engine::Ref<engine::Text>> uiTexts;
  std::vector<engine::Ref<engine::RichText>> tmTexts;

  bool autoFindDone = false;

  const std::string& text() const { return _text; }
  void SetText(const std::string& value);

  void awake() override;

 private:
  void AutoFind();

  std::string _text;
};
