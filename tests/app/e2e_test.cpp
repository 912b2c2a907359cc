// The real game played end to end in a window under a private X server, as a player plays
// it: scripted taps on the screens, the bot where a section has to be cleared, adverts as
// shipped (answered after a short video). The scripts wait for what the game raises (the
// run report's events) and count frames from there; every frame is 1/60 s of game and real
// time (--frame-time) and the seed is fixed, so frame N shows the same picture on any
// machine, however loaded.
// Each screen the run passes through is captured; a capture must hold that screen's panels
// where the content's layout puts them, coloured as authored, and that place must look
// different in a capture of another screen. The saved game is checked after the run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>

#include "engine/core/time.h"
#include "engine/system/application.h"
#include "game/saved_data/saved_data.h"
#include "game/saved_data/saved_data_tu_type.h"
#include "tests/app/run_process.h"
#include "tests/harness/harness.h"
#include "toolkit/persistence/persitant_data_utils.h"

namespace {

using nlohmann::json;
using testing_support::Image;

// The window's size, and the UI canvas's reference width that maps onto it.
constexpr int kWidth = 540;
constexpr int kHeight = 960;
constexpr float kCanvasWidth = 1080.0f;
constexpr float kScale = kWidth / kCanvasWidth;

const std::filesystem::path kContent = SA_DEFAULT_CONTENT_DIR;

json readJson(const std::filesystem::path& file) {
  std::ifstream in(file);
  if (!in) throw std::runtime_error("cannot read " + file.string());
  return json::parse(in);
}

// A panel of a screen: its place on the screen (canvas units, origin bottom-left) and the
// colour its Image or Text is authored with (0 to 255).
struct Panel {
  std::string name;
  glm::vec2 min{0.0f}, max{0.0f};
  glm::vec3 colour{0.0f};

