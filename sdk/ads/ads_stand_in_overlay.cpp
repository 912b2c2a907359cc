#include "sdk/ads/ads_stand_in_overlay.h"

#include <cmath>
#include <string>
#include <string_view>

#include "engine/core/game_object.h"
#include "engine/core/reflection.h"
#include "engine/core/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "sdk/ads/ads_stand_in.h"

namespace engine {
namespace {

const Reflect<AdsStandInOverlay, Component> reflectOverlay{"AdsStandInOverlay", [](auto&) {}};

constexpr glm::vec4 kPanelColour{0.04f, 0.04f, 0.07f, 0.97f};
constexpr glm::vec4 kGaugeBackColour{0.25f, 0.25f, 0.3f, 1.0f};
constexpr glm::vec4 kGaugeColour{0.95f, 0.75f, 0.2f, 1.0f};
constexpr glm::vec4 kButtonColour{0.2f, 0.45f, 0.9f, 1.0f};
constexpr glm::vec4 kBannerColour{0.15f, 0.6f, 0.35f, 1.0f};

// Equal anchors pin the rectangle to one point of the parent, and size is then its whole size;
// addStretch passes opposite corners instead, where a zero size means exactly as large as the
// parent.
RectTransform* addRect(Scene& scene, Transform& parent, const std::string& name, glm::vec2 anchorMin,
                       glm::vec2 anchorMax, glm::vec2 position, glm::vec2 size) {
  auto* rect = scene.createObject(name, &parent)->addComponent<RectTransform>();
  rect->anchorMin = anchorMin;
  rect->anchorMax = anchorMax;
  rect->anchoredPosition = position;
  rect->sizeDelta = size;
  return rect;
}

RectTransform* addStretch(Scene& scene, Transform& parent, const std::string& name) {
  return addRect(scene, parent, name, {0, 0}, {1, 1}, {0, 0}, {0, 0});
}

Text* addLabel(Scene& scene, Transform& parent, const std::string& name, glm::vec2 anchor, glm::vec2 position,
               glm::vec2 size, float fontSize, const std::string& text) {
  auto* label = addRect(scene, parent, name, anchor, anchor, position, size)->gameObject().addComponent<Text>();
  label->text = text;
  label->fontSize = fontSize;
  label->alignment = Alignment::MiddleCenter;
  // A button's caption covers the whole button, so it must let touches through to the image behind
  // it.
  label->raycastTarget = false;
  return label;
}

Button* addButton(Scene& scene, Transform& parent, const std::string& name, glm::vec2 position,
                  const std::string& caption) {
  RectTransform* rect = addRect(scene, parent, name, {0.5f, 0.5f}, {0.5f, 0.5f}, position, {420, 140});
  rect->gameObject().addComponent<Image>()->color = kButtonColour;
  addLabel(scene, rect->transform(), "Label", {0.5f, 0.5f}, {0, 0}, {420, 140}, 56, caption);
  return rect->gameObject().addComponent<Button>();
}

// Anchor and pivot of the strip for each banner position.
glm::vec2 bannerAnchor(BannerPosition position) {
  // BottomCenter leaves the switch for the final return, which also gives a value outside the
  // enumeration a usable anchor.
  switch (position) {
    case BannerPosition::TopLeft:
      return {0, 1};
    case BannerPosition::TopCenter:
      return {0.5f, 1};
    case BannerPosition::TopRight:
      return {1, 1};
    case BannerPosition::BottomLeft:
      return {0, 0};
    case BannerPosition::BottomRight:
      return {1, 0};
    case BannerPosition::Center:
      return {0.5f, 0.5f};
    case BannerPosition::BottomCenter:
      break;
  }
  return {0.5f, 0};
}

}  // namespace

// Both the banner and the video panel start inactive, so nothing is drawn until the first update
// mirrors a state that needs them. Only these children are switched on and off; the root stays
// active because its update drives the timers.
GameObject* AdsStandInOverlay::create(Scene& scene) {
  GameObject* root = scene.createObject("AdsStandIn");
  root->addComponent<RectTransform>();
  root->addComponent<Canvas>()->sortOrder = kSortOrder;
  auto* overlay = root->addComponent<AdsStandInOverlay>();
  Transform& top = root->transform();

  RectTransform* banner = addRect(scene, top, "Banner", {0.5f, 0}, {0.5f, 0}, {0, 0}, {kBannerWidth, kBannerHeight});
  banner->gameObject().addComponent<Image>()->color = kBannerColour;
  overlay->banner = banner;
  overlay->bannerLabel =
      addLabel(scene, banner->transform(), "Label", {0.5f, 0.5f}, {0, 0}, {kBannerWidth, kBannerHeight}, 48, "");
  banner->gameObject().setActive(false);

  RectTransform* video = addStretch(scene, top, "Video");
  video->gameObject().addComponent<Image>()->color = kPanelColour;
  Transform& panel = video->transform();
  overlay->video = &video->gameObject();
  overlay->title = addLabel(scene, panel, "Title", {0.5f, 0.5f}, {0, 500}, {1000, 200}, 64, "");
  overlay->countdown = addLabel(scene, panel, "Countdown", {0.5f, 0.5f}, {0, 150}, {1000, 160}, 96, "");
  RectTransform* gaugeBack = addRect(scene, panel, "GaugeBack", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -50}, {800, 40});
  gaugeBack->gameObject().addComponent<Image>()->color = kGaugeBackColour;
  Image* gauge = addStretch(scene, gaugeBack->transform(), "Gauge")->gameObject().addComponent<Image>();
  gauge->color = kGaugeColour;
  gauge->fillMethod = FillMethod::Horizontal;
  gauge->fillAmount = 0;
  gauge->raycastTarget = false;
  overlay->gauge = gauge;
  overlay->closeButton = addButton(scene, panel, "Close", {0, -350}, "Close");
  overlay->closeButton->onClick.subscribe([] { adsStandIn().close(); });
  overlay->skipButton = addButton(scene, panel, "Skip", {0, -550}, "Skip");
  overlay->skipButton->onClick.subscribe([] { adsStandIn().skip(); });
  video->gameObject().setActive(false);
  return root;
}

