/*
 * Forwards the static time accessors to the clock of this thread's current scene, narrowing its
 * doubles to float.
 */
#include "engine/core/time.h"

#include "engine/core/scene.h"

namespace engine {

Clock& Time::clock() {
  // Values set while no scene is current stay in this fallback and do not carry over to a scene.
  thread_local Clock fallback;
  Scene* scene = Scene::current();
  return scene ? scene->clock() : fallback;
}

float Time::time() { return static_cast<float>(clock().time); }
float Time::deltaTime() { return static_cast<float>(clock().deltaTime); }
float Time::fixedDeltaTime() { return static_cast<float>(clock().fixedDeltaTime); }
float Time::unscaledTime() { return static_cast<float>(clock().unscaledTime); }
float Time::unscaledDeltaTime() { return static_cast<float>(clock().unscaledDeltaTime); }
float Time::timeScale() { return static_cast<float>(clock().timeScale); }
void Time::setTimeScale(float scale) { clock().timeScale = scale < 0 ? 0 : scale; }
void Time::setFixedDeltaTime(float step) {
  // Zero or less is ignored: runPhysics() divides by the step and advances by it.
  if (step > 0) clock().fixedDeltaTime = step;
}
long Time::frameCount() { return clock().frameCount; }
double Time::timeAsDouble() { return clock().time; }
double Time::unscaledTimeAsDouble() { return clock().unscaledTime; }

}  // namespace engine
