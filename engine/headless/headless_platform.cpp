/*
 * Drives a FrameLoop without a window: frames run back to back until frame returns false, and
 * finish is called even when start fails.
 */
#include "engine/headless/headless_platform.h"

namespace engine {

bool HeadlessPlatform::writeScreenshot(const std::filesystem::path& file, std::string& error) {
  error = "nothing is drawn headless (" + file.string() + ")";
  return false;
}

void HeadlessPlatform::run(FrameLoop& loop) {
  if (loop.start())
    while (loop.frame(kHeadlessFrameTime)) {
    }
  loop.finish();
}

}  // namespace engine
