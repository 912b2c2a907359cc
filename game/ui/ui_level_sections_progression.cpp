/*
 * Setup ties the bar to the core game's section events, InitSections builds the boxes for the
 * current level, and RefreshSections sets their state. Boxes are matched to sections by position,
 * so their order must follow the level's. Progress is not stored here: each refresh reads the
 * current index from the controller.
 */
#include "game/ui/ui_level_sections_progression.h"

#include "engine/core/game_object.h"
#include "engine/core/instantiate.h"
#include "engine/core/reflection.h"
#include "engine/core/scene.h"
#include "game/core/app_controller.h"
#include "game/core/core_controller.h"

void UILevelSectionsProgression::Setup(AppController* app) {
  appController = app;
  // Dropping the earlier subscriptions keeps a repeated Setup from refreshing twice per event;
  // with a null app the bar stays unsubscribed.
  subscriptions_.Clear();
  CoreController* core = app ? app->coreGame.get() : nullptr;
  if (!core) return;
  subscriptions_.Add(*core, core->onSectionCompleted, [this] { RefreshSections(true); });
  subscriptions_.Add(*core, core->onSectionChanged, [this] { RefreshSections(false); });
}

void UILevelSectionsProgression::InitSections() {
  AppController* app = appController.get();
  if (!app) return;
  const std::int64_t level = app->GetPlayerLevel();
  if (startSection) {
    startSection->SetLevel(AppController::LevelNumber(level));
    // Not current but complete, in the argument order RefreshSections uses: the start box stands
    // for no section to play.
    startSection->Refresh(false, true);
  }
  // Emptied before the early returns, so a later refresh finds no reference to a box about to be
  // destroyed.
  sections.clear();
  if (!sectionsCont) return;
  // Destruction waits for the end of the frame: switched off now, the old boxes leave the
  // layout at once.
  const std::vector<engine::Transform*> old = sectionsCont->children();
  for (engine::Transform* child : old) {
    child->gameObject().setActive(false);
    if (engine::Scene* s = child->gameObject().scene()) s->destroy(&child->gameObject());
  }
  CoreController* core = app->coreGame.get();
  if (!core || !sectionPrefab) return;
  const std::size_t count = core->CurrentLevelPrefabs().size();
  for (std::size_t i = 0; i < count; ++i) {
    UISection* box = engine::instantiate(*sectionPrefab, sectionsCont.get());
    box->gameObject().setActive(true);
    if (i + 1 == count) box->SetLevel(AppController::LevelNumber(level, 2));
    sections.emplace_back(box);
  }
  RefreshSections(false);
}

void UILevelSectionsProgression::RefreshSections(bool currentComplete) {
  CoreController* core = appController ? appController->coreGame.get() : nullptr;
  if (!core) return;
  const int k = core->CurrentSectionIndex();
  for (std::size_t n = 0; n < sections.size(); ++n) {
    if (!sections[n]) continue;
    const int i = static_cast<int>(n);
    // With k = 2, boxes 0 and 1 are complete, box 2 is current and box 3 is neither. When section
    // 2 has just ended, box 2 is both current and complete.
    sections[n]->Refresh(i == k, i < k || (i == k && currentComplete));
  }
}

namespace {
const engine::Reflect<UILevelSectionsProgression, engine::Component> reflectUILevelSectionsProgression{
    "UILevelSectionsProgression", [](auto& r) {
      r.field("startSection", &UILevelSectionsProgression::startSection)
          .field("sectionPrefab", &UILevelSectionsProgression::sectionPrefab)
          .field("sectionsCont", &UILevelSectionsProgression::sectionsCont);
    }};
}  // namespace
