#include "toolkit/persistence/persitant_data_utils.h"

#include <filesystem>
#include <system_error>

#include "engine/app/application.h"
#include "engine/app/file_io.h"

namespace VORN::OndraToolkit {

std::string PersitantDataUtils::GetFullPersitantPath(const std::string& subPath) {
  return engine::Application::persistentDataPath().string() + "/" + subPath;
}

void PersitantDataUtils::RemoveData(const std::string& subPath) {
  const std::string path = GetFullPersitantPath(subPath);
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return;
  if (!std::filesystem::remove(path, ec) && ec) engine::logError("Cannot remove " + path + ": " + ec.message());
}

std::optional<std::string> PersitantDataUtils::ReadExisting(const std::string& path) {
  std::error_code ec;
  const std::filesystem::file_status status = std::filesystem::status(path, ec);
  if (!std::filesystem::exists(status)) return std::nullopt;
  if (!std::filesystem::is_regular_file(status)) {
    engine::logError("Cannot read " + path + ": not a file");
    return std::nullopt;
  }
  std::optional<std::string> text = engine::readFile(path);
  if (!text) {
    engine::logError("Cannot read " + path);
    KeepAside(path);
  }
  return text;
}

void PersitantDataUtils::ReadRecordText(const std::string& text, const std::string& path, const engine::TypeInfo& type,
                                        void* instance) {
  // An empty or blank file is not JSON and fails here like any other damaged file.
  const engine::Json json = engine::parseJson(text, path);
  engine::LoadContext ctx(nullptr, path);
  engine::readRecord(type, instance, json, ctx);
}

void PersitantDataUtils::WriteText(const std::string& path, const std::string& text) {
  const std::string reason = engine::writeFileAtomic(path, text);
  if (!reason.empty()) engine::logError(reason);
}

void PersitantDataUtils::KeepAside(const std::string& path) {
  std::error_code ec;
  std::filesystem::rename(path, path + ".bad", ec);
  if (ec) engine::logWarning("Cannot keep " + path + " aside: " + ec.message());
}

}  // namespace VORN::OndraToolkit
