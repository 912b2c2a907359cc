/*
 * Registers locale assets with the reflection system, so that their fields can be read by name and
 * Test can be called as an operation. The registrations are namespace-scope constants, so they run
 * during static initialization in the order written here: the language names, then the key table,
 * then the asset that has fields of both types.
 */
#include "toolkit/localization/locale_def.h"

#include <utility>
#include <vector>

#include "engine/core/reflection.h"
#include "toolkit/localization/localization_manager.h"

namespace VORN::OndraToolkit::Localization {

void LocaleDef::Test() {
  if (auto manager = LocalizationManager::Instance()) manager->TestLocale(this);
}

namespace {

using engine::SystemLanguage;

// Locale assets name their language by the platform's names ("English", "French", ...).
const bool reflectSystemLanguage = [] {
  std::vector<std::pair<std::string, SystemLanguage>> values;
  // The bound is inclusive because Unknown, the default of LocaleDef::language, needs a name too.
  // The enumerators must run from 0 to Unknown without gaps; one placed after Unknown would not be
  // registered.
  for (int i = 0; i <= static_cast<int>(SystemLanguage::Unknown); ++i) {
    const auto language = static_cast<SystemLanguage>(i);
    values.emplace_back(engine::systemLanguageName(language), language);
  }
  engine::reflectEnum<SystemLanguage>("SystemLanguage", std::move(values));
  return true;
}();

// Mismatched or duplicate keys fail through the load, so that the refusal names the file.
void checkKeys(LocaleDef::KeysDic& keys, engine::LoadContext& ctx) {
  try {
    // Builds the index that Find relies on. With 3 keys and 2 values it empties the dictionary,
    // then throws.
    keys.OnAfterDeserialize();
  } catch (const engine::ContentError& e) {
    ctx.fail(e.what());
  }
}

const engine::Reflect<LocaleDef::KeysDic> reflectKeysDic{"LocaleDef.KeysDic", [](auto& r) {
                                                           LocaleDef::KeysDic::ReflectFields(r);
                                                           r.afterRead(&checkKeys);
                                                         }};

const engine::Reflect<LocaleDef, engine::Asset> reflectLocaleDef{"LocaleDef", [](auto& r) {
                                                                   r.field("language", &LocaleDef::language)
                                                                       .field("languageCode", &LocaleDef::languageCode)
                                                                       .field("keys", &LocaleDef::keys)
                                                                       .operation("Test", &LocaleDef::Test);
                                                                 }};

}  // namespace

}  // namespace VORN::OndraToolkit::Localization
