#include "engine/input/scripted_input.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/app/file_io.h"
#include "engine/core/scene.h"

namespace engine {

ScriptedInput::ScriptedInput(std::vector<ScriptedEvent> events) : events_(std::move(events)) {
  std::stable_sort(events_.begin(), events_.end(), [](auto& a, auto& b) { return a.time < b.time; });
}

ScriptedInput::~ScriptedInput() { detach(); }

ScriptedInput::ScriptedInput(ScriptedInput&& o) noexcept : events_(std::move(o.events_)), next_(o.next_) { o.detach(); }

ScriptedInput& ScriptedInput::operator=(ScriptedInput&& o) noexcept {
  detach();
  o.detach();
  events_ = std::move(o.events_);
  next_ = o.next_;
  return *this;
}

ScriptedInput ScriptedInput::fromFile(const std::filesystem::path& file) {
  const auto text = readFile(file);
  if (!text) throw std::runtime_error("cannot read input script " + file.string());
  try {
    return fromJson(*text);
  } catch (const std::runtime_error& e) {
    throw std::runtime_error(file.string() + ": " + e.what());
  }
}

ScriptedInput ScriptedInput::fromJson(const std::string& text) {
  const auto json = nlohmann::json::parse(text, nullptr, false);
  if (json.is_discarded()) throw std::runtime_error("not valid JSON");
  if (!json.is_object() || !json.contains("events") || !json["events"].is_array())
    throw std::runtime_error("expected {\"events\": [...]}");
  std::vector<ScriptedEvent> events;
  int index = 0;
  for (const auto& e : json["events"]) {
    const std::string where = "event " + std::to_string(index++) + ": ";
    if (!e.is_object() || !e.contains("time") || !e["time"].is_number() || e["time"].get<double>() < 0)
      throw std::runtime_error(where + "needs a non-negative \"time\"");
    ScriptedEvent ev;
    ev.time = e["time"].get<double>();
    ev.finger = e.value("finger", 0);
    if (ev.finger < 0 || ev.finger >= 10) throw std::runtime_error(where + "finger must be 0 to 9");
    if (e.contains("touch")) {
      const std::string t = e["touch"].is_string() ? e["touch"].get<std::string>() : "";
      if (t == "down")
        ev.kind = ScriptedEvent::Kind::TouchDown;
      else if (t == "move")
        ev.kind = ScriptedEvent::Kind::TouchMove;
      else if (t == "up")
        ev.kind = ScriptedEvent::Kind::TouchUp;
      else
        throw std::runtime_error(where + "touch must be \"down\", \"move\" or \"up\"");
      const bool needsPosition = ev.kind != ScriptedEvent::Kind::TouchUp;
      if (needsPosition && (!e.contains("x") || !e.contains("y") || !e["x"].is_number() || !e["y"].is_number()))
        throw std::runtime_error(where + "touch " + t + " needs numeric \"x\" and \"y\"");
      if (e.contains("x"))
        ev.position = {e["x"].get<float>(), e["y"].get<float>()};
      else
        ev.position = {-1.0f, -1.0f};
    } else if (e.contains("key")) {
      ev.key = e["key"].is_string() ? keyFromName(e["key"].get<std::string>()) : Key::Unknown;
      if (ev.key == Key::Unknown) throw std::runtime_error(where + "unknown key");
      const std::string a = e.value("action", std::string("press"));
      if (a == "press")
        ev.kind = ScriptedEvent::Kind::KeyPress;
      else if (a == "down")
        ev.kind = ScriptedEvent::Kind::KeyDown;
      else if (a == "up")
        ev.kind = ScriptedEvent::Kind::KeyUp;
      else
        throw std::runtime_error(where + "action must be \"press\", \"down\" or \"up\"");
    } else {
      throw std::runtime_error(where + "needs \"touch\" or \"key\"");
    }
    events.push_back(ev);
  }
  return ScriptedInput(std::move(events));
}

void ScriptedInput::add(const ScriptedEvent& e) {
  auto at = std::upper_bound(events_.begin() + static_cast<long>(next_), events_.end(), e.time,
                             [](double t, const ScriptedEvent& x) { return t < x.time; });
  events_.insert(at, e);
}

void ScriptedInput::attach(Scene& scene) {
  detach();
  scene_ = &scene;
  subscription_ = scene.frameStarted.subscribe([this] { applyDue(scene_->input(), scene_->clock().unscaledTime); });
}

void ScriptedInput::detach() {
  if (scene_) scene_->frameStarted.unsubscribe(subscription_);
  scene_ = nullptr;
}

void ScriptedInput::applyDue(InputState& input, double now) {
  const glm::vec2 screen(static_cast<float>(input.screenWidth()), static_cast<float>(input.screenHeight()));
  while (next_ < events_.size() && events_[next_].time <= now + 1e-9) {
    const ScriptedEvent& e = events_[next_++];
    glm::vec2 pos = e.position.x < 0 ? last_[e.finger] : e.position * screen;
    last_[e.finger] = pos;
    switch (e.kind) {
      case ScriptedEvent::Kind::TouchDown:
        input.touchDown(e.finger, pos);
        break;
      case ScriptedEvent::Kind::TouchMove:
        input.touchMove(e.finger, pos);
        break;
      case ScriptedEvent::Kind::TouchUp:
        input.touchUp(e.finger, pos);
        break;
      case ScriptedEvent::Kind::KeyDown:
        input.keyDown(e.key);
        break;
      case ScriptedEvent::Kind::KeyUp:
        input.keyUp(e.key);
        break;
      case ScriptedEvent::Kind::KeyPress:
        input.keyDown(e.key);
        input.keyUp(e.key);
        break;
    }
  }
}

}  // namespace engine
