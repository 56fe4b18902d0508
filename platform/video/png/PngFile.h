#pragma once

#include <optional>
#include <string>

#include "platform/video/PngImage.h"

namespace platform {

// PngImage's files through libpng. A write goes to a temporary file first and
// replaces the target only when it is whole.
[[nodiscard]] bool WritePngFile(const PngImage& image, const std::string& hostPath);
[[nodiscard]] std::optional<PngImage> ReadPngFile(const std::string& hostPath);

}  // namespace platform
