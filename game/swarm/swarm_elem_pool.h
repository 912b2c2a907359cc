#pragma once
// The elements the swarm manager sweeps, kept for the next spawn of the same template
// instead of being destroyed and copied again: the waves of a level reuse the objects of
// the waves before them, and play allocates nothing for its enemies. One per scene (a
// scene subsystem).
//
// A swept element's life ends at the end of the frame, where its destruction would have
// happened: the scene recycles it (Scene::recycle), so its callbacks run as on destruction
// and every handle to its objects and components tests false from then on (a bot's target,
// the player's look target, a kill list). Its hit targets lose their listeners, as a
// destroyed one would. It then waits inactive under the pool's own root object. Handed out
// again, it becomes a new copy of its template (Cloner::reuse: poses, flags, fields, awake,
// enable, start) with the motion state of a new element, and whoever spawns it registers
// and subscribes to it as to a copy.
//
// Only templates made of parts whose whole state is set again by their fields and their
// awake, enable and start callbacks take part (transforms, SwarmElem, HitTarget, HitFlash,
// ScalePerHp, Splitter, mesh renderers, sphere colliders); elements of any other template
// are made and destroyed as before.

#include <vector>

#include "engine/core/object.h"
#include "toolkit/pooling/template_pool.h"

class HitTarget;
class SwarmElem;
namespace engine {
class GameObject;
class Transform;
}  // namespace engine

class SwarmElemPool final : public VORN::OndraToolkit::Pooling::TemplatePool {
 public:
  explicit SwarmElemPool(engine::Scene& scene) : TemplatePool(scene, "SwarmElemPool") {}

  // A new element of the template under parent (which is in this pool's scene): a kept one
  // made a new copy, or a copy made now. Not registered yet.
  SwarmElem* Make(const SwarmElem& prototype, engine::Transform* parent);
  // The swept element leaves play: kept at the end of the frame when its template takes
  // part, destroyed otherwise.
  void Release(SwarmElem& elem);
  // While a level loads: copies of a template that takes part made ahead, until count wait.
  void Reserve(const SwarmElem& prototype, int count);

 private:
  struct Known {
    engine::Ref<SwarmElem> prototype;
    bool poolable = false;
  };

  // Whether the template's copies take part (its parts are judged once).
  bool Poolable(const SwarmElem& prototype);
  void kept(engine::GameObject& object) override;

  std::vector<Known> known_;
  std::vector<HitTarget*> targets_;  // scratch of kept
};
