// Scene singletons: the first instance created wins, a duplicate warns with the type's
// qualified name and still runs its own creation work, a destroyed instance stays
// registered (testing false) until the next one takes over.
#include "toolkit/singletons/unique_instance.h"

#include "tests/harness/harness.h"
#include "toolkit/pooling/pools_manager.h"

// Declared outside any namespace so that its qualified name has no prefix, which the last test
// checks.
class GlobalSingleton : public VORN::OndraToolkit::UniqueInstance<GlobalSingleton> {};

namespace singletons_test {

using engine::LogLevel;

class Radio : public VORN::OndraToolkit::UniqueInstance<Radio> {
 public:
  int awakenings = 0;

 protected:
  // Counts how often the creation hook runs, which shows that it runs for a duplicate as well as
  // for the registered instance.
  void AwakeInstance() override { ++awakenings; }
};

class Lamp : public VORN::OndraToolkit::UniqueInstance<Lamp> {};
// No test may create one: the first test relies on this type's slot never having been filled.
class NeverCreated : public VORN::OndraToolkit::UniqueInstance<NeverCreated> {};

class UniqueInstanceTest : public testing_support::SceneTest {};

TEST_F(UniqueInstanceTest, FirstInstanceWinsAndADuplicateOnlyWarns) {
  EXPECT_FALSE(NeverCreated::Instance()) << "nothing registered yet";

  auto* first = create("First")->addComponent<Radio>();
  auto* lamp = create("Lamp")->addComponent<Lamp>();
  // Checked before the second Radio exists, so two singletons of different types are shown not to
  // count as duplicates.
  EXPECT_EQ(logs.countContaining("There is more than one instance"), 0);
  auto* second = create("Second")->addComponent<Radio>();

  EXPECT_EQ(Radio::Instance().get(), first);
  EXPECT_EQ(Lamp::Instance().get(), lamp) << "each type has its own slot";
  // The name is written with dots between namespaces and type, not with the C++ double colon.
  EXPECT_EQ(logs.count(LogLevel::Warning, "There is more than one instance of type singletons_test.Radio"), 1);
  EXPECT_EQ(first->awakenings, 1);
  EXPECT_EQ(second->awakenings, 1) << "a duplicate still runs its creation work";
  EXPECT_TRUE(second->gameObject().alive()) << "a duplicate is not destroyed";
}

TEST_F(UniqueInstanceTest, DestroyedInstanceCountsAsAbsentUntilANewOneRegisters) {
  auto* first = create("First")->addComponent<Radio>();
  scene->destroyImmediate(&first->gameObject());
  // The slot may still refer to the destroyed object, but the reference tests false, so callers
  // need only the one check.
  EXPECT_FALSE(Radio::Instance());

  auto* next = create("Next")->addComponent<Radio>();
  EXPECT_EQ(Radio::Instance().get(), next);
  // A dead predecessor is not a duplicate. Without this rule, a scene reload that recreates its
  // singletons would warn each time.
  EXPECT_EQ(logs.countContaining("There is more than one instance"), 0);
}

TEST_F(UniqueInstanceTest, WarningNamesTheTypeWithItsNamespaces) {
  using VORN::OndraToolkit::Pooling::PoolsManager;
  // A singleton nested three namespaces deep; together with the global one it covers both ends of
  // the name formatting.
  create("A")->addComponent<PoolsManager>();
  create("B")->addComponent<PoolsManager>();
  create("C")->addComponent<GlobalSingleton>();
  create("D")->addComponent<GlobalSingleton>();
  EXPECT_TRUE(logs.contains(LogLevel::Warning,
                            "There is more than one instance of type VORN.OndraToolkit.Pooling.PoolsManager"));
  EXPECT_TRUE(logs.contains(LogLevel::Warning, "There is more than one instance of type GlobalSingleton"));
}

}  // namespace singletons_test