  glm::vec2 tapAt() const { return (min + max) * 0.5f * kScale / glm::vec2(kWidth, kHeight); }
};

// The node's list under key, or an empty one.
const json& list(const json& node, const char* key) {
  static const json none = json::array();
  return node.contains(key) ? node[key] : none;
}

const json* component(const json& node, const std::string& type) {
  for (const json& c : list(node, "components"))
    if (c.value("type", "") == type) return &c;
  return nullptr;
}

glm::vec2 vec2(const json& c, const char* key, glm::vec2 fallback) {
  return c.contains(key) ? glm::vec2(c[key][0].get<float>(), c[key][1].get<float>()) : fallback;
}

// Places a rect transform in its parent's rectangle, as the UI layout does.
void place(const json& node, glm::vec2& min, glm::vec2& max) {
  const json* rt = component(node, "RectTransform");
  if (!rt) return;
  const glm::vec2 a0 = min + (max - min) * vec2(*rt, "anchorMin", glm::vec2(0.5f));
  const glm::vec2 a1 = min + (max - min) * vec2(*rt, "anchorMax", glm::vec2(0.5f));
  const glm::vec2 pivot = vec2(*rt, "pivot", glm::vec2(0.5f));
  const glm::vec2 size = a1 - a0 + vec2(*rt, "sizeDelta", glm::vec2(100.0f));
  min = a0 + (a1 - a0) * pivot + vec2(*rt, "anchoredPosition", glm::vec2(0.0f)) - size * pivot;
  max = min + size;
}

// The panel at a path of child names in a screen template of content/ui (a screen fills
// the canvas).
Panel panel(const std::string& file, const std::vector<std::string>& path) {
  Panel p;
  p.name = file + ":" + path.back();
  p.max = glm::vec2(kCanvasWidth, kHeight / kScale);
  const json root = readJson(kContent / "ui" / file)["template"];
  const json* node = &root;
  place(*node, p.min, p.max);
  for (const std::string& name : path) {
    const json* child = nullptr;
    for (const json& c : list(*node, "children"))
      if (c.value("name", "") == name) child = &c;
    if (!child) throw std::runtime_error(p.name + ": no child " + name);
    node = child;
    place(*node, p.min, p.max);
  }
  const json* look = component(*node, "Image");
  if (!look) look = component(*node, "Text");
  if (!look) throw std::runtime_error(p.name + ": neither an Image nor a Text");
  const json& c = (*look)["color"];
  p.colour = glm::vec3(c[0].get<float>(), c[1].get<float>(), c[2].get<float>()) * 255.0f;
  return p;
}

// A colour of the content (0 to 255): a material's, or the start colour of each particle
// system of an effect template.
glm::vec3 rgb(const json& c) { return glm::vec3(c[0].get<float>(), c[1].get<float>(), c[2].get<float>()) * 255.0f; }

glm::vec3 materialColour(const std::string& file) { return rgb(readJson(kContent / "materials" / file)["color"]); }

std::vector<glm::vec3> particleColours(const std::string& file) {
  std::vector<glm::vec3> out;
  const json effect = readJson(kContent / "templates" / file);
  for (const json& child : list(effect["template"], "children"))
    if (const json* system = component(child, "ParticleSystem")) out.push_back(rgb((*system)["startColor"]));
  return out;
}

// Image pixels of a panel (rows from the top), inset so edges and rounding do not count.
struct Region {
  int x0, y0, x1, y1;
};

Region region(const Panel& p) {
  const glm::vec2 inset = (p.max - p.min) * 0.1f;
  const glm::vec2 lo = (p.min + inset) * kScale, hi = (p.max - inset) * kScale;
  return {static_cast<int>(lo.x), kHeight - static_cast<int>(hi.y), static_cast<int>(hi.x),
          kHeight - static_cast<int>(lo.y)};
}

// A region of the image given in fractions of its size (rows from the top).
Region fraction(float x0, float y0, float x1, float y1) {
  return {static_cast<int>(x0 * kWidth), static_cast<int>(y0 * kHeight), static_cast<int>(x1 * kWidth),
          static_cast<int>(y1 * kHeight)};
}

template <typename F>
void eachPixel(const Image& img, const Region& r, F f) {
  for (int y = std::max(r.y0, 0); y < std::min(r.y1, img.height); ++y)
    for (int x = std::max(r.x0, 0); x < std::min(r.x1, img.width); ++x) {
      const unsigned char* px = &img.rgba[(static_cast<std::size_t>(y) * img.width + x) * 4];
      f(glm::vec3(px[0], px[1], px[2]), x, y);
    }
}

// Share of the region's pixels within a distance of the colour on every channel.
double shareOf(const Image& img, const Region& r, glm::vec3 colour, float tolerance = 24) {
  int near = 0, all = 0;
  eachPixel(img, r, [&](glm::vec3 px, int, int) {
    const glm::vec3 d = glm::abs(px - colour);
    near += d.x < tolerance && d.y < tolerance && d.z < tolerance;
    ++all;
  });
  return all ? static_cast<double>(near) / all : 0.0;
}

// Share of the region's pixels that keep a colour's clear channel differences (where one
// channel is well above another in the colour, it is above it in the pixel too): what is
// left of a colour seen through a translucent layer or blended into what is behind it.
double hueShareOf(const Image& img, const Region& r, glm::vec3 colour) {
  int near = 0, all = 0;
  eachPixel(img, r, [&](glm::vec3 px, int, int) {
    bool keeps = true;
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j)
        if (colour[i] - colour[j] >= 0.15f * 255) keeps = keeps && px[i] - px[j] >= 12;
    near += keeps;
    ++all;
  });
  return all ? static_cast<double>(near) / all : 0.0;
}

// Mean absolute difference of two captures over a region, per channel (0 to 255).
double difference(const Image& a, const Image& b, const Region& r) {
  double sum = 0;
  int all = 0;
  eachPixel(a, r, [&](glm::vec3 px, int x, int y) {
    const unsigned char* q = &b.rgba[(static_cast<std::size_t>(y) * b.width + x) * 4];
    const glm::vec3 d = glm::abs(px - glm::vec3(q[0], q[1], q[2]));
    sum += (d.x + d.y + d.z) / 3.0;
    ++all;
  });
  return all ? sum / all : 0.0;
}

