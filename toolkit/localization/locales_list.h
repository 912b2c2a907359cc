#pragma once
// The locales the game ships, in authored order; the first is the default.

#include <vector>

#include "engine/core/asset.h"
#include "engine/core/object.h"
#include "toolkit/localization/locale_def.h"

namespace VORN::OndraToolkit::Localization {

class LocalesList : public engine::Asset {
 public:
  std::vector<engine::Ref<LocaleDef>> locales;
};

}  // namespace VORN::OndraToolkit::Localization
