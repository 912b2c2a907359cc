#pragma once
// Follows the exact path of a target instead of cutting across to it (snake parts trail
// their head in single file). It first closes in on the target; once close it drops a
// breadcrumb at the target's position each time the target has moved waypointsDelta from
// the newest one, and walks the breadcrumbs in order, faster the longer the stored path.
// The newest breadcrumb is never consumed, so there is always one to aim at. Physics steps
// only; every threshold is compared squared.

#include <glm/vec3.hpp>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "toolkit/pooling/pooled_object_listener.h"

class FollowerExact : public engine::Component, public VORN::OndraToolkit::PooledObjectListener {
 public:
  struct FollowerConf {
    float waypointsDelta = 0;
    float speedMax = 0;           // closing-in speed; also the clamp of the path surplus
    float speedPerDistRatio = 0;  // speed per unit of path surplus while on track
    float waypointMinDist = 0;    // compared as it is with a squared distance
    float targetMinDist = 0;      // closing-in radius; also the path kept behind the target
    float smoothTime = 0;
  };

  class WayPoint {
   public:
    WayPoint(engine::Transform* parent, const glm::vec3& worldPos) : parent_(parent), worldPos_(worldPos) {}
    // The target's parent when the breadcrumb was dropped.
    engine::Transform* parent() const { return parent_.get(); }
    const glm::vec3& worldPos() const { return worldPos_; }

   private:
    engine::Ref<engine::Transform> parent_;
    glm::vec3 worldPos_;
  };

  engine::Ref<engine::Transform> target;
  FollowerConf conf;

  std::vector<WayPoint> wayPoints;  // oldest first
  bool onTrack = false;
  glm::vec3 currentSpeed{0.0f};

  FollowerExact();

  void OnRelease() override {}
  void OnReset() override;

  void fixedUpdate() override;

 private:
  glm::vec3 MoveTo(const glm::vec3& point, float maxSpeed);
  void UpdateWaypoints(const glm::vec3& targetPos);
  float GetRemaingDistance() const;
  void AddWaypoint();
};