std::size_t distinctColours(const Image& img) {
  std::set<unsigned> colours;
  for (std::size_t i = 0; i + 3 < img.rgba.size(); i += 4 * 97)
    colours.insert(img.rgba[i] << 16 | img.rgba[i + 1] << 8 | img.rgba[i + 2]);
  return colours.size();
}

// A screen's panel expected in a capture, and another capture where that place shows
// something else. A button fills its place with its colour; a text covers part of it.
struct Expect {
  std::string shot;
  Panel panel;
  double share;
  std::string other;
};
constexpr double kButton = 0.4;
constexpr double kText = 0.01;

// Frames are this long in game and real time.
constexpr int kFramesPerSecond = 60;

// The fight's captures: every frame over the bot's first shots at the next section, about
// three cycles of the weapon.
constexpr int kFightCaptures = 40;
constexpr int kFightStart = 12;
double fightCaptureTime(int i) { return static_cast<double>(kFightStart + i) / kFramesPerSecond; }

// The first component with the given id in a template's tree, or null.
const json* componentWithId(const json& node, const std::string& id) {
  for (const json& c : list(node, "components"))
    if (c.value("id", "") == id) return &c;
  for (const json& child : list(node, "children"))
    if (const json* found = componentWithId(child, id)) return found;
  return nullptr;
}

// A windowed run with a script of the test's, in a folder of its own.
class EndToEndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (display_.display().empty()) GTEST_SKIP() << "no Xvfb available";
  }

  // Taps the middle of a panel: down in one frame, up two frames later.
  static void tap(json& events, int frame, const Panel& p) {
    const glm::vec2 at = p.tapAt();
    events.push_back({{"frame", frame}, {"touch", "down"}, {"x", at.x}, {"y", at.y}});
    events.push_back({{"frame", frame + 2}, {"touch", "up"}});
  }

  // Runs the game on the script; the report is read back. Adverts show for a second, then
  // close as watched to the end. The seed draws the first level in a dark-floored arena,
  // where a thin tracer's colour stands apart from the floor behind it.
  json run(const json& events, const std::vector<std::string>& extraArgs = {}) {
    dir_.write("script.json", json{{"events", events}}.dump(1));
    std::vector<std::string> args = {"--input",      (dir_.path() / "script.json").string(),
                                     "--data-dir",   data().string(),
                                     "--report",     (dir_.path() / "report.json").string(),
                                     "--seconds",    "240",
                                     "--frame-time", "1/60",
                                     "--seed",       "2"};
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    result_ = testing_support::runGame(args,
                                       {"DISPLAY=" + display_.display(), "SDL_AUDIODRIVER=dummy",
                                        "SA_ADS_VIDEO_SECONDS=1", "SA_ADS_FORCED_RESULT=finished",
                                        // The GL driver and D-Bus keep allocations for the process's life.
                                        "ASAN_OPTIONS=detect_leaks=0"},
                                       360);
    if (result_.exitCode != 0) return json();
    return readJson(dir_.path() / "report.json");
  }

  std::filesystem::path data() const { return dir_.path() / "data"; }
  const std::string& output() const { return result_.output; }

  Image shot(const std::string& name) const { return testing_support::loadPng(dir_.path() / name); }

  void checkScreens(const std::vector<std::string>& shots, const std::vector<Expect>& expects) const {
    std::map<std::string, Image> images;
    for (const std::string& name : shots) {
      images[name] = shot(name);
      const Image& img = images[name];
      ASSERT_EQ(img.width, kWidth) << name << " was not written";
      ASSERT_EQ(img.height, kHeight) << name;
      EXPECT_GT(distinctColours(img), 20u) << name << " is blank";
    }
    for (const Expect& e : expects) {
      const Region r = region(e.panel);
      const double share = shareOf(images.at(e.shot), r, e.panel.colour);
      const double otherShare = shareOf(images.at(e.other), r, e.panel.colour);
      EXPECT_GE(share, e.share) << e.panel.name << " missing from " << e.shot;
      EXPECT_LT(otherShare, share * 0.5) << e.panel.name << " also in " << e.other;
      EXPECT_GT(difference(images.at(e.shot), images.at(e.other), r), 12.0)
          << e.panel.name << ": " << e.shot << " looks like " << e.other << " there";
    }
  }

  // The saved game as the game reads it back.
  std::optional<SavedData> saved() const {
    engine::ApplicationConfig config;
    config.dataDir = data();
    engine::Application::configure(config);
    std::optional<SavedData> out;
    VORN::OndraToolkit::PersitantDataUtils::LoadData("save.json", out);
    return out;
  }

  testing_support::VirtualDisplay display_;
  testing_support::TempDir dir_;
  testing_support::ProcessResult result_;
};

