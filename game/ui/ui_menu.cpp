/*
 * Stores the app controller before calling OnSetup, so that an override can already subscribe
 * through it.
 */
#include "game/ui/ui_menu.h"

#include "engine/core/reflection.h"
#include "game/core/app_controller.h"

void UIMenu::Setup(AppController* controller) {
  appController = controller;
  OnSetup();
}

namespace {
const engine::Reflect<UIMenu, VORN::OndraToolkit::UI::UIMenuBase> reflectUIMenu{
    "UIMenu", [](auto& r) { r.field("appController", &UIMenu::appController); }};
}  // namespace
