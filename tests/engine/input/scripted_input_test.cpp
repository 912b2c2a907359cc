// Scripted input phases, commands and their errors: waits anchor the frames and times after
// them at a signal's raise (the first since the event before the wait), commands reach the
// handler when due, screenshot paths stay inside the script's folder.
#include "engine/input/scripted_input.h"

#include "tests/harness/harness.h"

namespace {

using Kind = engine::ScriptedEvent::Kind;

// Applies the script at each time in turn, one frame each, and lists what happened, one word
// per event.
class ScriptRun {
 public:
  // The script is held by reference and has to outlive the run. The handler captures this run, so
  // the script may be applied only while the run exists.
  explicit ScriptRun(engine::ScriptedInput& script) : script_(script) {
    script_.setCommandHandler([this](const engine::ScriptedEvent& e) {
      if (e.kind == Kind::Screenshot) seen_.push_back("shot:" + e.file.string());
      if (e.kind == Kind::Autoplay) seen_.push_back(e.on ? "bot:on" : "bot:off");
      if (e.kind == Kind::Quit) seen_.push_back("quit");
    });
  }
  // The words are grouped, not in script order: commands come first, since the handler runs inside
  // applyDue(), then touches, then the key. Clearing seen_ limits the answer to this one frame.
  std::vector<std::string> at(double now) {
    seen_.clear();
    input_.beginFrame();
    // Counts up before applying, so the first frame is number 1, and a raise() made before any
    // at() carries frame 0.
    script_.applyDue(input_, now, ++frame_);
    for (int i = 0; i < input_.touchCount(); ++i)
      if (input_.touch(i).phase == engine::TouchPhase::Began)
        seen_.push_back("down");
      else if (input_.touch(i).phase == engine::TouchPhase::Ended)
        seen_.push_back("up");
    if (input_.keyPressed(engine::Key::R)) seen_.push_back("R");
    return seen_;
  }
  const engine::InputState& input() const { return input_; }
  // A raise of the signal in the frame applied last.
  void raise(const std::string& name, double now) { script_.signal(name, now, frame_); }

 private:
  engine::ScriptedInput& script_;
  engine::InputState input_;
  std::vector<std::string> seen_;
  long frame_ = 0;
};

using Seen = std::vector<std::string>;

TEST(ScriptedInputPhasesTest, AWaitStartsItsPhaseAtTheFirstRaiseSinceTheEventBeforeIt) {
  // Times after a wait count from the raise that ended it. With onGameOver raised at 30.0, the
  // touch down is due at 30.5 and the touch up at 31.0, although the script lists them the other
  // way round.
  auto script = engine::ScriptedInput::fromJson(R"({"events": [
      {"time": 0.5, "key": "R"},
      {"wait": "onGameOver"},
      {"time": 1.0, "touch": "up"},
      {"time": 0.5, "touch": "down", "x": 0.5, "y": 0.25},
      {"wait": "onGameOver"},
      {"time": 0.2, "key": "R"}]})");
  ScriptRun run(script);
  EXPECT_EQ(run.at(0.4), Seen{});
  EXPECT_EQ(run.at(0.5), Seen{"R"});
  EXPECT_EQ(script.waitingFor(), "onGameOver");
  EXPECT_EQ(run.at(30.0), Seen{}) << "no raise yet: the phase has not started";
  // A signal of another name does not end the wait; only the next raise does.
  run.raise("onGameWon", 30.0);
  run.raise("onGameOver", 30.0);
  EXPECT_EQ(run.at(30.4), Seen{});
  EXPECT_EQ(run.at(30.5), Seen{"down"}) << "a phase's events run in time order";
  // Script positions are fractions of a 540 by 960 area: 0.5 * 540 = 270 and 0.25 * 960 = 240.
  EXPECT_EQ(run.input().touch(0).position, glm::vec2(270, 240));
  // Falls between the touch down at 30.5 and the touch up at 31.0, so the second phase is still
  // running and this raise is not saved for the wait that follows.
  run.raise("onGameOver", 30.7);
  EXPECT_EQ(run.at(31.0), Seen{"up"}) << "a raise before the phase's last event does not end the next wait";
  EXPECT_EQ(script.waitingFor(), "onGameOver");
  // Raised in the very frame that applied the touch up, which is late enough to count: the last R
  // is due at 31.0 + 0.2 = 31.2.
  run.raise("onGameOver", 31.0);
  EXPECT_EQ(run.at(31.1), Seen{});
  EXPECT_EQ(run.at(31.2), Seen{"R"}) << "the second phase counts from the raise in the frame of the lift";
  EXPECT_TRUE(script.finished());
  EXPECT_EQ(script.waitingFor(), "");
}