std::vector<std::string> eventNames(const json& report) {
  std::vector<std::string> names;
  for (const json& e : report["events"]) names.push_back(e["event"]);
  return names;
}

// The highest score the run's games ended with.
long long bestEndingScore(const json& report) {
  long long best = 0;
  for (const json& e : report["events"])
    if (e["event"] == "onGameOver" || e["event"] == "onGameWon") best = std::max(best, e["score"].get<long long>());
  return best;
}

// The panels the tests tap and look for, read once from the content.
struct Panels {
  Panel play = panel("main_menu.json", {"Play"});
  Panel settings = panel("main_menu.json", {"SettingsButton"});
  Panel coreLevel = panel("core_game.json", {"Level"});
  Panel sectionCleared = panel("core_game.json", {"SectionCleared"});
  Panel gameOverTitle = panel("game_over.json", {"Title"});
  Panel revive = panel("game_over.json", {"Respawn", "Revive"});
  Panel noThanks = panel("game_over.json", {"Respawn", "NoThanks"});
  Panel retry = panel("game_over.json", {"Retry", "RetryButton"});
  Panel victoryScore = panel("victory.json", {"Score"});
  Panel continueButton = panel("victory.json", {"Continue"});
  Panel crosshair = panel("core_game.json", {"Crosshair", "Top"});
  Panel pauseButton = panel("pause.json", {"PauseButton"});
  Panel resume = panel("pause.json", {"Overlay", "ResumeButton"});
  Panel pauseMenu = panel("pause.json", {"Overlay", "MainMenuButton"});
  Panel pauseTitle = panel("pause.json", {"Overlay", "Title"});
  glm::vec3 tracer = materialColour("tracer.json");
  std::vector<glm::vec3> confetti = particleColours("fx/confetti.json");
};

const Panels& ui() {
  static const Panels panels;
  return panels;
}

