/*
 * Derives one comparable number and several display strings from the version fields. The strings
 * are assembled on each call, so they follow the fields' current values.
 */
#include "toolkit/app_utils/version_data.h"

#include <cstdint>

#include "engine/core/reflection.h"

namespace VORN::OndraToolkit {

// Summed in 64 bits so that absurd numbers wrap instead of overflowing.
int VersionData::GetVersionCode() const {
  // Each lower part has three digits: 1.4.12 gives 1004012, and 1.3.999 gives 1003999, still below
  // 1.4.0 at 1004000. The parts are widened before multiplying, since the product itself could
  // exceed an int.
  const std::int64_t code = std::int64_t{VersionMajor} * 1000000 + std::int64_t{VersionMinor} * 1000 + VersionBuild;
  // Keeps the low 32 bits: a major of 2148 gives 2148000000, which turns into -2146967296.
  return static_cast<int>(code);
}

std::string VersionData::GetVersionLongName() const {
  return std::to_string(VersionMajor) + "." + std::to_string(VersionMinor) + "." + std::to_string(VersionBuild);
}

// Leaves out the build number, so 1.4.12 and 1.4.13 both read "1.4".
std::string VersionData::GetVersionName() const {
  return std::to_string(VersionMajor) + "." + std::to_string(VersionMinor);
}

std::string VersionData::GetSourceVersion() const { return Branch + "-" + CommitId; }

std::string VersionData::GetFullDebugVersion() const {
  return GetVersionLongName() + "-" + std::to_string(CloudBuildNumber) + "-" + Branch + "-" + CommitId;
}

namespace {
const engine::Reflect<VersionData, engine::Asset> reflectVersionData{
    "VersionData", [](auto& r) {
      r.field("VersionMajor", &VersionData::VersionMajor)
          .field("VersionMinor", &VersionData::VersionMinor)
          .field("VersionBuild", &VersionData::VersionBuild)
          .field("CloudBuildNumber", &VersionData::CloudBuildNumber)
          .field("Branch", &VersionData::Branch)
          .field("CommitId", &VersionData::CommitId);
    }};
}  // namespace

}  // namespace VORN::OndraToolkit
