// The window: how SDL events become the scene's input and notifications (no display
// needed), and the real executable in a window under a private X server: it draws the main
// menu over the 3D view, writes a chosen frame as PNG while the game goes on, and keeps the
// menu inside, laid out and clickable when the window is resized.
#include "engine/desktop/window.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <thread>

#include "engine/core/component.h"
#include "engine/input/input.h"
#include "tests/app/run_process.h"
#include "tests/harness/harness.h"

namespace {

// ---- event translation ------------------------------------------------------------------

class NotificationLog : public engine::Component {
 public:
  std::vector<std::string> seen;
  void onApplicationPause(bool paused) override { seen.push_back(paused ? "pause" : "resume"); }
  void onApplicationFocus(bool focused) override { seen.push_back(focused ? "focus" : "blur"); }
};

SDL_Event windowEvent(SDL_WindowEventID id) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = id;
  return e;
}

SDL_Event mouseButton(Uint32 type, int x, int y) {
  SDL_Event e{};
  e.type = type;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = x;
  e.button.y = y;
  return e;
}

SDL_Event mouseMotion(int x, int y) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = x;
  e.motion.y = y;
  return e;
}

SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

SDL_Event key(Uint32 type, SDL_Scancode code) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.scancode = code;
  return e;
}

// Events fed the way the window feeds them: at the start of the next frame.
class WindowEventsTest : public testing_support::SceneTest {
 protected:
  WindowEventsTest() {
    hook = scene->frameStarted.subscribe([this] {
      for (const SDL_Event& e : pending) events.apply(e, *scene);
      pending.clear();
    });
    log = create("Log")->addComponent<NotificationLog>();
    // A high-DPI window: 540x960 points, twice as many pixels.
    events.resize(scene.get(), 540, 960, 1080, 1920);
    step();
  }
  ~WindowEventsTest() override { scene->frameStarted.unsubscribe(hook); }

  void frame(std::vector<SDL_Event> e = {}) {
    pending = std::move(e);
    step();
  }
  const engine::Touch* touch(int id) const { return scene->input().findTouch(id); }

  engine::WindowEvents events;
  std::vector<SDL_Event> pending;
  NotificationLog* log = nullptr;
  engine::Subscription hook = 0;
};

TEST_F(WindowEventsTest, FocusMinimiseAndBackgroundReachTheScene) {
  frame({windowEvent(SDL_WINDOWEVENT_FOCUS_LOST), windowEvent(SDL_WINDOWEVENT_MINIMIZED),
         windowEvent(SDL_WINDOWEVENT_MINIMIZED)});
  EXPECT_TRUE(events.minimised());
  frame({windowEvent(SDL_WINDOWEVENT_RESTORED), windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED)});
  EXPECT_FALSE(events.minimised());
  // Restoring a window that was only maximised is no resume.
  frame({windowEvent(SDL_WINDOWEVENT_RESTORED)});
  SDL_Event background{}, foreground{};
  background.type = SDL_APP_WILLENTERBACKGROUND;
  foreground.type = SDL_APP_DIDENTERFOREGROUND;
  frame({background, foreground});
  EXPECT_EQ(log->seen, (std::vector<std::string>{"blur", "pause", "resume", "focus", "pause", "resume"}));
  EXPECT_FALSE(events.quitRequested());
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  frame({quit});
  EXPECT_TRUE(events.quitRequested());
}

TEST_F(WindowEventsTest, MouseIsTouchZeroInDrawablePixelsWithItsPhases) {
  frame({mouseButton(SDL_MOUSEBUTTONDOWN, 100, 200)});
  ASSERT_NE(touch(0), nullptr);
  EXPECT_EQ(touch(0)->phase, engine::TouchPhase::Began);
  EXPECT_EQ(touch(0)->position, glm::vec2(200, 1920 - 400)) << "points to pixels, origin bottom-left";
  frame({mouseMotion(110, 200)});
  EXPECT_EQ(touch(0)->phase, engine::TouchPhase::Moved);
  EXPECT_EQ(touch(0)->deltaPosition, glm::vec2(20, 0));
  frame();
  EXPECT_EQ(touch(0)->phase, engine::TouchPhase::Stationary);
  frame({mouseButton(SDL_MOUSEBUTTONUP, 110, 210)});
  EXPECT_EQ(touch(0)->phase, engine::TouchPhase::Ended);
  frame({mouseButton(SDL_MOUSEBUTTONUP, 110, 210)});
  EXPECT_EQ(touch(0), nullptr) << "a release without a press is ignored";
  // Hovering moves the pointer only.
  frame({mouseMotion(50, 60)});
  EXPECT_EQ(scene->input().touchCount(), 0);
  EXPECT_EQ(scene->input().pointer(), glm::vec2(100, 1920 - 120));
}