// Launch, the main menu, start; the bot clears the first section and fights the second,
// the pause button opens the overlay and resume closes it; standing still, the player
// loses; the revive offer is turned down, and retry goes straight back into the level.
TEST_F(EndToEndTest, ASectionClearedPausedThenLostThenRetriedStraightBackIntoTheLevel) {
  json events = json::array();
  events.push_back({{"wait", "onWarmup"}});  // the main menu opens with the warmed-up level
  events.push_back({{"frame", 60}, {"screenshot", "menu.png"}});
  tap(events, 66, ui().play);
  events.push_back({{"wait", "onGameStarted"}});
  events.push_back({{"frame", 0}, {"autoplay", true}});
  events.push_back({{"wait", "onSectionCompleted"}});
  // The bot fires at the next section, a shot's tracer lasting a few frames: a capture of
  // every frame over one cycle of the shots.
  events.push_back({{"wait", "onSectionChanged"}});
  std::vector<std::string> fights;
  for (int i = 0; i < kFightCaptures; ++i) {
    fights.push_back("fight" + std::to_string(i) + ".png");
    events.push_back({{"frame", kFightStart + i}, {"screenshot", fights.back()}});
  }
  events.push_back({{"frame", 120}, {"autoplay", false}});
  tap(events, 126, ui().pauseButton);
  events.push_back({{"frame", 160}, {"screenshot", "pause.png"}});
  tap(events, 166, ui().resume);
  events.push_back({{"wait", "onGameOver"}});
  // Once the game over screen has faded in; the revive offer lasts five seconds.
  events.push_back({{"frame", 60}, {"screenshot", "revive.png"}});
  tap(events, 66, ui().noThanks);
  events.push_back({{"frame", 150}, {"screenshot", "retry.png"}});
  tap(events, 156, ui().retry);
  events.push_back({{"wait", "onGameExited"}});
  events.push_back({{"wait", "onGameStarted"}});
  events.push_back({{"frame", 60}, {"screenshot", "replay.png"}});
  events.push_back({{"frame", 66}, {"quit", true}});

  const json report = run(events);
  ASSERT_TRUE(report.is_object()) << output();
  EXPECT_EQ(output().find("while waiting for"), std::string::npos) << output();
  const std::vector<std::string> names = eventNames(report);
  const std::vector<std::string> flow = {"onGameStarted", "onSectionCompleted", "onGameOver",
                                         "onGameExited",  "onWarmup",           "onGameStarted"};
  auto at = names.begin();
  for (const std::string& name : flow) {
    at = std::find(at, names.end(), name);
    ASSERT_NE(at, names.end()) << name << " missing or out of order: " << report["events"].dump();
  }
  EXPECT_EQ(std::count(names.begin(), names.end(), "onGameOver"), 1);
  EXPECT_EQ(std::count(names.begin(), names.end(), "onGameStarted"), 2) << "the first game and the retried one";
  EXPECT_EQ(std::count(names.begin(), names.end(), "onRevive"), 0);
  const auto restarted = std::find_if(report["events"].rbegin(), report["events"].rend(),
                                      [](const json& e) { return e["event"] == "onGameStarted"; });
  EXPECT_EQ((*restarted)["level"], 0) << "the level just lost";
  EXPECT_EQ((*restarted)["section"], 0) << "from its start";

  // The fight: the crosshair, and the tracers from the right-hand muzzle towards it in at
  // least one capture. Thin lines blend with what is behind them, hence the wider tolerance.
  std::vector<std::string> shots = {"menu.png", "pause.png", "revive.png", "retry.png", "replay.png"};
  const Region tracerPath = fraction(0.56f, 0.5f, 0.88f, 0.86f);
  const double menuTracer = shareOf(shot("menu.png"), tracerPath, ui().tracer, 48);
  double bestTracer = 0;
  std::string fightShot = fights.front();
  for (const std::string& name : fights) {
    const double share = shareOf(shot(name), tracerPath, ui().tracer, 48);
    if (share > bestTracer) bestTracer = share, fightShot = name;
  }
  EXPECT_GT(bestTracer, 0.001) << "no tracer in any capture of the fight";
  EXPECT_GT(bestTracer, 4 * menuTracer) << "the tracer's colour was there before any shot";
  shots.push_back(fightShot);

  // "No thanks" is grey like some arenas' floors behind it, so its colour proves nothing;
  // the retry tap 2.6 s after the offer (which lasts 5 s) answering shows it put the offer
  // away.
  checkScreens(shots, {
                          {"menu.png", ui().play, kButton, "replay.png"},
                          {"menu.png", ui().settings, kButton, fightShot},
                          {fightShot, ui().coreLevel, kText, "menu.png"},
                          {fightShot, ui().crosshair, kButton, "pause.png"},
                          {"pause.png", ui().resume, kButton, fightShot},
                          {"pause.png", ui().pauseMenu, kButton, fightShot},
                          {"pause.png", ui().pauseTitle, kText, fightShot},
                          {"revive.png", ui().gameOverTitle, kText, fightShot},
                          {"revive.png", ui().revive, kButton, "replay.png"},
                          {"retry.png", ui().retry, kButton, "revive.png"},
                          {"retry.png", ui().gameOverTitle, kText, "replay.png"},
                          {"replay.png", ui().coreLevel, kText, "revive.png"},
                      });

  const auto save = saved();
  ASSERT_TRUE(save) << "no save.json in " << data();
  EXPECT_EQ(save->inventory.GetCount(SavedDataTUType::LEVEL_IDX), 0) << "a lost level is played again";
  EXPECT_GT(bestEndingScore(report), 0) << "the cleared section scored";
  EXPECT_EQ(save->inventory.GetCount(SavedDataTUType::BEST_SCORE_DEFAULT), bestEndingScore(report));
  EXPECT_EQ(save->inventory.GetCount(SavedDataTUType::CURRENCY), report["final"]["coins"].get<long long>());
}

