#pragma once
// The store pages where the player can rate the game, one per platform.

#include <string>
#include <vector>

#include "engine/system/application.h"
#include "engine/core/asset.h"

namespace VORN::OndraToolkit {

struct RatingPlatformConf {
  engine::RuntimePlatform platform = engine::RuntimePlatform::Android;
  std::string ratingUrl;
};

class RatingConf : public engine::Asset {
 public:
  std::vector<RatingPlatformConf> platformsConf;
};

}  // namespace VORN::OndraToolkit
