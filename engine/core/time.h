#pragma once
// Clocks of the running scene. Game time is scaled and stands still at time scale 0; real
// time is unscaled. Inside a physics step, time() is the step's time and deltaTime() the
// step duration. The frame loop (Scene::step) is the only writer.

namespace engine {

struct Clock {
  double time = 0;       // scaled game time, seconds since start
  double deltaTime = 0;  // scaled duration of this frame (or of the step, in FixedUpdate)
  double fixedDeltaTime = 0.02;
  double fixedTime = 0;     // game time of the last physics step
  double unscaledTime = 0;  // real time since start
  double unscaledDeltaTime = 0;
  double timeScale = 1;
  double maximumDeltaTime = 1.0 / 3.0;  // physics steps per frame stop at this much time
  long frameCount = 0;
  bool inFixedStep = false;
};

// Static access to the current scene's clock; the same names the game's code reads.
class Time {
 public:
  static float time();
  static float deltaTime();
  static float fixedDeltaTime();
  static float unscaledTime();
  static float unscaledDeltaTime();
  static float timeScale();
  static void setTimeScale(float scale);
  static void setFixedDeltaTime(float step);
  static long frameCount();
  static double timeAsDouble();
  static double unscaledTimeAsDouble();

  // The clock read by the accessors above; a default clock when no scene runs.
  static Clock& clock();
};

}  // namespace engine
