#pragma once
// One language of the game: the language it serves, the short code shown on the debug
// buttons, and its key -> text table.

#include <string>

#include "engine/core/asset.h"
#include "engine/system/application.h"
#include "toolkit/inventory/serializable_dictionary.h"

namespace VORN::OndraToolkit::Localization {

class LocaleDef : public engine::Asset {
 public:
  class KeysDic : public SerializableDictionary<std::string, std::string> {
   public:
    using SerializableDictionary::Find;  // the stored text, read without a copy
  };

  engine::SystemLanguage language = engine::SystemLanguage::Unknown;
  std::string languageCode;
  KeysDic keys;

  // Makes this locale the manager instance's current one (an authoring aid).
  void Test();
};

}  // namespace VORN::OndraToolkit::Localization
