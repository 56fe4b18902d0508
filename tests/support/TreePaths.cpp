/*
 * Builds paths from compile-time names, anchored at MRV_TEST_BUILD_ROOT.
 */
#include "tests/support/TreePaths.h"

namespace testing_support {

std::filesystem::path SourceFolderOf(const char* sourceFile) {
  std::filesystem::path file(sourceFile);
  if (file.is_relative()) file = std::filesystem::path(MRV_TEST_BUILD_ROOT) / file;
  // Works on the text alone: "../tests/a.cpp" with the root /b/out gives /b/tests.
  return file.lexically_normal().parent_path();
}

std::filesystem::path BuildFolder() {
  return MRV_TEST_BUILD_ROOT;
}

std::filesystem::path BuiltProgram(const char* pathInBuild) {
  return BuildFolder() / pathInBuild;
}

}  // namespace testing_support