TEST_F(WindowEventsTest, AfterAResizePositionsAndScreenSizeFollowTheNewSize) {
  events.resize(scene.get(), 720, 720, 720, 720);
  EXPECT_EQ(scene->input().screenWidth(), 720);
  EXPECT_EQ(scene->input().screenHeight(), 720);
  frame({mouseButton(SDL_MOUSEBUTTONDOWN, 360, 480), finger(SDL_FINGERDOWN, 77, 0.25f, 0.75f)});
  EXPECT_EQ(touch(0)->position, glm::vec2(360, 240));
  ASSERT_NE(touch(1), nullptr);
  EXPECT_EQ(touch(1)->position, glm::vec2(180, 180));
}

TEST_F(WindowEventsTest, LosingFocusWhilePressedCancelsTheMouseTouch) {
  frame({mouseButton(SDL_MOUSEBUTTONDOWN, 10, 10)});
  frame({windowEvent(SDL_WINDOWEVENT_FOCUS_LOST)});
  EXPECT_EQ(touch(0)->phase, engine::TouchPhase::Canceled);
  frame({mouseButton(SDL_MOUSEBUTTONUP, 10, 10)});
  EXPECT_EQ(touch(0), nullptr) << "the late release starts nothing";
  frame({mouseButton(SDL_MOUSEBUTTONDOWN, 10, 10)});
  EXPECT_EQ(touch(0)->phase, engine::TouchPhase::Began) << "the next press is a new touch";
}

TEST_F(WindowEventsTest, FingersTakeFreeIdsFromOne) {
  frame({finger(SDL_FINGERDOWN, 500, 0.5f, 0.5f), finger(SDL_FINGERDOWN, 600, 0.1f, 0.9f)});
  ASSERT_NE(touch(1), nullptr);
  ASSERT_NE(touch(2), nullptr);
  EXPECT_EQ(touch(2)->position, glm::vec2(108, 192));
  frame({finger(SDL_FINGERMOTION, 600, 0.2f, 0.9f), finger(SDL_FINGERUP, 500, 0.5f, 0.5f)});
  EXPECT_EQ(touch(1)->phase, engine::TouchPhase::Ended);
  EXPECT_EQ(touch(2)->phase, engine::TouchPhase::Moved);
  frame({finger(SDL_FINGERDOWN, 700, 0.5f, 0.5f), finger(SDL_FINGERMOTION, 999, 0.5f, 0.5f)});
  ASSERT_NE(touch(1), nullptr) << "the freed id is reused";
  EXPECT_EQ(touch(1)->phase, engine::TouchPhase::Began);
  EXPECT_EQ(scene->input().touchCount(), 2) << "an unknown finger's motion adds no touch";
}

TEST_F(WindowEventsTest, EscapeAndAndroidBackAreTheBackKeyAndTextIsTyped) {
  for (SDL_Scancode back : {SDL_SCANCODE_ESCAPE, SDL_SCANCODE_AC_BACK}) {
    frame({key(SDL_KEYDOWN, back)});
    EXPECT_TRUE(scene->input().keyPressed(engine::Key::Escape));
    frame({key(SDL_KEYUP, back)});
    EXPECT_TRUE(scene->input().keyReleased(engine::Key::Escape));
  }
  SDL_Event repeat = key(SDL_KEYDOWN, SDL_SCANCODE_A);
  frame({repeat});
  repeat.key.repeat = 1;
  frame({repeat});
  EXPECT_FALSE(scene->input().keyPressed(engine::Key::A)) << "auto-repeat is no new press";
  EXPECT_TRUE(scene->input().key(engine::Key::A));
  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  std::snprintf(text.text.text, sizeof(text.text.text), "%s", "h\xc3\xa9");
  frame({text, text});
  EXPECT_EQ(scene->input().text(), "h\xc3\xa9h\xc3\xa9");
}

// ---- the real executable --------------------------------------------------------------------

using testing_support::Image;

const unsigned char* pixel(const Image& img, int x, int y) {
  return &img.rgba[(static_cast<std::size_t>(y) * img.width + x) * 4];
}

nlohmann::json readJson(const std::filesystem::path& file) {
  std::ifstream in(file);
  return nlohmann::json::parse(in);
}

const nlohmann::json* findNode(const nlohmann::json& node, const std::string& name) {
  if (node.value("name", "") == name) return &node;
  if (node.contains("children"))
    for (const auto& child : node["children"])
      if (const nlohmann::json* found = findNode(child, name)) return found;
  return nullptr;
}

