#pragma once
// Scripted input: touches and keys replayed at given times of unscaled real time (so a
// paused game still receives them), for tests, the autoplay bot and demos.
//
// File format (JSON):
//   {"events": [
//     {"time": 1.0, "touch": "down", "x": 0.5, "y": 0.3},     // x, y: fractions of the
//     {"time": 1.2, "touch": "move", "x": 0.6, "y": 0.3},     // screen, origin bottom-left
//     {"time": 1.5, "touch": "up"},
//     {"time": 2.0, "key": "Escape"},                         // a press: down, then up
//     {"time": 2.5, "key": "R", "action": "down"}             // or "up"
//   ]}
// "finger" selects another finger (default 0). Errors name the event and the reason.

#include <filesystem>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/event.h"
#include "engine/input/input.h"

namespace engine {

class Scene;

struct ScriptedEvent {
  enum class Kind { TouchDown, TouchMove, TouchUp, KeyDown, KeyUp, KeyPress };
  double time = 0;
  Kind kind = Kind::TouchDown;
  int finger = 0;
  glm::vec2 position{0.5f};  // fractions of the screen
  Key key = Key::Unknown;
};

class ScriptedInput {
 public:
  ScriptedInput() = default;
  explicit ScriptedInput(std::vector<ScriptedEvent> events);
  // Throws std::runtime_error with a one-line reason on a bad file.
  static ScriptedInput fromFile(const std::filesystem::path& file);
  static ScriptedInput fromJson(const std::string& text);

  void add(const ScriptedEvent& e);
  // Feeds every event due by the scene's real time into its input; hooks onto the scene's
  // frame start so events apply at the right frame.
  void attach(Scene& scene);
  void detach();
  void applyDue(InputState& input, double now);
  bool finished() const { return next_ >= events_.size(); }

  ~ScriptedInput();
  ScriptedInput(ScriptedInput&&) noexcept;
  ScriptedInput& operator=(ScriptedInput&&) noexcept;

 private:
  std::vector<ScriptedEvent> events_;
  std::size_t next_ = 0;
  glm::vec2 last_[10] = {};
  Scene* scene_ = nullptr;
  Subscription subscription_ = 0;
};

}  // namespace engine
