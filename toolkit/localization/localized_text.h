#pragma once
// Puts the text of a key, in the current locale, into the label of its object and follows
// every change of language.

#include <string>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "toolkit/ui/text_wrapper.h"

namespace VORN::OndraToolkit::Localization {

class LocalizationManager;

class LocalizedText : public engine::Component {
 public:
  // Authored; empty shows nothing.
  std::string key;

  engine::Ref<TextWrapper> text;  // the wrapper on the same object, found at creation

  void ChangeKey(const std::string& newKey);
  void ApplyLocalization();

  void awake() override;
  void start() override;
  void onDestroy() override;

 private:
  void SetLabel(const std::string& value);

  engine::Ref<LocalizationManager> subscribedTo_;
  engine::Subscription langChangedSub_ = 0;
};

}  // namespace VORN::OndraToolkit::Localization
