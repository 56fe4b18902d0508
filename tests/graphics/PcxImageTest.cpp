/*
 * Loads 640 x 480 picture files through PcxImage and checks the return code, the pixels and the
 * palette left behind. Each test writes its files into a temporary folder, loads them by name and
 * reads the surface back. Some load several files into one image, because it matters what
 * survives: after a failed or missing file none of the old pixels may remain, but the old palette
 * does.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/TraceLog.h"
#include "graphics/PcxImage.h"
#include "tests/graphics/DisplayFixture.h"
#include "tests/support/InstantClock.h"
#include "tests/support/TempGameFolder.h"
#include "tools/PcxWriter.h"

namespace {

using Bytes = std::vector<uint8_t>;
constexpr uint32_t kPixels = 640 * 480;

// Byte i is seed + 7 * i mod 256, so the first entry tells which file a palette came from: seed 5
// starts 5, 12, 19 and seed 6 would start 6, 13, 20.
Bytes Palette(uint8_t seed) {
  Bytes rgb(768);
  for (int i = 0; i < 768; ++i) rgb[i] = static_cast<uint8_t>(seed + i * 7);
  return rgb;
}

class PcxImageTest : public testing::Test {
 protected:
  void Write(const std::string& name, const Bytes& bytes) {
    folder_.WriteHostFile(name, std::string(bytes.begin(), bytes.end()));
  }
  std::vector<uint8_t> Pixels(PcxImage& image) { return image.GetSurface()->CopyPixels(); }

  testing_support::TempGameFolder folder_;
  testing_support::DisplayFixture display_;
  testing_support::InstantClock clock_;
};

TEST_F(PcxImageTest, DecodesRunsLiteralsAndThePalette) {
  // C3 05 -> 5 5 5; C0 -> 192; 12 -> 18; then runs of 63 zeros for the rest.
  Bytes body = {0xC3, 0x05, 0xC0, 0x12};
  for (uint32_t left = kPixels - 5; left > 0;) {
    // A run byte is 0xC0 plus the count, so 63 (0xFF) is the longest run. Here 307195 pixels are
    // left, which gives 4876 full runs and a last one of 7.
    const uint32_t n = left > 63 ? 63 : left;
    body.push_back(static_cast<uint8_t>(0xC0 + n));
    body.push_back(0x00);
    left -= n;
  }
  Write("Pic.pcx", PcxWriter::Assemble(PcxWriter::Header(640, 480), body, Palette(3)));
  PcxImage image;
  EXPECT_EQ(image.Load("Pic.pcx"), 0);
  const auto px = Pixels(image);
  EXPECT_EQ(px[0], 5);
  EXPECT_EQ(px[1], 5);
  EXPECT_EQ(px[2], 5);
  EXPECT_EQ(px[3], 192);
  EXPECT_EQ(px[4], 18);
  EXPECT_EQ(px[5], 0);
  const platform::PaletteEntry* pal = image.GetPalette();
  EXPECT_EQ(pal[0], (platform::PaletteEntry{3, 10, 17, 4}));
  EXPECT_EQ(pal[255], (platform::PaletteEntry{uint8_t(3 + 765 * 7), uint8_t(3 + 766 * 7),
                                              uint8_t(3 + 767 * 7), 4}));
  EXPECT_EQ(clock_.Sleeps(), (std::vector<uint32_t>{100}));
}

TEST_F(PcxImageTest, APictureWrittenByTheToolsReadsBack) {
  std::vector<uint8_t> pixels(kPixels);
  // Steps of seven equal pixels, shifted by one value each row, give short runs over all values
  // from 0 to 255, so the writer has to keep high pixel values apart from run bytes.
  for (uint32_t i = 0; i < kPixels; ++i)
    pixels[i] = static_cast<uint8_t>((i / 640 + (i % 640) / 7) % 256);
  Write("Help/Help1.PCX", PcxWriter::Encode(pixels, Palette(9)));
  PcxImage image;
  EXPECT_EQ(image.Load("Help\\Help1.PCX"), 0);
  EXPECT_EQ(Pixels(image), pixels);
}

TEST_F(PcxImageTest, ARunAcrossTheChunkBoundaryAndTheCap) {
  // A decoder buffer of 1000 bytes: the run byte C4 is byte 999 of the body,
  // its value the first byte of the next chunk. The last run asks for more
  // pixels than the picture has left; what follows is never a pixel.
  Bytes body(999, 0x07);
  body.push_back(0xC4);
  body.push_back(0x09);
  // 306197 pixels are left after 999 single ones and the run of four: 4860 full runs, then one of
  // 17, which the lines below turn into a request for 63.
  for (uint32_t left = kPixels - 999 - 4; left > 0;) {
    const uint32_t n = left > 63 ? 63 : left;
    body.push_back(static_cast<uint8_t>(0xC0 + n));
    body.push_back(0x02);
    left -= n;
  }
  body.back() = 0x03;            // the last run's value
  body[body.size() - 2] = 0xFF;  // ... asks for 63 whatever was left
  body.push_back(0x11);          // past the cap
  Write("Cap.PCX", PcxWriter::Assemble(PcxWriter::Header(640, 480), body, Palette(1)));
  PcxImage image(1000);
  EXPECT_EQ(image.Load("Cap.PCX"), 0);
  const auto px = Pixels(image);
  EXPECT_EQ(px[998], 7);
  for (int i = 999; i < 1003; ++i) EXPECT_EQ(px[i], 9) << i;
  EXPECT_EQ(px[1003], 2);
  EXPECT_EQ(px[kPixels - 1], 3);
  EXPECT_EQ(image.GetPalette()[0], (platform::PaletteEntry{1, 8, 15, 4}));
}

TEST_F(PcxImageTest, TruncatedAndShortFilesAreErrorsWithoutStalePixels) {
  std::vector<uint8_t> pixels(kPixels, 0x44);
  Write("Full.pcx", PcxWriter::Encode(pixels, Palette(5)));
  Bytes cut = PcxWriter::Encode(pixels, Palette(6));
  // The 128-byte header, 100 body bytes and the last 769 bytes with the palette stay. Even as 50
  // runs of 63 pixels such a body could not reach pixel 6301, which is checked below.
  cut.erase(cut.begin() + 128 + 100, cut.end() - 769);  // the body keeps 100 bytes
  Write("Cut.pcx", cut);
  Write("Short.pcx", Bytes(128 + 700, 0x01));

  PcxImage image;
  ASSERT_EQ(image.Load("Full.pcx"), 0);
  // The palette in Cut.pcx is whole, yet a failed load must not apply it.
  EXPECT_EQ(image.Load("Cut.pcx"), PcxImage::kFailed);
  auto px = Pixels(image);
  EXPECT_EQ(px[0], 0x44);  // what the body gave
  EXPECT_EQ(px[100 * 63 + 1], 0) << "no stale pixel of the earlier picture";
  EXPECT_EQ(px[kPixels - 1], 0);
  EXPECT_EQ(image.GetPalette()[0], (platform::PaletteEntry{5, 12, 19, 4})) << "palette unchanged";

  ASSERT_EQ(image.Load("Full.pcx"), 0);
  EXPECT_EQ(image.Load("Short.pcx"), PcxImage::kFailed);
  px = Pixels(image);
  EXPECT_EQ(px[0], 0);
  EXPECT_EQ(px[kPixels - 1], 0);
}

TEST_F(PcxImageTest, MissingFileIsABlackPictureAndSuccess) {
  std::vector<uint8_t> pixels(kPixels, 0x44);
  Write("Full.pcx", PcxWriter::Encode(pixels, Palette(5)));
  PcxImage image;
  ASSERT_EQ(image.Load("Full.pcx"), 0);
  TraceCapture trace;
  // A file that cannot be opened is no error to the caller; the trace line is what tells of it.
  EXPECT_EQ(image.Load("Help\\Help9.Pcx"), 0);
  EXPECT_EQ(trace.Text(), "* DBG = Cannot open file Help\\Help9.Pcx\r\n");
  const auto px = Pixels(image);
  EXPECT_EQ(px[0], 0);
  EXPECT_EQ(px[kPixels - 1], 0);
  EXPECT_EQ(image.GetPalette()[0], (platform::PaletteEntry{5, 12, 19, 4}));
}

TEST_F(PcxImageTest, OnlyTheExtensionPcxIsAccepted) {
  std::vector<uint8_t> pixels(kPixels, 0x21);
  Write("Help/Help1.PCX", PcxWriter::Encode(pixels, Palette(5)));
  Write("Help/Help2.pcx", PcxWriter::Encode(pixels, Palette(5)));
  struct Case {
    const char* name;
    int32_t result;
  } cases[] = {
      {"Help\\Help1.PCX", 0},
      {"Help\\Help2.pcx", 0},
      {"Help\\Help1.PCX.bak", PcxImage::kNotImplemented},
      {"Help\\Help1.BMP", PcxImage::kNotImplemented},
      {"Help\\Help1", PcxImage::kNotImplemented},
      {"Help\\a.b.PCX", PcxImage::kNotImplemented},
  };
  // Help1.BMP was never written, and a missing picture would give 0, so kNotImplemented shows that
  // the name is judged before a file is opened. A second dot is refused even when the name ends in
  // PCX.
  for (const Case& c : cases) {
    PcxImage image;
    EXPECT_EQ(image.Load(c.name), c.result) << c.name;
    ASSERT_NE(image.GetSurface(), nullptr);
    // A refused name leaves the fresh picture as it was: colour 0, white palette.
    if (c.result != 0) {
      EXPECT_EQ(Pixels(image)[0], 0) << c.name;
      EXPECT_EQ(image.GetPalette()[7], (platform::PaletteEntry{255, 255, 255, 4})) << c.name;
    } else {
      EXPECT_EQ(Pixels(image)[0], 0x21) << c.name;
    }
  }
}

}  // namespace
