/*
 * Expands a format string with numbered items such as "{0,8:F1}" into text. Format copies literal
 * characters and hands each item to ItemParser, which advances the shared position past the
 * closing brace; formatArg then turns the argument into text and appendAligned pads it.
 * Fixed-point and custom patterns go through Digits, so rounding, zero padding, grouping and the
 * sign are separate steps on decimal strings. Malformed input ends in a FormatError, and no
 * partial text is returned.
 */
#include "toolkit/localization/composite_format.h"

#include "engine/compat/charconv.h"
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace VORN::OndraToolkit::Localization {

namespace {

// Being noreturn, it can end a branch of a value-returning function, as in the default case of
// number.
[[noreturn]] void fail(const std::string& reason) { throw FormatError(reason); }

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// A decimal number with its sign held apart, so padding and grouping touch digits only. The whole
// part may be empty once customNumber has stripped its zeros.
struct Digits {
  bool negative = false;
  std::string whole;
  std::string fraction;
};

// Adds one unit in the last place of whole.fraction.
void roundUp(Digits& d) {
  for (auto it = d.fraction.rbegin(); it != d.fraction.rend(); ++it) {
    if (*it != '9') {
      ++*it;
      return;
    }
    *it = '0';
  }
  // The carry reaches the whole part only when every fraction digit was 9, or there were none.
  for (auto it = d.whole.rbegin(); it != d.whole.rend(); ++it) {
    if (*it != '9') {
      ++*it;
      return;
    }
    *it = '0';
  }
  // All digits were 9 and are now 0, so the number grows by one place: 99.5 at no decimals goes
  // from "99" to "00" to "100".
  d.whole.insert(d.whole.begin(), '1');
}

// The value with exactly `decimals` fraction digits: integers exactly, doubles rounded half
// away from zero on their exact binary value.
Digits fixedDigits(const FormatArg& arg, int decimals) {
  Digits d;
  if (const auto* i = std::get_if<std::int64_t>(&arg)) {
    d.negative = *i < 0;
    // Negating in unsigned arithmetic keeps the lowest 64-bit value valid, whose magnitude does
    // not fit the signed type.
    const std::uint64_t magnitude = d.negative ? 0 - static_cast<std::uint64_t>(*i) : static_cast<std::uint64_t>(*i);
    d.whole = std::to_string(magnitude);
    d.fraction.assign(decimals, '0');
    return d;
  }
  const double v = std::get<double>(arg);
  d.negative = std::signbit(v);
  // Printed far enough past the rounding position that the digit there is exact.
  constexpr int kGuardDigits = 25;
  const double magnitude = std::fabs(v);
  // The first call only measures the length, since a large double can need hundreds of digits.
  const int size = std::snprintf(nullptr, 0, "%.*f", decimals + kGuardDigits, magnitude);
  std::string text(static_cast<std::size_t>(size), '\0');
  std::snprintf(text.data(), text.size() + 1, "%.*f", decimals + kGuardDigits, magnitude);
  const std::size_t point = text.find('.');
  d.whole = text.substr(0, point);
  d.fraction = text.substr(point + 1, decimals);
  // This is the first digit past those kept. At two decimals 0.125 is an exact half and becomes
  // 0.13, while 2.675 is stored slightly lower and becomes 2.67.
  if (text[point + 1 + decimals] >= '5') roundUp(d);
  return d;
}

std::string grouped(const std::string& whole) {
  std::string out;
  for (std::size_t i = 0; i < whole.size(); ++i) {
    // A comma goes in wherever a multiple of three digits remains: "1234567" becomes "1,234,567".
    if (i > 0 && (whole.size() - i) % 3 == 0) out += ',';
    out += whole[i];
  }
  return out;
}

std::string assemble(const Digits& d, bool group) {
  // The sign is decided after rounding, so -0.001 at two decimals prints "0.00" without a minus.
  const bool zero =
      d.whole.find_first_not_of('0') == std::string::npos && d.fraction.find_first_not_of('0') == std::string::npos;
  std::string out = (d.negative && !zero) ? "-" : "";
  out += group ? grouped(d.whole) : d.whole;
  if (!d.fraction.empty()) out += "." + d.fraction;
  return out;
}

// Patterns of '0' (a digit always shown), '#' (a digit shown when significant), ',' (group
// the whole part) and one '.'.
std::string customNumber(const FormatArg& arg, std::string_view pattern) {
  if (pattern.find_first_not_of("0#,.") != std::string_view::npos) fail("unsupported number format");
  const std::size_t point = pattern.find('.');
  if (point != std::string_view::npos && pattern.find('.', point + 1) != std::string_view::npos)
    fail("unsupported number format");
  const std::string_view wholePattern = pattern.substr(0, point);
  const std::string_view fractionPattern = point == std::string_view::npos ? "" : pattern.substr(point + 1);
  const auto count = [](std::string_view s, std::string_view of) {
    int n = 0;
    for (char c : s)
      if (of.find(c) != std::string_view::npos) ++n;
    return n;
  };
  const int minWhole = count(wholePattern, "0");
  const int minFraction = count(fractionPattern, "0");
  const int maxFraction = count(fractionPattern, "0#");

  // Digits are produced up to the longest form, then trailing zeros are dropped down to the
  // required count: 2.5 with "0.00#" goes from "500" to "50" and prints "2.50".
  Digits d = fixedDigits(arg, maxFraction);
  while (static_cast<int>(d.fraction.size()) > minFraction && d.fraction.back() == '0') d.fraction.pop_back();
  // A whole part of zeros is erased entirely, then refilled to minWhole: 0.5 prints ".5" with
  // "#.#" and "0.5" with "0.#".
  d.whole.erase(0, d.whole.find_first_not_of('0'));
  if (static_cast<int>(d.whole.size()) < minWhole) d.whole.insert(0, minWhole - d.whole.size(), '0');
  return assemble(d, wholePattern.find(',') != std::string_view::npos);
}

// to_chars without a precision gives the shortest text that reads back as the same double; the
// exponent mark is raised to 'E' to match the %G output.
std::string shortestDouble(double v) {
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
  std::string out(buffer, result.ptr);
  for (char& c : out)
    if (c == 'e') c = 'E';
  return out;
}

// Precision counts significant digits here, so 1234.5 with G3 gives "1.23E+03"; zero or an absent
// precision selects the shortest form.
std::string generalDouble(double v, int precision) {
  if (precision <= 0) return shortestDouble(v);
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*G", precision, v);
  return buffer;
}

// Negative values show their 64-bit two's complement pattern, so -1 gives sixteen F digits. 255
// with X4 gives "00FF".
std::string hex(std::int64_t v, int precision, bool upper) {
  std::string out;
  std::uint64_t bits = static_cast<std::uint64_t>(v);
  const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  // The body runs at least once so that 0 yields "0", and the unsigned shift brings in zeros so
  // that negative values end too.
  do {
    out.insert(out.begin(), digits[bits & 0xF]);
    bits >>= 4;
  } while (bits != 0);
  if (static_cast<int>(out.size()) < precision) out.insert(0, precision - out.size(), '0');
  return out;
}

std::string number(const FormatArg& arg, std::string_view itemFormat) {
  const bool integer = std::holds_alternative<std::int64_t>(arg);
  if (!integer) {
    // These must leave before any digit work, because fixedDigits relies on finding a '.' in the
    // printed text.
    const double v = std::get<double>(arg);
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v < 0 ? "-Infinity" : "Infinity";
  }
  if (itemFormat.empty())
    return integer ? std::to_string(std::get<std::int64_t>(arg)) : shortestDouble(std::get<double>(arg));

  const char letter = itemFormat[0];
  const std::string_view precisionText = itemFormat.substr(1);
  // A standard format is one letter and at most two digits. Anything else is read as a custom
  // pattern, so "F100" is rejected there for its letter.
  const bool standard = ((letter >= 'A' && letter <= 'Z') || (letter >= 'a' && letter <= 'z')) &&
                        precisionText.size() <= 2 &&
                        precisionText.find_first_not_of("0123456789") == std::string_view::npos;
  if (!standard) return customNumber(arg, itemFormat);
  // -1 marks an absent precision, keeping "F" (two decimals) distinct from "F0".
  const int precision = precisionText.empty() ? -1 : std::atoi(std::string(precisionText).c_str());

  switch (letter) {
    case 'D':
    case 'd': {
      if (!integer) fail("format D needs an integer");
      Digits d = fixedDigits(arg, 0);
      // The size is cast to int because precision may be -1, which an unsigned comparison would
      // turn into a huge value. The sign comes later, so -42 with D5 gives "-00042".
      if (static_cast<int>(d.whole.size()) < precision) d.whole.insert(0, precision - d.whole.size(), '0');
      return assemble(d, false);
    }
    case 'X':
    case 'x':
      if (!integer) fail("format X needs an integer");
      return hex(std::get<std::int64_t>(arg), precision, letter == 'X');
    case 'F':
    case 'f':
      return assemble(fixedDigits(arg, precision < 0 ? 2 : precision), false);
    case 'N':
    case 'n':
      return assemble(fixedDigits(arg, precision < 0 ? 2 : precision), true);
    case 'G':
    case 'g':
      // Integers are printed directly when possible, since a double cannot hold every integer
      // beyond 2^53.
      if (integer && precision <= 0) return std::to_string(std::get<std::int64_t>(arg));
      return generalDouble(integer ? static_cast<double>(std::get<std::int64_t>(arg)) : std::get<double>(arg),
                           precision);
    default:
      fail("unknown number format");
  }
}

// Booleans and strings ignore the item format, so an invalid one goes unreported for them.
std::string formatArg(const FormatArg& arg, std::string_view itemFormat) {
  if (const auto* b = std::get_if<bool>(&arg)) return *b ? "True" : "False";
  if (const auto* s = std::get_if<std::string>(&arg)) return *s;
  return number(arg, itemFormat);
}

// Counts UTF-8 code points by skipping continuation bytes, so a two-byte accented letter takes one
// column of the alignment.
std::size_t characterCount(const std::string& text) {
  std::size_t n = 0;
  for (unsigned char c : text)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

// A positive alignment pads on the left and a negative one on the right; a value wider than the
// field is kept whole.
void appendAligned(std::string& out, const std::string& value, int alignment) {
  const std::size_t width = static_cast<std::size_t>(std::abs(alignment));
  const std::size_t length = characterCount(value);
  const std::size_t padding = width > length ? width - length : 0;
  if (alignment > 0) out.append(padding, ' ');
  out += value;
  if (alignment < 0) out.append(padding, ' ');
}

class ItemParser {
 public:
  // The position is held by reference, so Format resumes right after the item's closing brace.
  ItemParser(std::string_view format, std::size_t& position) : f_(format), i_(position) {}

  // Reads "index[,alignment][:itemFormat]}" after an opening brace.
  void parse(std::size_t& index, int& alignment, std::string& itemFormat) {
    index = number("missing argument index");
    skipSpaces();
    alignment = 0;
    if (peek() == ',') {
      ++i_;
      skipSpaces();
      const bool left = peek() == '-';
      if (left) ++i_;
      const int width = static_cast<int>(number("missing alignment"));
      alignment = left ? -width : width;
      skipSpaces();
    }
    itemFormat.clear();
    if (peek() == ':') {
      ++i_;
      while (peek() != '}') {
        if (peek() == '{') fail("unexpected '{' in a format item");
        itemFormat += f_[i_++];
      }
    }
    if (peek() != '}') fail("expected '}'");
    ++i_;
  }

 private:
  // Throwing at the end of the text bounds every loop here and keeps each later read of f_[i_] in
  // range.
  char peek() const {
    if (i_ >= f_.size()) fail("unterminated format item");
    return f_[i_];
  }
  void skipSpaces() {
    while (peek() == ' ') ++i_;
  }
  std::size_t number(const char* missing) {
    if (!isDigit(peek())) fail(missing);
    std::size_t value = 0;
    while (isDigit(peek())) {
      value = value * 10 + static_cast<std::size_t>(f_[i_++] - '0');
      // Checking after each digit keeps the product from overflowing and lets the width fit an
      // int, negated or not.
      if (value > 1000000) fail("number too large in a format item");
    }
    return value;
  }

  std::string_view f_;
  std::size_t& i_;
};

}  // namespace

std::string CompositeFormat::Format(std::string_view format, std::span<const FormatArg> args) {
  std::string out;
  out.reserve(format.size());
  std::size_t i = 0;
  // parse overwrites all three for each item, so no alignment or format carries over to the next.
  std::size_t index = 0;
  int alignment = 0;
  std::string itemFormat;
  while (i < format.size()) {
    const char c = format[i++];
    // A doubled brace stands for one literal brace and is tested before an item starts: "{{{0}}}"
    // with 5 gives "{5}".
    const bool doubled = i < format.size() && format[i] == c;
    if (c == '}') {
      if (!doubled) fail("unexpected '}'");
      out += '}';
      ++i;
    } else if (c == '{' && doubled) {
      out += '{';
      ++i;
    } else if (c == '{') {
      ItemParser(format, i).parse(index, alignment, itemFormat);
      // Arguments may be reused or left out, but an index past the last one is an error.
      if (index >= args.size()) fail("format item index beyond the arguments");
      appendAligned(out, formatArg(args[index], itemFormat), alignment);
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace VORN::OndraToolkit::Localization
