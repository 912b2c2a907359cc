#include "engine/ui/button.h"

#include "engine/core/reflection.h"

namespace engine {

void Button::press() {
  if (isInteractable()) onClick.invoke();
}

void Button::onPointerClick(const PointerEventData&) { press(); }

namespace {
const Reflect<Button, Selectable> reflectButton{
    "Button", [](auto& r) { r.field("onClick", &Button::onClick).operation("Press", &Button::press); }};
}  // namespace

}  // namespace engine
