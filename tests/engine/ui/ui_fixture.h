#pragma once
// A headless scene with a screen, a root canvas at the reference resolution and an event
// system, and helpers that build rectangles and type text.

#include <functional>
#include <string>
#include <vector>

#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "tests/harness/harness.h"

namespace ui_test {

class UITest : public testing_support::SceneTest {
 protected:
  UITest() {
    setScreen(1080, 1920);
    engine::GameObject* root = create("Canvas");
    root->addComponent<engine::RectTransform>();
    canvas = root->addComponent<engine::Canvas>();
    events = create("EventSystem")->addComponent<engine::UIEventSystem>();
    scene->frameStarted.subscribe([this] {
      for (auto& apply : pendingTyping_) apply(scene->input());
      pendingTyping_.clear();
    });
  }

  void setScreen(int width, int height) { scene->input().setScreenSize(width, height); }

  // A rectangle under parent (the canvas when null) with a point anchor at the centre.
  engine::RectTransform* addRect(const std::string& name, glm::vec2 position, glm::vec2 size,
                                 engine::Transform* parent = nullptr) {
    engine::GameObject* object = create(name, parent ? parent : &canvas->transform());
    auto* rect = object->addComponent<engine::RectTransform>();
    rect->anchoredPosition = position;
    rect->sizeDelta = size;
    return rect;
  }

  template <typename T>
  T* addWidget(const std::string& name, glm::vec2 position, glm::vec2 size, engine::Transform* parent = nullptr) {
    return addRect(name, position, size, parent)->gameObject().addComponent<T>();
  }

  // Screen pixels of a point in canvas units from the canvas centre.
  glm::vec2 screenPoint(glm::vec2 canvasPoint) const {
    return canvas->screenSize() * 0.5f + canvasPoint * canvas->scaleFactor();
  }

  void tap(glm::vec2 canvasPoint) {
    touchDown(screenPoint(canvasPoint));
    step();
    touchUp(screenPoint(canvasPoint));
    step(2);
  }

  void type(const std::string& text) {
    pendingTyping_.push_back([text](engine::InputState& in) { in.addText(text); });
  }

  engine::Canvas* canvas = nullptr;
  engine::UIEventSystem* events = nullptr;

 private:
  std::vector<std::function<void(engine::InputState&)>> pendingTyping_;
};

}  // namespace ui_test
