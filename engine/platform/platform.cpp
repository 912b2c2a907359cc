/*
 * Ties one scene at a time to a back end: attach opens the back end before it subscribes to the
 * scene's hooks, and detach unsubscribes before it closes the back end.
 */
#include "engine/platform/platform.h"

#include "engine/core/scene.h"

namespace engine {

Platform::~Platform() = default;

bool Platform::attach(Scene& scene, std::string& error) {
  detach();
  if (!open(scene, error)) return false;
  scene_ = &scene;
  pump_ = scene.frameStarted.subscribe([this] { pumpEvents(*scene_); });
  if (draws()) render_ = scene.render.subscribe([this] { draw(*scene_, beginFrame()); });
  return true;
}

void Platform::detach() {
  if (!scene_) return;
  scene_->frameStarted.unsubscribe(pump_);
  if (render_) scene_->render.unsubscribe(render_);
  render_ = 0;
  scene_ = nullptr;
  close();
}

}  // namespace engine
