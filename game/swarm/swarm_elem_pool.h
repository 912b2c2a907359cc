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
#include "engine/core/reflection.h"
#include "engine/core/scene.h"

class HitTarget;
class SwarmElem;
namespace engine {
class GameObject;
class Transform;
}  // namespace engine

class SwarmElemPool final : public engine::Recycler {
 public:
  explicit SwarmElemPool(engine::Scene& scene) : scene_(scene) {}
  SwarmElemPool(const SwarmElemPool&) = delete;
  SwarmElemPool& operator=(const SwarmElemPool&) = delete;

  // A new element of the template under parent (which is in this pool's scene): a kept one
  // made a new copy, or a copy made now. Not registered yet.
  SwarmElem* Make(const SwarmElem& prototype, engine::Transform* parent);
  // The swept element leaves play: kept at the end of the frame when its template takes
  // part, destroyed otherwise.
  void Release(SwarmElem& elem);
  // Elements waiting to be handed out again, over every template.
  int KeptCount() const;

 private:
  struct Kind {
    engine::Ref<SwarmElem> prototype;
    bool poolable = false;
    engine::CloneContext map;  // the template's objects to the element being reused
    std::vector<engine::Ref<SwarmElem>> kept;
  };

  void recycled(engine::GameObject& object, engine::Object* prototype) override;
  Kind& KindOf(const SwarmElem& prototype);
  Kind* Find(const SwarmElem* prototype);
  engine::Transform& Keeper();

  engine::Scene& scene_;
  engine::Ref<engine::GameObject> keeper_;
  std::vector<Kind> kinds_;
  std::vector<HitTarget*> targets_;  // scratch of recycled
};
