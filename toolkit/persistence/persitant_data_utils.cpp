/*
 * Does the untyped work behind the load and save templates: building paths, reading, tolerant
 * parsing, atomic writing and setting damaged files aside. A load runs ReadExisting, then
 * ReadRecordText; a failure in either leads to KeepAside, whose result decides whether the caller
 * may write to that path again.
 */
#include "toolkit/persistence/persitant_data_utils.h"

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <system_error>

#include "engine/system/application.h"
#include "engine/system/file_io.h"
#include "engine/core/reflection.h"

namespace VORN::OndraToolkit {

std::string PersitantDataUtils::GetFullPersitantPath(const std::string& subPath) {
  return engine::Application::persistentDataPath().string() + "/" + subPath;
}

void PersitantDataUtils::RemoveData(const std::string& subPath) {
  const std::string path = GetFullPersitantPath(subPath);
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return;
  // A false result without an error code means the file vanished after the check, which is as good
  // as removed.
  if (!std::filesystem::remove(path, ec) && ec) engine::logError("Cannot remove " + path + ": " + ec.message());
}

std::optional<std::string> PersitantDataUtils::ReadExisting(const std::string& path, std::string& damage) {
  std::error_code ec;
  const std::filesystem::file_status status = std::filesystem::status(path, ec);
  // The damage text stays empty here, which is how LoadData tells a missing file from an unusable
  // one.
  if (!std::filesystem::exists(status)) return std::nullopt;
  if (!std::filesystem::is_regular_file(status)) {
    damage = "not a file";
    return std::nullopt;
  }
  std::optional<std::string> text = engine::readFile(path);
  if (!text) damage = "cannot be read";
  return text;
}

namespace {

// Harmless differences of a file from another build: integral floating-point numbers become
// integers and null members are dropped. The depth is bounded by the parse.
void forgive(engine::Json& value) {
  if (value.is_number_float()) {
    const double number = value.get<double>();
    constexpr double kLimit = 9223372036854775808.0;  // 2^63
    // 3.0 becomes 3 while 3.5 stays. The upper bound is exclusive because 2^63 itself does not fit
    // an int64, and casting an out-of-range value is undefined. NaN fails the equality and
    // infinities fail the range.
    if (std::trunc(number) == number && number >= -kLimit && number < kLimit) value = static_cast<std::int64_t>(number);
    return;
  }
  if (value.is_object()) {
    for (auto it = value.begin(); it != value.end();) {
      if (it->is_null()) {
        // Erasing invalidates the iterator, so the walk goes on from the one returned.
        it = value.erase(it);
        continue;
      }
      forgive(*it);
      ++it;
    }
  } else if (value.is_array()) {
    // Null elements stay in arrays, since dropping them would shift the positions of those that
    // follow.
    for (engine::Json& element : value) forgive(element);
  }
}

}  // namespace

void PersitantDataUtils::ReadRecordText(const std::string& text, const std::string& path, const engine::TypeInfo& type,
                                        void* instance) {
  // An empty or blank file is not JSON and fails here like any other damaged file.
  engine::Json json = engine::parseJson(text, path);
  // Must come before readRecord, which then sees the normalised values.
  forgive(json);
  engine::LoadContext ctx(nullptr, path);
  ctx.skipUnknownFields = true;
  // An exception can leave the instance partly filled, so callers should pass a temporary, as
  // LoadData does.
  engine::readRecord(type, instance, json, ctx);
}

void PersitantDataUtils::WriteText(const std::string& path, const std::string& text) {
  // The write reports failure through a non-empty reason, which is logged and not passed on.
  const std::string reason = engine::writeFileAtomic(path, text);
  if (!reason.empty()) engine::logError(reason);
}

bool PersitantDataUtils::KeepAside(const std::string& path, const std::string& damage) {
  std::string reason;
  if (const auto copy = engine::keepAside(path, reason)) {
    engine::logError("Cannot load " + path + " (" + damage + "): the damaged file was kept as " + copy->string());
    return true;
  }
  engine::logError("Cannot load " + path + " (" + damage + ") nor keep a copy of it (" + reason +
                   "): it is left as it is and not written over");
  return false;
}

}  // namespace VORN::OndraToolkit