void AdsStandInOverlay::update() {
  // Ticks before mirroring, so a show that ends in this tick is hidden in the same frame. The
  // unscaled time keeps the countdown running while the game clock is paused.
  adsStandIn().tick(scene()->clock().unscaledDeltaTime);
  mirrorVideo();
  mirrorBanner();
}

void AdsStandInOverlay::mirrorVideo() {
  const AdsStandIn& ads = adsStandIn();
  if (!video) return;
  video->setActive(ads.showing());
  if (!ads.showing()) return;
  const double progress = ads.showProgress();
  const bool done = progress >= 1;
  if (title) title->text = "Simulated advert: " + ads.showingPlacement() + (ads.testMode() ? " (test mode)" : "");
  // Rounds up, so 4.2 seconds left reads "Ends in 5 s" and 0.3 reads "Ends in 1 s"; the finished
  // text takes over once progress reaches 1.
  if (countdown)
    countdown->text = done
                          ? "Advert finished"
                          : "Ends in " + std::to_string(static_cast<int>(std::ceil(ads.showRemainingSeconds()))) + " s";
  // Progress goes on growing past 1 while the advert waits to be closed, so the gauge is held at
  // full.
  if (gauge) gauge->fillAmount = static_cast<float>(done ? 1.0 : progress);
  // Close and skip are never offered together; with skipping disallowed, neither shows until the
  // countdown has run.
  if (closeButton) closeButton->gameObject().setActive(done);
  if (skipButton) skipButton->gameObject().setActive(!done && ads.settings().allowSkip);
}

void AdsStandInOverlay::mirrorBanner() {
  const AdsStandIn& ads = adsStandIn();
  if (!banner) return;
  banner->gameObject().setActive(ads.bannerVisible());
  if (!ads.bannerVisible()) return;
  const glm::vec2 anchor = bannerAnchor(ads.bannerPosition());
  // Using one point for anchor and pivot keeps the strip inside the canvas: for TopRight, {1, 1}
  // puts its top right corner on the canvas corner, where a centred pivot would push half of its
  // 960 units past the edge.
  banner->anchorMin = banner->anchorMax = banner->pivot = anchor;
  if (!bannerLabel) return;
  // Built only when the placement changes: the banner shows through whole play sessions.
  constexpr std::string_view prefix = "Banner advert: ";
  const std::string& placement = ads.bannerPlacement();
  const std::string_view shown = bannerLabel->text;
  // Compares in place, without building the joined string. The 15-character prefix and the
  // placement "banner" need exactly 21 characters; the length test stops a shorter text from
  // matching with prefix and ending overlapped. The label starts empty, so the first showing
  // always writes it.
  if (shown.size() == prefix.size() + placement.size() && shown.starts_with(prefix) && shown.ends_with(placement))
    return;
  bannerLabel->text.assign(prefix).append(placement);
}

}  // namespace engine
