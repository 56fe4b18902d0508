#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/video/PngImage.h"

namespace testing_support {

// The frames a headless client writes as PNG files (MRV_FRAME_DUMP_DIR),
// by their number.
class FrameDumps {
 public:
  explicit FrameDumps(std::string folder) : folder_(std::move(folder)) {}

  const std::string& Folder() const { return folder_; }
  // The highest number written so far (0: none).
  uint64_t Last() const {
    uint64_t last = 0;
    for (uint64_t n : Numbers()) last = n > last ? n : last;
    return last;
  }
  // The numbers written, in order, above `after` and up to `upTo`.
  std::vector<uint64_t> Between(uint64_t after, uint64_t upTo) const {
    std::vector<uint64_t> out;
    for (uint64_t n : Numbers())
      if (n > after && n <= upTo) out.push_back(n);
    std::sort(out.begin(), out.end());
    return out;
  }
  std::optional<platform::PngImage> Read(uint64_t number) const {
    char name[40];
    std::snprintf(name, sizeof name, "/frame-%06llu.png", static_cast<unsigned long long>(number));
    return platform::PngImage::Read(folder_ + name);
  }

 private:
  std::vector<uint64_t> Numbers() const {
    std::vector<uint64_t> out;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder_, error)) {
      const std::string name = entry.path().filename().string();
      if (name.size() != 16 || name.rfind("frame-", 0) != 0 || name.substr(12) != ".png") continue;
      out.push_back(std::strtoull(name.substr(6, 6).c_str(), nullptr, 10));
    }
    return out;
  }

  std::string folder_;
};

// A rectangle of the frame, left and top inside, right and bottom outside.
struct FrameArea {
  int32_t left, top, right, bottom;
  bool Holds(int32_t x, int32_t y) const {
    return x >= left && x < right && y >= top && y < bottom;
  }
};

// The share of the area's pixels (those outside `skip`) of `b` whose index
// equals that of `a` `dx` pixels to the right: 1 when b shows a moved dx
// pixels to the left.
inline double ShiftedMatch(const platform::PngImage& a, const platform::PngImage& b, FrameArea area,
                           FrameArea skip, int32_t dx) {
  size_t same = 0, all = 0;
  for (int32_t y = area.top; y < area.bottom; ++y)
    for (int32_t x = area.left; x < area.right; ++x) {
      if (skip.Holds(x, y) || x + dx < 0 || x + dx >= int32_t(a.width)) continue;
      ++all;
      same += b.pixels[size_t(y) * b.width + size_t(x)] ==
              a.pixels[size_t(y) * a.width + size_t(x + dx)];
    }
  return all == 0 ? 0.0 : double(same) / double(all);
}

}  // namespace testing_support
