#pragma once

#include <filesystem>

namespace testing_support {

// Where the sources and the build lie. Only TreePaths.cpp is compiled with
// the build folder's path, so every other file compiles the same in every
// build folder and checkout, and a compiler cache shared between them hits.

// The folder holding a test's source file, from its __FILE__. The compiler
// cache compiles with source names relative to the build folder, so a
// relative name is resolved from there.
std::filesystem::path SourceFolderOf(const char* sourceFile);

// The build folder, and a program of it by its path inside it
// ("client/mrv-client", "tests/core/crash_child").
std::filesystem::path BuildFolder();
std::filesystem::path BuiltProgram(const char* pathInBuild);

}  // namespace testing_support
