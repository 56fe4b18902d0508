/*
 * Passes PNG reading and writing to the registered backend's functions; without them a write gives
 * false and a read no image.
 */
#include "platform/video/PngImage.h"

#include "platform/Backend.h"

namespace platform {

bool PngImage::Write(const std::string& hostPath) const {
  const auto write = Registered().writePng;
  return write && write(*this, hostPath);
}

std::optional<PngImage> PngImage::Read(const std::string& hostPath) {
  const auto read = Registered().readPng;
  return read ? read(hostPath) : std::nullopt;
}

}  // namespace platform
