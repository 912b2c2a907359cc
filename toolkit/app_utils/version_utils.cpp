/*
 * Fetches the version asset through the current content library on each call, without caching the
 * pointer here.
 */
#include "toolkit/app_utils/version_utils.h"

#include "engine/core/content.h"
#include "engine/core/log.h"
#include "toolkit/app_utils/version_data.h"

namespace VORN::OndraToolkit {

VersionData* VersionUtils::GetVersionData() {
  engine::ContentLibrary* library = engine::ContentLibrary::current();
  if (!library) return nullptr;
  // The cast also yields nullptr when the resource exists but is of another type, so callers must
  // check the result.
  return dynamic_cast<VersionData*>(library->loadResource(VersionDataPath));
}

void VersionUtils::SaveVersionData(const VersionData*) {
  engine::logError("SaveVersionData should be called only in editor (nothing done outside editor)");
}

}  // namespace VORN::OndraToolkit
