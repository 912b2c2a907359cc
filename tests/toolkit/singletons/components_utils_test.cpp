// Component lookups with an optional cache: found or not, never a log line; a live cache
// short-circuits the search, a destroyed one is looked up again.
#include "toolkit/singletons/components_utils.h"

#include <functional>

#include "tests/harness/harness.h"

namespace components_utils_test {

using VORN::OndraToolkit::ComponentsUtils;

// Part is what the lookups search for and Caller is where they start. They are separate types so
// that the caller can never be its own result.
class Part : public engine::Component {};
class Caller : public engine::Component {};

using CachedLookup = std::function<bool(const engine::Component*, engine::Ref<Part>&)>;

// One row per cached lookup, so a single test body can run the same steps on all three.
struct Form {
  const char* name;
  CachedLookup lookup;
  const char* holder;  // where a Part this form finds lives
};

// The generic lambdas bring three differently named templates to one signature; the component type
// is deduced from the cache argument.
const Form kForms[] = {
    {"own object", [](auto* p, auto& c) { return ComponentsUtils::GetRequiredComponent(p, c); }, "self"},
    {"children", [](auto* p, auto& c) { return ComponentsUtils::GetRequiredComponentInChildren(p, c); }, "child"},
    {"parent", [](auto* p, auto& c) { return ComponentsUtils::GetRequiredComponentInParent(p, c); }, "parent"},
};

class ComponentsUtilsTest : public testing_support::SceneTest {
 protected:
  ComponentsUtilsTest() {
    // Builds the chain parent, self, child with the caller in the middle, so each search direction
    // has one object of its own.
    parent = create("parent");
    self = create("self", &parent->transform());
    child = create("child", &self->transform());
    caller = self->addComponent<Caller>();
  }
  engine::GameObject* holder(const Form& form) {
    const std::string where = form.holder;
    // Any string other than "self" or "child" means the parent, so a misspelled holder in the
    // table would go unnoticed here.
    return where == "self" ? self : where == "child" ? child : parent;
  }
  engine::GameObject* parent;
  engine::GameObject* self;
  engine::GameObject* child;
  Caller* caller;
};

TEST_F(ComponentsUtilsTest, PlainFormLooksOnTheOwnObjectOnly) {
  // A Part one level down must not satisfy the plain form, which the null result on the next line
  // shows.
  child->addComponent<Part>();
  EXPECT_EQ(ComponentsUtils::GetRequiredComponent<Part>(caller), nullptr);
  Part* own = self->addComponent<Part>();
  EXPECT_EQ(ComponentsUtils::GetRequiredComponent<Part>(caller), own);
}

TEST_F(ComponentsUtilsTest, CachedFormsFindStoreAndShortCircuit) {
  for (const Form& form : kForms) {
    SCOPED_TRACE(form.name);
    // Starts empty for each form. The failed lookup must leave it empty, so a caller can try again
    // later.
    engine::Ref<Part> cache;
    EXPECT_FALSE(form.lookup(caller, cache)) << "nothing there yet";
    EXPECT_FALSE(cache);

    Part* part = holder(form)->addComponent<Part>();
    EXPECT_TRUE(form.lookup(caller, cache));
    EXPECT_EQ(cache.get(), part);

    // Lies outside the caller's hierarchy, so no search could return it. Getting it back proves
    // that the cache was used, even though a findable Part exists.
    Part* elsewhere = create("elsewhere")->addComponent<Part>();
    engine::Ref<Part> preset = elsewhere;
    EXPECT_TRUE(form.lookup(caller, preset));
    EXPECT_EQ(preset.get(), elsewhere) << "a live cache is kept without looking";

    // The Ref now tests false, so the lookup has to search again and overwrite the stale entry
    // with the reachable Part.
    scene->destroyImmediate(elsewhere);
    EXPECT_TRUE(form.lookup(caller, preset));
    EXPECT_EQ(preset.get(), part) << "a destroyed cache is looked up again";
    // Removes the Part before the next form runs, since that form first expects to find nothing.
    scene->destroyImmediate(part);
  }
  // Covers the misses as well as the hits of all three forms.
  EXPECT_TRUE(logs.records().empty());
}

TEST_F(ComponentsUtilsTest, DescendantSearchSkipsInactiveObjects) {
  child->addComponent<Part>();
  // The same child lookup succeeds in the test above while the child is active, so the flag alone
  // makes the difference.
  child->setActive(false);
  engine::Ref<Part> cache;
  EXPECT_FALSE(ComponentsUtils::GetRequiredComponentInChildren(caller, cache));
}

}  // namespace components_utils_test