// A content folder like the shipped one whose first level is two short sections of slow
// packs, so the bot wins it.
std::filesystem::path easyContent(const testing_support::TempDir& dir) {
  const std::filesystem::path content = dir.path() / "content";
  std::filesystem::copy(kContent, content, std::filesystem::copy_options::recursive);
  json core = readJson(content / "defs/core.json");
  core["levels"][0]["sectionCount"] = 2;
  core["levels"][0]["forcedSections"] = json::array();
  core["finalSection"] = core["initialSection"];
  std::ofstream(content / "defs/core.json") << core.dump(2);
  return content;
}

// Start; the bot wins the level, confetti bursts; the victory screen's continue leads to
// the main menu on the next level.
TEST_F(EndToEndTest, ALevelWonWithConfettiThenContinuedToTheNextLevel) {
  json events = json::array();
  events.push_back({{"wait", "onWarmup"}});
  tap(events, 60, ui().play);
  events.push_back({{"wait", "onGameStarted"}});
  events.push_back({{"frame", 0}, {"autoplay", true}});
  events.push_back({{"frame", 60}, {"screenshot", "playing.png"}});
  events.push_back({{"wait", "onGameWon"}});
  events.push_back({{"frame", 0}, {"autoplay", false}});
  // The confetti spread over the view, seen through the victory screen's dim layer.
  events.push_back({{"frame", 48}, {"screenshot", "confetti.png"}});
  events.push_back({{"frame", 60}, {"screenshot", "victory.png"}});
  tap(events, 78, ui().continueButton);
  events.push_back({{"wait", "onGameExited"}});
  events.push_back({{"frame", 60}, {"screenshot", "menu_next.png"}});
  events.push_back({{"frame", 66}, {"quit", true}});

  testing_support::TempDir content;
  const json report = run(events, {"--content", easyContent(content).string()});
  ASSERT_TRUE(report.is_object()) << output();
  EXPECT_EQ(output().find("while waiting for"), std::string::npos) << output();
  const std::vector<std::string> names = eventNames(report);
  EXPECT_EQ(std::count(names.begin(), names.end(), "onGameWon"), 1) << report["events"].dump();
  EXPECT_EQ(std::count(names.begin(), names.end(), "onGameOver"), 0) << report["events"].dump();
  EXPECT_EQ(names.back(), "onWarmup") << "continue warms the next level up";
  EXPECT_EQ(report["events"].back()["level"], 1);

  // Most of the confetti's colours, each in a good number of pixels above the buttons,
  // where play did not show them.
  const Region view = fraction(0, 0.1f, 1, 0.6f);
  int colours = 0;
  for (const glm::vec3& colour : ui().confetti) {
    const double share = hueShareOf(shot("confetti.png"), view, colour);
    colours += share > 0.0005 && share > 4 * hueShareOf(shot("playing.png"), view, colour);
  }
  EXPECT_GE(colours, 3) << "of " << ui().confetti.size() << " confetti colours";

  checkScreens({"playing.png", "confetti.png", "victory.png", "menu_next.png"},
               {
                   {"playing.png", ui().coreLevel, kText, "victory.png"},
                   {"victory.png", ui().victoryScore, kText, "playing.png"},
                   {"victory.png", ui().continueButton, kButton, "playing.png"},
                   {"menu_next.png", ui().play, kButton, "victory.png"},
               });

  const auto save = saved();
  ASSERT_TRUE(save) << "no save.json in " << data();
  EXPECT_EQ(save->inventory.GetCount(SavedDataTUType::LEVEL_IDX), 1);
  EXPECT_GT(bestEndingScore(report), 0);
  EXPECT_EQ(save->inventory.GetCount(SavedDataTUType::BEST_SCORE_DEFAULT), bestEndingScore(report));
  EXPECT_EQ(save->inventory.GetCount(SavedDataTUType::CURRENCY), report["final"]["coins"].get<long long>());
}

