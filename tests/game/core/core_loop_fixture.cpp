/*
 * Builds a playable scene out of JSON text: the constructor writes content files into the
 * fixture's temporary directory, loads the CoreDef and the scene from them, looks up the
 * components and subscribes journal listeners to seven controller events. Tests shape a run by
 * replacing the level's forced sections, kill elements through their hit targets, and read the
 * outcome from two journals. Each of those events adds one entry to both journals, and reading a
 * journal empties it. The files have to exist before the loads, and the lookups have to succeed
 * before the subscriptions, because core is dereferenced without a check.
 */
#include "tests/game/core/core_loop_fixture.h"

#include <utility>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "game/combat/hit_target.h"
#include "game/core/section.h"
#include "game/swarm/swarm_elem.h"
#include "game/swarm/swarm_manager.h"

namespace {

// Elements hover around groups 5 units above the floor; dead ones fall fast.
const char* kCoreDef = R"({"type": "CoreDef",
  "player": {"prefab": "player.json", "startY": 1, "aimSensibility": 30, "autoRotateFindRadius": 12,
             "autoRotateDelay": 0.5, "autoRotateSpeed": 360},
  "weaponDef": {"cooldown": 0.1, "bulletCastRadius": 0.2},
  "swarmDef": {"elemPrefab": "elem.json", "initSpeed": 0, "springForce": 20, "dampForce": -6,
               "changeDeltaDelayMax": 1, "deathGravityForce": -200, "destroyY": -1,
               "killPlayerRadius": 1, "maxElemCount": 100},
  "currencies": {"currencyMultiplier": 2},
  "arenas": ["arenas/a.json", "arenas/b.json", "arenas/c.json"],
  "levels": [{"levelCount": 1, "sectionCount": 4,
              "randomDiffPool": [{"element": 1, "weight": 1}, {"element": 2, "weight": 1}]}],
  "sections": ["sections/group.json", "sections/pair.json", "sections/empty.json", "sections/empty2.json"]})";

// Values starting with # refer to an id declared elsewhere in the scene. For swarm and score the
// id sits on the component, while dyn sits on the object itself, which has no components.
const char* kScene = R"({"scene": [{"name": "Game", "components": [{"type": "CoreDefProvider", "coreDef": "core.json"}],
  "children": [
    {"name": "Swarm", "components": [{"type": "SwarmManager", "id": "swarm"}]},
    {"name": "Score", "components": [{"type": "ScoreController", "id": "score"}]},
    {"name": "Dynamic", "id": "dyn"},
    {"name": "Core", "components": [{"type": "CoreController", "def": "core.json", "swarmManager": "#swarm",
                                     "scoreController": "#score", "dynamicCont": "#dyn"}]}]}]})";

// Returns a complete template file. The last piece closes the component, the components array, the
// template and the file object, in that order.
std::string arena(const std::string& name, int radius = 10) {
  return R"({"template": {"name": ")" + name + R"(", "components": [{"type": "Arena", "playerRotationRadius": )" +
         std::to_string(radius) + "}]}}";
}

// Returns a bare child object, not a template file, so it has to be placed in the children of
// sectionWith. The position is pasted in unquoted and must already be a JSON array such as [0, 5,
// 5].
std::string group(int count, const std::string& position) {
  return R"({"name": "Group", "position": )" + position + R"(, "components": [{"type": "SwarmGroup", "initCount": )" +
         std::to_string(count) + R"(, "maxRadius": 0.5}]})";
}

// A spawner that never spawns and lives until it is shot; `id` keeps its references apart
// from those of other spawners in the same section.
std::string spawner(const std::string& id) {
  // The id goes into the declarations and the # references alike: spawner("1") declares hit1 and
  // mover1 and points at #hit1 and #mover1. Two spawners given the same id in one section would
  // declare the same names twice.
  const std::string hit = "hit" + id;
  const std::string mover = "mover" + id;
  return R"({"name": "Spawner", "position": [0, 12, 5], "components": [{"type": "HitTarget", "id": ")" + hit +
         R"("}, {"type": "MoveToTarget", "id": ")" + mover + R"("}, {"type": "SwarmSpawner", "moveToTarget": "#)" +
         mover + R"(", "hitTarget": "#)" + hit + R"(", "spawnMaxCount": 0}]})";
}

// The children text is placed between brackets as it stands, so several children must arrive
// already joined by commas, and an empty text yields an empty array.
std::string sectionWith(const std::string& name, int difficulty, const std::string& children) {
  return R"({"template": {"name": ")" + name + R"(", "components": [{"type": "Section", "difficulty": )" +
         std::to_string(difficulty) + R"(}], "children": [)" + children + "]}}";
}

}  // namespace

