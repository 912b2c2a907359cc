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
#include <memory>
#include <string>

namespace engine {

class Scene;

struct WindowConfig {
  int width = 540;
  int height = 960;
  std::string title = "Swarm Arena";
  bool vsync = true;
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
  bool quitRequested() const { return quit_; }
  // Sees every event first (the debug GUI); returning true keeps it from the game.
  void setEventFilter(std::function<bool(const SDL_Event&)> filter) { filter_ = std::move(filter); }
  bool minimised() const { return minimised_; }

  int drawableWidth() const { return drawableWidth_; }
  int drawableHeight() const { return drawableHeight_; }
  void swap();

  // Reads the back buffer of the frame just drawn (before swap) and writes it as PNG.
  bool writeScreenshot(const std::filesystem::path& file, std::string& error) const;

  SDL_Window* handle() const { return window_; }
  SDL_GLContext context() const { return context_; }

 private:
  Window() = default;
  void refreshSize(Scene* scene);
  void handleEvent(const SDL_Event& e, Scene& scene);

  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
  int drawableWidth_ = 0;
  int drawableHeight_ = 0;
  float pixelScaleX_ = 1;
  float pixelScaleY_ = 1;
  std::function<bool(const SDL_Event&)> filter_;
  bool quit_ = false;
  bool minimised_ = false;
  bool mouseDown_ = false;
  SDL_FingerID fingers_[9] = {};
  bool fingerUsed_[9] = {};
};

}  // namespace engine
