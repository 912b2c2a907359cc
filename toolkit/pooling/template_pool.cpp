/*
 * Keeps released copies of templates and makes them serve again. Release hands a copy to the
 * scene's recycle, and recycled later moves it under the inactive keeper and into its template's
 * kept list, from which Take draws. Reserve fills a separate spare list that TakeSpare empties.
 * Both lists live in the Kind that KindOf finds or adds.
 */
#include "toolkit/pooling/template_pool.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/instantiate.h"
#include "engine/core/transform.h"
#include "toolkit/pooling/spare_copy.h"

namespace VORN::OndraToolkit::Pooling {

// The reference points into the kinds_ vector: a later call that adds or erases a kind can leave
// it dangling, so it must not be held across one.
TemplatePool::Kind& TemplatePool::KindOf(const engine::GameObject& prototype) {
  for (Kind& kind : kinds_)
    if (kind.prototype.get() == &prototype) return kind;
  // Templates unloaded since go first, with their kept copies: their remapping tables hold
  // the templates' addresses.
  std::erase_if(kinds_, [this](const Kind& kind) {
    if (kind.prototype) return false;
    for (const auto* copies : {&kind.kept, &kind.spare})
      for (const engine::Ref<engine::GameObject>& copy : *copies)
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
    // With kept copies [A, B, C], if C is already gone and reuse refuses B, B is destroyed and A
    // is tried next.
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
  object.transform().setParent(&Keeper(), false);
  KindOf(*prototype).kept.emplace_back(&object);
}

engine::Transform& TemplatePool::Keeper() {
  if (!keeper_) {
    keeper_ = scene_.createObject(keeperName_);
    // Switched off before a copy is put under it, so spares made here stay asleep.
    keeper_->setActive(false);
  }
  return keeper_->transform();
}

namespace {
int Alive(const std::vector<engine::Ref<engine::GameObject>>& copies) {
  return static_cast<int>(
      std::count_if(copies.begin(), copies.end(), [](const engine::Ref<engine::GameObject>& c) { return bool(c); }));
}
}  // namespace

int TemplatePool::KeptCount() const {
  int count = 0;
  for (const Kind& kind : kinds_) count += Alive(kind.kept);
  return count;
}

int TemplatePool::SpareCount() const {
  int count = 0;
  for (const Kind& kind : kinds_) count += Alive(kind.spare);
  return count;
}

void TemplatePool::Reserve(const engine::GameObject& prototype, int count) {
  Kind& kind = KindOf(prototype);
  std::erase_if(kind.spare, [](const engine::Ref<engine::GameObject>& c) { return !c; });
  kind.kept.reserve(static_cast<std::size_t>(count));  // they come back there once used
  // With count 8, 5 live kept copies and 2 spares, one copy is made. Kept handles may be dead, so
  // Alive counts them; dead spares were just erased, so size() is enough.
  for (int waiting = Alive(kind.kept) + static_cast<int>(kind.spare.size()); waiting < count; ++waiting)
    kind.spare.emplace_back(MakeSpareCopy(prototype, Keeper()));
}

engine::GameObject* TemplatePool::TakeSpare(const engine::GameObject& prototype, engine::Transform* parent) {
  Kind& kind = KindOf(prototype);
  while (!kind.spare.empty()) {
    engine::GameObject* copy = kind.spare.back().get();
    kind.spare.pop_back();
    if (!copy) continue;
    // Reseeded while still under the inactive keeper, before the move to an active parent can
    // awake it.
    RedrawCreationSeeds(*copy);
    copy->transform().setParent(parent, false);
    return copy;
  }
  return nullptr;
}

}  // namespace VORN::OndraToolkit::Pooling
