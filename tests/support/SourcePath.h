#pragma once

#include <filesystem>

namespace testing_support {

// The folder holding a test's source file, from its __FILE__. A compiler
// cache shared between checkouts compiles with source names relative to the
// build folder, so a relative name is resolved from there.
std::filesystem::path SourceFolderOf(const char* sourceFile);

}  // namespace testing_support