// A run recorded with --record plays again with --replay, headless and in a window, to the
// same report: a level won, an upgrade bought, a game lost and revived after an advert, lost
// again and retried. The run starts from a saved game with coins, which the record carries.
TEST_F(EndToEndTest, ARecordedRunWithAReviveARetryAPurchaseAndAWinReplaysToTheSameReport) {
  testing_support::TempDir content;
  const std::string easy = easyContent(content).string();
  {
    engine::ApplicationConfig config;
    config.dataDir = data();
    engine::Application::configure(config);
    SavedData start;
    start.inventory.SetCount(SavedDataTUType::CURRENCY, 500);
    std::filesystem::create_directories(data());
    VORN::OndraToolkit::PersitantDataUtils::SaveData("save.json", start);
  }
  const Panel upgrade = panel("main_menu.json", {"Upgrade_fireRate"});
  json events = json::array();
  events.push_back({{"wait", "onWarmup"}});
  tap(events, 30, ui().play);
  events.push_back({{"wait", "onGameStarted"}});
  events.push_back({{"frame", 0}, {"autoplay", true}});
  events.push_back({{"wait", "onGameWon"}});
  events.push_back({{"frame", 0}, {"autoplay", false}});
  tap(events, 78, ui().continueButton);
  events.push_back({{"wait", "onGameExited"}});
  tap(events, 60, upgrade);
  tap(events, 90, ui().play);
  events.push_back({{"wait", "onGameOver"}});  // standing still
  tap(events, 60, ui().revive);
  events.push_back({{"wait", "onRevive"}});
  events.push_back({{"wait", "onGameOver"}});
  tap(events, 150, ui().retry);
  events.push_back({{"wait", "onGameStarted"}});
  events.push_back({{"frame", 30}, {"quit", true}});
  const std::filesystem::path record = dir_.path() / "run.record.json";
  const json recorded = run(events, {"--content", easy, "--record", record.string()});
  ASSERT_TRUE(recorded.is_object()) << output();
  EXPECT_EQ(output().find("while waiting for"), std::string::npos) << output();
  const std::vector<std::string> names = eventNames(recorded);
  for (const char* event : {"onGameWon", "onRevive", "onGameOver"})
    EXPECT_NE(std::find(names.begin(), names.end(), event), names.end()) << event << ": " << recorded.dump();
  EXPECT_EQ(std::count(names.begin(), names.end(), "onGameStarted"), 4) << "won, lost, revived, retried";
  const auto save = saved();
  ASSERT_TRUE(save);
  EXPECT_EQ(save->inventory.GetCount(SavedDataTUType::LEVEL_IDX), 1);
  std::ifstream saveFile(data() / "save.json");
  const std::string saveText((std::istreambuf_iterator<char>(saveFile)), std::istreambuf_iterator<char>());
  EXPECT_NE(saveText.find("\"fireRate\""), std::string::npos) << "the upgrade bought: " << saveText;

  const auto replay = [&](const std::string& name, std::vector<std::string> args,
                          std::vector<std::string> env) -> json {
    const auto report = dir_.path() / (name + ".json");
    args.insert(args.end(), {"--replay", record.string(), "--content", easy, "--report", report.string()});
    env.insert(env.end(), {"SDL_AUDIODRIVER=dummy", "SA_ADS_VIDEO_SECONDS=1", "SA_ADS_FORCED_RESULT=finished",
                           "ASAN_OPTIONS=detect_leaks=0"});
    const auto r = testing_support::runGame(args, env, 360);
    EXPECT_EQ(r.exitCode, 0) << r.output;
    return r.exitCode == 0 ? readJson(report) : json();
  };
  EXPECT_EQ(replay("headless", {"--headless"}, {}), recorded);
  EXPECT_EQ(replay("windowed", {}, {"DISPLAY=" + display_.display()}), recorded);
}

