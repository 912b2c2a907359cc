#pragma once
// A run's record (--record FILE) and its replay (--replay FILE): the seed, the options that
// steer the game, the saved game and preferences it started from, the length of every frame
// when frames followed the wall clock, and every input it was fed, keyed by frame. Playing
// the record again gives the same run report, headless or in a window.
//
// What is recorded is what the back end and the input script feed the scene's input, and
// when the script turned the bot on or off; the bot itself plays again from the same seed.
//
// File format (JSON):
//   {"version": 1, "seed": 7, "options": {"autoplay": false, "bot": "", "dev": false,
//    "frameTime": 0.0166667}, "frames": 900, "frameTimes": [...],
//    "save": "...", "prefs": null,
//    "inputs": [{"frame": 12, "touch": "down", "finger": 0, "x": 270, "y": 480},
//               {"frame": 15, "key": "Escape", "action": "down"}, {"frame": 30, "autoplay": true},
//               {"frame": 31, "text": "a"}, {"frame": 31, "pointer": [1, 2]}, {"frame": 1, "screen": [540, 960]}]}
// "frameTime" is null and "frameTimes" holds each frame's seconds when the run followed the
// wall clock; positions are pixels, origin bottom-left.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/input/input.h"

struct Session;
struct Options;

struct RunRecord {
  struct Input {
    long frame = 0;
    engine::InputEvent::Kind kind = engine::InputEvent::Kind::TouchDown;
    int finger = 0;
    float x = 0, y = 0;  // touches and the pointer; the screen's width and height
    engine::Key key = engine::Key::Unknown;
    std::string text;
    bool isBot = false;  // a bot switch, on or off (autoplay), instead of an input
    bool autoplay = false;
  };

  int seed = 0;
  bool autoplay = false;
  std::string bot;
  bool dev = false;
  std::optional<double> frameTime;
  long frames = 0;
  std::vector<double> frameTimes;  // without a fixed frame time
  std::optional<std::string> save, prefs;
  std::vector<Input> inputs;

  // Throws std::runtime_error with a one-line reason naming the file.
  static RunRecord read(const std::filesystem::path& file);
  // An empty string, or why the file could not be written.
  std::string write(const std::filesystem::path& file) const;
};

// Keeps what a session is fed while it runs (installed before the back end attaches, so the
// window's first size is kept too).
class RunRecorder {
 public:
  // Reads the saved game and preferences the run starts from.
  RunRecorder(const Options& options, int seed);
  void attach(Session& session);
  void detach(Session& session);
  void botSwitched(long frame, bool on);
  void frameDone(double frameTime);
  std::string write(const std::filesystem::path& file, long frames);

 private:
  RunRecord record_;
  Session* session_ = nullptr;
};

// Feeds a record's inputs to a session at their frames and drops what the back end feeds.
// Bot switches go to the handler.
class RunReplayer {
 public:
  explicit RunReplayer(RunRecord record) : record_(std::move(record)) {}
  void attach(Session& session, std::function<void(bool)> switchBot);
  void detach(Session& session);
  const RunRecord& record() const { return record_; }
  // The length of the given frame (1 is the first).
  double frameTime(long frame) const;

 private:
  void applyDue(engine::InputState& input, long frame);

  RunRecord record_;
  std::size_t next_ = 0;
  std::function<void(bool)> switchBot_;
  engine::Subscription subscription_ = 0;
};

// The options a replay runs with: the record's, with what the command line may choose
// (headless, report, data and content folders).
void replayOptions(const RunRecord& record, Options& options);
