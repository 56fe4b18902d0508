/*
 * Runs the help screen over pages made up for the test and compares the buffers and the palette
 * with what each page should give. The fixture writes five page files into a temporary game
 * folder, creates a full-screen display and sets a grey game palette. Opening, paging and drawing
 * then work on the back buffer, and closing must bring back the game palette and black buffers.
 * Page files are changed or removed during some tests, to tell a page read again from one kept.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "graphics/DirectDrawDisplay.h"
#include "graphics/HelpScreen.h"
#include "graphics/PaletteFader.h"
#include "platform/video/PngImage.h"
#include "platform/video/VideoPalette.h"
#include "platform/video/VideoPresenter.h"
#include "tests/graphics/DisplayFixture.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/InstantClock.h"
#include "tests/support/TreePaths.h"
#include "tests/support/TempGameFolder.h"
#include "tools/PcxWriter.h"

namespace {

using platform::PaletteEntry;
using Palette = std::array<PaletteEntry, 256>;
constexpr uint32_t kPixels = 640 * 480;

// Three bytes a colour. Green depends on the page, so no two pages share a palette: entry 10 of
// page 2 is {10, 80, 245}.
std::vector<uint8_t> PageRgb(int page) {
  std::vector<uint8_t> rgb(768);
  for (int i = 0; i < 256; ++i) {
    rgb[3 * i] = static_cast<uint8_t>(i);
    rgb[3 * i + 1] = static_cast<uint8_t>(page * 40);
    rgb[3 * i + 2] = static_cast<uint8_t>(255 - i);
  }
  return rgb;
}

// Page p: a frame of colour 10 + p around bands of its own, with p squares
// in its top corner and lines of "text" in colour 255.
std::vector<uint8_t> PagePixels(int page) {
  std::vector<uint8_t> px(kPixels);
  for (uint32_t y = 0; y < 480; ++y)
    for (uint32_t x = 0; x < 640; ++x) {
      const bool border = x < 8 || y < 8 || x >= 632 || y >= 472;
      // Squares are 24 pixels wide, one every 32. For page 2 they cover x 24 to 47 and 56 to 79.
      const bool square = y >= 24 && y < 48 && x >= 24 && x < 24 + 32u * page && (x - 24) % 32 < 24;
      const bool text =
          y >= 80 && y < 440 && (y % 20) < 6 && x >= 40 && x < 600 && (x / 9) % 7 != 0;
      // The highest band value, on page 5 in the last rows, is 100 + 100 + 11 * 3 = 233, so bands
      // never collide with 250 or 255. The tests below overwrite it in order, so the border wins
      // over a square, and a square over text.
      uint8_t v = static_cast<uint8_t>(100 + page * 20 + (y / 40) * 3);
      if (text) v = 255;
      if (square) v = 250;
      if (border) v = static_cast<uint8_t>(10 + page);
      px[y * 640 + x] = v;
    }
  return px;
}

// Replaces a file that is already there, which tests use to swap a page's content on disk. Missing
// parent folders are made first.
void WritePage(int page, const std::string& hostName) {
  const auto bytes = PcxWriter::Encode(PagePixels(page), PageRgb(page));
  std::filesystem::create_directories(std::filesystem::path(hostName).parent_path());
  FILE* f = std::fopen(hostName.c_str(), "wb");
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

// The palette the display should hold once the page is drawn: the file's colours, with 4 as the
// last field of each entry, as in the game palette.
Palette Expected(int page) {
  const auto rgb = PageRgb(page);
  Palette p;
  for (int i = 0; i < 256; ++i) p[i] = {rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2], 4};
  return p;
}

class HelpScreenTest : public testing::Test {
 protected:
  // Full screen, so that there are two separate buffers for Front() and Back() to compare.
  HelpScreenTest() : display_(false) {
    // The files as the game folder has them: the first page in capitals.
    WritePage(1, folder_.HostPath("Help/Help1.PCX"));
    for (int p = 2; p <= 5; ++p)
      WritePage(p, folder_.HostPath("Help/Help" + std::to_string(p) + ".Pcx"));
    Palette game;
    // A grey ramp differs from every page's palette, so a test can tell which of them is shown.
    for (int i = 0; i < 256; ++i) game[i] = {uint8_t(i), uint8_t(i), uint8_t(i), 4};
    ThePaletteFader.SetGamePalette(game.data());
    // The hook records its argument: false when the help opens and true when it closes.
    help_.SetWorldHook([this](bool closing) { worldCalls_.push_back(closing); });
  }
  // Closing here, and not in the destructor of help_, matters because worldCalls_ is declared
  // after help_ and is destroyed first, while the hook still writes to it.
  ~HelpScreenTest() override { help_.Close(); }

  Palette Display() { return display_.Display().DisplayPalette()->Entries(); }
  std::vector<uint8_t> Back() { return BackSurface.Get()->CopyPixels(); }
  std::vector<uint8_t> Front() { return PrimarySurface.Get()->CopyPixels(); }

  testing_support::TempGameFolder folder_;
  testing_support::DisplayFixture display_;
  testing_support::InstantClock clock_;
  HelpScreen help_;
  std::vector<bool> worldCalls_;
};

TEST_F(HelpScreenTest, OpensOnPageOneAndAppliesItsPaletteOnTheFirstDraw) {
  const Palette before = Display();
  help_.Open();
  EXPECT_EQ(help_.IsShown(), 1);
  EXPECT_EQ(help_.Page(), 1u);
  EXPECT_EQ(worldCalls_, (std::vector<bool>{false}));
  // Open leaves the colours alone; the palette changes together with the first drawn page.
  EXPECT_EQ(Display(), before) << "not before the first frame";
  help_.Draw();
  EXPECT_EQ(Display(), Expected(1));
  EXPECT_EQ(Back(), PagePixels(1));
  help_.Open();  // while shown: nothing
  EXPECT_EQ(worldCalls_.size(), 1u);
}

TEST_F(HelpScreenTest, PagesStopAtOneAndFiveWithoutLoading) {
  help_.Open();
  help_.Draw();
  // Page 1 is replaced on disk: going back from page 1 must not read it.
  WritePage(3, folder_.HostPath("Help/Help1.PCX"));
  help_.PreviousPage();
  EXPECT_EQ(help_.Page(), 1u);
  help_.Draw();
  EXPECT_EQ(Back(), PagePixels(1));
  for (int p = 2; p <= 5; ++p) {
    help_.NextPage();
    EXPECT_EQ(help_.Page(), uint32_t(p));
    help_.Draw();
    EXPECT_EQ(Back(), PagePixels(p)) << p;
    EXPECT_EQ(Display(), Expected(p)) << p;
  }
  // Page 5 now has the content of page 2 on disk, so reading it again would show in the comparison
  // below.
  WritePage(2, folder_.HostPath("Help/Help5.Pcx"));
  // An unchanged number of sleeps is taken as the sign that no page was loaded.
  const size_t sleeps = clock_.Sleeps().size();
  help_.NextPage();
  EXPECT_EQ(help_.Page(), 5u);
  EXPECT_EQ(clock_.Sleeps().size(), sleeps) << "nothing loaded";
  help_.Draw();
  EXPECT_EQ(Back(), PagePixels(5));
  help_.PreviousPage();
  help_.Draw();
  EXPECT_EQ(Back(), PagePixels(4));
}

TEST_F(HelpScreenTest, ClosingLeavesBothBuffersBlackAndTheGamePalette) {
  help_.Open();
  help_.Draw();
  // Flipping and drawing once more puts the help page into both buffers, so clearing just one of
  // them on closing would be noticed.
  PrimarySurface.Get()->Flip();
  help_.Draw();
  help_.Close();
  EXPECT_EQ(help_.IsShown(), 0);
  EXPECT_EQ(worldCalls_, (std::vector<bool>{false, true}));
  EXPECT_EQ(Back(), std::vector<uint8_t>(kPixels, 0));
  EXPECT_EQ(Front(), std::vector<uint8_t>(kPixels, 0));
  for (int i = 0; i < 256; ++i)
    EXPECT_EQ(Display()[i], (PaletteEntry{uint8_t(i), uint8_t(i), uint8_t(i), 4})) << i;
  help_.Close();  // while hidden: nothing
  EXPECT_EQ(worldCalls_.size(), 2u);
}

TEST_F(HelpScreenTest, AMissingPageIsBlackAndTheHelpStillPages) {
  // Removed after the fixture wrote it and before it is needed. The missing page must still count
  // as a page, so that the next step reaches page 3.
  std::filesystem::remove(folder_.HostPath("Help/Help2.Pcx"));
  help_.Open();
  help_.NextPage();
  help_.Draw();
  EXPECT_EQ(Back(), std::vector<uint8_t>(kPixels, 0));
  help_.NextPage();
  help_.Draw();
  EXPECT_EQ(Back(), PagePixels(3));
}

TEST_F(HelpScreenTest, GoldenPageOverAFrame) {
  // A game frame first: stripes on the back buffer, shown.
  {
    platform::SurfacePtr back = BackSurface.Get();
    // Eight bands of 60 rows fill the 480 rows with colours 200 to 207, so any row the help leaves
    // undrawn stays recognisable.
    for (uint8_t band = 0; band < 8; ++band) {
      const platform::Rect r{0, band * 60, 640, band * 60 + 60};
      back->ColorFill(&r, static_cast<uint8_t>(200 + band));
    }
    PrimarySurface.Get()->Flip();
  }
  help_.Open();
  help_.NextPage();
  help_.Draw();
  PrimarySurface.Get()->Flip();
  const auto frame = display_.Presenter().LastFrame();
  // There is a frame only after a flip, and the optional must hold one before it is read below.
  ASSERT_TRUE(frame.has_value());
  platform::PngImage image;
  image.width = frame->width;
  image.height = frame->height;
  // Indexes and palette are both taken from the shown frame, so the golden image covers the
  // colours as well as the pixels.
  image.pixels = frame->pixels;
  image.palette = frame->palette;
  const std::string golden =
      (testing_support::SourceFolderOf(__FILE__) / "golden" / "help_page_over_frame.png").string();
  EXPECT_TRUE(testing_support::MatchesGolden(golden, image));
}

}  // namespace
