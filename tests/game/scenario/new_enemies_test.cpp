// The three enemies that each ask for their own answer, in the shipped sections: the dasher
// that stops, flashes and charges in a straight line; the swarm behind a slowly turning
// shield that absorbs the shots meeting it; the splitter that bursts into fast fragments
// (but never on top of the player); and the one-line hint that names each the first time.
#include <glm/geometric.hpp>
#include <set>
#include <string>
#include <vector>

#include "engine/math/conventions.h"
#include "engine/physics/physics.h"
#include "game/combat/hit_target.h"
#include "game/combat/player.h"
#include "game/core/section.h"
#include "game/saved_data/saved_data_controller.h"
#include "game/swarm/dasher.h"
#include "game/swarm/move_to_target.h"
#include "game/swarm/shield_bearer.h"
#include "game/swarm/splitter.h"
#include "game/swarm/swarm_elem.h"
#include "game/swarm/swarm_group.h"
#include "game/swarm/swarm_manager.h"
#include "game/swarm/swarm_shape.h"
#include "game/ui/ui_enemy_hint.h"
#include "tests/game/scenario/game_scene_fixture.h"

namespace {

// Runs one authored section at a time in the full scene, with helpers to find its enemies by type
// and count those still alive.
class NewEnemiesTest : public GameSceneTest {
 protected:
  // A level of this one section (between the initial and final ones), started at it.
  void PlaySection(const char* path) {
    step();                     // the scene's own start-up warm-up first
    def->levelScaling.clear();  // the enemies as authored, without the level's difficulty curve
    def->initialSection = {};
    core->debugForcedLevel = {library.loadAs<Section>(path)};
    // The overrides above have to be in place before this call, as the warm-up prepares the level
    // that Go then starts.
    core->Warmup(4);
    core->Go();
    step();
  }
  template <typename T>
  std::vector<T*> All() {
    std::vector<T*> found;
    scene->findObjectsOfType(found);
    return found;
  }
  int Alive() const {
    int alive = 0;
    // A negative deathTime means the element has not died, so one that is dying but still listed
    // is not counted.
    for (SwarmElem* elem : swarm->allElems) alive += elem->deathTime() < 0 ? 1 : 0;
    return alive;
  }
};

TEST_F(NewEnemiesTest, TheDasherStopsFlashesThenChargesStraightThroughWhereThePlayerStood) {
  PlaySection("sections/dashers.json");
  std::vector<Dasher*> dashers = All<Dasher>();
  ASSERT_EQ(dashers.size(), 2u);
  Dasher& dasher = *dashers[0];
  ASSERT_TRUE(stepUntil([&] { return dasher.CurrentPhase() == Dasher::Phase::Windup; }, 20)) << "it closes in";
  const glm::vec3 player = core->CurrentPlayer()->transform().position();
  // Taken in the first frame of the wind-up; the stillness, aim and charge distance checks below
  // all measure from this point.
  const glm::vec3 stop = dasher.transform().position();
  // The half unit allows for the phase being noticed only after a whole frame of movement.
  EXPECT_LE(glm::length(player - stop), dasher.triggerDistance + 0.5f);
  EXPECT_FALSE(dasher.mover->Started()) << "it holds still to wind up";
  bool flashed = false;
  // The phase changes only through step, so each frame of the wind-up is inspected. Seeing the
  // flash material on one element of the dasher's group in a single frame is enough.
  while (dasher.CurrentPhase() == Dasher::Phase::Windup) {
    for (SwarmElem* elem : swarm->allElems)
      if (elem->group.get() == dasher.group.get() && elem->renderers[0]->sharedMaterial() == dasher.flashMat.get())
        flashed = true;
    EXPECT_LT(glm::length(dasher.transform().position() - stop), 1e-3f);
    step();
  }
  EXPECT_TRUE(flashed);
  ASSERT_EQ(dasher.CurrentPhase(), Dasher::Phase::Charge);
  // Reads the player's position again at the start of the charge, while the dasher is still at its
  // stop. A dot product above 0.99 allows about 8 degrees of error.
  const glm::vec3 aim = core->CurrentPlayer()->transform().position() - stop;
  EXPECT_GT(glm::dot(dasher.DashDirection(), glm::normalize(aim)), 0.99f);
  stepFor(0.3);
  const glm::vec3 moved = dasher.transform().position() - stop;
  // A dashSpeed of 10, for instance, should cover 3 units in 0.3 seconds, give or take half a
  // unit.
  EXPECT_NEAR(glm::length(moved), dasher.dashSpeed * 0.3f, 0.5f);
  EXPECT_GT(glm::dot(glm::normalize(moved), dasher.DashDirection()), 0.999f) << "a straight line";
  ASSERT_TRUE(stepUntil([&] { return dasher.CurrentPhase() == Dasher::Phase::Approach; }, 5)) << "and again";
  EXPECT_TRUE(dasher.mover->Started());
}

TEST_F(NewEnemiesTest, TheShieldTakesTheShotsThatMeetItAndTurnsSlowly) {
  PlaySection("sections/shield_wall.json");
  std::vector<ShieldBearer*> bearers = All<ShieldBearer>();
  ASSERT_EQ(bearers.size(), 2u);
  ShieldBearer& bearer = *bearers[0];
  step();
  const glm::vec3 eye = core->CurrentPlayer()->transform().position();
  // Casts a thick ray from the player's eye to the centre of the bearer's group and returns the
  // target it meets first, or nullptr. The hits are not taken to be sorted, so the nearest is
  // searched for. The collider may sit on a child object, hence the lookup through its parents.
  const auto firstHit = [&]() -> HitTarget* {
    engine::RaycastHit hits[64];
    const glm::vec3 to = bearer.group->transform().position() - eye;
    const int count = engine::Physics::sphereCast(eye, 0.3f, glm::normalize(to), 100.0f, hits, 64);
    const engine::RaycastHit* nearest = nullptr;
    for (int i = 0; i < count; ++i)
      if (!nearest || hits[i].distance < nearest->distance) nearest = &hits[i];
    return nearest ? nearest->collider->getComponentInParent<HitTarget>() : nullptr;
  };
  EXPECT_EQ(firstHit(), bearer.shield.get()) << "a shot at the swarm meets the shield";

  // Turned half round in an instant, the shield comes back no faster than its turn speed.
  const glm::quat before = bearer.pivot->rotation();
  bearer.pivot->setRotation(before * engine::angleAxis(180.0f, engine::kUp));
  const glm::quat turned = bearer.pivot->rotation();
  stepFor(1.0);
  // Measured from the turned pose, not the original one: after one second the angle covered should
  // equal turnSpeed in degrees, within 3.
  EXPECT_NEAR(engine::angleBetween(turned, bearer.pivot->rotation()), bearer.turnSpeed, 3.0f);

  bearer.shield->KillNow();
  step();
  HitTarget* behind = firstHit();
  ASSERT_NE(behind, nullptr);
  EXPECT_NE(behind->getComponent<SwarmElem>(), nullptr) << "broken, it lets shots through to the swarm";

  // The other shield breaks by itself once its swarm is gone.
  ShieldBearer& other = *bearers[1];
  // Walks a copy of the list, because a kill may change allElems during the loop.
  for (SwarmElem* elem : std::vector<SwarmElem*>(swarm->allElems))
    if (elem->group.get() == other.group.get()) elem->hitTarget->KillNow();
  step();
  // The shield's object may already be gone or only marked dead; either counts as broken.
  EXPECT_TRUE(!other.shield || other.shield->Dead());
}

TEST_F(NewEnemiesTest, TheSplitterBurstsIntoFastFragmentsButNotOnThePlayer) {
  PlaySection("sections/splitters.json");
  std::vector<Splitter*> splitters = All<Splitter>();
  ASSERT_GE(splitters.size(), 2u);
  Splitter& far = *splitters[0];
  const int before = Alive();
  // Damage equal to the remaining HP kills through the ordinary hit path. The checks that follow
  // run without a step, so the split has to happen within the hit itself.
  far.elem->hitTarget->OnHit(far.elem->hitTarget->HP());
  EXPECT_EQ(far.Splits(), 1);
  EXPECT_EQ(Alive(), before - 1 + 3) << "one splitter gone, three fragments";
  step();
  // The fragments outrun the formation they came from.
  const MoveToTarget* fragments = far.fragmentsPrefab->getComponent<MoveToTarget>();
  const MoveToTarget* formation = far.elem->group->getComponent<MoveToTarget>();
  ASSERT_TRUE(fragments && formation);
  EXPECT_GT(fragments->moveToTargetSpeed, 2 * formation->moveToTargetSpeed);

  Splitter& near = *splitters[1];
  near.elem->transform().setPosition(core->CurrentPlayer()->transform().position() + glm::vec3(0, 0, 2));
  // Counted again because the first splitter's fragments are now on the field. The kill must then
  // lower the count by exactly one, with no fragments added.
  const int alive = Alive();
  near.elem->hitTarget->KillNow();
  EXPECT_EQ(near.Splits(), 0);
  EXPECT_EQ(Alive(), alive - 1);
}

TEST_F(NewEnemiesTest, EachEnemyIsNamedOnceTheFirstTimeItIsMet) {
  UIEnemyHint* hint = scene->findObjectOfType<UIEnemyHint>(true);
  ASSERT_NE(hint, nullptr);
  struct Case {
    const char* section;
    const char* id;
    const char* key;
  };
  // The order matters: all cases share one scene and its saved hints, and the splitter section
  // also holds a dasher. With the dasher named first, only the splitter's hint is left to show
  // there; the other way round, a dasher hint would follow and the check that the hint has closed
  // would fail.
  const Case cases[] = {{"sections/dashers.json", "dasher", "HINT_DASHER"},
                        {"sections/shield_wall.json", "shield", "HINT_SHIELD"},
                        {"sections/splitters.json", "splitter", "HINT_SPLITTER"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_FALSE(hint->Seen(c.id));
    step();
    def->initialSection = {};
    core->debugForcedLevel = {library.loadAs<Section>(c.section)};
    // Warms up without Go, unlike PlaySection, to put the enemies on the field while the menu is
    // still up.
    core->Warmup(4);
    stepFor(0.5);
    EXPECT_EQ(hint->ShownKey(), "") << "met behind the menu, it waits for play";
    EXPECT_FALSE(hint->Seen(c.id));
    core->Go();
    step();
    EXPECT_EQ(hint->ShownKey(), c.key);
    EXPECT_TRUE(hint->hint->activeInHierarchy());
    EXPECT_TRUE(hint->Seen(c.id)) << "saved as seen at once";
    stepFor(hint->showDuration + 0.2);
    EXPECT_FALSE(hint->hint->activeSelf());

    // Plays the same section again in the same scene, so only the saved mark can keep the hint
    // away.
    PlaySection(c.section);
    step();
    EXPECT_EQ(hint->ShownKey(), "") << "not a second time";
  }
  // Seen hints are kept as inventory counts. The count stays at 1 although the dasher has been met
  // in several plays.
  EXPECT_EQ(app->savedDataController->SavedData().inventory.GetCount(SavedDataInventory::HintKey("dasher")), 1);
}

}  // namespace

namespace {

TEST_F(NewEnemiesTest, KindsMetTogetherAreNamedOneAfterTheOther) {
  UIEnemyHint* hint = scene->findObjectOfType<UIEnemyHint>(true);
  ASSERT_NE(hint, nullptr);
  PlaySection("sections/splitters.json");  // splitters and a dasher
  step();
  const std::string first = hint->ShownKey();
  stepFor(hint->showDuration + 0.2);
  const std::string second = hint->ShownKey();
  // Comparing sets leaves the order of the two hints open, yet still fails if the same hint was
  // showing both times, since the set would then hold one key.
  EXPECT_EQ(std::set<std::string>({first, second}), std::set<std::string>({"HINT_SPLITTER", "HINT_DASHER"}));
  EXPECT_TRUE(hint->Seen("splitter") && hint->Seen("dasher"));
}

}  // namespace
