#pragma once
// The platform with no window, no drawing and no sound: frames follow one another as fast
// as they run, each counted as kHeadlessFrameTime of real time, so every run is
// reproducible. Its application services are the ones it is given (the build's own), or
// the headless ones.

#include <memory>

#include "engine/headless/headless_services.h"
#include "engine/platform/platform.h"

namespace engine {

// Each headless frame is this much real (and game) time.
constexpr double kHeadlessFrameTime = 1.0 / 60.0;

class HeadlessPlatform : public Platform {
 public:
  explicit HeadlessPlatform(std::unique_ptr<PlatformServices> services = std::make_unique<HeadlessServices>())
      : services_(std::move(services)) {}

  const char* name() const override { return "headless"; }
  PlatformServices& services() override { return *services_; }
  bool draws() const override { return false; }
  void pumpEvents(Scene&) override {}
  FrameSize beginFrame() override { return {}; }
  void draw(const Scene&, FrameSize) override {}
  void present() override {}
  AudioOut* audio() override { return nullptr; }
  bool quitRequested() const override { return false; }
  bool writeScreenshot(const std::filesystem::path& file, std::string& error) override;
  void run(FrameLoop& loop) override;

 protected:
  bool open(Scene&, std::string&) override { return true; }
  void close() override {}

 private:
  std::unique_ptr<PlatformServices> services_;
};

}  // namespace engine