// Wherever the shots' cycle starts against the frames, some capture of the fight lands in the
// first half of a shot's tracer and muzzle flash, before they fade. A shot is fired in the
// first physics step after the weapon's cooldown has passed.
TEST(FightCaptureTest, SomeCaptureMeetsAShotWhereverTheShotsCycleStarts) {
  const double cooldown = readJson(kContent / "defs/core.json")["weaponDef"]["cooldown"].get<double>();
  const double step = engine::Clock{}.fixedDeltaTime;
  const double period = std::floor(cooldown / step + 1.0) * step;
  const json player = readJson(kContent / "templates/player.json")["template"];
  const json tracer = readJson(kContent / "templates/fx/tracer.json")["template"];
  const json* flash = componentWithId(player, "flashL");
  const json* streak = component(tracer, "ShotTracer");
  ASSERT_TRUE(flash && streak);
  const double shortest = std::min((*flash)["startLifetime"].get<double>(), (*streak)["lifetime"].get<double>());
  for (double start = 0; start < period; start += 0.001) {
    bool met = false;
    for (int i = 0; i < kFightCaptures && !met; ++i)
      met = std::fmod(fightCaptureTime(i) - start + 100 * period, period) < 0.5 * shortest;
    ASSERT_TRUE(met) << "no capture meets the shots fired " << start << " s into their " << period << " s cycle";
  }
}

// Headless, a script still waits for the game and drives the bot; its screenshots are
// skipped with one line, and a wait that never ends is named when the run stops.
TEST(HeadlessScriptTest, WaitsAndTheBotWorkWithoutAWindowAndScreenshotsAreSkipped) {
  testing_support::TempDir dir;
  json events = json::array();
  events.push_back({{"wait", "onWarmup"}});
  events.push_back({{"time", 0.5}, {"screenshot", "menu.png"}});
  events.push_back({{"time", 0.6}, {"screenshot", "again.png"}});
  const glm::vec2 play = ui().play.tapAt();
  events.push_back({{"time", 1.0}, {"touch", "down"}, {"x", play.x}, {"y", play.y}});
  events.push_back({{"time", 1.1}, {"touch", "up"}});
  events.push_back({{"wait", "onGameStarted"}});
  events.push_back({{"time", 0}, {"autoplay", true}});
  events.push_back({{"wait", "onSectionCompleted"}});
  events.push_back({{"time", 0}, {"autoplay", false}});
  events.push_back({{"wait", "onNothingAtAll"}});
  dir.write("script.json", json{{"events", events}}.dump());
  const auto report = dir.path() / "report.json";
  auto r = testing_support::runGame({"--headless", "--seconds", "30", "--input", (dir.path() / "script.json").string(),
                                     "--data-dir", (dir.path() / "data").string(), "--report", report.string()},
                                    {"SDL_AUDIODRIVER=dummy"});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  std::size_t skipped = 0;
  for (auto at = r.output.find("screenshots are skipped"); at != std::string::npos;
       at = r.output.find("screenshots are skipped", at + 1))
    ++skipped;
  EXPECT_EQ(skipped, 1u) << r.output;
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "menu.png"));
  EXPECT_NE(r.output.find("the run ended while waiting for onNothingAtAll"), std::string::npos) << r.output;
  const std::vector<std::string> names = eventNames(readJson(report));
  EXPECT_EQ(std::count(names.begin(), names.end(), "onGameStarted"), 1);
  EXPECT_EQ(std::count(names.begin(), names.end(), "onSectionCompleted"), 1) << "the bot stopped after a section";
  EXPECT_EQ(std::count(names.begin(), names.end(), "onGameOver"), 1) << "standing still loses";
}

}  // namespace
