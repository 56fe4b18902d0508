/*
 * Gives a test a created display for as long as the fixture object lives, and helpers to make
 * surfaces and to look at their pixels as text. The constructor sets the global pointer and
 * creates the display; the destructor undoes both.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "graphics/DirectDrawDisplay.h"
#include "platform/video/VideoDevice.h"
#include "platform/video/VideoPresenter.h"
#include "platform/video/VideoSurface.h"
#include "tests/graphics/PixelCanvas.h"

namespace testing_support {

// A headless display made TheDisplay for the length of a test.
class DisplayFixture {
 public:
  // The global is set before Create runs. A constructor cannot use ASSERT, so the outcome is kept
  // for the test to check through Result().
  explicit DisplayFixture(bool windowed = true) {
    display_.SetWindowed(windowed);
    TheDisplay = &display_;
    result_ = display_.Create(0);
  }
  ~DisplayFixture() {
    display_.Release();
    TheDisplay = nullptr;
  }
  DisplayFixture(const DisplayFixture&) = delete;
  DisplayFixture& operator=(const DisplayFixture&) = delete;

  platform::VideoResult Result() const { return result_; }
  DirectDrawDisplay& Display() { return display_; }
  platform::VideoPresenter& Presenter() { return display_.Device()->Presenter(); }

  // An off-screen surface, all colour 0.
  platform::SurfacePtr MakeSurface(uint32_t width, uint32_t height) {
    // A failure is reported as a test failure but does not stop the test.
    platform::SurfacePtr surface;
    EXPECT_EQ(
        display_.Device()->CreateSurface(platform::OffscreenSurfaceDesc(width, height), surface),
        platform::DD_OK);
    return surface;
  }

 private:
  DirectDrawDisplay display_;
  platform::VideoResult result_ = platform::DD_OK;
};

// A surface's rows, one PixelCanvas glyph a pixel.
inline std::vector<std::string> SurfaceRows(const platform::VideoSurface& s) {
  // The pixels lie row after row without padding: in a surface 4 wide, x = 1 and y = 2 is element
  // 9.
  const std::vector<uint8_t> px = s.CopyPixels();
  std::vector<std::string> rows;
  for (uint32_t y = 0; y < s.Height(); ++y) {
    std::string r;
    for (uint32_t x = 0; x < s.Width(); ++x) r += PixelCanvas::Glyph(px[y * s.Width() + x]);
    rows.push_back(r);
  }
  return rows;
}

}  // namespace testing_support
