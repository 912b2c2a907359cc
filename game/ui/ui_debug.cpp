/*
 * Turns the debug panel's controls into calls on the app controller and its core game; a missing
 * reference makes an action do nothing. awake finds the controller and the canvas group that the
 * actions rely on, and start writes the version text. OpenLevels rebuilds a list of buttons, each
 * of which changes the forced level and then quits. The reflection table at the end exposes the
 * authored fields and the actions by name.
 */
#include "game/ui/ui_debug.h"

#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/instantiate.h"
#include "engine/core/reflection.h"
#include "engine/core/scene.h"
#include "engine/ui/text.h"
#include "game/core/app_controller.h"
#include "game/core/core_controller.h"
#include "game/core/core_def.h"
#include "game/core/section.h"
#include "toolkit/app_utils/version_data.h"
#include "toolkit/app_utils/version_utils.h"

void UIDebug::awake() {
  if (scene()) app = scene()->findObjectOfType<AppController>(true);
  // The search starts at the parent, so a canvas group on the panel's own object is not taken for
  // the UI to hide. An authored ui is kept.
  if (!ui)
    if (engine::GameObject* parent = gameObject().parentObject())
      ui = parent->getComponentInParent<engine::CanvasGroup>(true);
}

void UIDebug::start() {
  if (!infos) return;
  const auto* version = VORN::OndraToolkit::VersionUtils::GetVersionData();
  infos->SetText("Version : " + (version ? version->GetFullDebugVersion() : std::string()));
}

void UIDebug::ResetData() {
  if (app) app->ResetData();
}

void UIDebug::RestartLevel() {
  if (app) app->Restart();
}

void UIDebug::QuitLevel() {
  if (app) app->Quit();
}

void UIDebug::LevelUp() {
  if (app) app->DebugNextLevel();
}

void UIDebug::WinSection() {
  if (app && app->coreGame) app->coreGame->EndSection();
}

void UIDebug::ToggleUI(bool value) {
  // Just the alpha changes: the objects under the group stay active and keep running while hidden.
  if (ui) ui->alpha = value ? 1.0f : 0.0f;
}

void UIDebug::OpenLevels() {
  if (searchResultList) {
    // A copy of the children, so the loop does not depend on a list that the removals may change.
    const std::vector<engine::Transform*> old = searchResultList->children();
    for (engine::Transform* child : old) {
      // Destruction waits for the end of the frame; without this the old buttons would stand
      // beside the new ones until then.
      child->gameObject().setActive(false);
      if (engine::Scene* s = child->gameObject().scene()) s->destroy(&child->gameObject());
    }
  }
  if (searchResultMenu) searchResultMenu->Show();
  // The callbacks hold their own reference and test it when clicked, so they do not reach through
  // this panel.
  const engine::Ref<AppController> appRef = app;
  // Added before the checks below, so the way back to the normal levels is listed even when no
  // level definition is found.
  AddListButton(DefaultLevelsLabel, [appRef] {
    if (!appRef) return;
    if (appRef->coreGame) appRef->coreGame->debugForcedLevel.clear();
    appRef->Quit();
  });
  CoreController* core = app ? app->coreGame.get() : nullptr;
  if (!core || !core->def) return;
  for (const engine::Ref<Section>& section : core->def->sections) {
    if (!section) continue;
    AddListButton(section->gameObject().name(), [appRef, section] {
      if (!appRef) return;
      // Assigning replaces an earlier choice: picking a second section leaves a list of one, not
      // two. It is set before Quit, so the next game can find it.
      if (appRef->coreGame) appRef->coreGame->debugForcedLevel = {section};
      appRef->Quit();
    });
  }
}

void UIDebug::AddListButton(const std::string& label, std::function<void()> action) {
  if (!searchResultButtonPrefab || !searchResultList) return;
  engine::Button* button = engine::instantiate(*searchResultButtonPrefab, searchResultList.get());
  button->gameObject().setActive(true);
  button->onClick.subscribe(std::move(action));
  if (auto* text = button->getComponentInChildren<engine::RichText>(true)) text->setText(label);
}

namespace {
const engine::Reflect<UIDebug, engine::Component> reflectUIDebug{
    "UIDebug", [](auto& r) {
      r.field("infos", &UIDebug::infos)
          .field("ui", &UIDebug::ui)
          .field("searchResultList", &UIDebug::searchResultList)
          .field("searchResultMenu", &UIDebug::searchResultMenu)
          .field("searchResultButtonPrefab", &UIDebug::searchResultButtonPrefab)
          .operation("ResetData", &UIDebug::ResetData)
          .operation("RestartLevel", &UIDebug::RestartLevel)
          .operation("QuitLevel", &UIDebug::QuitLevel)
          .operation("LevelUp", &UIDebug::LevelUp)
          .operation("WinSection", &UIDebug::WinSection)
          .operation("ToggleUI", &UIDebug::ToggleUI)
          .operation("OpenLevels", &UIDebug::OpenLevels);
    }};
}  // namespace
