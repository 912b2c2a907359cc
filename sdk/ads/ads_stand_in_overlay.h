#pragma once
// What the advertising stand-in draws over the game, on its own canvas in front of every
// other: the full-screen simulated video advert (title, countdown, progress gauge, a close
// control once the countdown has run and a skip control while it runs, when skipping is
// allowed) and the banner strip. The panel catches every touch while it shows. Each frame
// the overlay advances the stand-in by the real frame time, then mirrors its state.

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {

class Button;
class GameObject;
class Image;
class RectTransform;
class Scene;
class Text;

class AdsStandInOverlay : public Component {
 public:
  // Reference resolution of the overlay canvas; the banner strip's size in its units.
  static constexpr float kBannerWidth = 960.0f;
  static constexpr float kBannerHeight = 150.0f;
  static constexpr int kSortOrder = 30000;

  // Builds the overlay object at the root of the scene.
  static GameObject* create(Scene& scene);

  Ref<GameObject> video;
  Ref<Text> title;
  Ref<Text> countdown;
  Ref<Image> gauge;
  Ref<Button> closeButton;
  Ref<Button> skipButton;
  Ref<RectTransform> banner;
  Ref<Text> bannerLabel;

  void update() override;

 private:
  void mirrorVideo();
  void mirrorBanner();
};

}  // namespace engine
