#pragma once
// An item type: a category value plus a text id. Two item types with equal category and
// equal id are the same key, whichever objects hold them.

#include <cstddef>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>

namespace VORN::OndraToolkit::Inventory {

template <typename T>
class TUTypeStrId {
  static_assert(std::is_enum_v<T>, "the category of an item type is an enumeration");

 public:
  TUTypeStrId() = default;
  TUTypeStrId(T type, std::string id) : type(type), id(std::move(id)) {}

  bool Equals(const TUTypeStrId& other) const { return type == other.type && id == other.id; }

  std::size_t GetHashCode() const {
    const std::size_t typeHash = std::hash<std::underlying_type_t<T>>{}(static_cast<std::underlying_type_t<T>>(type));
    const std::size_t idHash = std::hash<std::string>{}(id);
    return typeHash ^ (idHash + 0x9e3779b97f4a7c15ULL + (typeHash << 6) + (typeHash >> 2));
  }

  bool operator==(const TUTypeStrId& other) const { return this == &other || Equals(other); }

  T type{};
  std::string id;
};

}  // namespace VORN::OndraToolkit::Inventory
