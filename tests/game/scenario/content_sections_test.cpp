// Every section the definition lists (the initial and final ones included) loads, holds
// something to shoot, and plays through to a cleared level once its enemies are killed.
#include <vector>

#include "game/combat/hit_target.h"
#include "game/core/section.h"
#include "game/swarm/swarm_elem.h"
#include "game/swarm/swarm_group.h"
#include "game/swarm/swarm_manager.h"
#include "game/swarm/swarm_spawner.h"
#include "tests/game/scenario/game_scene_fixture.h"

namespace {

// The initial and final sections stand outside def.sections, so they are put in front of it.
std::vector<engine::Ref<Section>> listedSections(const CoreDef& def) {
  std::vector<engine::Ref<Section>> all{def.initialSection, def.finalSection};
  all.insert(all.end(), def.sections.begin(), def.sections.end());
  return all;
}

TEST_F(GameSceneTest, EveryListedSectionHoldsElementsOrSpawnersAndCanBeCleared) {
  ASSERT_TRUE(def->initialSection && def->finalSection);
  ASSERT_GE(def->sections.size(), 15u);
  // Copied before the two references are cleared below, otherwise the initial and final sections
  // would drop out of the run.
  const std::vector<engine::Ref<Section>> sections = listedSections(*def);
  def->initialSection = {};  // each section alone makes a level of one
  def->finalSection = {};
  step();
  for (const engine::Ref<Section>& section : sections) {
    ASSERT_TRUE(section);
    const std::string name = section->gameObject().name();
    std::vector<SwarmGroup*> groups;
    std::vector<SwarmSpawner*> spawners;
    section->getComponentsInChildren(groups, true);
    section->getComponentsInChildren(spawners, true);
    // Counts the authored initCount of the prefab's groups, as nothing has been spawned yet. A
    // section with no elements still passes if it has a spawner.
    int elements = 0;
    for (SwarmGroup* group : groups) elements += group->initCount;
    EXPECT_TRUE(elements > 0 || !spawners.empty()) << name << " holds nothing to shoot";

    // The forced level holds this section alone, so clearing it wins the level, and a failure
    // points to one section by name.
    core->debugForcedLevel = {section};
    core->Warmup(0);
    core->Go();
    // Kills on every step, not once, because elements can still appear after the first pass. A
    // negative deathTime() marks an element that is still alive.
    const bool won = stepUntil(
        [&] {
          for (SwarmElem* elem : swarm->allElems)
            if (elem->deathTime() < 0) elem->hitTarget->KillNow();
          if (Section* current = core->CurrentSection()) {
            // Looped over as a copy, since a kill may change the section's own list; the null
            // check skips spawners that are gone by their turn.
            const std::vector<engine::Ref<SwarmSpawner>> alive = current->allSpawner;
            for (const auto& spawner : alive)
              if (spawner) spawner->hitTarget->KillNow();
          }
          return inState(core->GS_WON);
        },
        20);
    EXPECT_TRUE(won) << name << " was not cleared";
  }
  // Covers the warnings and errors of every section played above, not just the last.
  EXPECT_EQ(problems(), "");
}

}  // namespace
