/*
 * Reads the store into memory once, at construction; from then on the getters answer from memory
 * and the setters rewrite the complete file through save(). Loaded entries are split between
 * values_, which the getters consult, and unread_, which takes part only in deleting and saving. A
 * key is in at most one of the two maps, so save() can merge them without a clash. When the file
 * cannot be used, keepDamaged() decides whether save() may still write to its path.
 */
#include "engine/system/preferences.h"

#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/system/file_io.h"

namespace engine {
namespace {

// The caller has already checked that value is an integer. Unsigned values are compared as
// unsigned, because 18446744073709551615 read as signed would turn into -1 and pass.
bool fitsInt(const Json& value) {
  if (value.is_number_unsigned()) return value.get<std::uint64_t>() <= std::numeric_limits<int>::max();
  const std::int64_t v = value.get<std::int64_t>();
  return v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max();
}

// Stored preferences are a few keys: a larger file is not one the game wrote.
constexpr std::size_t kMaxFileBytes = 1 << 20;

}  // namespace

Preferences::Preferences(std::filesystem::path file) : file_(std::move(file)) { load(); }

void Preferences::load() {
  values_.clear();
  unread_.clear();
  if (file_.empty()) return;
  std::error_code ec;
  if (!std::filesystem::exists(std::filesystem::status(file_, ec))) return;
  std::string damage;
  const auto text = readRegularFile(file_, kMaxFileBytes, damage);
  Json json;
  if (text) {
    try {
      json = parseJson(*text, file_.filename().string());
      if (!json.is_object()) damage = "not a JSON object";
    } catch (const std::exception& e) {
      damage = e.what();
    }
  }
  // After a failed read or parse json holds no object, so nothing may be loaded from it.
  if (!damage.empty()) return keepDamaged(damage);
  for (auto& [key, value] : json.items()) {
    if (value.is_number_integer() && fitsInt(value))
      values_[key] = value.get<int>();
    else if (value.is_string())
      values_[key] = value.get<std::string>();
    else
      unread_[key] = std::move(value);
  }
}

void Preferences::keepDamaged(const std::string& damage) {
  std::string reason;
  if (const auto copy = keepAside(file_, reason)) {
    logWarning("Stored preferences " + file_.string() + " are damaged (" + damage + "): kept as " + copy->string() +
               ", starting empty");
    return;
  }
  // Nothing resets this flag: later changes still reach values_, but save() returns before
  // touching the file.
  leaveFile_ = true;
  logWarning("Stored preferences " + file_.string() + " are damaged (" + damage + ") and cannot be kept aside (" +
             reason + "): starting empty, kept in memory only");
}

void Preferences::save() {
  if (file_.empty() || leaveFile_) return;
  std::map<std::string, Json> sorted(unread_.begin(), unread_.end());
  for (auto& [key, value] : values_) std::visit([&, &k = key](const auto& v) { sorted[k] = v; }, value);
  Json json = Json::object();
  for (auto& [key, value] : sorted) json[key] = std::move(value);
  const std::string error = writeFileAtomic(file_, json.dump());
  if (!error.empty()) logError("Cannot save preferences: " + error);
}

// True for either stored type, so getInt() can still return its fallback when the key holds a
// string.
bool Preferences::hasKey(const std::string& key) const { return values_.count(key) > 0; }

int Preferences::getInt(const std::string& key, int fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  const int* v = std::get_if<int>(&it->second);
  return v ? *v : fallback;
}

std::string Preferences::getString(const std::string& key, const std::string& fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  const std::string* v = std::get_if<std::string>(&it->second);
  return v ? *v : fallback;
}

void Preferences::setInt(const std::string& key, int value) {
  values_[key] = value;
  unread_.erase(key);
  save();
}

void Preferences::setString(const std::string& key, const std::string& value) {
  values_[key] = value;
  unread_.erase(key);
  save();
}

void Preferences::deleteKey(const std::string& key) {
  // The + runs both erases, where || would stop after the first hit; an absent key causes no
  // write.
  if (values_.erase(key) + unread_.erase(key) > 0) save();
}

void Preferences::deleteAll() {
  values_.clear();
  unread_.clear();
  save();
}

}  // namespace engine
