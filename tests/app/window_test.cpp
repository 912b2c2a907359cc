// The real executable in a window under a private X server: it draws, and a screenshot of a
// chosen frame is written as PNG while the game goes on.
#include <gtest/gtest.h>
#include <stb_image.h>

#include <cmath>
#include <set>

#include "tests/app/run_process.h"
#include "tests/harness/harness.h"

namespace {

struct Image {
  int width = 0, height = 0;
  std::vector<unsigned char> rgba;
};

Image loadPng(const std::string& file) {
  Image img;
  int channels = 0;
  unsigned char* data = stbi_load(file.c_str(), &img.width, &img.height, &channels, 4);
  if (!data) return img;
  img.rgba.assign(data, data + static_cast<std::size_t>(img.width) * img.height * 4);
  stbi_image_free(data);
  return img;
}

TEST(WindowTest, ScreenshotOfAChosenFrame) {
  testing_support::VirtualDisplay x;
  if (x.display().empty()) GTEST_SKIP() << "no Xvfb available";
  testing_support::TempDir dir;
  const auto shot = (dir.path() / "shot.png").string();
  auto r = testing_support::runGame({"--frames", "20", "--screenshot", shot, "--screenshot-frame", "10", "--data-dir",
                                     (dir.path() / "data").string()},
                                    // The GL driver and D-Bus keep allocations for the process's life.
                                    {"DISPLAY=" + x.display(), "SDL_AUDIODRIVER=dummy", "ASAN_OPTIONS=detect_leaks=0"});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("ran 20 frames"), std::string::npos) << "the game goes on after the screenshot";
  const Image img = loadPng(shot);
  ASSERT_EQ(img.width, 540);
  ASSERT_EQ(img.height, 960);
  // Not blank: the frame holds many colours.
  std::set<unsigned> colours;
  for (std::size_t i = 0; i + 3 < img.rgba.size(); i += 4 * 97)
    colours.insert(img.rgba[i] << 16 | img.rgba[i + 1] << 8 | img.rgba[i + 2]);
  EXPECT_GT(colours.size(), 20u);
  // The main menu's start button (UI, lower middle) differs from the 3D sky above the title.
  const auto mean = [&](int x0, int y0, int x1, int y1) {
    double sum = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        const std::size_t i = (static_cast<std::size_t>(y) * img.width + x) * 4;
        sum += img.rgba[i] + img.rgba[i + 1] + img.rgba[i + 2];
      }
    return sum / ((x1 - x0) * (y1 - y0));
  };
  EXPECT_GT(std::abs(mean(200, 540, 340, 600) - mean(200, 20, 340, 80)), 40.0);
}

}  // namespace
