#pragma once
// Scripted input: touches and keys replayed at given frames or times of unscaled real time
// (so a paused game still receives them), for tests, the autoplay bot, demos and store
// screenshots.
//
// File format (JSON):
//   {"events": [
//     {"frame": 60, "touch": "down", "x": 0.5, "y": 0.3},     // x, y: fractions of the
//     {"frame": 72, "touch": "move", "x": 0.6, "y": 0.3},     // screen, origin bottom-left
//     {"frame": 90, "touch": "up"},
//     {"frame": 120, "key": "Escape"},                        // a press: down, then up
//     {"frame": 150, "key": "R", "action": "down"},           // or "up"
//     {"frame": 180, "screenshot": "menu.png"},               // a PNG of this frame
//     {"frame": 180, "autoplay": true},                       // the bot plays (false: stops)
//     {"frame": 540, "quit": true},                           // the run ends
//     {"wait": "onGameOver"},                                 // frames below count from here
//     {"frame": 60, "screenshot": "game_over.png"}
//   ]}
// An event is due at a "frame" of its phase (frame N is the Nth frame after the phase
// starts; 0 is the first one too), or at a "time" in seconds of unscaled real time since
// the phase started; a script counts in one or the other. With a fixed frame time
// (--frame-time) both are the same on every machine; otherwise frames follow how fast the
// machine draws and times follow the wall clock.
//
// "finger" (a whole number, 0 to 9) selects another finger of a touch (default 0); a lift
// gives both "x" and "y" or neither (the finger lifts where it was). Each event takes only
// the keys shown for its kind, each once, and the file only "events". Errors name the
// file, the event and the reason on one line. Events are read as they are parsed, so a long
// script keeps only its events in memory.
//
// A wait splits the script into phases. The events after {"wait": NAME} belong to the
// next phase: it starts at the first raise of the signal NAME (by whoever runs the
// script) since the frame the event before the wait was applied in, and their frames and
// times count from that raise. So a raise that comes while a phase's last event is still
// waiting for its turn does not count; one in the same frame as it does. Events of one
// phase are applied in order of their frames (times), phases in file order. Without a wait
// they count from the start of the run.
//
// Screenshot, autoplay and quit events are commands for whoever runs the script (see
// setCommandHandler); a screenshot's relative path is relative to the script's folder and
// may not leave it. A screenshot is of the frame the event is due in.

#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/event.h"
#include "engine/input/input.h"

namespace engine {

class Scene;

struct ScriptedEvent {
  enum class Kind { TouchDown, TouchMove, TouchUp, KeyDown, KeyUp, KeyPress, Screenshot, Autoplay, Quit, Wait };
  double time = 0;  // seconds from the start of the event's phase
  long frame = 0;   // frames from the start of the event's phase, when byFrame
  bool byFrame = false;
  Kind kind = Kind::TouchDown;
  int finger = 0;
  glm::vec2 position{0.5f};  // fractions of the screen
  Key key = Key::Unknown;
  std::filesystem::path file;  // Screenshot
  bool on = false;             // Autoplay
  std::string signal;          // Wait

  // Where the event falls in its phase, on its clock.
  double at() const { return byFrame ? static_cast<double>(frame) : time; }
};

class ScriptedInput {
 public:
  using CommandHandler = std::function<void(const ScriptedEvent&)>;

  ScriptedInput() = default;
  explicit ScriptedInput(std::vector<ScriptedEvent> events);
  // Throws std::runtime_error with a one-line reason on a bad file.
  static ScriptedInput fromFile(const std::filesystem::path& file);
  // Relative screenshot paths resolve against folder.
  static ScriptedInput fromJson(const std::string& text, const std::filesystem::path& folder = {});

  // Adds an event to the last phase, at its frame or time from the start of that phase.
  void add(const ScriptedEvent& e);
  // Feeds every event due by the scene's frame and real time into its input; hooks onto
  // the scene's frame start so events apply at the right frame.
  void attach(Scene& scene);
  void detach();
  void applyDue(InputState& input, double now, long frame);
  // Records a raise of a signal in a frame, at unscaled real time `at`, for the waits.
  void signal(const std::string& name, double at, long frame);
  // Screenshot, autoplay and quit events go to the handler when they are due; without one
  // they are skipped (logged once).
  void setCommandHandler(CommandHandler handler) { handler_ = std::move(handler); }
  bool finished() const { return next_ >= events_.size(); }
  // The signal the script waits for now, or empty.
  std::string waitingFor() const;

  ~ScriptedInput();
  ScriptedInput(ScriptedInput&&) noexcept;
  ScriptedInput& operator=(ScriptedInput&&) noexcept;

 private:
  // True once the wait at next_ has its raise; the phase then starts at that raise.
  explicit ScriptedInput(std::deque<ScriptedEvent> events);
  bool passWait();
  bool due(const ScriptedEvent& e, double now, long frame) const;
  void command(const ScriptedEvent& e);
  glm::vec2 touchAt(const ScriptedEvent& e, glm::vec2 screen);

  // A deque: a long script grows without copying what it holds.
  std::deque<ScriptedEvent> events_;
  std::size_t next_ = 0;
  struct Raise {
    double time;
    long frame;
  };
  double phaseStart_ = 0;
  long phaseStartFrame_ = 0;
  long lastAppliedFrame_ = -1;  // frame the last event applied in (before the run: -1)
  std::map<std::string, std::vector<Raise>> raised_;
  std::map<std::string, std::size_t> used_;  // raises of each signal a wait has taken
  glm::vec2 last_[10] = {};
  CommandHandler handler_;
  bool warnedNoHandler_ = false;
  Scene* scene_ = nullptr;
  Subscription subscription_ = 0;
};

}  // namespace engine
