/*
 * Keeps integer and string settings in a map that is filled from a JSON file at construction.
 * Getters read only the map, while each change rewrites the whole file. With an empty path the
 * settings live in memory only.
 */
#include "engine/app/preferences.h"

#include <nlohmann/json.hpp>

#include "engine/app/file_io.h"
#include "engine/core/log.h"

namespace engine {

Preferences::Preferences(std::filesystem::path file) : file_(std::move(file)) { load(); }

void Preferences::load() {
  values_.clear();
  if (file_.empty()) return;
  const auto text = readFile(file_);
  if (!text) return;
  // With exceptions turned off, bad JSON comes back as a discarded value, which is tested next.
  const auto json = nlohmann::json::parse(*text, nullptr, false);
  if (json.is_discarded() || !json.is_object()) {
    logWarning("Stored preferences are damaged and were reset: " + file_.string());
    return;
  }
  // Values of other kinds, such as booleans or fractions, are skipped, so the next save leaves
  // them out.
  for (auto& [key, value] : json.items()) {
    if (value.is_number_integer())
      values_[key] = value.get<int>();
    else if (value.is_string())
      values_[key] = value.get<std::string>();
  }
}

void Preferences::save() {
  if (file_.empty()) return;
  // Starts as an object so that an empty map is written as {} and not as null, which load() would
  // reject as damaged.
  nlohmann::ordered_json json = nlohmann::ordered_json::object();
  for (auto& [key, value] : values_) std::visit([&, &k = key](const auto& v) { json[k] = v; }, value);
  const std::string error = writeFileAtomic(file_, json.dump());
  if (!error.empty()) logError("Cannot save preferences: " + error);
}

bool Preferences::hasKey(const std::string& key) const { return values_.count(key) > 0; }

int Preferences::getInt(const std::string& key, int fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  // A key holding the other type gives the fallback, with no conversion: a stored string "5" is
  // not read as 5.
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
  // Removing an unknown key does not touch the file.
  if (values_.erase(key)) save();
}

void Preferences::deleteAll() {
  values_.clear();
  save();
}

}  // namespace engine
