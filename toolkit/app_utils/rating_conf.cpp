/*
 * Registers the rating configuration with the engine's reflection: the platform names, the entry
 * that pairs a platform with a page, and the asset that holds the list of entries.
 */
#include "toolkit/app_utils/rating_conf.h"

#include "engine/core/reflection.h"

namespace VORN::OndraToolkit {

namespace {

using engine::RuntimePlatform;

// The comma expression discards the result of reflectEnum and yields true, so initializing this
// constant is what runs the registration. A platform needs a name in this list to be registered
// for the entries' platform field.
const bool reflectRuntimePlatform =
    (engine::reflectEnum<RuntimePlatform>("RuntimePlatform", {{"LinuxPlayer", RuntimePlatform::LinuxPlayer},
                                                              {"WindowsPlayer", RuntimePlatform::WindowsPlayer},
                                                              {"OSXPlayer", RuntimePlatform::OSXPlayer},
                                                              {"Android", RuntimePlatform::Android},
                                                              {"IPhonePlayer", RuntimePlatform::IPhonePlayer},
                                                              {"LinuxEditor", RuntimePlatform::LinuxEditor}}),
     true);

// Registered without a base, unlike RatingConf: an entry is a plain struct stored by value in the
// asset's list.
const engine::Reflect<RatingPlatformConf> reflectRatingPlatformConf{
    "RatingPlatformConf", [](auto& r) {
      r.field("platform", &RatingPlatformConf::platform).field("ratingUrl", &RatingPlatformConf::ratingUrl);
    }};

const engine::Reflect<RatingConf, engine::Asset> reflectRatingConf{
    "RatingConf", [](auto& r) { r.field("platformsConf", &RatingConf::platformsConf); }};

}  // namespace

}  // namespace VORN::OndraToolkit
