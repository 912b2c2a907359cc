/*
 * Keeps integer and string settings in a map that mirrors one JSON object on disk. The constructor
 * loads the map once; getters read only the map, while setters and deletions change it and then go
 * through save. An empty path or the leaveFile_ flag turns save into a no-op, so the store then
 * works in memory alone.
 */
#include "engine/system/preferences.h"

#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/system/file_io.h"
#include "engine/core/log.h"
#include "engine/core/reflection.h"

namespace engine {
namespace {

bool fitsInt(const Json& value) {
  // The caller has checked that the value is an integer. Unsigned values are compared as unsigned,
  // because 18446744073709551615 read as int64 would become -1 and seem to fit.
  if (value.is_number_unsigned()) return value.get<std::uint64_t>() <= std::numeric_limits<int>::max();
  const std::int64_t v = value.get<std::int64_t>();
  return v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max();
}

}  // namespace

Preferences::Preferences(std::filesystem::path file) : file_(std::move(file)) { load(); }

void Preferences::load() {
  values_.clear();
  if (file_.empty()) return;
  std::error_code ec;
  if (!std::filesystem::exists(std::filesystem::status(file_, ec))) return;
  const auto text = readFile(file_);
  Json json;
  std::string damage;
  if (!text) {
    damage = "cannot be read";
  } else {
    try {
      json = parseJson(*text, file_.filename().string());
      if (!json.is_object()) damage = "not a JSON object";
    } catch (const std::exception& e) {
      damage = e.what();
    }
  }
  if (!damage.empty()) return keepDamaged(damage);
  // Values other than strings and integers in int range, such as 1.5 or 3000000000, are skipped,
  // so the next save writes the file without them.
  for (auto& [key, value] : json.items()) {
    if (value.is_number_integer() && fitsInt(value))
      values_[key] = value.get<int>();
    else if (value.is_string())
      values_[key] = value.get<std::string>();
  }
}

void Preferences::keepDamaged(const std::string& damage) {
  std::string reason;
  if (const auto copy = keepAside(file_, reason)) {
    logWarning("Stored preferences " + file_.string() + " are damaged (" + damage + "): kept as " + copy->string() +
               ", starting empty");
    return;
  }
  // From here on save returns early, which keeps the first setter from overwriting the damaged
  // file.
  leaveFile_ = true;
  logWarning("Stored preferences " + file_.string() + " are damaged (" + damage + ") and cannot be kept aside (" +
             reason + "): starting empty, kept in memory only");
}

void Preferences::save() {
  if (file_.empty() || leaveFile_) return;
  nlohmann::ordered_json json = nlohmann::ordered_json::object();
  // Visiting writes each value in its own type, so an int is stored as a number and load reads it
  // back as an int.
  for (auto& [key, value] : values_) std::visit([&, &k = key](const auto& v) { json[k] = v; }, value);
  const std::string error = writeFileAtomic(file_, json.dump());
  if (!error.empty()) logError("Cannot save preferences: " + error);
}

bool Preferences::hasKey(const std::string& key) const { return values_.count(key) > 0; }

int Preferences::getInt(const std::string& key, int fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  // A key holding the other type counts as missing: getInt on a stored string "5" returns the
  // fallback.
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
  save();
}

void Preferences::setString(const std::string& key, const std::string& value) {
  values_[key] = value;
  save();
}

void Preferences::deleteKey(const std::string& key) {
  // Erasing an absent key changes nothing, so the file is not rewritten.
  if (values_.erase(key)) save();
}

void Preferences::deleteAll() {
  values_.clear();
  save();
}

}  // namespace engine
