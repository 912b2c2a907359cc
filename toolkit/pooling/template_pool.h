#pragma once
// Copies of templates kept for reuse instead of being destroyed and copied again, one pool
// per scene (a scene subsystem). Released copies end their life at the end of the frame, as
// a destroyed one would (Scene::recycle: callbacks run, every handle to them tests false),
// then wait inactive under the pool's own root object; Take makes one of them a new copy
// of its template under a parent (Cloner::reuse). Only templates whose parts are all set
// again by their fields and callbacks belong here: the caller decides, and releases copies
// of other templates to destruction. A pool for one kind of copy derives from it and tidies
// what a copy's old life left (kept) before the copy waits.

#include <vector>

#include "engine/core/object.h"
#include "engine/core/reflection.h"
#include "engine/core/scene.h"

namespace VORN::OndraToolkit::Pooling {

class TemplatePool : public engine::Recycler {
 public:
  explicit TemplatePool(engine::Scene& scene, const char* keeperName = "TemplatePool")
      : scene_(scene), keeperName_(keeperName) {}
  virtual ~TemplatePool() = default;
  TemplatePool(const TemplatePool&) = delete;
  TemplatePool& operator=(const TemplatePool&) = delete;

  // A kept copy of prototype made a new copy of it under parent, or nullptr when none is
  // kept (the caller instantiates).
  engine::GameObject* Take(const engine::GameObject& prototype, engine::Transform* parent);
  // Keeps the copy of prototype from the end of the frame on.
  void Release(engine::GameObject& copy, const engine::GameObject& prototype);
  int KeptCount() const;

  // While a level loads: copies of prototype made ahead (see spare_copy.h) until count of
  // them wait, kept or spare.
  void Reserve(const engine::GameObject& prototype, int count);
  // A spare copy of prototype under parent, as instantiate would make it now, or nullptr
  // when none is left. Callers ask once Take found nothing kept.
  engine::GameObject* TakeSpare(const engine::GameObject& prototype, engine::Transform* parent);
  int SpareCount() const;

 protected:
  engine::Scene& scene() const { return scene_; }
  // A released copy whose life has just ended, before it waits under the pool's root.
  virtual void kept(engine::GameObject&) {}

 private:
  struct Kind {
    engine::Ref<engine::GameObject> prototype;
    engine::CloneContext map;  // the template's objects to the copy being reused
    std::vector<engine::Ref<engine::GameObject>> kept;
    std::vector<engine::Ref<engine::GameObject>> spare;  // made ahead, never handed out
  };
  void recycled(engine::GameObject& object, engine::Object* prototype) override;
  Kind& KindOf(const engine::GameObject& prototype);
  engine::Transform& Keeper();

  engine::Scene& scene_;
  const char* keeperName_;
  engine::Ref<engine::GameObject> keeper_;
  std::vector<Kind> kinds_;
};

}  // namespace VORN::OndraToolkit::Pooling
