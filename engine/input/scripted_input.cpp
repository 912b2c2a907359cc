/*
 * Reads a JSON script of touches, key presses, commands and waits, and plays it into an input
 * state frame by frame. fromJson() checks and converts each event while parsing, and the
 * constructor sorts the events between waits by time. Once attached, applyDue() runs on the
 * scene's frameStarted and applies events from next_ onwards until one is not yet due or a wait
 * has no raise to take. Waits split the script into phases: signal() queues raises, passWait()
 * consumes one, and the times or frames after it count from that raise.
 */
#include "engine/input/scripted_input.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string_view>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/system/file_io.h"

namespace engine {
namespace {

using Kind = ScriptedEvent::Kind;

// About 19 days at 60 frames a second.
constexpr std::uint64_t kMaxFrame = 100'000'000;

// Orders each phase's events by time; waits stay where they are, as phase boundaries.
// A phase written in order, as most are, is left as it is (sorting takes a copy's memory).
void sortPhases(std::deque<ScriptedEvent>& events) {
  // The sort is stable, so events with the same time keep the order they were written in. Times 2,
  // 1, wait, 0.5 become 1, 2, wait, 0.5: nothing crosses the wait.
  const auto earlier = [](const ScriptedEvent& a, const ScriptedEvent& b) { return a.at() < b.at(); };
  auto begin = events.begin();
  while (begin != events.end()) {
    auto end = std::find_if(begin, events.end(), [](const ScriptedEvent& e) { return e.kind == Kind::Wait; });
    if (!std::is_sorted(begin, end, earlier)) std::stable_sort(begin, end, earlier);
    // Steps over the wait itself, except at the end, where there is nothing to step over.
    begin = end == events.end() ? end : end + 1;
  }
}

[[noreturn]] void refuse(const std::string& where, const std::string& reason) {
  throw std::runtime_error(where + reason);
}

// Each kind of event takes these keys and no others.
void checkKeys(const nlohmann::json& e, const std::string& where, std::initializer_list<std::string_view> allowed) {
  // An event that mixes two kinds, such as "touch" with "key", is also refused here, because the
  // second kind's field is not in the first one's list.
  for (const auto& [key, value] : e.items())
    if (std::find(allowed.begin(), allowed.end(), key) == allowed.end()) refuse(where, "unknown field \"" + key + "\"");
}

void readTouch(const nlohmann::json& e, const std::string& where, ScriptedEvent& ev) {
  checkKeys(e, where, {"time", "frame", "touch", "x", "y", "finger"});
  // A value that is not a string becomes "" and so ends in the refusal below.
  const std::string t = e["touch"].is_string() ? e["touch"].get<std::string>() : "";
  if (t == "down")
    ev.kind = Kind::TouchDown;
  else if (t == "move")
    ev.kind = Kind::TouchMove;
  else if (t == "up")
    ev.kind = Kind::TouchUp;
  else
    refuse(where, "touch must be \"down\", \"move\" or \"up\"");
  if (e.contains("finger")) {
    const nlohmann::json& f = e["finger"];
    // The number later indexes last_ in touchAt(), so the range has to be enforced here.
    if (!f.is_number_integer() || f.get<std::int64_t>() < 0 || f.get<std::int64_t>() >= 10)
      refuse(where, "finger must be a whole number from 0 to 9");
    ev.finger = f.get<int>();
  }
  // A lift may leave the position out (the finger stays where it was); otherwise both
  // coordinates are numbers.
  const bool hasX = e.contains("x"), hasY = e.contains("y");
  if (ev.kind == Kind::TouchUp && !hasX && !hasY) {
    // The negative x is the mark touchAt() looks for to reuse the finger's last position.
    ev.position = {-1.0f, -1.0f};
    return;
  }
  // Presence is tested before the values are read, since operator[] on a const JSON object must
  // not be given a missing key. A lift with only one coordinate is refused here too.
  if (!hasX || !hasY || !e["x"].is_number() || !e["y"].is_number())
    refuse(where, "touch " + t + " needs numeric \"x\" and \"y\"");
  ev.position = {e["x"].get<float>(), e["y"].get<float>()};
}

void readKey(const nlohmann::json& e, const std::string& where, ScriptedEvent& ev) {
  checkKeys(e, where, {"time", "frame", "key", "action"});
  // The name "Unknown" is refused as well, as it gives the same result as a name that matches
  // nothing.
  ev.key = e["key"].is_string() ? keyFromName(e["key"].get<std::string>()) : Key::Unknown;
  if (ev.key == Key::Unknown) refuse(where, "unknown key");
  // Without an "action" the key is pressed and released in one event.
  const nlohmann::json action = e.contains("action") ? e["action"] : nlohmann::json("press");
  const std::string a = action.is_string() ? action.get<std::string>() : "";
  if (a == "press")
    ev.kind = Kind::KeyPress;
  else if (a == "down")
    ev.kind = Kind::KeyDown;
  else if (a == "up")
    ev.kind = Kind::KeyUp;
  else
    refuse(where, "action must be \"press\", \"down\" or \"up\"");
}

// An absolute path as written; a relative one inside the script's folder.
void readScreenshot(const nlohmann::json& e, const std::string& where, const std::filesystem::path& folder,
                    ScriptedEvent& ev) {
  checkKeys(e, where, {"time", "frame", "screenshot"});
  ev.kind = Kind::Screenshot;
  // Anything but a string gives an empty path, which has no extension and fails the next check.
  const std::filesystem::path path = e["screenshot"].is_string() ? e["screenshot"].get<std::string>() : "";
  if (path.extension() != ".png") refuse(where, "screenshot needs a file name ending in .png");
  if (path.is_absolute()) {
    ev.file = path;
    return;
  }
  // Normalising first folds inner ".." steps away, so only a path that really climbs out still
  // begins with one: "a/../b.png" becomes "b.png" and is accepted, "a/../../b.png" becomes
  // "../b.png" and is refused. The root check catches paths that have a root yet are not absolute,
  // as Windows allows.
  const std::filesystem::path inside = path.lexically_normal();
  if (inside.has_root_path() || *inside.begin() == "..")
    refuse(where, "screenshot path may not leave the script's folder");
  ev.file = folder / inside;
}

ScriptedEvent readEvent(const nlohmann::json& e, const std::string& where, const std::filesystem::path& folder) {
  ScriptedEvent ev;
  if (!e.is_object()) refuse(where, "needs a non-negative \"time\" or \"frame\"");
  // Waits are handled first because they carry neither "time" nor "frame", which the checks below
  // demand of the other kinds.
  if (e.contains("wait")) {
    if (!e["wait"].is_string() || e["wait"].get<std::string>().empty()) refuse(where, "wait needs a signal name");
    if (e.contains("time")) refuse(where, "a wait takes no \"time\"");
    checkKeys(e, where, {"wait"});
    ev.kind = Kind::Wait;
    ev.signal = e["wait"].get<std::string>();
    return ev;
  }
  if (e.contains("time") && e.contains("frame")) refuse(where, "takes \"time\" or \"frame\", not both");
  if (e.contains("frame")) {
    const nlohmann::json& f = e["frame"];
    // The parser stores whole numbers without a minus sign as unsigned, so -1 and 1.5 both fail
    // this test before the value is read.
    if (!f.is_number_unsigned() || f.get<std::uint64_t>() > kMaxFrame)
      refuse(where, "frame must be a whole number from 0 to " + std::to_string(kMaxFrame));
    ev.frame = f.get<long>();
    ev.byFrame = true;
  } else if (!e.contains("time") || !e["time"].is_number() || !(e["time"].get<double>() >= 0)) {
    refuse(where, "needs a non-negative \"time\" or \"frame\"");
  } else {
    ev.time = e["time"].get<double>();
  }
  if (e.contains("touch")) {
    readTouch(e, where, ev);
  } else if (e.contains("key")) {
    readKey(e, where, ev);
  } else if (e.contains("screenshot")) {
    readScreenshot(e, where, folder, ev);
  } else if (e.contains("autoplay")) {
    checkKeys(e, where, {"time", "frame", "autoplay"});
    if (!e["autoplay"].is_boolean()) refuse(where, "autoplay must be true or false");
    ev.kind = Kind::Autoplay;
    ev.on = e["autoplay"].get<bool>();
  } else if (e.contains("quit")) {
    checkKeys(e, where, {"time", "frame", "quit"});
    // Compared with the JSON value true, so 1 and "true" are refused.
    if (e["quit"] != true) refuse(where, "quit must be true");
    ev.kind = Kind::Quit;
  } else {
    refuse(where, "needs \"touch\", \"key\", \"screenshot\", \"autoplay\", \"quit\" or \"wait\"");
  }
  return ev;
}

}  // namespace

ScriptedInput::ScriptedInput(std::vector<ScriptedEvent> events)
    : ScriptedInput(
          std::deque<ScriptedEvent>(std::make_move_iterator(events.begin()), std::make_move_iterator(events.end()))) {}

ScriptedInput::ScriptedInput(std::deque<ScriptedEvent> events) : events_(std::move(events)) { sortPhases(events_); }

ScriptedInput::~ScriptedInput() { detach(); }

ScriptedInput::ScriptedInput(ScriptedInput&& o) noexcept { *this = std::move(o); }

// Both sides detach first, because a subscription holds the address of the object that made it.
// The result is therefore not attached to a scene, even if the source was; call attach() again.
ScriptedInput& ScriptedInput::operator=(ScriptedInput&& o) noexcept {
  detach();
  o.detach();
  events_ = std::move(o.events_);
  next_ = o.next_;
  phaseStart_ = o.phaseStart_;
  phaseStartFrame_ = o.phaseStartFrame_;
  lastAppliedFrame_ = o.lastAppliedFrame_;
  raised_ = std::move(o.raised_);
  used_ = std::move(o.used_);
  std::copy(std::begin(o.last_), std::end(o.last_), std::begin(last_));
  handler_ = std::move(o.handler_);
  warnedNoHandler_ = o.warnedNoHandler_;
  return *this;
}

// Relative screenshot paths resolve against the script's own folder. Errors get the file name in
// front, as in "run.json: event 3: unknown key".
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
  // Each event is read as soon as it is parsed and then dropped, so a long script keeps only
  // its events, never a tree of the whole file. Every object is checked for a member given
  // twice, which the parser would otherwise take the last of.
  std::deque<ScriptedEvent> events;
  // A stack with one list of names for each object still being parsed, so the same name may appear
  // in different objects but not twice in one.
  std::vector<std::vector<std::string>> keys;  // of each open object
  // Counts from 0, so the first event is reported as "event 0".
  int index = 0;
  bool sawEvents = false;
  std::optional<bool> clock;  // by frame, once an event says
  const auto where = [&](int depth) { return depth >= 2 ? "event " + std::to_string(index) + ": " : std::string(); };
  const auto read = [&](int depth, nlohmann::json::parse_event_t event, nlohmann::json& parsed) {
    using Event = nlohmann::json::parse_event_t;
    switch (event) {
      case Event::object_start:
        keys.emplace_back();
        return true;
      case Event::key: {
        const std::string key = parsed.get<std::string>();
        if (keys.empty()) return true;
        auto& seen = keys.back();
        if (std::find(seen.begin(), seen.end(), key) != seen.end())
          refuse(where(depth), "\"" + key + "\" is given twice");
        seen.push_back(key);
        if (depth == 1 && key != "events") throw std::runtime_error("expected {\"events\": [...]} and nothing else");
        sawEvents = sawEvents || depth == 1;
        return true;
      }
      // Depth 0 is the root object, depth 1 its members and depth 2 the entries of "events", so an
      // object closing at depth 2 is one complete event.
      case Event::object_end:
        if (!keys.empty()) keys.pop_back();
        if (depth != 2) return true;
        events.push_back(readEvent(parsed, where(depth), folder));
        // Waits have no clock and are left out; the first other event sets the clock and the rest
        // must agree with it.
        if (const ScriptedEvent& e = events.back(); e.kind != Kind::Wait) {
          if (!clock) clock = e.byFrame;
          if (*clock != e.byFrame) refuse(where(depth), "a script counts in \"time\" or in \"frame\", not both");
        }
        ++index;
        // Answering false makes the parser discard the event it has just built.
        return false;
      case Event::value:
        // A bare value at this depth is an entry of the list that is not an object, such as 5 in
        // [5].
        if (depth == 2) refuse(where(depth), "needs a non-negative \"time\" or \"frame\"");
        return true;
      case Event::array_start:
      case Event::array_end:
        return true;
    }
    return true;
  };
  // The last argument turns syntax errors into a discarded result instead of an exception;
  // refusals thrown by the callback still get through.
  const auto json = nlohmann::json::parse(text, read, false);
  if (json.is_discarded()) throw std::runtime_error("not valid JSON");
  if (!json.is_object() || !sawEvents || !json["events"].is_array())
    throw std::runtime_error("expected {\"events\": [...]} and nothing else");
  return ScriptedInput(std::move(events));
}

