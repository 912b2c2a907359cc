/*
 * Picks a boss by level index and brings it to life. awake() takes the index from the scene's core
 * controller, or 0 without one, and grows the boss before activating it, because Boss::awake()
 * would otherwise build the body for level 0 first.
 */
#include "game/boss/boss_picker.h"

#include "engine/core/game_object.h"
#include "engine/core/reflection.h"
#include "engine/core/scene.h"
#include "game/boss/boss.h"
#include "game/core/core_controller.h"

Boss* BossPicker::BossFor(std::int64_t levelIdx) const {
  if (bosses.empty()) return nullptr;
  const auto count = static_cast<std::int64_t>(bosses.size());
  // The second modulo brings negative indexes into range: with 3 bosses, -1 becomes 2.
  const std::int64_t i = ((levelIdx % count) + count) % count;
  return bosses[static_cast<std::size_t>(i)].get();
}

void BossPicker::awake() {
  const CoreController* core = scene() ? scene()->findObjectOfType<CoreController>(true) : nullptr;
  const std::int64_t levelIdx = core ? core->CurrentLevelIdx() : 0;
  Boss* boss = BossFor(levelIdx);
  if (!boss) return;
  boss->Grow(levelIdx);
  boss->gameObject().setActive(true);
}

namespace {
const engine::Reflect<BossPicker, engine::Component> reflectBossPicker{
    "BossPicker", [](auto& r) { r.field("bosses", &BossPicker::bosses); }};
}  // namespace
