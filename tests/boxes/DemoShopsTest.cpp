/*
 * Has the demo shop written into a temporary game folder and compares the whole file, CRLF line
 * ends included. Write takes no path, so the folder must stand before the call.
 */
#include <gtest/gtest.h>

#include <string>

#include "tests/support/TempGameFolder.h"
#include "tools/DemoShops.h"

namespace {

TEST(DemoShopsTest, TheDemoMerchantSellsThreeItemsOfTheWorldAndBuysAtHalfPrice) {
  testing_support::TempGameFolder folder;
  ASSERT_TRUE(demo_shops::Write());
  EXPECT_EQ(folder.ReadHostFile("Server/Shops.txt"),
            "# merchant ID DX DY, then what he sells and buys\r\n"
            "merchant 0x00010001 2 -2\r\n"
            "sells 101 40 1 Rope\r\n"
            "sells 102 25 1 Bread\r\n"
            "sells 103 300 0 Lamp\r\n"
            "buys 50\r\n");
}

}  // namespace