void ScriptedInput::add(const ScriptedEvent& e) {
  // The last phase runs from after the last wait to the end, in time order.
  const auto lastWait = std::find_if(events_.rbegin(), events_.rend(), [](auto& x) { return x.kind == Kind::Wait; });
  // Never before next_, or the new event would land among those already applied and be skipped.
  const auto begin = std::max(lastWait.base(), events_.begin() + static_cast<long>(next_));
  // An event with the same time as others goes after them: adding a 2 to 1, 2, 3 puts it between 2
  // and 3.
  events_.insert(
      std::upper_bound(begin, events_.end(), e.at(), [](double t, const ScriptedEvent& x) { return t < x.at(); }), e);
}

// Attaching again replaces the earlier subscription. The scene must still exist when this object
// detaches or is destroyed, as detach() unsubscribes through the stored pointer.
void ScriptedInput::attach(Scene& scene) {
  detach();
  scene_ = &scene;
  subscription_ = scene.frameStarted.subscribe(
      [this] { applyDue(scene_->input(), scene_->clock().unscaledTime, scene_->clock().frameCount); });
}

void ScriptedInput::detach() {
  if (scene_) scene_->frameStarted.unsubscribe(subscription_);
  scene_ = nullptr;
}

void ScriptedInput::signal(const std::string& name, double at, long frame) {
  // Once every event is applied no wait is left to take a raise: keep nothing.
  if (finished()) return;
  // Raises are kept even when the script has not reached a matching wait yet; passWait() decides
  // later whether they still count.
  raised_[name].push_back({at, frame});
}

