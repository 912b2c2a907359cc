/*
 * Builds a dotted type name in two steps: readableName obtains the C++ spelling for the compiler
 * in use, then qualifiedTypeName replaces each scope separator.
 */
#include "toolkit/singletons/qualified_type_name.h"

#include <cstdlib>
#include <memory>
#include <string_view>

#if defined(__GNUG__)
#include <cxxabi.h>
#endif

namespace VORN::OndraToolkit {
namespace {

std::string readableName(const std::type_info& type) {
#if defined(__GNUG__)
  int status = 0;
  // __cxa_demangle allocates its result with malloc, so the pointer must release it with free. On
  // failure the raw type name is returned instead.
  std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                   std::free);
  return status == 0 && demangled ? std::string(demangled.get()) : std::string(type.name());
#else
  // Other compilers already give a readable name, prefixed with the kind of type.
  std::string name = type.name();
  for (std::string_view prefix : {"class ", "struct ", "enum "})
    if (name.starts_with(prefix)) return name.substr(prefix.size());
  return name;
#endif
}

}  // namespace

std::string qualifiedTypeName(const std::type_info& type) {
  const std::string name = readableName(type);
  std::string dotted;
  dotted.reserve(name.size());
  for (std::size_t i = 0; i < name.size(); ++i) {
    // For "A::B", the match at index 1 appends a dot and the extra increment skips the second
    // colon, giving "A.B".
    if (name.compare(i, 2, "::") == 0) {
      dotted += '.';
      ++i;
    } else {
      dotted += name[i];
    }
  }
  return dotted;
}

}  // namespace VORN::OndraToolkit
