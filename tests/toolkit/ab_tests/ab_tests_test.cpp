// A/B cohorts: the slice draw, the cohort kept through the owner's callbacks across runs,
// and feature flags with their cache.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/harness/harness.h"
#include "toolkit/ab_tests/ab_features_controller.h"
#include "toolkit/ab_tests/toolkit_ab_cohort_provider.h"

namespace {

using engine::LogLevel;
using VORN::OndraToolkit::ABTests::ABCohortsDef;
using VORN::OndraToolkit::ABTests::ABFeaturesController;
using VORN::OndraToolkit::ABTests::ABFeaturesDef;
using VORN::OndraToolkit::ABTests::ToolkitABCohortProvider;

// Stands in for the random source in DrawRandomCohort, which needs nothing from it but
// NextDouble(). A fixed value lets a test aim at the exact edge of a slice.
struct FixedDraw {
  double value;
  double NextDouble() { return value; }
};

// The caller has to keep the returned definition alive while a provider uses it, because providers
// hold a plain pointer to it.
std::unique_ptr<ABCohortsDef> cohorts(float width, std::vector<std::string> names) {
  auto def = std::make_unique<ABCohortsDef>();
  def->cohortPercentageChance = width;
  def->cohorts = std::move(names);
  return def;
}

// Plays the owner of the provider: its callbacks read and write `stored` and count how often they
// are used. Calling run() again models a restart, as the new provider remembers nothing while
// `stored` survives.
class CohortTest : public testing_support::SceneTest {
 protected:
  // A provider for a new run, over the same store.
  ToolkitABCohortProvider& run(ABCohortsDef& def) {
    auto* provider = create("Cohorts")->addComponent<ToolkitABCohortProvider>();
    provider->cohortsDef = &def;
    provider->Setup(
        [this] {
          ++reads;
          // A cohort never stored and one stored as empty look the same to the provider.
          return stored.value_or("");
        },
        [this](const std::string& cohort) {
          ++writes;
          stored = cohort;
        });
    return *provider;
  }