std::string ScriptedInput::waitingFor() const {
  return next_ < events_.size() && events_[next_].kind == Kind::Wait ? events_[next_].signal : std::string();
}

// Call it only while next_ stands on a wait. On success the wait is consumed and a new phase
// begins; otherwise next_ stays, and the wait is tried again on the next call.
bool ScriptedInput::passWait() {
  const ScriptedEvent& wait = events_[next_];
  const auto raises = raised_.find(wait.signal);
  if (raises == raised_.end()) return false;
  // Counts the raises of this signal already used or skipped, so one raise lets at most one wait
  // through.
  std::size_t& used = used_[wait.signal];
  // Raises from before the last applied frame are too old. With that frame at 100 and raises at
  // 90, 100 and 130, the wait skips 90 and takes 100; a second wait straight after it takes 130.
  const std::vector<Raise>& all = raises->second;
  while (used < all.size() && all[used].frame < lastAppliedFrame_) ++used;
  if (used == all.size()) return false;
  const Raise& raise = all[used++];
  // The phase starts when the signal was raised, not when the wait noticed it: after a raise at
  // 12.5, an event with time 0.5 is due at 13.0.
  phaseStart_ = raise.time;
  phaseStartFrame_ = lastAppliedFrame_ = raise.frame;
  ++next_;
  return true;
}

