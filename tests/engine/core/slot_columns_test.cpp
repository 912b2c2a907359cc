// The slot table: rows stay paired across their columns and contiguous as rows leave, and
// only resize() touches the storage.
#include "engine/core/slot_columns.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Fills, empties and resizes a table of ids and names. Each name is derived from its id where
// pairing matters, so rowsOf() shows at once when a row's columns come apart. The enumerators are
// column indexes and must follow the order of Table's type arguments.
enum { kId, kName };
using Table = engine::SlotColumns<int, std::string>;

// The live rows as "id:name" pairs, in row order.
std::vector<std::string> rowsOf(const Table& table) {
  std::vector<std::string> rows;
  for (int i = 0; i < table.size(); ++i)
    rows.push_back(std::to_string(table.column<kId>()[i]) + ":" + table.column<kName>()[i]);
  return rows;
}

TEST(SlotColumnsTest, RemovingMovesTheLastRowIntoThePlaceWholly) {
  Table table;
  table.resize(4);
  for (int id = 0; id < 4; ++id) EXPECT_EQ(table.push(id, "r" + std::to_string(id)), id);
  EXPECT_TRUE(table.full());
  EXPECT_EQ(table.push(9, "r9"), -1) << "a full table takes nothing";

  // Row 3 fills the gap at 1, so the order becomes 0, 3, 2: removal does not keep rows in order.
  table.swapRemove(1);
  EXPECT_EQ(rowsOf(table), (std::vector<std::string>{"0:r0", "3:r3", "2:r2"}));
  table.swapRemove(2);  // the last row itself
  EXPECT_EQ(rowsOf(table), (std::vector<std::string>{"0:r0", "3:r3"}));
  table.swapRemove(0);
  table.swapRemove(0);
  EXPECT_EQ(table.size(), 0);
  EXPECT_EQ(table.push(5, "r5"), 0) << "freed slots are filled again";
  EXPECT_EQ(rowsOf(table), (std::vector<std::string>{"5:r5"}));
}

TEST(SlotColumnsTest, OnlyResizeTouchesTheStorage) {
  Table table;
  table.resize(8);
  const int* ids = table.column<kId>().data();
  for (int round = 0; round < 3; ++round) {
    // Pushes until the table refuses with -1, so each round uses every slot before emptying it
    // again.
    while (table.push(round, "x") >= 0) {
    }
    while (table.size() > 0) table.swapRemove(0);
  }
  EXPECT_EQ(table.column<kId>().data(), ids);

  for (int id = 0; id < 8; ++id) table.push(id, "r" + std::to_string(id));
  table.resize(3);
  EXPECT_EQ(table.capacity(), 3);
  EXPECT_EQ(rowsOf(table), (std::vector<std::string>{"0:r0", "1:r1", "2:r2"})) << "rows past the slots are dropped";
  // A negative size acts as zero: no slots, no rows, and the next push is refused.
  table.resize(-1);
  EXPECT_EQ(table.capacity(), 0);
  EXPECT_EQ(table.size(), 0);
  EXPECT_EQ(table.push(1, "r1"), -1);
}

}  // namespace
