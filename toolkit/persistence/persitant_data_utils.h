#pragma once
// Persistent data files: one reflected record per file, stored as compact JSON (fields by
// name, in declaration order, base fields first) under the application's persistent data
// folder. Files are replaced crash-safely (written beside the old one, flushed, renamed
// over it), so a killed process leaves either the old or the new complete file. A file that
// cannot be read or parsed is kept aside as NAME.bad before the caller writes new data.

#include <optional>
#include <string>

#include "engine/core/log.h"
#include "engine/core/reflection.h"

namespace VORN::OndraToolkit {

class PersitantDataUtils {
 public:
  static std::string GetFullPersitantPath(const std::string& subPath);

  // True with `obj` set when the file exists and parses; otherwise false with `obj` empty.
  template <typename T>
  static bool LoadData(const std::string& subPath, std::optional<T>& obj) {
    obj.reset();
    const std::string path = GetFullPersitantPath(subPath);
    engine::logInfo("Loading " + path);
    const std::optional<std::string> text = ReadExisting(path);
    if (!text) return false;
    try {
      T loaded;
      ReadRecordText(*text, path, RecordType<T>(), &loaded);
      obj = std::move(loaded);
      return true;
    } catch (const std::exception& e) {
      engine::logError(e.what());
      KeepAside(path);
      return false;
    }
  }

  // Write errors are logged; the caller's object stays as it is.
  template <typename T>
  static void SaveData(const std::string& subPath, const T& obj) {
    const std::string path = GetFullPersitantPath(subPath);
    try {
      WriteText(path, engine::writeRecord(RecordType<T>(), &obj).dump());
    } catch (const std::exception& e) {
      engine::logError(e.what());
    }
  }

  static void RemoveData(const std::string& subPath);

 private:
  template <typename T>
  static const engine::TypeInfo& RecordType() {
    const engine::TypeInfo* type = engine::TypeRegistry::of<T>();
    if (!type)
      throw engine::ContentError(std::string("persistent data type ") + typeid(T).name() + " is not reflected");
    return *type;
  }

  // The file's text; nothing when there is no file, or when it cannot be read (logged and
  // kept aside).
  static std::optional<std::string> ReadExisting(const std::string& path);
  static void ReadRecordText(const std::string& text, const std::string& path, const engine::TypeInfo& type,
                             void* instance);
  static void WriteText(const std::string& path, const std::string& text);
  static void KeepAside(const std::string& path);
};

}  // namespace VORN::OndraToolkit
