#pragma once
// The seam between the engine's model and a back end (headless, desktop, web).
//
// A back end drives the frames and connects one scene to the device:
//   - pump events: input and lifecycle events reach the scene at the start of each frame
//     (its frameStarted hook), focus and pause through Scene::notifyFocus/notifyPause;
//   - frame begin and present: the scene is drawn at its render hook into a surface of
//     the size beginFrame() reports, and shown by present() once the frame is over;
//   - audio out: the scene's mix goes to the device's output (AudioOut);
//   - application services: data folder, locale, opening addresses, haptics, saving
//     written data (PlatformServices).
// The frame loop itself is the application's FrameLoop: the back end calls its step once
// per frame. Desktop and headless loop until the step says stop; in the browser the page
// owns the loop, so run() returns at once and the browser's animation frames call the step.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/event.h"
#include "engine/platform/platform_services.h"

namespace engine {

class Scene;

// What the back end drives. start() runs once when the platform is ready (in the browser:
// once the saved data has been loaded from storage); frame() once per frame with the real
// time since the previous one, until it returns false; finish() once after the last frame.
class FrameLoop {
 public:
  virtual ~FrameLoop() = default;
  virtual bool start() = 0;
  virtual bool frame(double realSeconds) = 0;
  virtual void finish() = 0;
  // Positive when every frame stands for this much time whatever the wall clock says: the
  // desktop back end then runs frames one after another without waiting for real time; a
  // browser still draws at the page's pace.
  virtual double fixedFrameTime() const { return 0; }
};

// Where a scene's mix is heard. An output hooks itself into its scene's render step and
// there tops its queue up with the mix, about a frame and a device buffer ahead.
class AudioOut {
 public:
  virtual ~AudioOut() = default;
  virtual bool isOpen() const = 0;
  // The rate the output plays at (0 when closed).
  virtual int sampleRate() const = 0;
  // Tops the output's queue up with the mix.
  virtual void pump() = 0;
};

struct FrameSize {
  int width = 0;
  int height = 0;
};

class Platform {
 public:
  virtual ~Platform();

  // "headless", "desktop" or "web".
  virtual const char* name() const = 0;
  virtual PlatformServices& services() = 0;
  // True when frames are drawn and shown (false headless).
  virtual bool draws() const = 0;

  // Connects the platform to the scene: opens the surface, the drawing and the audio
  // output, and hooks pumpEvents and drawing into the scene's frame. False with a one-line
  // reason when the surface cannot be set up. The scene must outlive the attachment.
  bool attach(Scene& scene, std::string& error);
  void detach();

  // Applies the pending input and lifecycle events to the scene.
  virtual void pumpEvents(Scene& scene) = 0;
  // Starts drawing a frame: the surface's size in pixels.
  virtual FrameSize beginFrame() = 0;
  // Draws the scene into the frame begun (the render hook).
  virtual void draw(const Scene& scene, FrameSize size) = 0;
  // Shows the frame drawn.
  virtual void present() = 0;
  virtual AudioOut* audio() = 0;
  // The user asked to close the game (the window's close button).
  virtual bool quitRequested() const = 0;
  // Writes the frame just drawn (before present) as PNG; false with a reason.
  virtual bool writeScreenshot(const std::filesystem::path& file, std::string& error) = 0;
  // A live figure for the developer overlay, where there is one.
  virtual void addCounter(std::string name, std::function<long()> value) {
    (void)name;
    (void)value;
  }

  // The application's state as text, for whoever watches the running game from outside
  // (the browser's test hook); platforms without such a watcher ignore it.
  virtual void setStatus(std::function<std::string()> status) { (void)status; }

  // Runs the loop (see FrameLoop); the loop must outlive the platform's use of it.
  virtual void run(FrameLoop& loop) = 0;

 protected:
  // Opens what attach() needs for the scene; closes it again.
  virtual bool open(Scene& scene, std::string& error) = 0;
  virtual void close() = 0;

 private:
  Scene* scene_ = nullptr;
  Subscription pump_ = 0;
  Subscription render_ = 0;
};

// The platform of the running build: the back end linked into the executable (desktop
// or web). With headless set, or when the build's back end cannot show anything, the
// headless platform with this back end's application services.
std::unique_ptr<Platform> createPlatform(bool headless);

}  // namespace engine
