// Animators: parameter hashes and lookup, triggers and bools starting clips, tween values
// over scaled and unscaled time, end events, and clips taking properties over.
#include "engine/anim/animator.h"

#include "engine/core/content.h"
#include "engine/core/instantiate.h"
#include "engine/math/conventions.h"
#include "engine/render/mesh_renderer.h"
#include "tests/harness/harness.h"

namespace {

using engine::AnimatorClip;
using engine::AnimatorParameterType;
using engine::ClipStart;
using engine::TweenProperty;
using engine::TweenTrack;

// Fills only the fields the tests share. Target, delay and curve keep their defaults and are set
// afterwards where needed; with no target set, the track drives the animator's own object, which
// is what scaleX() reads.
TweenTrack track(TweenProperty property, glm::vec4 from, glm::vec4 to, float duration, bool relative = false) {
  TweenTrack t;
  t.property = property;
  t.from = from;
  t.to = to;
  t.duration = duration;
  t.relative = relative;
  return t;
}

// The parameter is the name of the trigger or bool the clip listens to, and stays empty for a clip
// that starts on Enable.
AnimatorClip clip(std::string name, ClipStart startOn, std::string parameter, std::vector<TweenTrack> tracks) {
  AnimatorClip c;
  c.name = std::move(name);
  c.startOn = startOn;
  c.parameter = std::move(parameter);
  c.tracks = std::move(tracks);
  return c;
}

// One object with an animator and three parameters but no clips. Each test assigns its own clips,
// and subscribes to onEnd only after that, on the elements stored in the animator.
class AnimatorTest : public testing_support::SceneTest {
 protected:
  AnimatorTest() {
    object = create("menu");
    animator = object->addComponent<engine::Animator>();
    // The order matters: the lookup test expects Hide at index 1 and Current at index 2. Tests
    // that need another parameter append it.
    animator->parameters = {{"Show", AnimatorParameterType::Trigger},
                            {"Hide", AnimatorParameterType::Trigger},
                            {"Current", AnimatorParameterType::Bool}};
  }
  // Steps one frame of exactly dt (the frame that consumes a trigger starts the clip at 0).
  void frame(float dt = 0.1f) { step(1, dt); }
  float scaleX() const { return object->transform().localScale().x; }