const nlohmann::json* findComponent(const nlohmann::json& node, const std::string& type) {
  for (const auto& c : node["components"])
    if (c["type"] == type) return &c;
  return nullptr;
}

// The main menu's start button as authored: its rectangle in image pixels (rows top-down)
// on a screen of the given size, and its colour. The menu and its parents stretch over the
// UI root's canvas and the button is anchored at their centre.
struct Button {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  int r = 0, g = 0, b = 0;
};

Button startButton(int width, int height) {
  const auto root = readJson(testing_support::contentRoot() / "ui/ui_root.json");
  const auto menu = readJson(testing_support::contentRoot() / "ui/main_menu.json");
  const nlohmann::json* canvas = findComponent(root["template"], "Canvas");
  const nlohmann::json* play = findNode(menu["template"], "Play");
  if (!canvas || !play) return {};
  const nlohmann::json& rect = *findComponent(*play, "RectTransform");
  const nlohmann::json& colour = (*findComponent(*play, "Image"))["color"];
  const float byWidth = std::log2(static_cast<float>(width) / canvas->at("referenceResolution")[0].get<float>());
  const float byHeight = std::log2(static_cast<float>(height) / canvas->at("referenceResolution")[1].get<float>());
  const float scale = std::exp2(std::lerp(byWidth, byHeight, canvas->value("matchWidthOrHeight", 0.0f)));
  const float cx = static_cast<float>(width) * 0.5f + rect["anchoredPosition"][0].get<float>() * scale;
  const float cy = static_cast<float>(height) * 0.5f - rect["anchoredPosition"][1].get<float>() * scale;
  const float hw = rect["sizeDelta"][0].get<float>() * scale * 0.5f;
  const float hh = rect["sizeDelta"][1].get<float>() * scale * 0.5f;
  const auto channel = [&](int i) { return static_cast<int>(std::lround(colour[i].get<float>() * 255.0f)); };
  return {static_cast<int>(cx - hw),
          static_cast<int>(cy - hh),
          static_cast<int>(cx + hw),
          static_cast<int>(cy + hh),
          channel(0),
          channel(1),
          channel(2)};
}

// The share of pixels in [x0,x1)x[y0,y1) (clipped to the image) of the button's colour.
double colourShare(const Image& img, const Button& b, int x0, int y0, int x1, int y1) {
  x0 = std::max(x0, 0), y0 = std::max(y0, 0), x1 = std::min(x1, img.width), y1 = std::min(y1, img.height);
  int match = 0, total = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x, ++total) {
      const unsigned char* p = pixel(img, x, y);
      match += std::abs(p[0] - b.r) <= 8 && std::abs(p[1] - b.g) <= 8 && std::abs(p[2] - b.b) <= 8;
    }
  return total ? static_cast<double>(match) / total : 0.0;
}

// The button's colour fills its rectangle (around the label) and stops at its edges: a
// missing, misplaced or wrongly scaled menu, or one the 3D view covers, fails.
void expectStartButtonDrawn(const Image& img) {
  const Button b = startButton(img.width, img.height);
  ASSERT_GT(b.x1, b.x0) << "the start button is in the content";
  const int insetX = (b.x1 - b.x0) / 12, insetY = (b.y1 - b.y0) / 12;
  // The label covers the middle; the bands above and below it are plain button.
  const int band = (b.y1 - b.y0) / 6;
  EXPECT_GT(colourShare(img, b, b.x0 + insetX, b.y0 + insetY, b.x1 - insetX, b.y0 + insetY + band), 0.95);
  EXPECT_GT(colourShare(img, b, b.x0 + insetX, b.y1 - insetY - band, b.x1 - insetX, b.y1 - insetY), 0.95);
  EXPECT_GT(colourShare(img, b, b.x0 + insetX, b.y0 + insetY, b.x1 - insetX, b.y1 - insetY), 0.6);
  // Just outside each edge the button's colour is gone.
  constexpr int kGap = 4, kDepth = 10;
  EXPECT_LT(colourShare(img, b, b.x0, b.y0 - kGap - kDepth, b.x1, b.y0 - kGap), 0.05) << "above";
  EXPECT_LT(colourShare(img, b, b.x0, b.y1 + kGap, b.x1, b.y1 + kGap + kDepth), 0.05) << "below";
  EXPECT_LT(colourShare(img, b, b.x0 - kGap - kDepth, b.y0, b.x0 - kGap, b.y1), 0.05) << "left";
  EXPECT_LT(colourShare(img, b, b.x1 + kGap, b.y0, b.x1 + kGap + kDepth, b.y1), 0.05) << "right";
}

