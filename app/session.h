#pragma once
// One run of the game: the application configured from the command line, the game scene
// loaded from the content, scripted input attached, the run report and the optional bot.
// Headless runs, windowed runs and the maker's tools all start from here.
//
// A session owns everything its run changes: the scene (and with it every scene-wide
// subsystem) and the SDK stand-ins, handed to the scene so the game reaches them through
// adsSdk() and analyticsSdk(). Two sessions run side by side on two threads of one process
// as two processes would, each thread with its own configureApplication().
//
// A run has one seed (--seed, else drawn from the clock and written in the run report).
// Every draw of the run follows from it: the session's generator is this thread's generator
// (engine/math/random.h) while the session opens and steps, so the game's draws and every
// generator made without a seed (the level seeds, particles, the bot, the cohort draw) take
// from it, and the advert stand-in's fill draws are seeded from it. The same seed and the
// same options give the same run report.

#include <memory>
#include <string>

#include "app/autoplay.h"
#include "app/options.h"
#include "app/run_report.h"
#include "engine/core/content.h"
#include "engine/core/scene.h"
#include "engine/input/scripted_input.h"
#include "engine/math/random.h"
#include "sdk/ads/ads_stand_in.h"
#include "sdk/analytics/analytics_stand_in.h"

struct Session {
  // The run's seed, and the generator every draw of the run follows from.
  int seed = 0;
  engine::RandomGenerator random;
  // Before the scene: the stand-ins outlive it.
  engine::AdsStandIn ads;
  engine::AnalyticsStandIn analytics;
  engine::Scene scene;
  engine::ContentLibrary content;
  engine::ScriptedInput script;
  std::unique_ptr<RunReport> report;
  std::unique_ptr<Autoplay> bot;

  explicit Session(int seed);

  // Makes the session's generator this thread's until the scope ends.
  [[nodiscard]] engine::RandomScope bind() { return engine::RandomScope(random); }
  // One frame of the scene, under the session's generator.
  void step(double frameTime, double realFrameTime);
};

// A seed for a run without --seed: a non-negative int drawn from the clock.
int drawRunSeed();

// Each headless frame is this much game and real time.
constexpr double kHeadlessFrameTime = 1.0 / 60.0;

// Configures the application of this thread (data and content folders, --dev) and installs
// the real font's metrics for text layout, so headless and windowed runs lay text out alike.
void configureApplication(const Options& options);

// Loads the game scene with the script of --input and the bot of --autoplay, seeded with
// --seed (or a drawn seed). Returns null and sets error to a one-line reason on broken
// content or a bad script.
std::unique_ptr<Session> openSession(const Options& options, std::string& error);

// One headless frame.
void stepHeadless(Session& session);
