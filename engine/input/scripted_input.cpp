#include "engine/input/scripted_input.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/app/file_io.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"

namespace engine {
namespace {

using Kind = ScriptedEvent::Kind;

// Orders each phase's events by time; waits stay where they are, as phase boundaries.
void sortPhases(std::vector<ScriptedEvent>& events) {
  auto begin = events.begin();
  while (begin != events.end()) {
    auto end = std::find_if(begin, events.end(), [](const ScriptedEvent& e) { return e.kind == Kind::Wait; });
    std::stable_sort(begin, end, [](auto& a, auto& b) { return a.time < b.time; });
    begin = end == events.end() ? end : end + 1;
  }
}

void readTouch(const nlohmann::json& e, const std::string& where, ScriptedEvent& ev) {
  const std::string t = e["touch"].is_string() ? e["touch"].get<std::string>() : "";
  if (t == "down")
    ev.kind = Kind::TouchDown;
  else if (t == "move")
    ev.kind = Kind::TouchMove;
  else if (t == "up")
    ev.kind = Kind::TouchUp;
  else
    throw std::runtime_error(where + "touch must be \"down\", \"move\" or \"up\"");
  const bool needsPosition = ev.kind != Kind::TouchUp;
  if (needsPosition && (!e.contains("x") || !e.contains("y") || !e["x"].is_number() || !e["y"].is_number()))
    throw std::runtime_error(where + "touch " + t + " needs numeric \"x\" and \"y\"");
  if (e.contains("x"))
    ev.position = {e["x"].get<float>(), e["y"].get<float>()};
  else
    ev.position = {-1.0f, -1.0f};
}

void readKey(const nlohmann::json& e, const std::string& where, ScriptedEvent& ev) {
  ev.key = e["key"].is_string() ? keyFromName(e["key"].get<std::string>()) : Key::Unknown;
  if (ev.key == Key::Unknown) throw std::runtime_error(where + "unknown key");
  const std::string a = e.value("action", std::string("press"));
  if (a == "press")
    ev.kind = Kind::KeyPress;
  else if (a == "down")
    ev.kind = Kind::KeyDown;
  else if (a == "up")
    ev.kind = Kind::KeyUp;
  else
    throw std::runtime_error(where + "action must be \"press\", \"down\" or \"up\"");
}

// An absolute path as written; a relative one inside the script's folder.
void readScreenshot(const nlohmann::json& e, const std::string& where, const std::filesystem::path& folder,
                    ScriptedEvent& ev) {
  ev.kind = Kind::Screenshot;
  const std::filesystem::path path = e["screenshot"].is_string() ? e["screenshot"].get<std::string>() : "";
  if (path.extension() != ".png") throw std::runtime_error(where + "screenshot needs a file name ending in .png");
  if (path.is_absolute()) {
    ev.file = path;
    return;
  }
  const std::filesystem::path inside = path.lexically_normal();
  if (inside.has_root_path() || *inside.begin() == "..")
    throw std::runtime_error(where + "screenshot path may not leave the script's folder");
  ev.file = folder / inside;
}

ScriptedEvent readEvent(const nlohmann::json& e, const std::string& where, const std::filesystem::path& folder) {
  ScriptedEvent ev;
  if (!e.is_object()) throw std::runtime_error(where + "needs a non-negative \"time\"");
  if (e.contains("wait")) {
    if (!e["wait"].is_string() || e["wait"].get<std::string>().empty())
      throw std::runtime_error(where + "wait needs a signal name");
    if (e.contains("time")) throw std::runtime_error(where + "a wait takes no \"time\"");
    ev.kind = Kind::Wait;
    ev.signal = e["wait"].get<std::string>();
    return ev;
  }
  if (!e.contains("time") || !e["time"].is_number() || e["time"].get<double>() < 0)
    throw std::runtime_error(where + "needs a non-negative \"time\"");
  ev.time = e["time"].get<double>();
  ev.finger = e.value("finger", 0);
  if (ev.finger < 0 || ev.finger >= 10) throw std::runtime_error(where + "finger must be 0 to 9");
  if (e.contains("touch")) {
    readTouch(e, where, ev);
  } else if (e.contains("key")) {
    readKey(e, where, ev);
  } else if (e.contains("screenshot")) {
    readScreenshot(e, where, folder, ev);
  } else if (e.contains("autoplay")) {
    if (!e["autoplay"].is_boolean()) throw std::runtime_error(where + "autoplay must be true or false");
    ev.kind = Kind::Autoplay;
    ev.on = e["autoplay"].get<bool>();
  } else if (e.contains("quit")) {
    if (e["quit"] != true) throw std::runtime_error(where + "quit must be true");
    ev.kind = Kind::Quit;
  } else {
    throw std::runtime_error(where + "needs \"touch\", \"key\", \"screenshot\", \"autoplay\", \"quit\" or \"wait\"");
  }
  return ev;
}

}  // namespace

ScriptedInput::ScriptedInput(std::vector<ScriptedEvent> events) : events_(std::move(events)) { sortPhases(events_); }

ScriptedInput::~ScriptedInput() { detach(); }

ScriptedInput::ScriptedInput(ScriptedInput&& o) noexcept { *this = std::move(o); }

ScriptedInput& ScriptedInput::operator=(ScriptedInput&& o) noexcept {
  detach();
  o.detach();
  events_ = std::move(o.events_);
  next_ = o.next_;
  phaseStart_ = o.phaseStart_;
  lastApplied_ = o.lastApplied_;
  raised_ = std::move(o.raised_);
  used_ = std::move(o.used_);
  std::copy(std::begin(o.last_), std::end(o.last_), std::begin(last_));
  handler_ = std::move(o.handler_);
  warnedNoHandler_ = o.warnedNoHandler_;
  return *this;
}

ScriptedInput ScriptedInput::fromFile(const std::filesystem::path& file) {
  const auto text = readFile(file);
  if (!text) throw std::runtime_error("cannot read input script " + file.string());
  try {
    return fromJson(*text, file.parent_path());
  } catch (const std::runtime_error& e) {
    throw std::runtime_error(file.string() + ": " + e.what());
  }
}

ScriptedInput ScriptedInput::fromJson(const std::string& text, const std::filesystem::path& folder) {
  const auto json = nlohmann::json::parse(text, nullptr, false);
  if (json.is_discarded()) throw std::runtime_error("not valid JSON");
  if (!json.is_object() || !json.contains("events") || !json["events"].is_array())
    throw std::runtime_error("expected {\"events\": [...]}");
  std::vector<ScriptedEvent> events;
  int index = 0;
  for (const auto& e : json["events"])
    events.push_back(readEvent(e, "event " + std::to_string(index++) + ": ", folder));
  return ScriptedInput(std::move(events));
}

void ScriptedInput::add(const ScriptedEvent& e) {
  // The last phase runs from after the last wait to the end, in time order.
  const auto lastWait = std::find_if(events_.rbegin(), events_.rend(), [](auto& x) { return x.kind == Kind::Wait; });
  const auto begin = std::max(lastWait.base(), events_.begin() + static_cast<long>(next_));
  events_.insert(
      std::upper_bound(begin, events_.end(), e.time, [](double t, const ScriptedEvent& x) { return t < x.time; }), e);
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

void ScriptedInput::signal(const std::string& name, double at) { raised_[name].push_back(at); }

std::string ScriptedInput::waitingFor() const {
  return next_ < events_.size() && events_[next_].kind == Kind::Wait ? events_[next_].signal : std::string();
}

bool ScriptedInput::passWait() {
  const ScriptedEvent& wait = events_[next_];
  const auto raises = raised_.find(wait.signal);
  if (raises == raised_.end()) return false;
  std::size_t& used = used_[wait.signal];
  const std::vector<double>& times = raises->second;
  while (used < times.size() && times[used] < lastApplied_) ++used;
  if (used == times.size()) return false;
  phaseStart_ = lastApplied_ = times[used++];
  ++next_;
  return true;
}

void ScriptedInput::command(const ScriptedEvent& e) {
  if (handler_) return handler_(e);
  if (warnedNoHandler_) return;
  warnedNoHandler_ = true;
  logInfo("Scripted input: nothing takes screenshot, autoplay or quit events here; skipping them");
}

glm::vec2 ScriptedInput::touchAt(const ScriptedEvent& e, glm::vec2 screen) {
  // An event without a position keeps the finger where it was.
  if (e.position.x >= 0) last_[e.finger] = e.position * screen;
  return last_[e.finger];
}

void ScriptedInput::applyDue(InputState& input, double now) {
  const glm::vec2 screen(static_cast<float>(input.screenWidth()), static_cast<float>(input.screenHeight()));
  while (next_ < events_.size()) {
    if (events_[next_].kind == Kind::Wait) {
      if (!passWait()) return;
      continue;
    }
    if (phaseStart_ + events_[next_].time > now + 1e-9) return;
    const ScriptedEvent& e = events_[next_++];
    lastApplied_ = now;
    switch (e.kind) {
      case Kind::TouchDown:
        input.touchDown(e.finger, touchAt(e, screen));
        break;
      case Kind::TouchMove:
        input.touchMove(e.finger, touchAt(e, screen));
        break;
      case Kind::TouchUp:
        input.touchUp(e.finger, touchAt(e, screen));
        break;
      case Kind::KeyDown:
        input.keyDown(e.key);
        break;
      case Kind::KeyUp:
        input.keyUp(e.key);
        break;
      case Kind::KeyPress:
        input.keyDown(e.key);
        input.keyUp(e.key);
        break;
      case Kind::Screenshot:
      case Kind::Autoplay:
      case Kind::Quit:
        command(e);
        break;
      case Kind::Wait:
        break;
    }
  }
}

}  // namespace engine
