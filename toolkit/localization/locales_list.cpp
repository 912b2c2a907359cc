/*
 * Registers the locale list asset with reflection during static initialisation, exposing its
 * locales as the one field.
 */
#include "toolkit/localization/locales_list.h"

#include "engine/core/reflection.h"

namespace VORN::OndraToolkit::Localization {

namespace {
const engine::Reflect<LocalesList, engine::Asset> reflectLocalesList{
    "LocalesList", [](auto& r) { r.field("locales", &LocalesList::locales); }};
}  // namespace

}  // namespace VORN::OndraToolkit::Localization
