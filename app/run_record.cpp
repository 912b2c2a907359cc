/*
 * Records a run as JSON and plays it again. RunRecorder copies the seed, options and saved files
 * when constructed, then collects input events and bot switches in one list, and frame times where
 * the step is not fixed; its write adds the frame count and hands over to RunRecord::write.
 * RunRecord::read parses and checks such a file, and replayOptions moves its settings into
 * Options. RunReplayer then shuts out live input and feeds in the recorded entries at the start of
 * the frames they belong to. Both attach methods take over the scene's input filter, which detach
 * clears again.
 */
#include "app/run_record.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "app/options.h"
#include "app/session.h"
#include "engine/core/scene.h"
#include "engine/system/application.h"
#include "engine/system/file_io.h"

namespace {

using Kind = engine::InputEvent::Kind;
using nlohmann::json;

constexpr int kVersion = 1;
constexpr const char* kSaveFile = "save.json";
constexpr const char* kPrefsFile = "prefs.json";

// Writes only the fields the entry's kind uses. fromJson reads the same names back, so a new kind
// or field has to be added to both, and to applyDue.
json toJson(const RunRecord::Input& in) {
  json out = {{"frame", in.frame}};
  // A bot switch is no input event, and botSwitched and fromJson leave its kind unset, so it must
  // be handled before the switch.
  if (in.isBot) {
    out["autoplay"] = in.autoplay;
    return out;
  }
  switch (in.kind) {
    case Kind::TouchDown:
    case Kind::TouchMove:
    case Kind::TouchUp:
      out["touch"] = in.kind == Kind::TouchDown ? "down" : in.kind == Kind::TouchMove ? "move" : "up";
      out["finger"] = in.finger;
      out["x"] = in.x;
      out["y"] = in.y;
      break;
    case Kind::TouchCancel:
      out["touch"] = "cancel";
      out["finger"] = in.finger;
      break;
    case Kind::KeyDown:
    case Kind::KeyUp:
      out["key"] = std::string(engine::keyName(in.key));
      out["action"] = in.kind == Kind::KeyDown ? "down" : "up";
      break;
    case Kind::Text:
      out["text"] = in.text;
      break;
    case Kind::Pointer:
      out["pointer"] = {in.x, in.y};
      break;
    case Kind::ScreenSize:
      out["screen"] = {in.x, in.y};
      break;
  }
  return out;
}

[[noreturn]] void refuse(const std::string& reason) { throw std::runtime_error(reason); }

float number(const json& v, const std::string& where) {
  if (!v.is_number() || !std::isfinite(v.get<double>())) refuse(where + "needs numbers");
  return v.get<float>();
}

void readPair(const json& v, const std::string& where, RunRecord::Input& in) {
  if (!v.is_array() || v.size() != 2) refuse(where + "needs two numbers");
  in.x = number(v[0], where);
  in.y = number(v[1], where);
}

RunRecord::Input fromJson(const json& e, const std::string& where, long lastFrame) {
  RunRecord::Input in;
  // The JSON library holds whole numbers without a minus sign as unsigned, so this refuses -1 and
  // 2.5 alike.
  if (!e.is_object() || !e.contains("frame") || !e["frame"].is_number_unsigned())
    refuse(where + "needs a whole \"frame\"");
  in.frame = e["frame"].get<long>();
  // RunReplayer walks the list once and stops at the first entry that is not yet due, so an entry
  // for frame 3 placed after one for frame 5 would be held until frame 5. Equal frames are
  // allowed.
  if (in.frame < lastFrame) refuse(where + "comes before the input above it");
  if (e.contains("autoplay")) {
    if (!e["autoplay"].is_boolean()) refuse(where + "autoplay must be true or false");
    in.isBot = true;
    in.autoplay = e["autoplay"].get<bool>();
  } else if (e.contains("touch")) {
    const std::string t = e["touch"].is_string() ? e["touch"].get<std::string>() : "";
    if (t == "down")
      in.kind = Kind::TouchDown;
    else if (t == "move")
      in.kind = Kind::TouchMove;
    else if (t == "up")
      in.kind = Kind::TouchUp;
    else if (t == "cancel")
      in.kind = Kind::TouchCancel;
    else
      refuse(where + "touch must be \"down\", \"move\", \"up\" or \"cancel\"");
    if (!e.contains("finger") || !e["finger"].is_number_integer()) refuse(where + "needs a whole \"finger\"");
    in.finger = e["finger"].get<int>();
    if (in.kind != Kind::TouchCancel) {
      in.x = number(e.value("x", json()), where);
      in.y = number(e.value("y", json()), where);
    }
  } else if (e.contains("key")) {
    in.key = e["key"].is_string() ? engine::keyFromName(e["key"].get<std::string>()) : engine::Key::Unknown;
    if (in.key == engine::Key::Unknown) refuse(where + "unknown key");
    const json action = e.value("action", json());
    if (action != "down" && action != "up") refuse(where + "action must be \"down\" or \"up\"");
    in.kind = action == "down" ? Kind::KeyDown : Kind::KeyUp;
  } else if (e.contains("text")) {
    if (!e["text"].is_string()) refuse(where + "text must be a string");
    in.kind = Kind::Text;
    in.text = e["text"].get<std::string>();
  } else if (e.contains("pointer")) {
    in.kind = Kind::Pointer;
    readPair(e["pointer"], where, in);
  } else if (e.contains("screen")) {
    in.kind = Kind::ScreenSize;
    readPair(e["screen"], where, in);
  } else {
    refuse(where + "needs \"touch\", \"key\", \"text\", \"pointer\", \"screen\" or \"autoplay\"");
  }
  return in;
}

// nullopt means there is no such text, which differs from an empty one. write stores it as null,
// so null and a missing key read alike.
std::optional<std::string> optionalText(const json& record, const char* key) {
  if (!record.contains(key) || record[key].is_null()) return std::nullopt;
  if (!record[key].is_string()) refuse(std::string("\"") + key + "\" must be text or null");
  return record[key].get<std::string>();
}

RunRecord parse(const json& r) {
  RunRecord out;
  if (!r.is_object() || r.value("version", 0) != kVersion) refuse("not a run record of version 1");
  if (!r.contains("seed") || !r["seed"].is_number_integer()) refuse("needs a whole \"seed\"");
  out.seed = r["seed"].get<int>();
  const json options = r.value("options", json::object());
  if (!options.is_object()) refuse("\"options\" must be an object");
  // A value of the wrong type makes the JSON library throw here; read catches that and puts the
  // file's name in front, as with refuse.
  out.autoplay = options.value("autoplay", false);
  out.bot = options.value("bot", "");
  if (!out.bot.empty() && !BotModel::named(out.bot)) refuse("unknown bot \"" + out.bot + "\"");
  out.dev = options.value("dev", false);
  if (options.contains("frameTime") && !options["frameTime"].is_null()) {
    const double t = options["frameTime"].is_number() ? options["frameTime"].get<double>() : 0;
    if (!(t > 0 && t <= 1)) refuse("\"frameTime\" must be a number of seconds from 0 to 1");
    out.frameTime = t;
  }
  if (!r.contains("frames") || !r["frames"].is_number_unsigned()) refuse("needs a whole \"frames\"");
  out.frames = r["frames"].get<long>();
  // Without a fixed step each frame has its own recorded time, so the list's length must equal the
  // frame count. 0 is accepted here, unlike for the fixed step.
  if (!out.frameTime) {
    const json times = r.value("frameTimes", json::array());
    if (!times.is_array() || static_cast<long>(times.size()) != out.frames)
      refuse("needs a \"frameTimes\" entry for each frame, or a \"frameTime\"");
    for (const json& t : times) {
      if (!t.is_number() || !(t.get<double>() >= 0) || t.get<double>() > 1) refuse("a frame time is not 0 to 1 s");
      out.frameTimes.push_back(t.get<double>());
    }
  }
  out.save = optionalText(r, "save");
  out.prefs = optionalText(r, "prefs");
  const json inputs = r.value("inputs", json::array());
  if (!inputs.is_array()) refuse("\"inputs\" must be a list");
  long last = 0;
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    out.inputs.push_back(fromJson(inputs[i], "input " + std::to_string(i) + ": ", last));
    last = out.inputs.back().frame;
  }
  return out;
}

}  // namespace