CoreLoopTest::CoreLoopTest() {
  dir.write("core.json", kCoreDef);
  dir.write("player.json", R"({"template": {"name": "Player", "components": [
      {"type": "FPSHoldInputsHandler", "id": "inputs"}, {"type": "Player", "inputsHandler": "#inputs"}]}})");
  dir.write("elem.json", R"({"template": {"name": "Elem", "components": [
      {"type": "HitTarget", "id": "hit"}, {"type": "SwarmElem", "hitTarget": "#hit"}]}})");
  // These are the three arenas that core.json lists. The centre arena below is not in that list,
  // so a test that wants it has to put it into the definition itself.
  for (const char* name : {"a", "b", "c"}) dir.write(std::string("arenas/") + name + ".json", arena(name));
  dir.write("arenas/centre.json", arena("Centre", 0));  // the player stands on the origin
  dir.write("sections/empty.json", sectionWith("Empty", 1, ""));
  dir.write("sections/empty2.json", sectionWith("Empty2", 2, ""));
  dir.write("sections/group.json", sectionWith("Group", 1, group(1, "[0, 5, 5]")));
  dir.write("sections/pair.json", sectionWith("Pair", 2, group(2, "[0, 5, 5]")));
  // The difficulties 3 and 4 used from here on are not in the level's randomDiffPool, which holds
  // 1 and 2, and these sections are not in the sections list either. Tests bring them in by name,
  // for instance through forceLevel.
  dir.write("sections/spawner.json", sectionWith("Spawner", 3, spawner("") + "," + group(2, "[0, 5, 5]")));
  dir.write(
      "sections/spawners.json",
      sectionWith("Spawners", 3, spawner("0") + "," + spawner("1") + "," + spawner("2") + "," + group(2, "[0, 5, 5]")));
  dir.write("spark.json", R"({"template": {"name": "Spark", "components": [{"type": "PooledObject"}]}})");
  // In the centre arena the group stands on the player's spot: its elements reach the player.
  dir.write("sections/onplayer.json", sectionWith("OnPlayer", 4, group(3, "[0, 1, 0]")));
  dir.write("game.json", kScene);

  // forceLevel later edits this object in place, so it counts on the scene's own core.json
  // references resolving to the same instance in the library.
  def = library.loadAs<CoreDef>("core.json");
  library.loadScene("game.json", *scene);
  core = scene->findObjectOfType<CoreController>();
  swarm = scene->findObjectOfType<SwarmManager>();
  score = scene->findObjectOfType<ScoreController>();
  // A missing object leaves the pointer null instead of dereferencing the failed lookup.
  dynamicCont = scene->find("Dynamic") ? &scene->find("Dynamic")->transform() : nullptr;

  // Makes one listener per event name. The listener queries the controller when the event is
  // raised, so a snapshot shows the state as listeners see it, which may differ from the state
  // after the frame. It keeps the name as a pointer, which is fine for string literals, and it
  // captures the fixture, so the fixture must be alive whenever an event is raised.
  const auto note = [this](const char* name) {
    return [this, name] {
      events_.push_back(std::string(name) + "@" + std::to_string(engine::Time::frameCount()));
      const Section* current = core->CurrentSection();
      snapshots_.push_back(std::string(name) + " " + stateName() + " " + std::to_string(core->CurrentSectionIndex()) +
                           " " + (current ? current->gameObject().name() : "-") + " " +
                           std::to_string(swarm->ElemCount()));
    };
  };
  core->onWarmup.subscribe(note("onWarmup"));
  core->onGameStarted.subscribe(note("onGameStarted"));
  core->onGameWon.subscribe(note("onGameWon"));
  core->onGameOver.subscribe(note("onGameOver"));
  core->onRevive.subscribe(note("onRevive"));
  core->onSectionCompleted.subscribe(note("onSectionCompleted"));
  core->onSectionChanged.subscribe(note("onSectionChanged"));
}

engine::Ref<Section> CoreLoopTest::section(const std::string& name) {
  return library.loadAs<Section>("sections/" + name + ".json");
}

// Changing levels[0] is enough for every level index, because kCoreDef has a single entry and
// GetLevel keeps any index on it. The old list is cleared first, so a second call replaces the
// sections rather than appending to them.
void CoreLoopTest::forceLevel(const std::vector<std::string>& names) {
  def->levels[0].forcedSections.clear();
  for (const auto& name : names) def->levels[0].forcedSections.push_back(section(name));
}

void CoreLoopTest::killAllElements() {
  // The loop walks a copy, so it stays valid even if a kill changes allElems on the way.
  const std::vector<SwarmElem*> elems = swarm->allElems;
  // A deathTime below 0 marks an element that has not died yet; dead ones that are still
  // registered get no further hit.
  for (SwarmElem* elem : elems)
    if (elem->deathTime() < 0) elem->hitTarget->OnHit(1);
}

// The exchange hands the journal out and leaves an empty one behind, so the next call returns just
// the newer events.
std::vector<std::string> CoreLoopTest::takeEvents() { return std::exchange(events_, {}); }

// Drains the same journal as takeEvents, so calling one right after the other finds nothing. The
// frame is cut off at the @, turning onGameWon@12 into onGameWon.
std::vector<std::string> CoreLoopTest::eventNames() {
  std::vector<std::string> names;
  for (const auto& e : takeEvents()) names.push_back(e.substr(0, e.find('@')));
  return names;
}

std::vector<std::string> CoreLoopTest::takeSnapshots() { return std::exchange(snapshots_, {}); }

// States are told apart by address, against the controller's own state members. A state outside
// the table reads as ?, and no current state at all as NONE.
std::string CoreLoopTest::stateName() const {
  const GameStateType* state = core->GameStateMachine.CurrentState();
  const std::pair<const GameStateType*, const char*> names[] = {{&core->GS_WARMUP, "WARMUP"},
                                                                {&core->GS_STARTED, "STARTED"},
                                                                {&core->GS_SECTION_ENDING, "ENDING"},
                                                                {&core->GS_SECTION_TRANSTION, "TRANSITION"},
                                                                {&core->GS_WON, "WON"},
                                                                {&core->GS_GAME_OVER, "GAME_OVER"}};
  for (const auto& [known, name] : names)
    if (state == known) return name;
  return state ? "?" : "NONE";
}
