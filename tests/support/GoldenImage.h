#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/video/PngImage.h"

namespace testing_support {

// Compares an 8-bit picture and its palette with an expected indexed PNG.
// With MRV_UPDATE_GOLDEN=1 in the environment the expected file is written
// from the picture instead (and the comparison passes).
::testing::AssertionResult MatchesGolden(const std::string& expectedHostPath,
                                         const platform::PngImage& actual);

}  // namespace testing_support