RunRecord RunRecord::read(const std::filesystem::path& file) {
  const auto text = engine::readFile(file);
  if (!text) refuse("cannot read run record " + file.string());
  const json r = json::parse(*text, nullptr, false);
  if (r.is_discarded()) refuse(file.string() + ": not valid JSON");
  try {
    return parse(r);
  } catch (const std::exception& e) {
    refuse(file.string() + ": " + e.what());
  }
}

std::string RunRecord::write(const std::filesystem::path& file) const {
  nlohmann::ordered_json out;
  out["version"] = kVersion;
  out["seed"] = seed;
  out["options"] = {{"autoplay", autoplay}, {"bot", bot}, {"dev", dev}};
  out["options"]["frameTime"] = frameTime ? json(*frameTime) : json();
  out["frames"] = frames;
  if (!frameTime) out["frameTimes"] = frameTimes;
  out["save"] = save ? json(*save) : json();
  out["prefs"] = prefs ? json(*prefs) : json();
  json list = json::array();
  for (const Input& in : inputs) list.push_back(toJson(in));
  out["inputs"] = std::move(list);
  return engine::writeFileInPlace(file, out.dump(1) + "\n");
}

// seed is passed separately because options.seed is empty when the seed was drawn. The save and
// prefs are read right here, so the recorder has to exist before the run changes those files, or a
// replay would start from a later state.
RunRecorder::RunRecorder(const Options& options, int seed) {
  record_.seed = seed;
  record_.autoplay = options.autoplay;
  record_.bot = options.bot;
  record_.dev = options.dev;
  record_.frameTime = options.frameTime;
  // A headless run without --frame-time advances by this fixed step, so no list of times is
  // needed.
  if (options.headless && !options.frameTime) record_.frameTime = kHeadlessFrameTime;
  const std::filesystem::path data = engine::Application::persistentDataPath();
  record_.save = engine::readFile(data / kSaveFile);
  record_.prefs = engine::readFile(data / kPrefsFile);
}

