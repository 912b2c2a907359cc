#pragma once
// The browser back end (Emscripten): the page's canvas "#canvas" with a WebGL 2 context and
// the GL renderer, html5.h events, Web Audio, and the data folder in browser storage.
//
// - The canvas is sized by the page (CSS); each frame its drawing buffer follows that size
//   times the device pixel ratio, at most 2 (a phone at 3 would draw 2.25 times the pixels
//   for little to see), which becomes the scene's screen size. The page's safe-area insets
//   (Module.saSafeInsets) become the screen's insets in the same pixels.
// - Input: every finger is a touch, the first free id from 0 upwards (the first finger is
//   touch 0); the mouse's left button is touch 0 when no finger holds it. Touches are taken
//   from touch events only (their default, the browser's emulated mouse events, is
//   prevented), so a tap never counts twice. Positions are drawing-buffer pixels with the
//   origin bottom-left. Escape is the back key.
// - Lifecycle: a hidden page pauses the game (Scene::notifyFocus(false), notifyPause(true)),
//   suspends the audio, saves the data folder and stops stepping frames, so game time
//   stands still; a visible page resumes all of it. A page covered by a notice
//   (Module.saCovered: a phone held sideways, the game open in another tab) counts as
//   hidden.
// - The loop: run() mounts the browser storage on the data folder and loads it; once that
//   is done the loop starts and each animation frame of the page steps it. run() returns
//   at once: the browser owns the loop.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/platform/platform.h"
#include "engine/render/gl/frame_renderer.h"
#include "engine/web/web_audio.h"
#include "engine/web/web_services.h"

namespace engine {

class WebPlatform : public Platform {
 public:
  WebPlatform();
  ~WebPlatform() override;

  const char* name() const override { return "web"; }
  PlatformServices& services() override { return services_; }
  bool draws() const override { return context_ != 0; }
  void pumpEvents(Scene& scene) override;
  FrameSize beginFrame() override;
  void draw(const Scene& scene, FrameSize size) override;
  void present() override {}
  AudioOut* audio() override { return audio_.get(); }
  bool quitRequested() const override { return false; }
  bool writeScreenshot(const std::filesystem::path& file, std::string& error) override;
  void setStatus(std::function<std::string()> status) override { status_ = std::move(status); }
  void run(FrameLoop& loop) override;

  // Called by the page: storage loaded; one animation frame; the status for a test; the
  // screen rectangles of a UI object and its subtree for a test (JSON, CSS pixels).
  void storageLoaded();
  void animationFrame();
  const std::string& status();
  const std::string& uiRects(const std::string& name);

  // Input and lifecycle, queued by the page's event handlers until the next frame.
  struct PointerEvent {
    enum class Kind { Down, Move, Up, Cancel, MouseDown, MouseMove, MouseUp, KeyDown, KeyUp, Text };
    PointerEvent(Kind k, long i = 0, glm::vec2 c = {}, int k2 = 0, std::string t = {})
        : kind(k), id(i), css(c), key(k2), text(std::move(t)) {}
    Kind kind;
    long id;
    glm::vec2 css;  // CSS pixels from the canvas's top-left
    int key;
    std::string text;
  };
  void queue(PointerEvent e) { pending_.push_back(std::move(e)); }
  void setHidden(bool hidden);
  // For a test's capture: the game runs `frames` more frames and then stands still on the
  // last one drawn until released (a negative count); the page keeps showing that frame.
  void holdAfter(int frames) { holdLeft_ = frames; }

 protected:
  bool open(Scene& scene, std::string& error) override;
  void close() override;

 private:
  static constexpr int kTouchIds = 10;
  static constexpr double kMaxPixelRatio = 2;
  void cover(bool hidden);
  void resize(Scene& scene);
  void apply(const PointerEvent& e, Scene& scene);
  glm::vec2 pixels(glm::vec2 css) const;
  int touchSlot(long browserId, bool create);

  WebServices services_;
  Scene* scene_ = nullptr;
  FrameLoop* loop_ = nullptr;
  int context_ = 0;
  std::unique_ptr<gl::FrameRenderer> renderer_;
  std::unique_ptr<WebAudioOut> audio_;
  std::function<std::string()> status_;
  std::string statusText_;
  std::string rectsText_;
  std::vector<PointerEvent> pending_;
  int width_ = 1, height_ = 1;
  double pixelRatio_ = 1;
  double lastFrameMs_ = 0;
  bool hidden_ = false;  // hidden or covered
  bool pageHidden_ = false;
  bool covered_ = false;
  bool readyTold_ = false;
  int holdLeft_ = -1;  // frames until a test's hold; negative: no hold
  long touchIds_[kTouchIds] = {};
  bool touchUsed_[kTouchIds] = {};
};

}  // namespace engine
