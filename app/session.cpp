/*
 * Builds a run from its options: the seed fills the session's generator, then built-in assets,
 * script and scene load in that order, and the report and bot are made on the loaded scene.
 * Opening and stepping both bind the generator to the thread first. The Session constructor reads
 * the application's content path, so configureApplication() has to run before openSession().
 */
#include "app/session.h"

#include <mutex>

#include "engine/audio/clip_synth.h"
#include "engine/render/primitives.h"
#include "engine/system/application.h"
#include "engine/text/font.h"
#include "engine/ui/font_metrics.h"

namespace {
constexpr const char* kGameScene = "scenes/game.json";
}  // namespace

Session::Session(int runSeed)
    : seed(runSeed), random(static_cast<std::uint32_t>(runSeed)), content(engine::Application::contentPath()) {
  // The adverts take the generator's first draw, so a draw added ahead of this one shifts every
  // later draw of the run.
  ads.seed(random.next());
  scene.provide(ads);
  scene.provide(analytics);
}

void Session::step(double frameTime, double realFrameTime) {
  const engine::RandomScope bound = bind();
  scene.step(frameTime, realFrameTime);
}

int drawRunSeed() { return static_cast<int>(engine::clockSeed() >> 33); }

void configureApplication(const Options& options) {
  engine::ApplicationConfig config;
  config.dataDir = options.dataDir;
  config.contentDir = options.contentDir;
  config.dev = options.dev;
  engine::Application::configure(config);

  // Installed once for the process: the metrics only read the shared default font.
  static std::once_flag installed;
  // The static pointer keeps the metrics alive after the lambda returns, since setFontMetrics()
  // receives a raw pointer.
  std::call_once(installed, [] {
    static std::unique_ptr<engine::FontFaceMetrics> metrics;
    if (const engine::Font* font = engine::Font::defaultFont()) {
      metrics = std::make_unique<engine::FontFaceMetrics>(*font);
      engine::setFontMetrics(metrics.get());
    }
  });
}

std::unique_ptr<Session> openSession(const Options& options, std::string& error) {
  auto s = std::make_unique<Session>(options.seed.value_or(drawRunSeed()));
  // Declared after s, so on a failed load the scope ends before the session and its generator are
  // destroyed.
  const engine::RandomScope bound = s->bind();
  engine::registerBuiltinMeshes(s->content);
  engine::registerBuiltinClips(s->content);
  try {
    if (!options.input.empty()) s->script = engine::ScriptedInput::fromFile(options.input);
    s->content.loadScene(kGameScene, s->scene);
  } catch (const std::exception& e) {
    error = e.what();
    return nullptr;
  }
  s->script.attach(s->scene);
  s->report = std::make_unique<RunReport>(s->scene);
  s->report->setSeed(s->seed);
  if (options.autoplay)
    s->bot = std::make_unique<Autoplay>(s->scene, BotModel::named(options.bot).value_or(BotModel::perfect()));
  return s;
}

void stepHeadless(Session& session) { session.step(kHeadlessFrameTime, kHeadlessFrameTime); }
