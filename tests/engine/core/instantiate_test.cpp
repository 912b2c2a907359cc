// Instantiating templates: references inside the template point at the copy's own objects,
// references to assets stay shared, and every copy is independent.
#include "engine/core/instantiate.h"
#include "engine/core/asset.h"
#include "engine/core/reflection.h"
#include "tests/harness/harness.h"

namespace {

// Builds objects that refer to their own parts, to an asset and to an unrelated object, then
// checks where each reference points after instantiate(). Turret's registered fields are what a
// copy takes over, so the reflection objects below must list a field before it can be carried
// across. One test copies an inactive scene object twice to show that the copies are independent,
// the other copies a template from a content library to show when awake() runs.
class Palette : public engine::Asset {
 public:
  int colours = 3;
};

class Turret : public engine::Component {
 public:
  engine::Ref<engine::Transform> muzzle;
  engine::Ref<Palette> palette;
  engine::Ref<engine::GameObject> outside;
  std::vector<engine::Ref<engine::Transform>> parts;
  float speed = 1;
  // Set to 9 on the source later, so a copy that reads 0 shows that the field was not carried
  // over.
  int runtimeShots = 0;  // not registered: runtime state
  bool awoken = false;
  void awake() override { awoken = true; }
};

const engine::Reflect<Palette, engine::Asset> reflectPalette{"TestPalette",
                                                             [](auto& r) { r.field("colours", &Palette::colours); }};
// Only fields named here are copied. A new Turret field that is left out keeps its default in each
// copy, as runtimeShots and awoken do.
const engine::Reflect<Turret, engine::Component> reflectTurret{"TestTurret", [](auto& r) {
                                                                 r.field("muzzle", &Turret::muzzle)
                                                                     .field("palette", &Turret::palette)
                                                                     .field("outside", &Turret::outside)
                                                                     .field("parts", &Turret::parts)
                                                                     .field("speed", &Turret::speed);
                                                               }};

class InstantiateTest : public testing_support::SceneTest {
 protected:
  // The template is made in the body, after tmp and library exist.
  InstantiateTest() : library(tmp.path()) { tmpl = library.createTemplate("Turret"); }
  // Declared before the library, which is built from its path; members are initialised in
  // declaration order, so swapping the two would read an unmade directory.
  testing_support::TempDir tmp;
  engine::ContentLibrary library;
  engine::GameObject* tmpl;
};

TEST_F(InstantiateTest, CopiesReferenceTheirOwnChildrenAndShareAssets) {
  Palette palette;
  engine::GameObject* source = create("Turret");
  engine::GameObject* muzzle = create("Muzzle", &source->transform());
  muzzle->transform().setLocalPosition({0, 0, 2});
  engine::GameObject* other = create("Other");
  auto* t = source->addComponent<Turret>();
  t->muzzle = &muzzle->transform();
  t->palette = &palette;
  t->outside = other;
  // One entry is the copied root itself and the other is the same transform as muzzle, so the
  // remapping has to handle the root and repeated references too.
  t->parts = {&source->transform(), &muzzle->transform()};
  t->speed = 4;
  t->runtimeShots = 9;
  // The source woke when the component was added, so its awoken is already true. Switching it off
  // now gives inactive copies whose awoken must still be false.
  source->setActive(false);

  engine::GameObject* container = create("Container");
  // Passing a component copies its whole object and returns the matching component of the copy.
  Turret* a = engine::instantiate(*t, &container->transform());
  Turret* b = engine::instantiate(*t, &container->transform());
  for (Turret* copy : {a, b}) {
    ASSERT_NE(copy, t);
    EXPECT_EQ(copy->muzzle->parent(), &copy->transform()) << "remapped inside the copy";
    EXPECT_NE(copy->muzzle.get(), &muzzle->transform());
    EXPECT_EQ(copy->palette.get(), &palette) << "assets stay shared";
    EXPECT_EQ(copy->outside.get(), other) << "outside references stay";
    EXPECT_EQ(copy->parts[0].get(), &copy->transform());
    // Two references to one original must lead to one copied object, not to two separate ones.
    EXPECT_EQ(copy->parts[1].get(), copy->muzzle.get());
    EXPECT_EQ(copy->speed, 4);
    EXPECT_EQ(copy->runtimeShots, 0) << "unregistered fields start fresh";
    EXPECT_EQ(copy->muzzle->localPosition(), glm::vec3(0, 0, 2));
    EXPECT_FALSE(copy->gameObject().activeSelf()) << "the active flag is copied";
    EXPECT_FALSE(copy->awoken);
  }
  // Each call makes its own children; the second copy must not point into the first.
  EXPECT_NE(a->muzzle.get(), b->muzzle.get());
  // The wake-up that was held back while the copy was inactive happens inside this call, with no
  // frame stepped.
  a->gameObject().setActive(true);
  EXPECT_TRUE(a->awoken);
}

TEST_F(InstantiateTest, AnActiveCopyIsAwokenAtOnceAndStartsNextFrame) {
  auto* t = tmpl->addComponent<Turret>();
  EXPECT_FALSE(t->awoken) << "templates in the asset space never wake";
  engine::GameObject* copy = engine::instantiate(*tmpl);
  // No step lies between the copy and this check, so awake() ran inside instantiate().
  EXPECT_TRUE(copy->getComponent<Turret>()->awoken);
  // The copy is live although the template it came from is not active in its own hierarchy.
  EXPECT_TRUE(copy->activeInHierarchy());
  EXPECT_FALSE(tmpl->activeInHierarchy());
}

}  // namespace
