#pragma once
// Stored preferences: string keys holding an integer or a string, kept in prefs.json in the
// persistent data folder. Other values in the file (a float, a boolean, null, an integer
// beyond int) are not read, and are written back as they are. Every change is written at once with a crash-safe write,
// so a crash never loses or half-writes the store. A damaged file is kept aside under a name of its own (file_io.h,
// keepAside) and the store starts empty; when it cannot be moved, the store lives in memory only for this run and the
// damaged file is never written over. One warning line names the file and what became of it.

#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <variant>

namespace engine {

class Preferences {
 public:
  // The store the static accessors of the game use (Application::preferences()).
  explicit Preferences(std::filesystem::path file = {});

  bool hasKey(const std::string& key) const;
  int getInt(const std::string& key, int fallback = 0) const;
  std::string getString(const std::string& key, const std::string& fallback = "") const;
  void setInt(const std::string& key, int value);
  void setString(const std::string& key, const std::string& value);
  void deleteKey(const std::string& key);
  void deleteAll();
  // Writes the store now (changes are already written; kept for callers that ask).
  void save();

  const std::filesystem::path& file() const { return file_; }

 private:
  void load();
  void keepDamaged(const std::string& damage);
  std::filesystem::path file_;  // empty: kept in memory only
  bool leaveFile_ = false;      // damaged and not kept aside: never written
  std::map<std::string, std::variant<int, std::string>> values_;
  std::map<std::string, nlohmann::ordered_json> unread_;  // kept for whoever wrote them
};

}  // namespace engine