  engine::GameObject* object;
  engine::Animator* animator;
};

TEST(AnimatorHashTest, HashesAreStableAndDistinct) {
  // Both expected values are above the int range, so the cast wraps them to negative numbers:
  // 2166136261 becomes -2128831035.
  EXPECT_EQ(engine::Animator::stringToHash(""), static_cast<int>(2166136261u));
  EXPECT_EQ(engine::Animator::stringToHash("a"), static_cast<int>(0xe40c292cu));
  const char* names[] = {"Show", "Hide", "Shoot", "Increment", "Decrement", "Current", "Complete", "Play"};
  for (const char* a : names)
    for (const char* b : names) {
      // Both loops walk the same array, so equal pointers mean the same entry, and a name is not
      // compared with itself.
      if (a == b) continue;
      EXPECT_NE(engine::Animator::stringToHash(a), engine::Animator::stringToHash(b)) << a << b;
    }
  engine::AnimatorParameter p{"Shoot"};
  EXPECT_EQ(p.nameHash(), engine::Animator::stringToHash("Shoot"));
}

TEST_F(AnimatorTest, ParametersByNameAndByHash) {
  // The menu's way: walk the list, compare names, set by the hash found.
  int showHash = 0;
  for (const engine::AnimatorParameter& p : animator->parameters)
    if (p.name == "Show") showHash = p.nameHash();
  animator->setTrigger(showHash);
  // No frame has run since setTrigger, so the trigger is still pending, and getBool reports a
  // pending trigger as true.
  EXPECT_TRUE(animator->getBool("Show"));
  animator->resetTrigger("Show");
  EXPECT_FALSE(animator->getBool(showHash));

  // The result points into the parameters vector itself, so appending a parameter can leave an
  // earlier result dangling.
  EXPECT_EQ(animator->findParameter("Hide"), &animator->parameters[1]);
  EXPECT_EQ(animator->findParameter(engine::Animator::stringToHash("Current")), &animator->parameters[2]);
  EXPECT_EQ(animator->findParameter("show"), nullptr);  // names match exactly
  EXPECT_EQ(animator->findParameter(engine::Animator::stringToHash("Missing")), nullptr);
  // Setting an unknown name is ignored: it neither fails nor adds a parameter, so the read below
  // stays false.
  animator->setTrigger("Missing");
  animator->setBool("Missing", true);
  EXPECT_FALSE(animator->getBool("Missing"));

  animator->setBool("Show", true);  // kinds do not mix
  EXPECT_FALSE(animator->getBool("Show"));
  animator->setBool("Current", true);
  EXPECT_TRUE(animator->getBool("Current"));
}

TEST_F(AnimatorTest, TriggerStartsAClipThatEndsOnceWithItsEvent) {
  animator->clips = {
      clip("Show", ClipStart::Trigger, "Show", {track(TweenProperty::Scale, {0, 0, 0, 0}, {1, 1, 1, 0}, 0.5f)})};
  int ended = 0;
  animator->clips[0].onEnd.subscribe([&] { ++ended; });
  frame();
  animator->setTrigger("Show");
  frame();
  EXPECT_TRUE(animator->isPlaying("Show"));
  EXPECT_FALSE(animator->getBool("Show"));  // used up
  EXPECT_FLOAT_EQ(scaleX(), 0.0f);
  frame();
  // Two frames after the start the clip is at 0.2 s of 0.5 s, which gives 0.2 / 0.5 = 0.4.
  frame();
  EXPECT_NEAR(scaleX(), 0.4f, 1e-5f);
  // Three more frames bring the clip to 0.5 s, its full length, where it ends and fires onEnd.
  for (int i = 0; i < 3; ++i) frame();
  EXPECT_FLOAT_EQ(scaleX(), 1.0f);
  EXPECT_EQ(ended, 1);
  EXPECT_FALSE(animator->isPlaying());
  for (int i = 0; i < 5; ++i) frame();
  EXPECT_EQ(ended, 1);
}

// Setting a trigger only marks it. Clips start during a frame, so a reset before the next frame
// leaves nothing to consume and the scale stays at 1.
TEST_F(AnimatorTest, TriggerSetAndResetWithinAFrameStartsNothing) {
  animator->clips = {
      clip("Hide", ClipStart::Trigger, "Hide", {track(TweenProperty::Scale, {1, 1, 1, 0}, {0, 0, 0, 0}, 0.5f)})};
  frame();
  animator->setTrigger("Hide");
  animator->resetTrigger("Hide");
  frame();
  EXPECT_FALSE(animator->isPlaying());
  EXPECT_FLOAT_EQ(scaleX(), 1.0f);
}

// Both clips drive Alpha on the same object, so the one started later takes the property over. The
// clip that loses it stops without firing its end event; otherwise a menu shown again could still
// be acted on as hidden.
TEST_F(AnimatorTest, ShowRightAfterHideCancelsTheHideAndItsEnd) {
  auto* renderer = object->addComponent<engine::MeshRenderer>();
  animator->clips = {
      clip("Show", ClipStart::Trigger, "Show", {track(TweenProperty::Alpha, {0, 0, 0, 0}, {1, 0, 0, 0}, 0.3f)}),
      clip("Hide", ClipStart::Trigger, "Hide", {track(TweenProperty::Alpha, {1, 0, 0, 0}, {0, 0, 0, 0}, 0.3f)})};
  int hidden = 0;
  animator->clips[1].onEnd.subscribe([&] { ++hidden; });
  frame();
  animator->setTrigger("Hide");
  frame();
  // Hide started at 0 in the frame before and is now at 0.1 s of 0.3 s, so alpha is 1 - 1/3 = 2/3.
  frame();
  EXPECT_NEAR(renderer->color().w, 2.0f / 3.0f, 1e-5f);
  animator->setTrigger("Show");
  frame();
  EXPECT_FALSE(animator->isPlaying("Hide"));
  EXPECT_TRUE(animator->isPlaying("Show"));
  // Show begins at its own start value, 0, and does not blend from the 2/3 that Hide had reached.
  EXPECT_FLOAT_EQ(renderer->color().w, 0.0f);
  // One second is longer than either clip, so a Hide still running unseen would have ended and
  // been counted by now.
  for (int i = 0; i < 10; ++i) frame();
  EXPECT_EQ(hidden, 0);
  EXPECT_FLOAT_EQ(renderer->color().w, 1.0f);
}

TEST_F(AnimatorTest, UpdateModeChoosesTheClock) {
  animator->clips = {
      clip("Show", ClipStart::Trigger, "Show", {track(TweenProperty::Scale, {0, 0, 0, 0}, {1, 1, 1, 0}, 1.0f)})};
  setTimeScale(0);
  animator->setTrigger("Show");
  // The first frame consumes the trigger even at time scale 0; the second would move the clip half
  // way if it followed unscaled time.
  frame(0.5f);
  frame(0.5f);
  EXPECT_FLOAT_EQ(scaleX(), 0.0f);  // game time stands still
  animator->updateMode = engine::AnimatorUpdateMode::UnscaledTime;
  // The running clip changes clock without a restart. The frames spent standing still are not made
  // up: it goes from 0 to 0.5 s of 1 s.
  frame(0.5f);
  EXPECT_FLOAT_EQ(scaleX(), 0.5f);
}

TEST_F(AnimatorTest, BoolsStartClipsWhenTheyChange) {
  animator->clips = {
      clip("On", ClipStart::BoolTrue, "Current", {track(TweenProperty::Position, {0, 0, 0, 0}, {0, 1, 0, 0}, 0.1f)}),
      clip("Off", ClipStart::BoolFalse, "Current", {track(TweenProperty::Position, {0, 1, 0, 0}, {0, 0, 0, 0}, 0.1f)})};
  int ends = 0;
  // Both clips share one counter. Had Off started on the first frame because the bool is false, it
  // would have ended by the second and made the count below 2.
  for (AnimatorClip& c : animator->clips) c.onEnd.subscribe([&] { ++ends; });
  frame();
  animator->setBool("Current", false);  // no change
  frame();
  EXPECT_FALSE(animator->isPlaying());
  animator->setBool("Current", true);
  frame();
  EXPECT_TRUE(animator->isPlaying("On"));
  frame();
  EXPECT_FLOAT_EQ(object->transform().localPosition().y, 1.0f);
  // Setting the value it already has is no change, so On does not start again and the count stays
  // at 1.
  animator->setBool("Current", true);
  frame();
  frame();
  EXPECT_EQ(ends, 1);
  animator->setBool("Current", false);
  frame();
  EXPECT_TRUE(animator->isPlaying("Off"));
  frame();
  EXPECT_FLOAT_EQ(object->transform().localPosition().y, 0.0f);
}

// One trigger starts four tracks with different targets, properties and timings. A target is a
// path of child names below the animator's object, such as gun/barrel for a grandchild.
TEST_F(AnimatorTest, TracksDriveEachPropertyOfTheirTarget) {
  auto child = [&](const char* name, glm::vec3 position) {
    engine::GameObject* go = create(name, &object->transform());
    go->transform().setLocalPosition(position);
    return go;
  };
  engine::GameObject* moved = child("moved", {5, 5, 5});
  engine::GameObject* recoil = child("gun", {0, 0, 1});
  engine::GameObject* barrel = create("barrel", &recoil->transform());
  engine::GameObject* tinted = child("tinted", {});
  auto* renderer = tinted->addComponent<engine::MeshRenderer>();
  auto on = [](const char* target, TweenTrack t) {
    t.target = target;
    return t;
  };
  TweenTrack late = on("tinted", track(TweenProperty::Color, {1, 1, 1, 1}, {1, 0, 0, 1}, 0.1f));
  // This track runs from 0.3 s to 0.4 s, so it sets the length of the whole clip, although the
  // others finish at 0.2 s.
  late.delay = 0.3f;
  animator->parameters.push_back({"Shoot", AnimatorParameterType::Trigger});
  animator->clips = {
      clip("Shoot", ClipStart::Trigger, "Shoot",
           {on("moved", track(TweenProperty::Position, {0, 0, 0, 0}, {1, 2, 3, 0}, 0.2f)),
            on("gun", track(TweenProperty::Position, {0, 0, 0, 0}, {0, 0, -0.5f, 0}, 0.2f, true)),
            on("gun/barrel", track(TweenProperty::Rotation, {0, 0, 0, 0}, {0, 90, 0, 0}, 0.2f, true)), late})};
  animator->setTrigger("Shoot");
  frame();
  EXPECT_EQ(moved->transform().localPosition(), glm::vec3(0, 0, 0));  // absolute: starts at `from`
  frame();
  frame();
  frame();
  EXPECT_EQ(renderer->color(), glm::vec4(1, 1, 1, 1));  // held until its delay has passed
  frame();
  EXPECT_EQ(moved->transform().localPosition(), glm::vec3(1, 2, 3));
  // A relative position is added to the rest position: 1 - 0.5 = 0.5.
  EXPECT_NEAR(recoil->transform().localPosition().z, 0.5f, 1e-5f);
  EXPECT_NEAR(glm::dot(barrel->transform().forward(), engine::kRight), 1.0f, 1e-5f);
  EXPECT_EQ(renderer->color(), glm::vec4(1, 0, 0, 1));
  EXPECT_FALSE(animator->isPlaying());
}

TEST_F(AnimatorTest, RelativePunchesReturnToRestWithoutDrift) {
  // An "Increment" punch: 1 -> 1.5 -> 1 times the rest scale.
  TweenTrack punch = track(TweenProperty::Scale, {1, 1, 1, 0}, {1.5f, 1.5f, 1.5f, 0}, 0.4f, true);
  // Each key begins with its time and value: the curve rises from 0 to 1 at half time and falls
  // back to 0, so the track reaches its end value in the middle and finishes at its start value.
  punch.curve.keys = {{0, 0, 0, 0}, {0.5f, 1, 0, 0}, {1, 0, 0, 0}};
  animator->parameters.push_back({"Increment", AnimatorParameterType::Trigger});
  animator->clips = {clip("Increment", ClipStart::Trigger, "Increment", {punch})};
  object->transform().setLocalScale({2, 2, 2});
  animator->setTrigger("Increment");
  frame();
  frame();
  frame();
  // The clip is at 0.2 s of 0.4 s, the curve's peak, so the scale is the rest scale times the end
  // value: 2 * 1.5 = 3.
  EXPECT_NEAR(scaleX(), 3.0f, 1e-4f);  // the peak, half way
  animator->setTrigger("Increment");   // again before it settles
  frame();
  frame();
  frame();
  // The restart happened at scale 3 but still measures from the rest scale of 2. Taking the
  // current scale as rest would give 3 * 1.5 = 4.5 here and never return to 2.
  EXPECT_NEAR(scaleX(), 3.0f, 1e-4f);
  for (int i = 0; i < 5; ++i) frame();
  EXPECT_FLOAT_EQ(scaleX(), 2.0f);
}

TEST_F(AnimatorTest, ShakeOscillatesAndSettlesWhereItStarted) {
  engine::GameObject* camera = create("camera", &object->transform());
  camera->transform().setLocalPosition({0, 1.5f, 0});
  // The start value is the greatest offset on each axis and it fades to zero; z is 0, so the
  // camera must not move in depth.
  TweenTrack shake = track(TweenProperty::Shake, {0.2f, 0.2f, 0, 0}, {0, 0, 0, 0}, 0.3f);
  shake.target = "camera";
  animator->parameters.push_back({"Shake", AnimatorParameterType::Trigger});
  animator->clips = {clip("Shake", ClipStart::Trigger, "Shake", {shake})};
  animator->setTrigger("Shake");
  frame(0.02f);
  bool moved = false;
  for (int i = 0; i < 10; ++i) {
    frame(0.02f);
    const glm::vec3 offset = camera->transform().localPosition() - glm::vec3(0, 1.5f, 0);
    // Collected over all frames, because an oscillation may pass close to zero in any single one.
    moved = moved || glm::length(offset) > 0.01f;
    EXPECT_LE(std::abs(offset.x), 0.2f + 1e-5f);
    EXPECT_FLOAT_EQ(offset.z, 0.0f);
  }
  EXPECT_TRUE(moved);
  // The first ten frames reach 0.2 s of 0.3 s; these ten go past the end, and the rest position
  // must come back exactly, with no leftover offset.
  for (int i = 0; i < 10; ++i) frame(0.02f);
  EXPECT_EQ(camera->transform().localPosition(), glm::vec3(0, 1.5f, 0));
}

TEST_F(AnimatorTest, DisablingStopsClipsAndDropsTriggers) {
  animator->clips = {
      clip("Show", ClipStart::Trigger, "Show", {track(TweenProperty::Scale, {0, 0, 0, 0}, {1, 1, 1, 0}, 1.0f)}),
      clip("Flash", ClipStart::Enable, "", {track(TweenProperty::Position, {0, 2, 0, 0}, {0, 0, 0, 0}, 1.0f)})};
  frame();
  animator->setTrigger("Show");
  frame();
  // Show is already playing, so this second trigger is still pending when the object is switched
  // off. Both the clip and the trigger must go at once, without waiting for a frame.
  animator->setTrigger("Show");
  object->setActive(false);
  EXPECT_FALSE(animator->isPlaying());
  EXPECT_FALSE(animator->getBool("Show"));
  object->setActive(true);
  frame();
  EXPECT_FALSE(animator->isPlaying("Show"));
  EXPECT_TRUE(animator->isPlaying("Flash"));  // plays each time the animator is enabled
  // Flash starts over from its first value; had it resumed where it was stopped, y would already
  // be below 2.
  EXPECT_FLOAT_EQ(object->transform().localPosition().y, 2.0f);
}

// The clip names no start kind and the first parameter no type, so loading relies on their
// defaults; setting the Hide trigger is enough to start the clip.
TEST_F(AnimatorTest, ContentBindsTheEndEventToAnOperation) {
  testing_support::TempDir dir;
  dir.write("templates/menu.json", R"({"template": {"name": "Menu", "id": "menu", "components": [
      {"type": "MeshRenderer"},
      {"type": "Animator", "updateMode": "UnscaledTime",
       "parameters": [{"name": "Show"}, {"name": "Hide", "type": "Trigger"}, {"name": "Current", "type": "Bool"}],
       "clips": [{"name": "Hide", "parameter": "Hide", "tracks": [
           {"property": "Alpha", "from": [1, 0, 0, 0], "to": [0, 0, 0, 0], "duration": 0.2},
           {"property": "Scale", "from": [1, 1, 1, 0], "to": [0.8, 0.8, 0.8, 0], "duration": 0.2, "relative": true}],
         "onEnd": [{"target": "#menu", "call": "SetActive", "arg": false}]}]}]}})");
  engine::ContentLibrary library(dir.path());
  engine::GameObject* menu = engine::instantiate(*library.loadAs<engine::GameObject>("templates/menu.json"), nullptr);
  auto* anim = menu->getComponent<engine::Animator>();
  ASSERT_EQ(anim->parameters.size(), 3u);
  EXPECT_EQ(anim->parameters[2].type, AnimatorParameterType::Bool);
  EXPECT_EQ(anim->updateMode, engine::AnimatorUpdateMode::UnscaledTime);
  step();
  anim->setTrigger("Hide");
  // With game time stopped, only the UnscaledTime mode read from the content lets the clip advance
  // in the real-time steps below.
  setTimeScale(0);
  // This step consumes the trigger and starts the clip at 0; the next two bring it to 0.2 s, where
  // onEnd deactivates the menu.
  stepReal(0, 0.1);
  EXPECT_TRUE(menu->activeSelf());
  stepReal(0, 0.1);
  stepReal(0, 0.1);
  EXPECT_FALSE(menu->activeSelf());  // the copy's own object, not the template
  // The final values are written although the end event switches the object off, so the menu is
  // left at alpha 0 and scale 0.8.
  EXPECT_FLOAT_EQ(menu->getComponent<engine::MeshRenderer>()->color().w, 0.0f);
  EXPECT_FLOAT_EQ(menu->transform().localScale().x, 0.8f);
}

}  // namespace