TEST(ScriptedInputPhasesTest, AWaitFirstInTheScriptTakesARaiseOfTheFirstFrame) {
  auto script = engine::ScriptedInput::fromJson(R"({"events": [{"wait": "onMenu"}, {"time": 0.5, "key": "R"}]})");
  ScriptRun run(script);
  // Raised before any frame was applied, at time 0.0, and still taken: with no event before the
  // wait, there is nothing the raise could be too early for. R is due at 0.5.
  run.raise("onMenu", 0.0);
  EXPECT_EQ(run.at(0.4), Seen{});
  EXPECT_EQ(run.at(0.5), Seen{"R"});
}

// Frames count from the phase's start: the run's first frame, or the frame of the raise.
TEST(ScriptedInputPhasesTest, FramesCountFromThePhasesStartWhateverTheFramesTimes) {
  // Due frames are compared with ScriptRun's count, which starts at 1. The event for frame 0 is
  // therefore due in the first at(), and the one for frame 3 in the third, whatever times are
  // passed.
  auto script = engine::ScriptedInput::fromJson(R"({"events": [
      {"frame": 3, "key": "R"},
      {"frame": 0, "touch": "down", "x": 0.5, "y": 0.5},
      {"wait": "go"},
      {"frame": 2, "touch": "up"}]})");
  ScriptRun run(script);
  EXPECT_EQ(run.at(0.0), Seen{"down"}) << "frame 0 is the first frame";
  EXPECT_EQ(run.at(0.0), Seen{});
  EXPECT_EQ(run.at(9.0), Seen{"R"}) << "the third frame, however long the frames";
  EXPECT_EQ(run.at(9.1), Seen{});
  // The raise carries frame 4, so the touch up is due in frame 4 + 2 = 6, the second of the two
  // calls below, even though both pass the same time.
  run.raise("go", 9.1);  // in frame 4
  EXPECT_EQ(run.at(9.2), Seen{});
  EXPECT_EQ(run.at(9.2), Seen{"up"}) << "two frames after the raise";
}

TEST(ScriptedInputPhasesTest, AFingerLiftedWithoutAPositionStaysWhereItWasAfterAKey) {
  auto script = engine::ScriptedInput::fromJson(R"({"events": [
      {"time": 0.1, "touch": "down", "x": 0.1, "y": 0.1},
      {"time": 0.2, "key": "R"},
      {"time": 0.3, "touch": "up"}]})");
  ScriptRun run(script);
  // One frame at 0.3 applies all three events. The touch up takes its place from the touch down,
  // past the key event between them: 0.1 * 540 = 54 and 0.1 * 960 = 96.
  run.at(0.3);
  EXPECT_EQ(run.input().touch(0).position, glm::vec2(54, 96));
}

TEST(ScriptedInputPhasesTest, AddedEventsJoinTheLastPhase) {
  // The script ends in a wait with nothing behind it, so the added event belongs to the phase that
  // wait opens: raised at 5.0, due at 5.0 + 1.0 = 6.0.
  auto script = engine::ScriptedInput::fromJson(R"({"events": [{"wait": "go"}]})");
  engine::ScriptedEvent press;
  press.kind = Kind::KeyPress;
  press.key = engine::Key::R;
  press.time = 1.0;
  script.add(press);
  ScriptRun run(script);
  EXPECT_EQ(run.at(5.0), Seen{});
  run.raise("go", 5.0);
  EXPECT_EQ(run.at(5.5), Seen{});
  EXPECT_EQ(run.at(6.0), Seen{"R"});
}

