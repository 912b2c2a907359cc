/*
 * Keeps a label showing the current locale's text for a key. The wrapper is found in awake, start
 * writes the first text and subscribes to the manager's language event, and onDestroy ends that
 * subscription. Start, key changes and language changes all go through ApplyLocalization, which
 * asks the manager for its locale each time.
 */
#include "toolkit/localization/localized_text.h"

#include "engine/core/game_object.h"
#include "engine/core/reflection.h"
#include "toolkit/localization/localization_manager.h"
#include "toolkit/localization/localization_utils.h"

namespace VORN::OndraToolkit::Localization {

void LocalizedText::awake() { text = getComponent<TextWrapper>(); }

void LocalizedText::start() {
  ApplyLocalization();
  auto manager = LocalizationManager::Instance();
  // A manager must exist by now: without one nothing is subscribed, and later language changes do
  // not reach this label.
  if (!manager) return;
  // Kept so that onDestroy unsubscribes from the same manager that issued langChangedSub_.
  subscribedTo_ = manager;
  langChangedSub_ = manager->OnLangChanged.subscribe([self = engine::Ref<LocalizedText>(this)] {
    if (self) self->ApplyLocalization();
  });
}

void LocalizedText::onDestroy() {
  if (subscribedTo_) subscribedTo_->OnLangChanged.unsubscribe(langChangedSub_);
}

void LocalizedText::ChangeKey(const std::string& newKey) {
  key = newKey;
  ApplyLocalization();
}

void LocalizedText::ApplyLocalization() {
  if (key.empty()) return SetLabel(LocalizationUtils::empty);
  auto manager = LocalizationManager::Instance();
  const LocaleDef* locale = manager ? manager->CurrentLocale() : nullptr;
  // The found text goes to the label as it is stored; only a missing key builds a marker.
  if (const std::string* text = LocalizationUtils::Find(locale, key)) return SetLabel(*text);
  // Reached without a locale, which gives "#####", or with a missing key: "TITLE" gives "#TITLE#".
  SetLabel(LocalizationUtils::Localize(locale, key));
}

void LocalizedText::SetLabel(const std::string& value) {
  if (text) text->SetText(value);
}

namespace {
const engine::Reflect<LocalizedText, engine::Component> reflectLocalizedText{
    "LocalizedText", [](auto& r) {
      r.field("key", &LocalizedText::key)
          .operation("ChangeKey", &LocalizedText::ChangeKey)
          .operation("ApplyLocalization", &LocalizedText::ApplyLocalization);
    }};
}  // namespace

}  // namespace VORN::OndraToolkit::Localization