// The filter keeps a pointer to this recorder and uses session_, so detach must run before either
// the recorder or the session goes away.
void RunRecorder::attach(Session& session) {
  session_ = &session;
  session.scene.input().setFilter([this](const engine::InputEvent& e) {
    RunRecord::Input in;
    in.frame = session_->scene.clock().frameCount;
    in.kind = e.kind;
    in.finger = e.finger;
    // A screen size travels in x and y; applyDue casts it back to whole pixels.
    in.x = e.kind == Kind::ScreenSize ? static_cast<float>(e.width) : e.position.x;
    in.y = e.kind == Kind::ScreenSize ? static_cast<float>(e.height) : e.position.y;
    in.key = e.key;
    in.text = std::string(e.text);
    record_.inputs.push_back(std::move(in));
    return true;
  });
}

void RunRecorder::detach(Session& session) {
  session.scene.input().setFilter(nullptr);
  session_ = nullptr;
}

// Joins the same list as the input events, which keeps its place among them. frame must not be
// lower than that of the last entry, or fromJson refuses the file.
void RunRecorder::botSwitched(long frame, bool on) {
  RunRecord::Input in;
  in.frame = frame;
  in.isBot = true;
  in.autoplay = on;
  record_.inputs.push_back(in);
}

// Call once for each frame: parse compares the number of times with the frames given to write.
void RunRecorder::frameDone(double frameTime) {
  if (!record_.frameTime) record_.frameTimes.push_back(frameTime);
}

std::string RunRecorder::write(const std::filesystem::path& file, long frames) {
  record_.frames = frames;
  return record_.write(file);
}

void RunReplayer::attach(Session& session, std::function<void(bool)> switchBot) {
  switchBot_ = std::move(switchBot);
  engine::Scene& scene = session.scene;
  // Returning false drops events from outside, so that only the recorded ones reach the game.
  scene.input().setFilter([](const engine::InputEvent&) { return false; });
  subscription_ = scene.frameStarted.subscribe([this, &scene] { applyDue(scene.input(), scene.clock().frameCount); });
}

void RunReplayer::detach(Session& session) {
  session.scene.frameStarted.unsubscribe(subscription_);
  session.scene.input().setFilter(nullptr);
}

double RunReplayer::frameTime(long frame) const {
  if (record_.frameTime) return *record_.frameTime;
  // Frames count from 1: frame 1 reads entry 0. Past the end of the list the headless step is
  // used.
  const auto at = static_cast<std::size_t>(frame - 1);
  return at < record_.frameTimes.size() ? record_.frameTimes[at] : kHeadlessFrameTime;
}

// Applies entries up to and including frame; next_ keeps its value between calls, so each entry is
// applied once.
void RunReplayer::applyDue(engine::InputState& input, long frame) {
  // Lifts the filter set in attach while own is in scope; otherwise the replayer's own events
  // would be dropped as well.
  const engine::InputState::Unfiltered own(input);
  for (; next_ < record_.inputs.size() && record_.inputs[next_].frame <= frame; ++next_) {
    const RunRecord::Input& in = record_.inputs[next_];
    const glm::vec2 at(in.x, in.y);
    if (in.isBot) {
      if (switchBot_) switchBot_(in.autoplay);
      continue;
    }
    switch (in.kind) {
      case Kind::TouchDown:
        input.touchDown(in.finger, at);
        break;
      case Kind::TouchMove:
        input.touchMove(in.finger, at);
        break;
      case Kind::TouchUp:
        input.touchUp(in.finger, at);
        break;
      case Kind::TouchCancel:
        input.touchCancel(in.finger);
        break;
      case Kind::KeyDown:
        input.keyDown(in.key);
        break;
      case Kind::KeyUp:
        input.keyUp(in.key);
        break;
      case Kind::Text:
        input.addText(in.text);
        break;
      case Kind::Pointer:
        input.setPointer(at);
        break;
      case Kind::ScreenSize:
        input.setScreenSize(static_cast<int>(in.x), static_cast<int>(in.y));
        break;
    }
  }
}

// Makes the run end after the recorded number of frames and clears the time limit, which could
// stop it earlier. frameTime may be empty; RunReplayer::frameTime then takes each step from the
// list.
void replayOptions(const RunRecord& record, Options& options) {
  options.seed = record.seed;
  options.autoplay = record.autoplay;
  options.bot = record.bot;
  options.dev = record.dev;
  options.frameTime = record.frameTime;
  options.frames = record.frames;
  options.seconds.reset();
}