TEST(ScriptedInputCommandsTest, CommandsReachTheHandlerAtTheirTimesWithPathsInTheScriptFolder) {
  // The quit is listed first but runs last, while events with equal times keep their listed order,
  // as the pairs at 1.0 and 1.5 show. A relative screenshot path is joined to the folder given as
  // second argument and its "./" removed; an absolute path is left alone.
  auto script = engine::ScriptedInput::fromJson(R"({"events": [
      {"time": 2.0, "quit": true},
      {"time": 1.0, "screenshot": "shots/./menu.png"},
      {"time": 1.0, "autoplay": true},
      {"time": 1.5, "screenshot": "/tmp/abs.png"},
      {"time": 1.5, "autoplay": false}]})",
                                                "/data/scripts");
  ScriptRun run(script);
  EXPECT_EQ(run.at(0.9), Seen{});
  EXPECT_EQ(run.at(1.0), (Seen{"shot:/data/scripts/shots/menu.png", "bot:on"}));
  EXPECT_EQ(run.at(1.5), (Seen{"shot:/tmp/abs.png", "bot:off"}));
  EXPECT_EQ(run.at(2.0), Seen{"quit"});
}

TEST(ScriptedInputCommandsTest, WithoutAHandlerCommandsAreSkippedWithOneInfoLine) {
  testing_support::LogCapture logs;
  auto script = engine::ScriptedInput::fromJson(R"({"events": [
      {"time": 0.1, "screenshot": "a.png"}, {"time": 0.2, "autoplay": true}, {"time": 0.3, "key": "R"}]})");
  engine::InputState input;
  // All three events are due in this single call, so the two skipped commands must share one log
  // line.
  script.applyDue(input, 1.0, 1);
  EXPECT_TRUE(input.keyPressed(engine::Key::R)) << "the events after the commands still apply";
  EXPECT_EQ(logs.countContaining("skipping them"), 1);
}

TEST(ScriptedInputCommandsTest, BadCommandsAndWaitsGiveOneLineReasons) {
  struct Case {
    const char* text;
    const char* reason;
  };
  // Each reason is only a part of the expected message. In "a/../../up.png" the first ".." cancels
  // "a" and the second climbs out of the folder, so the path is refused although it starts inside.
  const Case cases[] = {
      {R"({"events": [{"time": 1, "screenshot": "menu.jpg"}]})",
       "event 0: screenshot needs a file name ending in .png"},
      {R"({"events": [{"time": 1, "screenshot": 3}]})", "event 0: screenshot needs a file name ending in .png"},
      {R"({"events": [{"time": 1, "screenshot": "a/../../up.png"}]})", "event 0: screenshot path may not leave"},
      {R"({"events": [{"time": 1, "autoplay": "yes"}]})", "event 0: autoplay must be true or false"},
      {R"({"events": [{"time": 1, "quit": false}]})", "event 0: quit must be true"},
      {R"({"events": [{"time": 1, "key": "R"}, {"wait": ""}]})", "event 1: wait needs a signal name"},
      {R"({"events": [{"wait": "onGameOver", "time": 1}]})", "event 0: a wait takes no \"time\""},
      {R"({"events": [{"time": 1}]})", "event 0: needs \"touch\", \"key\", \"screenshot\""},
      {R"({"events": [{"frame": 1.5, "key": "R"}]})", "event 0: frame must be a whole number"},
      {R"({"events": [{"frame": -1, "key": "R"}]})", "event 0: frame must be a whole number"},
      {R"({"events": [{"frame": 1, "time": 1, "key": "R"}]})", "event 0: takes \"time\" or \"frame\", not both"},
      {R"({"events": [{"frame": 1, "key": "R"}, {"wait": "a"}, {"time": 1, "key": "R"}]})",
       "event 2: a script counts in \"time\" or in \"frame\""},
      {R"({"events": [{"wait": "onGameOver", "frame": 1}]})", "event 0: unknown field \"frame\""},
      {R"({"events": [{"time": 1, "key": "R"}, {"time": 2, "key": "R", "key": "Q"}]})",
       "event 1: \"key\" is given twice"},
      {R"({"events": [{"time": 1, "touch": "down", "x": 0, "x": 1, "y": 0}]})", "event 0: \"x\" is given twice"},
      {R"({"events": [], "events": []})", "\"events\" is given twice"},
      {R"({"events": [3]})", "event 0: needs a non-negative"},
  };
  for (const Case& c : cases) {
    try {
      engine::ScriptedInput::fromJson(c.text, "/data");
      // Reached only if the script was accepted. ADD_FAILURE() records that and lets the remaining
      // cases run.
      ADD_FAILURE() << c.text;
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
    }
  }
}

