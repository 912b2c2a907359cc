#pragma once
// Persistent data files: one reflected record per file, stored as compact JSON (fields by
// name, in declaration order, base fields first) under the application's persistent data
// folder. Files are replaced crash-safely (written beside the old one, flushed, renamed
// over it), so a killed process leaves either the old or the new complete file.
//
// Files written by a newer build, or by hand, load when they differ only harmlessly: unknown
// fields are skipped, integral floating-point numbers read as integers (3.0 as 3), and a
// null member reads as absent (the field keeps its constructed value, an empty text for a
// text) unless this build writes an object or a list there. A member named twice in one
// object is damage, as is a null in place of an object or a list. A file that still cannot be used is kept aside under
// a name of its own (file_io.h, keepAside) before the caller may write new data; when it cannot be moved, the caller is
// told to leave it as it is. Either way one error line names the file, the reason and what became of it.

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
    bool leaveFile = false;
    return LoadData(subPath, obj, leaveFile);
  }

  // The same; `leaveFile` is set when a file is there that could not be used nor moved
  // aside: the caller must not write over it.
  template <typename T>
  static bool LoadData(const std::string& subPath, std::optional<T>& obj, bool& leaveFile) {
    obj.reset();
    leaveFile = false;
    const std::string path = GetFullPersitantPath(subPath);
    engine::logInfo("Loading " + path);
    std::string damage;
    const std::optional<std::string> text = ReadExisting(path, damage);
    if (!text) {
      if (!damage.empty()) leaveFile = !KeepAside(path, damage);
      return false;
    }
    try {
      T loaded;
      ReadRecordText(*text, path, RecordType<T>(), &loaded);
      obj = std::move(loaded);
      return true;
    } catch (const std::exception& e) {
      leaveFile = !KeepAside(path, e.what());
      return false;
    }
  }

  // Write errors are logged and return false; the caller's object stays as it is.
  template <typename T>
  static bool SaveData(const std::string& subPath, const T& obj) {
    const std::string path = GetFullPersitantPath(subPath);
    try {
      // One buffer for every save: once grown, writing the record allocates nothing.
      thread_local std::string text;
      text.clear();
      engine::writeRecordText(RecordType<T>(), &obj, text);
      return WriteText(path, text);
    } catch (const std::exception& e) {
      engine::logError(e.what());
    }
    return false;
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

  // The file's text; nothing when there is no file, or, with `damage` set to the reason,
  // when what is there cannot be read as a file.
  static std::optional<std::string> ReadExisting(const std::string& path, std::string& damage);
  static void ReadRecordText(const std::string& text, const std::string& path, const engine::TypeInfo& type,
                             void* instance);
  static bool WriteText(const std::string& path, const std::string& text);
  // Moves the damaged file aside and logs the one line about it; false when it stayed.
  static bool KeepAside(const std::string& path, const std::string& damage);
};

}  // namespace VORN::OndraToolkit
