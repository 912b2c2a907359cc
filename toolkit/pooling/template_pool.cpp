#include "toolkit/pooling/template_pool.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/instantiate.h"
#include "engine/core/transform.h"

namespace VORN::OndraToolkit::Pooling {

TemplatePool::Kind& TemplatePool::KindOf(const engine::GameObject& prototype) {
  for (Kind& kind : kinds_)
    if (kind.prototype.get() == &prototype) return kind;
  // Templates unloaded since go first, with their kept copies: their remapping tables hold
  // the templates' addresses.
  std::erase_if(kinds_, [this](const Kind& kind) {
    if (kind.prototype) return false;
    for (const engine::Ref<engine::GameObject>& copy : kind.kept)
      if (copy) scene_.destroy(copy.get());
    return true;
  });
  Kind& kind = kinds_.emplace_back();
  kind.prototype = const_cast<engine::GameObject*>(&prototype);
  return kind;
}

engine::GameObject* TemplatePool::Take(const engine::GameObject& prototype, engine::Transform* parent) {
  Kind& kind = KindOf(prototype);
  while (!kind.kept.empty()) {
    engine::GameObject* copy = kind.kept.back().get();
    kind.kept.pop_back();
    if (!copy) continue;  // destroyed while kept
    if (engine::Cloner::reuse(prototype, *copy, parent, kind.map)) return copy;
    scene_.destroy(copy);
  }
  return nullptr;
}

void TemplatePool::Release(engine::GameObject& copy, const engine::GameObject& prototype) {
  if (copy.scene() == &scene_) scene_.recycle(&copy, *this, const_cast<engine::GameObject*>(&prototype));
}

void TemplatePool::recycled(engine::GameObject& object, engine::Object* tag) {
  if (!object.alive()) return;
  const auto* prototype = dynamic_cast<const engine::GameObject*>(tag);
  if (!prototype) {  // its template is gone
    scene_.destroy(&object);
    return;
  }
  kept(object);
  if (!keeper_) {
    keeper_ = scene_.createObject(keeperName_);
    keeper_->setActive(false);
  }
  object.transform().setParent(&keeper_->transform(), false);
  KindOf(*prototype).kept.emplace_back(&object);
}

int TemplatePool::KeptCount() const {
  int count = 0;
  for (const Kind& kind : kinds_)
    count += static_cast<int>(std::count_if(kind.kept.begin(), kind.kept.end(),
                                            [](const engine::Ref<engine::GameObject>& c) { return bool(c); }));
  return count;
}

}  // namespace VORN::OndraToolkit::Pooling
