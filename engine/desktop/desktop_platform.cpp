/*
 * Opens a window with its renderer, GUI and sound output, and drives the frame loop against them.
 * A null window_ is the shared sign of running without one: run() picks its loop by it, while
 * event pumping and presenting do nothing. open() builds the parts with the window first, and
 * close() drops them in reverse. Whichever loop run() takes, it ends in loop.finish(), even when
 * start() fails.
 */
#include "engine/desktop/desktop_platform.h"

#include <chrono>
#include <thread>

#include "engine/core/log.h"
#include "engine/headless/headless_platform.h"
#include "engine/system/application.h"

namespace engine {

DesktopPlatform::DesktopPlatform(WindowConfig config) : config_(std::move(config)) {}

DesktopPlatform::~DesktopPlatform() { detach(); }

// A missing window still counts as success, with error left untouched; only a renderer that fails
// to initialise returns false, after close() has undone the partial setup.
bool DesktopPlatform::open(Scene& scene, std::string& error) {
  std::string why;
  window_ = Window::open(config_, why);
  if (!window_) {
    logWarning("No window (" + why + "): running headless");
    return true;
  }
  renderer_ = std::make_unique<gl::FrameRenderer>();
  if (!renderer_->init(why)) {
    error = "cannot set up drawing: " + why;
    close();
    return false;
  }
  gui_ = std::make_unique<ImguiLayer>(window_->handle(), window_->context(), Application::isEditor());
  for (const Counter& c : counters_) gui_->addCounter(c.name, c.value);
  // The filter dereferences gui_ at each event, so no events may be pumped once gui_ is reset.
  window_->setEventFilter([this](const SDL_Event& e) { return gui_->handleEvent(e); });
  audio_ = std::make_unique<AudioDevice>(scene);
  return true;
}

void DesktopPlatform::close() {
  audio_.reset();
  gui_.reset();
  renderer_.reset();
  window_.reset();
}

void DesktopPlatform::pumpEvents(Scene& scene) {
  if (window_) window_->pumpEvents(scene);
}

FrameSize DesktopPlatform::beginFrame() { return {window_->drawableWidth(), window_->drawableHeight()}; }

void DesktopPlatform::draw(const Scene& scene, FrameSize size) {
  renderer_->draw(scene, size.width, size.height);
  gui_->draw(scene, renderer_->drawCalls());
}

void DesktopPlatform::present() {
  if (window_) window_->swap();
}

bool DesktopPlatform::writeScreenshot(const std::filesystem::path& file, std::string& error) {
  if (window_) return window_->writeScreenshot(file, error);
  error = "nothing is drawn headless (" + file.string() + ")";
  return false;
}

void DesktopPlatform::addCounter(std::string name, std::function<long()> value) {
  // A counter added before open() waits in counters_ and reaches the GUI there. The GUI call comes
  // first because the next line moves from both arguments.
  if (gui_) gui_->addCounter(name, value);
  counters_.push_back({std::move(name), std::move(value)});
}

void DesktopPlatform::run(FrameLoop& loop) {
  if (!loop.start()) return loop.finish();
  if (!window_) {
    while (loop.frame(kHeadlessFrameTime)) {
    }
    return loop.finish();
  }
  if (const double fixed = loop.fixedFrameTime(); fixed > 0) {
    while (loop.frame(fixed)) present();
    return loop.finish();
  }
  using Clock = std::chrono::steady_clock;
  auto last = Clock::now();
  auto deadline = last;
  for (;;) {
    const auto frameStart = Clock::now();
    // Close to zero on the first frame, as last was set just before the loop.
    const double real = std::chrono::duration<double>(frameStart - last).count();
    last = frameStart;
    if (!loop.frame(real)) break;
    present();
    // Honour the target frame rate even when vsync is off or unavailable.
    const int fps = Application::targetFrameRate() > 0 ? Application::targetFrameRate() : 60;
    const auto budget = std::chrono::duration<double>(1.0 / fps);
    // Sleeping to a deadline keeps oversleeps from adding up; a frame that ran long
    // restarts the schedule rather than rushing the frames after it.
    deadline += std::chrono::duration_cast<Clock::duration>(budget);
    const auto now = Clock::now();
    // At 60 fps the budget is about 16.7 ms: 5 ms late keeps the schedule and skips the sleep, so
    // the next frame makes up the time, while 40 ms late restarts from now.
    if (deadline < now - budget)
      deadline = now;
    else
      std::this_thread::sleep_until(deadline);
  }
  loop.finish();
}

std::unique_ptr<Platform> createPlatform(bool headless) {
  if (headless) return std::make_unique<HeadlessPlatform>(std::make_unique<DesktopServices>());
  return std::make_unique<DesktopPlatform>();
}

}  // namespace engine
