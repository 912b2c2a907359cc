#pragma once
// The desktop back end: an SDL2 window with an OpenGL 3.3 context, the GL renderer, the
// Dear ImGui debug GUI and its overlay (in developer mode, Application::isEditor()), and SDL's audio device. When no
// window can be shown (no display), one warning is logged and the run goes on headless with the same services. The loop
// sleeps to a frame deadline, so frames come at the target frame rate (60 by default) even without vsync.

#include <memory>

#include "engine/desktop/audio_device.h"
#include "engine/desktop/desktop_services.h"
#include "engine/desktop/imgui_layer.h"
#include "engine/desktop/window.h"
#include "engine/platform/platform.h"
#include "engine/render/gl/frame_renderer.h"

namespace engine {

class DesktopPlatform : public Platform {
 public:
  explicit DesktopPlatform(WindowConfig config = {});
  ~DesktopPlatform() override;

  const char* name() const override { return "desktop"; }
  PlatformServices& services() override { return services_; }
  bool draws() const override { return window_ != nullptr; }
  void pumpEvents(Scene& scene) override;
  FrameSize beginFrame() override;
  void draw(const Scene& scene, FrameSize size) override;
  void present() override;
  AudioOut* audio() override { return audio_.get(); }
  bool quitRequested() const override { return window_ && window_->quitRequested(); }
  bool writeScreenshot(const std::filesystem::path& file, std::string& error) override;
  void addCounter(std::string name, std::function<long()> value) override;
  void run(FrameLoop& loop) override;

 protected:
  bool open(Scene& scene, std::string& error) override;
  void close() override;

 private:
  struct Counter {
    std::string name;
    std::function<long()> value;
  };
  WindowConfig config_;
  DesktopServices services_;
  std::unique_ptr<Window> window_;
  std::unique_ptr<gl::FrameRenderer> renderer_;
  std::unique_ptr<ImguiLayer> gui_;
  std::unique_ptr<AudioDevice> audio_;
  std::vector<Counter> counters_;
};

}  // namespace engine
