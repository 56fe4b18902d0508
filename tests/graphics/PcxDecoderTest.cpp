/*
 * Feeds short hand-made byte streams to the run-length decoder and reads back the pixels it put
 * into a small canvas. The canvas rows are wider than the picture, so a run that spills over a row
 * end has to skip the padding.
 */
#include <gtest/gtest.h>

#include <vector>

#include "graphics/PcxDecoder.h"
#include "tests/graphics/PixelCanvas.h"

namespace {

using testing_support::PixelCanvas;
using Bytes = std::vector<uint8_t>;

TEST(PcxDecoder, RunsLiteralsAndTheC0Literal) {
  PixelCanvas canvas(8, 2, 0x55);
  PcxDecoder decoder(canvas.View());
  // C3 05: three 5s; C0: the one pixel 192; 12: the one pixel 18; C1 C1: one 193.
  const Bytes body = {0xC3, 0x05, 0xC0, 0x12, 0xC1, 0xC1, 0x00, 0xC5, 0x07, 0x01};
  EXPECT_EQ(decoder.Feed(body.data(), body.size()), body.size());
  // The body yields 13 of the 16 pixels: the five 7s start in the last column of row 0 and go on
  // in row 1, and the last three pixels keep the fill 0x55 until FillRest zeroes them.
  const uint8_t expected[16] = {5, 5, 5, 192, 18, 193, 0, 7, 7, 7, 7, 7, 1, 0x55, 0x55, 0x55};
  for (int i = 0; i < 16; ++i) EXPECT_EQ(canvas.At(i % 8, i / 8), expected[i]) << i;
  EXPECT_FALSE(decoder.IsComplete());
  decoder.FillRest();
  EXPECT_TRUE(decoder.IsComplete());
  EXPECT_EQ(canvas.Row(1), "77771...");
  EXPECT_TRUE(canvas.PaddingIs(0x55));
}

TEST(PcxDecoder, RunAcrossTwoChunksContinues) {
  PixelCanvas canvas(4, 1);
  PcxDecoder decoder(canvas.View());
  // C2 ends the first chunk, so the count of two must be kept until 0A arrives.
  const Bytes first = {0x09, 0xC2};
  const Bytes second = {0x0A, 0x0B};
  EXPECT_EQ(decoder.Feed(first.data(), first.size()), 2u);
  EXPECT_EQ(decoder.Feed(second.data(), second.size()), 2u);
  EXPECT_EQ(canvas.Row(0), "9AAB");
  EXPECT_TRUE(decoder.IsComplete());
}

TEST(PcxDecoder, StopsAtThePictureSizeWhateverTheRunsSay) {
  PixelCanvas canvas(4, 2);
  PcxDecoder decoder(canvas.View());
  // 63 + 63 pixels asked for, 8 fit; the bytes after are never looked at.
  const Bytes body = {0xFF, 0x03, 0xFF, 0x04, 0x05, 0x06};
  EXPECT_EQ(decoder.Feed(body.data(), body.size()), 2u);
  EXPECT_EQ(canvas.Rows(), (std::vector<std::string>{"3333", "3333"}));
  EXPECT_TRUE(decoder.IsComplete());
  EXPECT_TRUE(canvas.PaddingIs(0));
  EXPECT_EQ(decoder.Feed(body.data() + 2, 4), 0u);
}

}  // namespace
