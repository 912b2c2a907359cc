#pragma once
// Composite formatting of localised texts: "{index[,alignment][:format]}" items replaced by
// the arguments, "{{" and "}}" for literal braces. Numbers take the standard formats D, F,
// N, X and G with an optional precision (D5, F2, N0, ...) and the custom patterns made of
// '0', '#', ',' and '.' ("0", "#,##0.00"); rounding is half away from zero, separators are
// the invariant ones. Strings and booleans ignore the format. Malformed braces, an index
// beyond the arguments or a format a value does not take throw FormatError.

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

namespace VORN::OndraToolkit::Localization {

using FormatArg = std::variant<bool, std::int64_t, double, std::string>;

class FormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class CompositeFormat {
 public:
  static std::string Format(std::string_view format, std::span<const FormatArg> args);

  template <typename T>
  static FormatArg Arg(const T& value) {
    using D = std::decay_t<T>;
    if constexpr (std::is_same_v<D, bool>)
      return FormatArg(value);
    else if constexpr (std::is_integral_v<D> || std::is_enum_v<D>)
      return FormatArg(static_cast<std::int64_t>(value));
    else if constexpr (std::is_floating_point_v<D>)
      return FormatArg(static_cast<double>(value));
    else
      return FormatArg(std::string(value));
  }
};

}  // namespace VORN::OndraToolkit::Localization
