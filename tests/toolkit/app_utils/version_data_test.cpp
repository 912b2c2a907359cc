// Version data: its four strings and its code, and loading the packaged resource "Version".
#include "toolkit/app_utils/version_data.h"

#include <gtest/gtest.h>

#include "engine/core/content.h"
#include "tests/harness/harness.h"
#include "toolkit/app_utils/version_utils.h"

namespace {

using VORN::OndraToolkit::VersionData;
using VORN::OndraToolkit::VersionUtils;

// Checks how version fields become text and a single integer, and how the packaged version is
// found. The first test fills a plain object from each table row and compares every format. The
// second makes one content library after another current, because the lookup goes through the
// current one: an empty folder gives null, while the shipped content gives an object that repeated
// calls return again.
TEST(VersionDataTest, FormatsAndCode) {
  struct Case {
    int major, minor, build, cloud;
    const char* branch;
    const char* commit;
    int code;
    const char* longName;
    const char* name;
    const char* source;
    const char* full;
  };
  // The expected codes are major * 1000000 + minor * 1000 + build: 2, 10 and 305 give 2000000 +
  // 10000 + 305 = 2010305. The cloud build number and the source fields do not enter the code.
  const Case cases[] = {
      {1, 4, 12, 57, "local", "unknown", 1004012, "1.4.12", "1.4", "local-unknown", "1.4.12-57-local-unknown"},
      {2, 10, 305, 0, "release/2.10", "9f3c2a1", 2010305, "2.10.305", "2.10", "release/2.10-9f3c2a1",
       "2.10.305-0-release/2.10-9f3c2a1"},
      // A minor version of 1000 overlaps the next major version: the code is not guarded.
      {1, 1000, 0, 0, "b", "c", 2000000, "1.1000.0", "1.1000", "b-c", "1.1000.0-0-b-c"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.full);
    VersionData v;
    v.VersionMajor = c.major;
    v.VersionMinor = c.minor;
    v.VersionBuild = c.build;
    v.CloudBuildNumber = c.cloud;
    v.Branch = c.branch;
    v.CommitId = c.commit;
    EXPECT_EQ(v.GetVersionCode(), c.code);
    EXPECT_EQ(v.GetVersionLongName(), c.longName);
    EXPECT_EQ(v.GetVersionName(), c.name);
    EXPECT_EQ(v.GetSourceVersion(), c.source);
    EXPECT_EQ(v.GetFullDebugVersion(), c.full);
  }
  EXPECT_EQ(VersionData().GetFullDebugVersion(), "0.1.1-0-local-unknown");
}

TEST(VersionDataTest, LoadsThePackagedResource) {
  testing_support::LogCapture logs;
  {
    testing_support::TempDir empty;
    engine::ContentLibrary library(empty.path());
    library.makeCurrent();
    EXPECT_EQ(VersionUtils::GetVersionData(), nullptr);
  }
  // The null result from the empty folder must not be remembered as the answer, since the same
  // lookup has to succeed once this library is current.
  engine::ContentLibrary shipped(testing_support::contentRoot());
  shipped.makeCurrent();
  const VersionData* version = VersionUtils::GetVersionData();
  ASSERT_NE(version, nullptr);
  EXPECT_EQ(version, VersionUtils::GetVersionData());  // loaded once
  EXPECT_EQ(version->GetVersionLongName(), SA_VERSION);

  VersionUtils::SaveVersionData(version);
  EXPECT_TRUE(logs.contains(engine::LogLevel::Error,
                            "SaveVersionData should be called only in editor (nothing done outside editor)"));
}

}  // namespace