// Each bad event comes second in its script, after a good one.
TEST(ScriptedInputCommandsTest, BadEventsAreRefusedWithOneLineNamingTheFileAndTheEvent) {
  struct Case {
    const char* event;
    const char* reason;
  };
  // A touch up may omit its position entirely, but one coordinate alone is refused. A finger must
  // be a whole number, and 10 is already out of range.
  const Case cases[] = {
      {R"({"time": 1, "touch": "up", "x": 0.5})", "touch up needs numeric \"x\" and \"y\""},
      {R"({"time": 1, "touch": "up", "y": "top"})", "touch up needs numeric \"x\" and \"y\""},
      {R"({"time": 1, "touch": "down", "x": 0, "y": 0, "finger": "two"})", "finger must be a whole number"},
      {R"({"time": 1, "touch": "down", "x": 0, "y": 0, "finger": 2.7})", "finger must be a whole number"},
      {R"({"time": 1, "touch": "down", "x": 0, "y": 0, "finger": 10})", "finger must be a whole number"},
      {R"({"time": 1, "key": "R", "action": 3})", "action must be"},
      {R"({"time": 1, "touch": "up", "pressure": 0.5})", "unknown field \"pressure\""},
      {R"({"time": 1, "key": "R", "finger": 1})", "unknown field \"finger\""},
      {R"({"time": 1, "key": "R", "quit": true})", "unknown field \"quit\""},
      {R"({"wait": "onGameOver", "note": "x"})", "unknown field \"note\""},
  };
  testing_support::TempDir dir;
  for (const Case& c : cases) {
    // Overwrites the same file for each case; the good event in front makes the bad one event 1.
    dir.write("script.json", std::string(R"({"events": [{"time": 0, "key": "R"}, )") + c.event + "]}");
    const std::string file = (dir.path() / "script.json").string();
    try {
      engine::ScriptedInput::fromFile(file);
      ADD_FAILURE() << c.event;
    } catch (const std::runtime_error& e) {
      const std::string message = e.what();
      // rfind() with position 0 matches only at the start, so the message must open with the file,
      // the event number and the reason. Text after the reason is allowed, which is why "action
      // must be" is enough.
      EXPECT_EQ(message.rfind(file + ": event 1: " + c.reason, 0), 0u) << message;
      EXPECT_EQ(message.find('\n'), std::string::npos);
    }
  }
  // Unknown fields are refused beside "events" too, not just inside an event.
  dir.write("script.json", R"({"events": [], "speed": 2})");
  EXPECT_THROW(engine::ScriptedInput::fromFile(dir.path() / "script.json"), std::runtime_error);
}

TEST(ScriptedInputCommandsTest, AScriptFileResolvesScreenshotsInItsOwnFolder) {
  testing_support::TempDir dir;
  // The script sits one folder below the temporary one, so the expected path shows that the
  // screenshot is resolved against scripts/ and not against its parent.
  dir.write("scripts/demo.json", R"({"events": [{"time": 0, "screenshot": "out/menu.png"}]})");
  auto script = engine::ScriptedInput::fromFile(dir.path() / "scripts/demo.json");
  ScriptRun run(script);
  EXPECT_EQ(run.at(0.0), Seen{"shot:" + (dir.path() / "scripts/out/menu.png").string()});
}

}  // namespace
