#pragma once
// Opens the store page of the running platform, where the player can rate the game.

#include "engine/core/object.h"
#include "toolkit/app_utils/rating_conf.h"
#include "toolkit/singletons/unique_instance.h"

namespace VORN::OndraToolkit {

class RatingManager : public UniqueInstance<RatingManager> {
 public:
  // Authored.
  engine::Ref<RatingConf> conf;

  // Opens the page of the first entry for the running platform; false when there is none.
  bool OpenRating();
  static void TryOpenRating();
  // What a control bound to the operation "TryOpenRating" runs.
  void TryOpenRatingFromControl() { TryOpenRating(); }
};

}  // namespace VORN::OndraToolkit
