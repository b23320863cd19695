#pragma once

// Where a test finds the source tree's data, the built programs and the folder
// for its screenshots. The build defines them in one generated unit per test
// executable, so that no other unit depends on where the tree lies and a
// clone in another folder compiles to the same objects.
namespace test_paths {
extern const char kTestDataDir[];
extern const char kSourceDataDir[];
extern const char kScreenshotDir[];
extern const char kProgramPath[];
extern const char kDevsimPath[];
}  // namespace test_paths

#define QV_TEST_DATA_DIR (::test_paths::kTestDataDir)
#define QV_SOURCE_DATA_DIR (::test_paths::kSourceDataDir)
#define QV_SCREENSHOT_DIR (::test_paths::kScreenshotDir)
#define QV_PROGRAM_PATH (::test_paths::kProgramPath)
#define QV_DEVSIM_PATH (::test_paths::kDevsimPath)
