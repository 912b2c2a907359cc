// Composite formatting of localised texts: items, escapes, alignment, number formats, and
// what counts as a text that does not fit its arguments.
#include "toolkit/localization/composite_format.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using VORN::OndraToolkit::Localization::CompositeFormat;
using VORN::OndraToolkit::Localization::FormatArg;
using VORN::OndraToolkit::Localization::FormatError;

// Runs format strings and typed arguments through CompositeFormat::Format and checks either the
// exact text or a FormatError. The helper gives the braced lists a definite type, so integers,
// floating-point numbers, strings and booleans keep their kind, which decides the specifiers that
// apply.
std::vector<FormatArg> args(std::initializer_list<FormatArg> values) { return values; }

TEST(CompositeFormatTest, FormatsItems) {
  struct Case {
    const char* format;
    std::vector<FormatArg> args;
    const char* expected;
  };
  // Some results are easy to misread. 2.675 is stored slightly below that value and gives 2.67,
  // while 2.5 is an exact tie and rounds away from zero to 3. D3 counts digits without the sign,
  // so -7 becomes -007. "é" pads as one character, and -0.04 loses its sign when it rounds to
  // zero.
  const Case cases[] = {
      {"Level {0}", args({std::int64_t{12}}), "Level 12"},
      {"{1} then {0}, {1}", args({std::int64_t{1}, std::string("two")}), "two then 1, two"},
      {"{{0}} is {0}", args({std::int64_t{3}}), "{0} is 3"},
      {"[{0,4}] [{0,-4}] [{1,3}]", args({std::int64_t{7}, std::string("é")}), "[   7] [7   ] [  é]"},
      {"{0:D5} {1:D3}", args({std::int64_t{42}, std::int64_t{-7}}), "00042 -007"},
      {"{0:N0} {1:N} {2:N1}", args({std::int64_t{1234567}, 1234.5, -0.04}), "1,234,567 1,234.50 0.0"},
      {"{0:F2} {1:F0} {2:F0} {3:F}", args({2.675, 2.5, -2.5, std::int64_t{3}}), "2.67 3 -3 3.00"},
      {"{0:X} {1:x4} {2:X}", args({std::int64_t{255}, std::int64_t{26}, std::int64_t{-1}}), "FF 001a FFFFFFFFFFFFFFFF"},
      {"{0:0} {1:0.0#} {2:#,##0} {3:00}", args({59.5, 1.256, std::int64_t{1234567}, std::int64_t{7}}),
       "60 1.26 1,234,567 07"},
      {"{0} {1} {2} {3:G3}", args({true, 0.1, 1e21, 1234.5}), "True 0.1 1E+21 1.23E+03"},
      {"{0:anything}", args({std::string("text")}), "text"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    EXPECT_EQ(CompositeFormat::Format(c.format, c.args), c.expected);
  }
}

TEST(CompositeFormatTest, RejectsTextsThatDoNotFitTheArguments) {
  // The failures depend on the two arguments below: index 2 is out of range, and D is refused for
  // 1.5 because it is not an integer. An unknown specifier such as Q fails for a number, although
  // a string argument ignores its format.
  const char* bad[] = {"Score {2}", "{0",    "{0}}x}", "a } b",     "{}",      "{x}",
                       "{0,}",      "{0:D}", "{1:Q}",  "{1:0.0.0}", "{0:{0}}", "{2000000}"};
  const auto values = args({1.5, std::int64_t{2}});
  for (const char* format : bad) {
    SCOPED_TRACE(format);
    EXPECT_THROW(CompositeFormat::Format(format, values), FormatError);
  }
}

}  // namespace
