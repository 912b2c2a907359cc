#pragma once
// A dictionary that the reflection serialiser can store: it is written as two parallel
// lists, "keys" and "values". The lists are the dictionary's own ordered storage (entries in
// first-added order) and a hash index maps each key to its position, so what gets written is
// always the current content, at any nesting depth, without a hook before writing. After
// reading, OnAfterDeserialize checks the lists and rebuilds the index; register a concrete
// dictionary type with ReflectFields so the reader runs it.

#include <concepts>
#include <cstddef>
#include <functional>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/reflection.h"

namespace VORN::OndraToolkit {

namespace detail {

template <typename K>
concept HasGetHashCode = requires(const K& key) {
  { key.GetHashCode() } -> std::convertible_to<std::size_t>;
};

// Keys hash with their own GetHashCode when they have one, otherwise with std::hash.
template <typename K>
struct KeyHash {
  std::size_t operator()(const K& key) const {
    if constexpr (HasGetHashCode<K>)
      return key.GetHashCode();
    else
      return std::hash<K>{}(key);
  }
};

}  // namespace detail

template <typename TKey, typename TValue>
class SerializableDictionary {
 public:
  std::size_t Count() const { return keys.size(); }
  bool ContainsKey(const TKey& key) const { return index_.contains(key); }

  bool TryGetValue(const TKey& key, TValue& value) const {
    const TValue* found = Find(key);
    if (!found) return false;
    value = *found;
    return true;
  }

  // Adds a new entry; a key that is already present throws.
  void Add(const TKey& key, TValue value) {
    if (ContainsKey(key)) throw std::invalid_argument("an entry with the same key is already in the dictionary");
    Append(key, std::move(value));
  }

  // Replaces the value of a present key, or adds the entry.
  void Set(const TKey& key, TValue value) {
    if (TValue* found = Find(key)) {
      *found = std::move(value);
      return;
    }
    Append(key, std::move(value));
  }

  void Clear() {
    keys.clear();
    values.clear();
    index_.clear();
  }

  // The entries in first-added order.
  const std::vector<TKey>& Keys() const { return keys; }
  const std::vector<TValue>& Values() const { return values; }

  // Rebuilds the dictionary from the lists just read; throws when they do not match, and
  // leaves the dictionary empty then.
  void OnAfterDeserialize() {
    index_.clear();
    if (keys.size() != values.size()) {
      const std::string message = "there are " + std::to_string(keys.size()) + " keys and " +
                                  std::to_string(values.size()) +
                                  " values after deserialization. Make sure that both key and value types are "
                                  "serializable.";
      Clear();
      throw engine::ContentError(message);
    }
    for (std::size_t i = 0; i < keys.size(); ++i) {
      if (index_.emplace(keys[i], i).second) continue;
      Clear();
      throw engine::ContentError("the key at position " + std::to_string(i) +
                                 " is already in the dictionary after deserialization");
    }
  }

  // Registers the two lists and the after-read rebuild on a concrete dictionary type:
  //   engine::Reflect<MyDict>{"MyDict", [](auto& r) { MyDict::ReflectFields(r); }};
  template <typename T, typename Base>
  static void ReflectFields(engine::Reflect<T, Base>& r) {
    r.field("keys", &SerializableDictionary::keys)
        .field("values", &SerializableDictionary::values)
        .afterRead([](T& dictionary) { dictionary.OnAfterDeserialize(); });
  }

 protected:
  const TValue* Find(const TKey& key) const {
    auto it = index_.find(key);
    return it == index_.end() ? nullptr : &values[it->second];
  }
  TValue* Find(const TKey& key) {
    auto it = index_.find(key);
    return it == index_.end() ? nullptr : &values[it->second];
  }

 private:
  void Append(const TKey& key, TValue value) {
    index_.emplace(key, keys.size());
    keys.push_back(key);
    values.push_back(std::move(value));
  }

  std::vector<TKey> keys;
  std::vector<TValue> values;
  std::unordered_map<TKey, std::size_t, detail::KeyHash<TKey>> index_;
};

}  // namespace VORN::OndraToolkit