  // Optional, so a test can tell "never written" from "written as empty".
  std::optional<std::string> stored;
  int reads = 0;
  int writes = 0;
};

TEST_F(CohortTest, EveryCandidateGetsOneInclusiveSliceAndTheRestIsEmpty) {
  const struct {
    double draw;
    float width;
    std::vector<std::string> names;
    std::string expected;
  } cases[] = {
      {0.5, 0.5f, {"B"}, "Control"},  {0.5001, 0.5f, {"B"}, "B"},   {0.0, 0.5f, {"B"}, "Control"},
      {0.75, 0.25f, {"B", "C"}, "C"}, {0.9, 0.25f, {"B", "C"}, ""}, {0.9, 0.5f, {"B", "C"}, "B"},
      {0.3, 0.25f, {}, ""},
  };
  for (const auto& c : cases) {
    FixedDraw draw{c.draw};
    const auto def = cohorts(c.width, c.names);
    // Keeps the message of an earlier case from satisfying this one's check.
    logs.clear();
    EXPECT_EQ(ToolkitABCohortProvider::DrawRandomCohort(draw, def.get()), c.expected) << c.draw << " / " << c.width;
    EXPECT_TRUE(logs.contains(LogLevel::Info, "Draw cohort result : " + c.expected));
  }
}

TEST_F(CohortTest, TheCohortIsDrawnOnceStoredAndReadBackOnTheNextRun) {
  const auto def = cohorts(0.5f, {"B"});
  ToolkitABCohortProvider& first = run(*def);
  const std::string cohort = first.GetPlayerCohort();
  EXPECT_TRUE(cohort == "Control" || cohort == "B") << cohort;
  EXPECT_EQ(first.GetPlayerCohort(), cohort);
  // The second query is answered from the provider's memory, without asking the owner again.
  EXPECT_EQ(reads, 1);
  EXPECT_EQ(writes, 1);
  EXPECT_EQ(stored, cohort);
  // Logged even though nothing was stored; the text after the colon is then empty.
  EXPECT_TRUE(logs.contains(LogLevel::Info, "Saved cohort was : "));
  EXPECT_TRUE(logs.contains(LogLevel::Info, "New cohort " + cohort + " set"));

  logs.clear();
  // Replaces whatever was drawn, so the value read back is known and cannot come from the first
  // provider.
  stored = "B";
  ToolkitABCohortProvider& next = run(*def);
  EXPECT_EQ(next.GetPlayerCohort(), "B");
  EXPECT_TRUE(logs.contains(LogLevel::Info, "Saved cohort was : B"));
  EXPECT_EQ(logs.countContaining("Draw cohort result"), 0);
  // Reading a stored cohort back does not write it again.
  EXPECT_EQ(writes, 1);
  EXPECT_EQ(next.GetAvailableCohorts(), (std::vector<std::string>{"Control", "B"}));
}

TEST_F(CohortTest, AnEmptyDrawIsStoredAndDrawnAgainOnTheNextRun) {
  // With width 0 all slices end at 0, so any draw above 0 falls outside them.
  const auto def = cohorts(0.0f, {"B"});
  EXPECT_EQ(run(*def).GetPlayerCohort(), "");
  EXPECT_EQ(stored, "");
  // The stored empty text counts as no cohort, so the new provider draws and stores again.
  EXPECT_EQ(run(*def).GetPlayerCohort(), "");
  EXPECT_EQ(logs.countContaining("Draw cohort result"), 2);
  EXPECT_EQ(writes, 2);
}

TEST_F(CohortTest, WithoutSetupNothingIsReadOrStored) {
  const auto def = cohorts(0.5f, {"B"});
  auto* provider = create("Cohorts")->addComponent<ToolkitABCohortProvider>();
  provider->cohortsDef = def.get();
  EXPECT_EQ(provider->GetPlayerCohort(), "");
  EXPECT_TRUE(logs.contains(LogLevel::Error,
                            "Please call setup of ToolkitABCohortProvider with a valid getSavedCohortDelegate"));
  // Without a save callback the cohort is not even kept in memory, as the query below shows.
  provider->SetCurrentCohort("B");
  EXPECT_TRUE(logs.contains(LogLevel::Error,
                            "Please call setup of ToolkitABCohortProvider with a valid set saveCohortDelegate"));
  EXPECT_EQ(provider->GetPlayerCohort(), "") << "still unknown";
}

TEST_F(CohortTest, FeatureFlagsFollowTheLastMatchingModifierAndStayCached) {
  const auto def = cohorts(0.5f, {"B"});
  stored = "B";
  ToolkitABCohortProvider& provider = run(*def);
  auto features = std::make_unique<ABFeaturesDef>();
  // Each entry holds a name, the default and the modifiers by cohort. For "twice" both modifiers
  // match B: taking the first would give true, the last gives false.
  features->features = {{"twice", false, {{"B", true}, {"B", false}}}, {"onForB", false, {{"B", true}}}};
  auto* flags = create("Features")->addComponent<ABFeaturesController>();
  flags->cohortProvider = &provider;
  flags->def = features.get();

  EXPECT_FALSE(flags->IsFeatureActive("twice")) << "the last match wins";
  EXPECT_FALSE(flags->IsFeatureActive("unknown"));
  EXPECT_TRUE(flags->IsFeatureActive("onForB"));

  // Changing the cohort does not clear the flags' cache; whoever changes it has to call
  // ClearCache() to see the effect.
  provider.SetCurrentCohort("Control");
  EXPECT_TRUE(flags->IsFeatureActive("onForB")) << "cached before the change";
  // The second argument bypasses the cache, so this answer follows the new cohort.
  EXPECT_FALSE(flags->IsFeatureActive("onForB", false));
  EXPECT_TRUE(flags->IsFeatureActive("onForB")) << "an uncached query leaves the cache alone";
  flags->ClearCache();
  // Worked out afresh for "Control", which has no modifier here, so the default false applies.
  EXPECT_FALSE(flags->IsFeatureActive("onForB"));
}

}  // namespace
