#pragma once
// The namespace-qualified name of a C++ type as the toolkit prints it in messages:
// namespaces joined with dots ("VORN.OndraToolkit.Pooling.PoolsManager"); a type outside
// any namespace stands alone ("AppSettings").

#include <string>
#include <typeinfo>

namespace VORN::OndraToolkit {

std::string qualifiedTypeName(const std::type_info& type);

template <typename T>
std::string qualifiedTypeName() {
  return qualifiedTypeName(typeid(T));
}

}  // namespace VORN::OndraToolkit
