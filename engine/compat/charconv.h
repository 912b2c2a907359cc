#pragma once
// <charconv> with floating-point from_chars and to_chars on every standard library we
// build with: the browser build's libc++ 14 has them for integers only. The stand-ins
// follow the standard's contract (no leading space or '+', no "0x" prefix; to_chars writes
// the shortest text that reads back to the same value) through the C library.

#include <charconv>

#if defined(_LIBCPP_VERSION) && !defined(__cpp_lib_to_chars)
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

namespace sa_compat {

template <typename T>
std::from_chars_result fromChars(const char* first, const char* last, T& value) {
  const std::string text(first, last);
  const char* s = text.c_str();
  const bool negative = *s == '-';
  const char* digits = s + (negative ? 1 : 0);
  const bool hexPrefix = digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X');
  if (text.empty() || *s == '+' || *s == ' ' || (*s >= '\t' && *s <= '\r') || hexPrefix || *digits == '-')
    return {first, std::errc::invalid_argument};
  char* end = nullptr;
  errno = 0;
  const T parsed = static_cast<T>(sizeof(T) == sizeof(float) ? std::strtof(s, &end) : std::strtod(s, &end));
  if (end == s) return {first, std::errc::invalid_argument};
  const char* stop = first + (end - s);
  if (errno == ERANGE) return {stop, std::errc::result_out_of_range};
  value = parsed;
  return {stop, std::errc()};
}

template <typename T>
std::to_chars_result toChars(char* first, char* last, T value) {
  char buffer[64];
  int length = 0;
  for (int precision = 1; precision <= 17; ++precision) {
    length = std::snprintf(buffer, sizeof(buffer), "%.*g", precision, static_cast<double>(value));
    const double back = std::strtod(buffer, nullptr);
    if (static_cast<T>(back) == value || value != value) break;
  }
  if (length < 0 || length > last - first) return {last, std::errc::value_too_large};
  std::memcpy(first, buffer, static_cast<std::size_t>(length));
  return {first + length, std::errc()};
}

}  // namespace sa_compat

namespace std {
inline from_chars_result from_chars(const char* first, const char* last, float& value) {
  return sa_compat::fromChars(first, last, value);
}
inline from_chars_result from_chars(const char* first, const char* last, double& value) {
  return sa_compat::fromChars(first, last, value);
}
inline to_chars_result to_chars(char* first, char* last, float value) { return sa_compat::toChars(first, last, value); }
inline to_chars_result to_chars(char* first, char* last, double value) {
  return sa_compat::toChars(first, last, value);
}
}  // namespace std
#endif