// The GL driver and D-Bus keep allocations for the process's life.
std::vector<std::string> windowedEnv(const testing_support::VirtualDisplay& x, const std::string& audio) {
  return {"DISPLAY=" + x.display(), "SDL_AUDIODRIVER=" + audio, "ASAN_OPTIONS=detect_leaks=0"};
}

std::size_t occurrences(const std::string& text, const std::string& piece) {
  std::size_t n = 0;
  for (auto at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
  return n;
}

TEST(WindowTest, ScreenshotOfAChosenFrameShowsTheMenuOverTheArena) {
  testing_support::VirtualDisplay x;
  if (x.display().empty()) GTEST_SKIP() << "no Xvfb available";
  testing_support::TempDir dir;
  const auto shot = (dir.path() / "shot.png").string();
  // Frames of 1/60 s whatever the machine: frame 40 comes after the menu's show animation.
  auto r = testing_support::runGame({"--frames", "50", "--frame-time", "1/60", "--screenshot", shot,
                                     "--screenshot-frame", "40", "--data-dir", (dir.path() / "data").string()},
                                    windowedEnv(x, "no_such_driver"));
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("ran 50 frames"), std::string::npos) << "the game goes on after the screenshot";
  EXPECT_EQ(occurrences(r.output, "Audio disabled"), 1u) << "no audio device: one warning, then silence\n" << r.output;
  const Image img = testing_support::loadPng(shot);
  ASSERT_EQ(img.width, 540);
  ASSERT_EQ(img.height, 960);
  // Not blank: the frame holds many colours.
  std::set<unsigned> colours;
  for (std::size_t i = 0; i + 3 < img.rgba.size(); i += 4 * 97)
    colours.insert(img.rgba[i] << 16 | img.rgba[i + 1] << 8 | img.rgba[i + 2]);
  EXPECT_GT(colours.size(), 20u);
  expectStartButtonDrawn(img);
}

// The window is resized as soon as it appears; the screenshot comes ten seconds later, long
// after the resize even on a loaded machine; then a click where the new layout puts the
// start button starts a game, so touches map to the new size, and the run ends there.
TEST(WindowTest, AfterAResizeTheMenuIsLaidOutForTheNewSizeAndAnswersClicks) {
  testing_support::VirtualDisplay x;
  if (x.display().empty()) GTEST_SKIP() << "no Xvfb available";
  if (!std::filesystem::exists("/usr/bin/xdotool")) GTEST_SKIP() << "no xdotool available";
  testing_support::TempDir dir;
  const auto shot = dir.path() / "resized.png";
  constexpr int kWidth = 720, kHeight = 720;
  testing_support::ProcessResult r;
  std::atomic<bool> ended = false;
  dir.write("quit.json", R"({"events": [{"wait": "onGameStarted"}, {"frame": 1, "quit": true}]})");
  std::thread game([&] {
    r = testing_support::runGame(
        {"--frames", "7200", "--screenshot", shot.string(), "--screenshot-frame", "600", "--input",
         (dir.path() / "quit.json").string(), "--data-dir", (dir.path() / "data").string()},
        windowedEnv(x, "dummy"), 300);
    ended = true;
  });
  const std::string xdotool = "DISPLAY=" + x.display() + " timeout 60 xdotool search --sync --name '^Swarm Arena$' ";
  const int resized = std::system(
      (xdotool + "windowsize %1 " + std::to_string(kWidth) + " " + std::to_string(kHeight) + " >/dev/null").c_str());
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(240);
  // Until the file is whole: a PNG being written does not load yet.
  while (!ended && testing_support::loadPng(shot).width == 0 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  const Button b = startButton(kWidth, kHeight);
  const int clicked = std::system((xdotool + "mousemove --window %1 " + std::to_string((b.x0 + b.x1) / 2) + " " +
                                   std::to_string((b.y0 + b.y1) / 2) + " click 1 >/dev/null")
                                      .c_str());
  game.join();
  ASSERT_EQ(resized, 0) << "xdotool found and resized the window";
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const Image img = testing_support::loadPng(shot);
  ASSERT_EQ(img.width, kWidth) << "the screenshot has the new size";
  ASSERT_EQ(img.height, kHeight);
  expectStartButtonDrawn(img);
  EXPECT_EQ(clicked, 0);
  EXPECT_NE(r.output.find("games started 1"), std::string::npos) << r.output;
}

}  // namespace
