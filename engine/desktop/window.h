#pragma once
// The desktop window: an SDL2 window with an OpenGL 3.3 core context (through libepoxy),
// and the event pump that feeds the input model and the application notifications.
//
// Input: the left mouse button is finger 0; real touch fingers get ids 1..9. SDL's
// synthesised mouse-from-touch and touch-from-mouse events are switched off, so a tap never
// counts twice. Positions are converted to drawable pixels with the origin bottom-left.
// Escape (and Android's back button) is Key::Escape.
//
// Focus changes reach components through Scene::notifyFocus; minimising and the
// application going to the background through Scene::notifyPause.

#include <SDL.h>

#include <filesystem>
#include <functional>
#include <glm/vec2.hpp>
#include <memory>
#include <string>

namespace engine {

class Scene;

struct WindowConfig {
  int width = 540;
  int height = 960;
  std::string title = "Swarm Arena";
  bool vsync = true;
  bool hidden = false;  // never shown (benchmarks draw into it all the same)
};

// Turns SDL events into a scene's input and application notifications. Kept apart from
// the window so the translation runs without a display.
class WindowEvents {
 public:
  // The window's size in screen points and its drawable size in pixels (larger on high-DPI
  // screens); the scene's screen size (when given) becomes the drawable size.
  void resize(Scene* scene, int windowWidth, int windowHeight, int drawableWidth, int drawableHeight);
  void apply(const SDL_Event& e, Scene& scene);

  bool quitRequested() const { return quit_; }
  bool minimised() const { return minimised_; }
  int drawableWidth() const { return drawableWidth_; }
  int drawableHeight() const { return drawableHeight_; }

 private:
  static constexpr int kFingers = 9;
  glm::vec2 mousePixels(int x, int y) const;
  glm::vec2 fingerPixels(float x, float y) const;
  int fingerSlot(SDL_FingerID id, bool create);
  void applyWindowEvent(const SDL_WindowEvent& e, Scene& scene);

  int drawableWidth_ = 1;
  int drawableHeight_ = 1;
  float pixelScaleX_ = 1;
  float pixelScaleY_ = 1;
  bool quit_ = false;
  bool minimised_ = false;
  bool mouseDown_ = false;
  SDL_FingerID fingers_[kFingers] = {};
  bool fingerUsed_[kFingers] = {};
};

class Window {
 public:
  // Opens the window; on failure returns nullptr and a one-line reason in error.
  static std::unique_ptr<Window> open(const WindowConfig& config, std::string& error);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Applies every pending SDL event to the scene's input and notifications. Call it at the
  // start of a frame (from Scene::frameStarted), after the input model began the frame.
  void pumpEvents(Scene& scene);
  bool quitRequested() const { return events_.quitRequested(); }
  // Sees every event first (the debug GUI); returning true keeps it from the game. Releases
  // (button, key and finger up), window events and quitting always reach the game, so
  // nothing it holds stays pressed.
  void setEventFilter(std::function<bool(const SDL_Event&)> filter) { filter_ = std::move(filter); }
  bool minimised() const { return events_.minimised(); }

  int drawableWidth() const { return events_.drawableWidth(); }
  int drawableHeight() const { return events_.drawableHeight(); }
  void swap();

  // Reads the back buffer of the frame just drawn (before swap) and writes it as PNG.
  bool writeScreenshot(const std::filesystem::path& file, std::string& error) const;

  SDL_Window* handle() const { return window_; }
  SDL_GLContext context() const { return context_; }

 private:
  Window() = default;
  void refreshSize(Scene* scene);

  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
  bool subsystem_ = false;
  WindowEvents events_;
  std::function<bool(const SDL_Event&)> filter_;
};

}  // namespace engine
