/*
 * Moves an object along a target's trail in two stages. While onTrack is false it is smoothed
 * straight at the target. Once within targetMinDist, each physics step may append a breadcrumb at
 * the back of the list, then measures the stored path, derives a speed from it and consumes
 * breadcrumbs from the front. Both stages move through MoveTo, and OnReset returns to the first
 * one.
 */
#include "game/swarm/follower_exact.h"

#include <algorithm>
#include <glm/geometric.hpp>

#include "engine/core/reflection.h"
#include "engine/core/time.h"
#include "engine/math/conventions.h"
#include "game/core/core_def.h"

namespace {
constexpr std::size_t kWayPointsCapacity = 64;

float distanceSq(const glm::vec3& a, const glm::vec3& b) {
  const glm::vec3 d = a - b;
  return glm::dot(d, d);
}
}  // namespace

FollowerExact::FollowerExact() { wayPoints.reserve(kWayPointsCapacity); }

// Clearing keeps the capacity reserved by the constructor, so a reused follower refills its list
// without allocating up to that size.
void FollowerExact::OnReset() {
  onTrack = false;
  wayPoints.clear();
}

void FollowerExact::fixedUpdate() {
  const engine::Transform* followed = target.get();
  if (!followed) return;
  const glm::vec3 targetPos = followed->position();
  if (!onTrack) {
    const glm::vec3 position = MoveTo(targetPos, conf.speedMax);
    if (distanceSq(position, targetPos) <= conf.targetMinDist * conf.targetMinDist) onTrack = true;
    return;
  }
  // The first step on track only drops a breadcrumb; the front() and back() calls below need at
  // least one.
  if (wayPoints.empty()) return AddWaypoint();

  UpdateWaypoints(targetPos);
  // A copy, not a reference: the erase below shifts the elements of the vector.
  glm::vec3 first = wayPoints.front().worldPos();
  const float surplus = GetRemaingDistance() - conf.targetMinDist;
  // With targetMinDist 2, speedMax 10 and a ratio of 3, a path of 5 gives 3 * 3 = 9, and a path of
  // 20 is clamped to 3 * 10 = 30. The inner max keeps the upper bound from falling below the lower
  // one, which std::clamp does not allow.
  const float speed = conf.speedPerDistRatio * std::clamp(surplus, 0.0f, std::max(conf.speedMax, 0.0f));
  float budget = speed * engine::Time::deltaTime();
  if (budget <= 0) return;
  while (wayPoints.size() >= 2) {
    const glm::vec3 before = transform().position();
    const glm::vec3 position = MoveTo(first, speed);
    const float q = distanceSq(position, first);
    // A waypointMinDist of 0.25 accepts the breadcrumb from 0.5 units away. The loop condition
    // guarantees that one is left for front() after the erase.
    if (q <= conf.waypointMinDist) {
      wayPoints.erase(wayPoints.begin());
      first = wayPoints.front().worldPos();
    } else if (position == before) {
      return;  // stuck a float step short of the breadcrumb: more moves would change nothing
    }
    budget -= q;
    if (budget <= 0) return;
  }
}

glm::vec3 FollowerExact::MoveTo(const glm::vec3& point, float maxSpeed) {
  // Four stored breadcrumbs turn a smooth time of 0.4 into 0.1. The list is empty while closing
  // in, so the authored value then applies undivided.
  float smoothTime = conf.smoothTime;
  // A longer backlog catches up faster.
  if (!wayPoints.empty()) smoothTime /= static_cast<float>(wayPoints.size());
  engine::Transform& t = transform();
  const glm::vec3 position =
      engine::smoothDamp(t.position(), point, currentSpeed, smoothTime, maxSpeed, engine::Time::deltaTime());
  t.setPosition(position);
  return position;
}

void FollowerExact::UpdateWaypoints(const glm::vec3& targetPos) {
  if (distanceSq(wayPoints.back().worldPos(), targetPos) >= conf.waypointsDelta * conf.waypointsDelta) AddWaypoint();
}

// Sums the leg to the oldest breadcrumb and the legs between breadcrumbs: from 0 with breadcrumbs
// at 1, 3 and 6 on a line, 1 + 2 + 3 = 6. The stretch from the newest one to the target is not
// counted. The list must not be empty.
float FollowerExact::GetRemaingDistance() const {
  float length = glm::distance(transform().position(), wayPoints.front().worldPos());
  for (std::size_t i = 1; i < wayPoints.size(); ++i)
    length += glm::distance(wayPoints[i - 1].worldPos(), wayPoints[i].worldPos());
  return length;
}

// The target must be set; fixedUpdate has checked it before either path leads here.
void FollowerExact::AddWaypoint() {
  engine::Transform* followed = target.get();
  wayPoints.emplace_back(followed->parent(), followed->position());
}

namespace {
// A breadcrumb must be reachable: at 0 or below the follower could never consume one it
// stops a float step short of.
void checkFollowerConf(const FollowerExact::FollowerConf& conf, engine::LoadContext& ctx) {
  // Written as a negation so that NaN is rejected as well.
  if (!(conf.waypointMinDist > 0))
    ctx.failAt("waypointMinDist", "must be greater than 0, got " + DefNumber(conf.waypointMinDist));
}

const engine::Reflect<FollowerExact::FollowerConf> reflectFollowerConf{
    "FollowerExact.FollowerConf", [](auto& r) {
      r.field("waypointsDelta", &FollowerExact::FollowerConf::waypointsDelta)
          .field("speedMax", &FollowerExact::FollowerConf::speedMax)
          .field("speedPerDistRatio", &FollowerExact::FollowerConf::speedPerDistRatio)
          .field("waypointMinDist", &FollowerExact::FollowerConf::waypointMinDist)
          .field("targetMinDist", &FollowerExact::FollowerConf::targetMinDist)
          .field("smoothTime", &FollowerExact::FollowerConf::smoothTime)
          .validate(&checkFollowerConf);
    }};
const engine::Reflect<FollowerExact, engine::Component> reflectFollowerExact{
    "FollowerExact", [](auto& r) { r.field("target", &FollowerExact::target).field("conf", &FollowerExact::conf); }};
}  // namespace
