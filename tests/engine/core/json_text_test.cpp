// A record written as text straight into a buffer reads exactly as the JSON library's dump
// of the same record: numbers at their limits, texts that need escapes or are not ASCII,
// registered and unregistered enumerations, lists, embedded records and a shadowed field.
#include "engine/core/json_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/reflection.h"

namespace {

// Two ways of writing a reflected record are compared: text appended straight to a string, and a
// JSON value that is built first and then dumped. The tests fill records with awkward values, send
// each through both helpers and require identical strings, so the dump defines what is right and
// no expected JSON is spelled out. Both routes read the record through its registered type, so the
// registrations must cover every field under test. The last test requires both to fail on the same
// bad text.
enum class Named { Zero = 0, Two = 2 };
enum class Bare { One = 1 };

struct Inner {
  std::int64_t count = 0;
  std::string key;
};

// An aggregate: the second case below fills it by position, so a member added or moved in the
// middle shifts the values after it.
struct Record {
  bool flag = false;
  int small = 0;
  std::int64_t big = 0;
  std::uint64_t huge = 0;
  unsigned char byte = 0;
  float ratio = 0;
  double precise = 0;
  std::string text;
  Named named = Named::Zero;
  Bare bare = Bare::One;
  std::vector<int> numbers;
  std::vector<Inner> inners;
  Inner inner;
};

// Both counts are registered under one key, with different types: 64 bits in the base and int
// here.
struct Shadowing : Inner {
  int count = 0;  // hides the base's "count"
};

// Named is registered and Bare is deliberately not, so both ways of writing an enumeration are
// covered.
const bool reflectNamed =
    (engine::reflectEnum<Named>("JsonTextNamed", {{"Zero", Named::Zero}, {"Two", Named::Two}}), true);
const engine::Reflect<Inner> reflectInner{"JsonTextInner",
                                          [](auto& r) { r.field("count", &Inner::count).field("key", &Inner::key); }};
const engine::Reflect<Record> reflectRecord{"JsonTextRecord", [](auto& r) {
                                              r.field("flag", &Record::flag)
                                                  .field("small", &Record::small)
                                                  .field("big", &Record::big)
                                                  .field("huge", &Record::huge)
                                                  .field("byte", &Record::byte)
                                                  .field("ratio", &Record::ratio)
                                                  .field("precise", &Record::precise)
                                                  .field("text", &Record::text)
                                                  .field("named", &Record::named)
                                                  .field("bare", &Record::bare)
                                                  .field("numbers", &Record::numbers)
                                                  .field("inners", &Record::inners)
                                                  .field("inner", &Record::inner);
                                            }};
const engine::Reflect<Shadowing, Inner> reflectShadowing{"JsonTextShadowing",
                                                         [](auto& r) { r.field("count", &Shadowing::count); }};

template <typename T>
std::string asText(const T& value) {
  std::string out = "prefix:";  // appended, not replaced
  // The type description tells the writer how to read the memory behind the pointer, so both must
  // come from the same T.
  engine::writeRecordText(*engine::TypeRegistry::of<T>(), &value, out);
  return out;
}

template <typename T>
std::string asDump(const T& value) {
  return "prefix:" + engine::writeRecord(*engine::TypeRegistry::of<T>(), &value).dump();
}

TEST(JsonTextTest, ARecordWritesAsTheLibraryDumpsIt) {
  // Case 0 stays at the defaults, which covers empty strings and lists. The others change only
  // what they test.
  std::vector<Record> cases(6);
  cases[1] = {true,
              -7,
              std::numeric_limits<std::int64_t>::min(),
              std::numeric_limits<std::uint64_t>::max(),
              255,
              0.1f,
              1e300,
              "plain",
              Named::Two,
              Bare::One,
              {1, -2, 3},
              {{4, "a"}, {-5, ""}},
              {6, "k"}};
  // Mixes characters with short escapes, control characters that need the numeric form, and 0x7f
  // and the slash, which JSON lets stand as they are. Escaping too much would show as a difference
  // too.
  cases[2].text = "quote\" back\\ \b\f\n\r\t \x01\x1f\x7f /";
  cases[3].text = "caf\xc3\xa9 \xe2\x82\xac";  // UTF-8 goes through the library
  // Negative zero must keep its sign, and a whole-numbered double must look as it does in the
  // dump.
  cases[4].ratio = -0.0f, cases[4].precise = 1.0, cases[4].big = std::numeric_limits<std::int64_t>::max();
  // 5 has no registered name and -3 matches no enumerator. The casts are well defined because a
  // scoped enumeration is stored as an int by default.
  cases[5].named = static_cast<Named>(5), cases[5].bare = static_cast<Bare>(-3), cases[5].precise = 1e-7;
  for (std::size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(asText(cases[i]), asDump(cases[i])) << "case " << i;
}

TEST(JsonTextTest, AShadowedFieldKeepsTheLibrarysPlaceAndValue) {
  Shadowing value;
  // The qualified name reaches the hidden base member. The two counts differ, so writing the wrong
  // one would show.
  value.Inner::count = 1, value.count = 2, value.key = "k";
  EXPECT_EQ(asText(value), asDump(value));
}

TEST(JsonTextTest, TextThatIsNotUtf8FailsAsTheLibrarysDumpDoes) {
  Record value;
  // The byte 0xff cannot occur in valid UTF-8. Only the fact of a throw is checked, not its type
  // or what out holds afterwards.
  value.text = "bad \xff byte";
  std::string out;
  EXPECT_ANY_THROW(engine::writeRecordText(*engine::TypeRegistry::of<Record>(), &value, out));
  EXPECT_ANY_THROW(asDump(value));
}

}  // namespace
