#pragma once
// Dear ImGui in the window: the debug GUI back end, and in developer mode an overlay
// toggled with F1 (frames per second, the frame split into physics, updates and drawing,
// draw calls and any live counters the game reports).

#include <SDL.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/platform/debug_gui.h"

namespace engine {

class Scene;

class ImguiLayer : public DebugGui::Backend {
 public:
  ImguiLayer(SDL_Window* window, SDL_GLContext context, bool developerOverlay);
  ~ImguiLayer() override;

  // Feeds one SDL event; returns true when the GUI wants the mouse or keyboard for itself.
  bool handleEvent(const SDL_Event& e);
  // Draws the debug pass and the overlay over the frame.
  void draw(const Scene& scene, int drawCalls);
  // Extra overlay lines, e.g. the live swarm element count.
  void addCounter(std::string name, std::function<long()> value);

  void beginHorizontal(bool boxStyle) override;
  void endHorizontal() override;
  void label(std::string_view text) override;
  bool button(std::string_view caption) override;

 private:
  struct Counter {
    std::string name;
    std::function<long()> value;
  };
  bool developer_;
  bool overlayVisible_ = false;
  bool firstInRow_ = true;
  std::vector<Counter> counters_;
};

}  // namespace engine
