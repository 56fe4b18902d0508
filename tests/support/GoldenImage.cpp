/*
 * Checks a picture against a stored PNG by size, then palette, then pixels, and reports the first
 * of these that differs; in update mode it writes the file and compares nothing.
 */
#include "tests/support/GoldenImage.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace testing_support {

::testing::AssertionResult MatchesGolden(const std::string& expectedHostPath,
                                         const platform::PngImage& actual) {
  if (const char* update = std::getenv("MRV_UPDATE_GOLDEN");
      update && std::strcmp(update, "1") == 0) {
    std::error_code ec;
    // This overload reports through ec and doesn't throw; a directory that can't be made shows up
    // as the failed write below.
    std::filesystem::create_directories(std::filesystem::path(expectedHostPath).parent_path(), ec);
    if (!actual.Write(expectedHostPath))
      return ::testing::AssertionFailure() << "can't write " << expectedHostPath;
    return ::testing::AssertionSuccess();
  }
  const std::optional<platform::PngImage> expected = platform::PngImage::Read(expectedHostPath);
  if (!expected)
    return ::testing::AssertionFailure()
           << "no expected image " << expectedHostPath << " (MRV_UPDATE_GOLDEN=1 writes it)";
  // Sizes must agree first, as the pixel loop uses one index for both pictures.
  if (expected->width != actual.width || expected->height != actual.height)
    return ::testing::AssertionFailure()
           << "size " << actual.width << "x" << actual.height << ", expected " << expected->width
           << "x" << expected->height;
  for (size_t i = 0; i < platform::kPaletteSize; ++i) {
    const auto& e = expected->palette[i];
    const auto& a = actual.palette[i];
    if (e.red != a.red || e.green != a.green || e.blue != a.blue)
      return ::testing::AssertionFailure() << "palette entry " << i << " differs";
  }
  size_t differing = 0, first = 0;
  // The count is raised only for a differing pixel, so first keeps the earliest one. In a picture
  // 320 wide, first = 650 is reported as (10, 2).
  for (size_t i = 0; i < actual.pixels.size(); ++i)
    if (actual.pixels[i] != expected->pixels[i] && differing++ == 0) first = i;
  if (differing)
    return ::testing::AssertionFailure()
           << differing << " pixels differ, the first at (" << first % actual.width << ", "
           << first / actual.width << "): " << int(actual.pixels[first]) << " instead of "
           << int(expected->pixels[first]);
  return ::testing::AssertionSuccess();
}

}  // namespace testing_support