bool ScriptedInput::due(const ScriptedEvent& e, double now, long frame) const {
  if (e.byFrame) return phaseStartFrame_ + e.frame <= frame;
  // The small margin absorbs rounding: a phase start of 0.1 plus a time of 0.2 comes out slightly
  // above 0.3, and would otherwise miss a frame at exactly 0.3.
  return phaseStart_ + e.time <= now + 1e-9;
}

// Without a handler the event is dropped, and the log says so only the first time.
void ScriptedInput::command(const ScriptedEvent& e) {
  if (handler_) return handler_(e);
  if (warnedNoHandler_) return;
  warnedNoHandler_ = true;
  logInfo("Scripted input: nothing takes screenshot, autoplay or quit events here; skipping them");
}

// Script positions are fractions of the screen, converted to pixels here: (0.5, 0.25) on a 540 by
// 960 screen is (270, 240). The result is remembered per finger.
glm::vec2 ScriptedInput::touchAt(const ScriptedEvent& e, glm::vec2 screen) {
  // An event without a position keeps the finger where it was.
  if (e.position.x >= 0) last_[e.finger] = e.position * screen;
  return last_[e.finger];
}

void ScriptedInput::applyDue(InputState& input, double now, long frame) {
  const glm::vec2 screen(static_cast<float>(input.screenWidth()), static_cast<float>(input.screenHeight()));
  while (next_ < events_.size()) {
    if (events_[next_].kind == Kind::Wait) {
      // A wait that passes does not end the loop, so events of the new phase that are already due
      // apply in the same frame.
      if (!passWait()) return;
      continue;
    }
    // Stopping at the first event not yet due is enough because each phase is sorted.
    if (!due(events_[next_], now, frame)) return;
    const ScriptedEvent& e = events_[next_++];
    // Raises from earlier frames can no longer satisfy a later wait, but one from this same frame
    // can.
    lastAppliedFrame_ = frame;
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
        // Both calls fall in one frame; InputState holds the release back, so the key reads as
        // held for this frame and released in the next.
        input.keyDown(e.key);
        input.keyUp(e.key);
        break;
      case Kind::Screenshot:
      case Kind::Autoplay:
      case Kind::Quit:
        command(e);
        break;
      // Not reached, since waits are taken before the switch.
      case Kind::Wait:
        break;
    }
  }
}

}  // namespace engine
