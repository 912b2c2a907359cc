#pragma once
// The build's version numbers and source identifiers, packaged as the resource "Version"
// (see VersionUtils), with the strings shown to players, testers and analytics.

#include <string>

#include "engine/core/asset.h"

namespace VORN::OndraToolkit {

class VersionData : public engine::Asset {
 public:
  int VersionMajor = 0;
  int VersionMinor = 1;
  int VersionBuild = 1;
  int CloudBuildNumber = 0;
  std::string Branch = "local";
  std::string CommitId = "unknown";

  // major * 1000000 + minor * 1000 + build (minor or build of 1000 or more overlap).
  int GetVersionCode() const;
  std::string GetVersionLongName() const;   // "1.4.12"
  std::string GetVersionName() const;       // "1.4"
  std::string GetSourceVersion() const;     // "branch-commit"
  std::string GetFullDebugVersion() const;  // "1.4.12-57-branch-commit"
};

}  // namespace VORN::OndraToolkit
