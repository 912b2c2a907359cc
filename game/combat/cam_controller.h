#pragma once
// The camera rig: after all per-frame updates it takes exactly the pose of what it follows
// (the player), so the view turns with every drag and automatic turn. Any offset of the
// camera comes from where it sits inside the rig.

#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/anim/animator.h"
#include "engine/render/camera.h"

class CamController : public engine::Component {
 public:
  engine::Ref<engine::Camera> cam;
  float smoothTime = 0.2f;
  engine::Ref<engine::Animator> anim;

  // Follows `target` from now on and moves the rig to its position at once.
  void Setup(engine::Transform* target);

  void lateUpdate() override;

 private:
  engine::Ref<engine::Transform> followTarget;
  glm::vec3 posVelocity{0.0f};
};
