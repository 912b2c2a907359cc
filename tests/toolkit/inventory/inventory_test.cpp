// Inventory counts, rewards and costs; item-type keys; the dictionary's two-list form.
#include "toolkit/inventory/inventory.h"

#include <cstdint>
#include <limits>

#include "engine/core/reflection.h"
#include "tests/harness/harness.h"
#include "toolkit/inventory/tu_type_str_id.h"

namespace {

using VORN::OndraToolkit::Inventory::Inventory;
using VORN::OndraToolkit::Inventory::TransactionUnit;
using VORN::OndraToolkit::Inventory::TransactionUnitList;
using VORN::OndraToolkit::Inventory::TUTypeStrId;

// Exercises an inventory keyed by a category plus a string id, first through counts, rewards and
// costs, then through its serialised form of parallel key and value lists. The reflection records
// declared here feed the write and read helpers, so the dictionary tests go through the engine's
// own record code. Entries keep the order in which they were first added, and several expectations
// depend on that. The category appears in JSON as its number, so GEM is written as 3.
enum class Category : std::int32_t { GOLD = 0, GEM = 3 };
struct ItemType : TUTypeStrId<Category> {
  using TUTypeStrId::TUTypeStrId;
};
// A named type of its own, so that it can be registered with reflection below.
struct Items : Inventory<ItemType> {};
using Unit = TransactionUnit<ItemType>;

// The field names given here become the JSON keys that the dictionary tests compare literally.
const engine::Reflect<ItemType> reflectItemType{
    "InventoryTestItemType", [](auto& r) { r.field("type", &ItemType::type).field("id", &ItemType::id); }};
const engine::Reflect<Items> reflectItems{"InventoryTestItems", [](auto& r) { Items::ReflectFields(r); }};

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

const ItemType gold{Category::GOLD, ""};

TEST(InventoryTest, RewardsAndSetCount) {
  Items items;
  EXPECT_EQ(items.GetCount(gold), 0);
  EXPECT_EQ(items.Count(), 0u) << "reading an absent type does not add it";

  items.AddReward(gold, 5);
  items.AddReward(ItemType(Category::GOLD, ""), 5);  // another object, same key
  EXPECT_EQ(items.GetCount(gold), 10);

  TransactionUnitList<Unit> batch;
  // Gold stands at 10 from the two rewards above, so the -4 in the middle of the batch brings it
  // to 6.
  batch.content = {{ItemType(Category::GEM, "red"), 2}, {gold, -4}, {ItemType(Category::GEM, "blue"), 1}};
  items.AddRewards(batch);
  EXPECT_EQ(items.GetCount(gold), 6) << "a negative reward lowers the count";
  EXPECT_EQ(items.GetCount(ItemType(Category::GEM, "red")), 2);
  EXPECT_EQ(items.GetCount(ItemType(Category::GEM, "")), 0) << "a different id is a different type";

  items.SetCount(ItemType(Category::GEM, "red"), 0);
  EXPECT_TRUE(items.ContainsKey(ItemType(Category::GEM, "red"))) << "a zero count keeps its entry";
  // Setting red to zero does not move it: the keys stay in the order of first insertion.
  EXPECT_EQ(items.Keys(), (std::vector<ItemType>{gold, {Category::GEM, "red"}, {Category::GEM, "blue"}}));
  EXPECT_EQ(items.Values(), (std::vector<std::int64_t>{6, 0, 1}));
}

TEST(InventoryTest, SumsSaturateAtTheLimits) {
  Items items;
  // One below the maximum, so adding 5 would overflow a 64-bit integer; the count stops at the
  // maximum instead.
  items.SetCount(gold, kMax - 1);
  items.AddReward(gold, 5);
  EXPECT_EQ(items.GetCount(gold), kMax);
  // Paying a cost of -1 means adding 1, so this checks that paying saturates as well as rewarding.
  EXPECT_TRUE(items.PayCost(Unit(gold, -1)));
  EXPECT_EQ(items.GetCount(gold), kMax);
  items.SetCount(gold, kMin + 1);
  items.AddReward(gold, -5);
  EXPECT_EQ(items.GetCount(gold), kMin);
}

// When present is false no entry is created and stored is ignored. The after value is what
// GetCount reports once the payment has been tried.
struct CostCase {
  const char* name;
  bool present;
  std::int64_t stored;
  std::int64_t cost;
  bool affordable;
  std::int64_t after;
};

TEST(InventoryTest, HasCostAndPayCost) {
  // An absent type is not simply a count of zero: a cost of -1 would pass 0 >= -1, yet it is
  // refused, and only a zero cost is affordable. For a present type a negative cost is accepted,
  // so 2 - (-3) gives 5. The last row would go wrong if either number were cut to 32 bits, as the
  // low half of 2^40 is zero.
  const CostCase cases[] = {
      {"zero cost, absent type", false, 0, 0, true, 0},
      {"absent type", false, 0, 1, false, 0},
      {"negative cost, absent type", false, 0, -1, false, 0},
      {"more than stored", true, 2, 3, false, 2},
      {"exactly stored", true, 2, 2, true, 0},
      {"less than stored", true, 7, 2, true, 5},
      {"negative cost raises the count", true, 2, -3, true, 5},
      {"beyond 32 bits", true, std::int64_t{1} << 40, (std::int64_t{1} << 40) - 1, true, 1},
  };
  for (const CostCase& c : cases) {
    SCOPED_TRACE(c.name);
    Items items;
    if (c.present) items.SetCount(gold, c.stored);
    // Asked before paying, and it must not change anything: with 7 stored and a cost of 2, the
    // count after both calls is 5.
    EXPECT_EQ(items.HasCost(Unit(gold, c.cost)), c.affordable);
    EXPECT_EQ(items.PayCost(Unit(gold, c.cost)), c.affordable);
    EXPECT_EQ(items.GetCount(gold), c.after);
    EXPECT_EQ(items.ContainsKey(gold), c.present) << "paying never adds a type";
  }
}

TEST(TUTypeStrIdTest, EqualityAndHashFollowCategoryAndId) {
  struct Case {
    ItemType a, b;
    bool equal;
  };
  // Ids are compared exactly, so letter case matters and a space is not the same as an empty id.
  const Case cases[] = {
      {{Category::GOLD, ""}, {Category::GOLD, ""}, true},      {{Category::GEM, "red"}, {Category::GEM, "red"}, true},
      {{Category::GEM, "red"}, {Category::GEM, "Red"}, false}, {{Category::GEM, "red"}, {Category::GOLD, "red"}, false},
      {{Category::GEM, ""}, {Category::GEM, " "}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.a.id + " / " + c.b.id);
    EXPECT_EQ(c.a == c.b, c.equal);
    EXPECT_EQ(c.a != c.b, !c.equal);
    EXPECT_EQ(c.a.Equals(c.b), c.equal);
    // Hashes are compared just for equal keys, since different keys are allowed to collide.
    if (c.equal) {
      EXPECT_EQ(c.a.GetHashCode(), c.b.GetHashCode());
    }
  }
}

engine::Json write(const Items& items) { return engine::writeRecord(*engine::TypeRegistry::of<Items>(), &items); }

// Errors in the lists surface as engine::ContentError, which the mismatch test below catches.
void read(Items& items, const std::string& text) {
  engine::LoadContext ctx(nullptr, "test");
  engine::readRecord(*engine::TypeRegistry::of<Items>(), &items, engine::Json::parse(text), ctx);
}

TEST(SerializableDictionaryTest, RoundTripKeepsPairsAndOrder) {
  Items items;
  // The keys are added as z, gold, a, so sorted output would differ from insertion order. The
  // later SetCount changes z from the maximum to 0 without moving it from first place.
  items.AddReward(ItemType(Category::GEM, "z"), kMax);
  items.AddReward(gold, kMin);
  items.AddReward(ItemType(Category::GEM, "a"), std::int64_t{1} << 40);
  items.SetCount(ItemType(Category::GEM, "z"), 0);
  const std::string text = write(items).dump();
  // Compared as exact text to pin the layout: 2^40 is written as 1099511627776, and the minimum
  // keeps every digit.
  EXPECT_EQ(text,
            "{\"keys\":[{\"type\":3,\"id\":\"z\"},{\"type\":0,\"id\":\"\"},{\"type\":3,\"id\":\"a\"}],"
            "\"values\":[0,-9223372036854775808,1099511627776]}");

  Items back;
  // An entry that is not in the text shows that reading replaces the old content and does not
  // merge with it.
  back.AddReward(ItemType(Category::GEM, "stale"), 1);
  read(back, text);
  EXPECT_EQ(back.Keys(), items.Keys());
  EXPECT_EQ(back.Values(), items.Values());
  EXPECT_EQ(back.GetCount(gold), kMin) << "a key read back finds its entry";
  EXPECT_FALSE(back.ContainsKey(ItemType(Category::GEM, "stale")));
}

TEST(SerializableDictionaryTest, MismatchedListsAndDuplicateKeysFailAndLeaveItEmpty) {
  struct Case {
    const char* text;
    const char* message;
  };
  // A missing list counts as empty, hence 0 keys and 1 value in the second row. Positions start at
  // 0, so the repeated "x" in the third row is reported at 2.
  const Case cases[] = {
      {R"({"keys":[{"type":0,"id":""},{"type":3,"id":""},{"type":3,"id":"x"}],"values":[1,2]})",
       "there are 3 keys and 2 values after deserialization. Make sure that both key and value types are "
       "serializable."},
      {R"({"values":[4]})",
       "there are 0 keys and 1 values after deserialization. Make sure that both key and value types are "
       "serializable."},
      {R"({"keys":[{"type":3,"id":"x"},{"type":0,"id":""},{"type":3,"id":"x"}],"values":[1,2,3]})",
       "the key at position 2 is already in the dictionary after deserialization"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Items items;
    try {
      read(items, c.text);
      // Reached only if read returns normally, which would mean the bad text was accepted.
      ADD_FAILURE() << "no error";
    } catch (const engine::ContentError& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
    // In the duplicate row two valid pairs come before the repeated key, and they must not remain
    // either.
    EXPECT_EQ(items.Count(), 0u);
    EXPECT_EQ(items.GetCount(ItemType(Category::GEM, "x")), 0);
  }
}

}  // namespace
