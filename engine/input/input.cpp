/*
 * Holds the touch, key, text and pointer state that feeding calls build up between frames. Each
 * feeding call first asks the filter and then changes the state, while beginFrame() carries the
 * state into the next frame: it drops finished touches, clears the one-frame flags and only then
 * applies the releases held back from the frame before. Holding those back lets a tap or key press
 * shorter than a frame be read as two separate steps. Input::state() picks whose state the static
 * accessors read.
 */
#include "engine/input/input.h"

#include <algorithm>
#include <array>

#include "engine/core/scene.h"

namespace engine {
namespace {
// Indexed by the enumerator's value, so the order must match Key exactly: index 1 is "Escape",
// index 10 is "A". A name left out at the end would compile and leave an empty string.
constexpr std::array<std::string_view, static_cast<int>(Key::Count)> kKeyNames = {
    "Unknown", "Escape", "Space", "Return", "Backspace", "Tab",  "Up",   "Down", "Left", "Right", "A",  "B",
    "C",       "D",      "E",     "F",      "G",         "H",    "I",    "J",    "K",    "L",     "M",  "N",
    "O",       "P",      "Q",     "R",      "S",         "T",    "U",    "V",    "W",    "X",     "Y",  "Z",
    "Num0",    "Num1",   "Num2",  "Num3",   "Num4",      "Num5", "Num6", "Num7", "Num8", "Num9",  "F1", "F2",
    "F3",      "F4",     "F5",    "F6",     "F7",        "F8",   "F9",   "F10",  "F11",  "F12"};
}  // namespace

Key keyFromName(std::string_view name) {
  for (std::size_t i = 1; i < kKeyNames.size(); ++i)
    if (kKeyNames[i] == name) return static_cast<Key>(i);
  return Key::Unknown;
}

std::string_view keyName(Key key) { return kKeyNames[static_cast<int>(key)]; }

InputState::InputState() {
  touches_.reserve(10);
  endNextFrame_.reserve(10);
  releaseNextFrame_.reserve(8);
}

void InputState::beginFrame() {
  // Finished touches go before the held-back ends are applied below; the other way round, those
  // would vanish without a frame having seen them as Ended.
  std::erase_if(touches_,
                [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
  for (Touch& t : touches_) {
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = glm::vec2(0.0f);
  }
  // The finger may be gone already, when it was cancelled after its release was held back.
  for (int id : endNextFrame_)
    if (Touch* t = findMutable(id)) t->phase = TouchPhase::Ended;
  endNextFrame_.clear();
  std::fill(std::begin(down_), std::end(down_), false);
  std::fill(std::begin(up_), std::end(up_), false);
  for (Key k : releaseNextFrame_) {
    held_[static_cast<int>(k)] = false;
    up_[static_cast<int>(k)] = true;
  }
  releaseNextFrame_.clear();
  text_.clear();
}

Touch* InputState::findMutable(int fingerId) {
  for (Touch& t : touches_)
    if (t.fingerId == fingerId) return &t;
  return nullptr;
}

const Touch* InputState::findTouch(int fingerId) const {
  for (const Touch& t : touches_)
    if (t.fingerId == fingerId) return &t;
  return nullptr;
}

void InputState::touchDown(int fingerId, glm::vec2 position) {
  if (!passes({.kind = InputEvent::Kind::TouchDown, .finger = fingerId, .position = position})) return;
  pointer_ = position;
  // A finger already in the list gets no second Began, only the new position; its delta stays as
  // it is.
  if (Touch* t = findMutable(fingerId)) {
    t->position = position;
    return;
  }
  touches_.push_back({fingerId, position, glm::vec2(0.0f), TouchPhase::Began});
}

void InputState::touchMove(int fingerId, glm::vec2 position) {
  if (!passes({.kind = InputEvent::Kind::TouchMove, .finger = fingerId, .position = position})) return;
  pointer_ = position;
  Touch* t = findMutable(fingerId);
  if (!t || t->phase == TouchPhase::Ended) return;
  // Moves within one frame add up: from x 10 to 14 and then 17 gives a delta of 7. A touch that
  // began this frame stays Began.
  t->deltaPosition += position - t->position;
  t->position = position;
  if (t->phase == TouchPhase::Stationary) t->phase = TouchPhase::Moved;
}

void InputState::touchUp(int fingerId, glm::vec2 position) {
  if (!passes({.kind = InputEvent::Kind::TouchUp, .finger = fingerId, .position = position})) return;
  pointer_ = position;
  Touch* t = findMutable(fingerId);
  if (!t) return;
  t->deltaPosition += position - t->position;
  t->position = position;
  if (t->phase == TouchPhase::Began)
    endNextFrame_.push_back(fingerId);
  else
    t->phase = TouchPhase::Ended;
}

void InputState::touchCancel(int fingerId) {
  if (!passes({.kind = InputEvent::Kind::TouchCancel, .finger = fingerId})) return;
  if (Touch* t = findMutable(fingerId)) t->phase = TouchPhase::Canceled;
}

void InputState::keyDown(Key key) {
  if (!passes({.kind = InputEvent::Kind::KeyDown, .key = key})) return;
  const int k = static_cast<int>(key);
  // Repeated downs of a held key raise no new edge.
  if (held_[k]) return;
  held_[k] = true;
  down_[k] = true;
}

void InputState::keyUp(Key key) {
  if (!passes({.kind = InputEvent::Kind::KeyUp, .key = key})) return;
  const int k = static_cast<int>(key);
  if (!held_[k]) return;
  // Pressed and released within one frame: the release shows in the next frame.
  if (down_[k]) {
    // Until then the key stays held, so another keyDown() in this frame is ignored.
    releaseNextFrame_.push_back(key);
    return;
  }
  held_[k] = false;
  up_[k] = true;
}

void InputState::addText(std::string_view text) {
  if (!passes({.kind = InputEvent::Kind::Text, .text = text})) return;
  text_ += text;
}

void InputState::setPointer(glm::vec2 position) {
  if (!passes({.kind = InputEvent::Kind::Pointer, .position = position})) return;
  pointer_ = position;
}

void InputState::setScreenSize(int width, int height) {
  if (!passes({.kind = InputEvent::Kind::ScreenSize, .width = width, .height = height})) return;
  // The stored size is at least 1 by 1, while the filter has seen the raw values.
  width_ = std::max(1, width);
  height_ = std::max(1, height);
}

InputState& Input::state() {
  thread_local InputState fallback;
  // With no current scene, each thread reads a state of its own.
  Scene* scene = Scene::current();
  return scene ? scene->input() : fallback;
}

}  // namespace engine
