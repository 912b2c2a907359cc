#pragma once
// Loads the build's VersionData from the packaged resources of the current content library.

#include <string>

namespace VORN::OndraToolkit {

class VersionData;

class VersionUtils {
 public:
  static inline const std::string VersionDataPath = "Version";

  // nullptr when the resource is missing (or no content library is loaded).
  static VersionData* GetVersionData();
  // Writing the resource is the authoring tools' job: at run time this only logs an error.
  static void SaveVersionData(const VersionData* version);
};

}  // namespace VORN::OndraToolkit
