/*
 * Drives the box of online players with decoded packets, hand-built lists and simulated clicks,
 * then reads back its rows, captions, selection and the bytes sent. Show decodes a payload and
 * passes the record on, while Open looks the box up again among BoxManager's open boxes, so a test
 * can tell whether a later list reused the first box. Click turns box coordinates into screen
 * coordinates before the event goes out.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "boxes/PlayerListBox.h"
#include "core/TraceLog.h"
#include "net/MVNPacketException.h"
#include "net/PacketCodec.h"
#include "tests/boxes/GameBoxesFixture.h"
#include "ui/BoxIds.h"
#include "ui/BoxManager.h"

namespace {

using namespace testing_support;
using game_packets::PlayerEntry;
using game_packets::PlayerList;

class PlayerListBoxTest : public GameBoxesTest {
 protected:
  // The list of a packet 51 as the dispatcher decodes it, shown.
  static PlayerListBox* Show(const Bytes& payload) {
    MVNPacket packet = PacketOf(payload);
    // Decoding finishes before ShowList is entered, so a packet that throws never reaches the box.
    PlayerListBox::ShowList(ReadPacket<PlayerList>(packet));
    return Open();
  }
  static PlayerListBox* Open() {
    for (GameBox* box : BoxManager::OpenBoxes())
      if (auto* list = dynamic_cast<PlayerListBox*>(box)) return list;
    return nullptr;
  }
  // Each row as "column 0 | column 1".
  static std::vector<std::string> Rows(PlayerListBox& box) {
    // Column 0 holds an entry's second text and column 1 its user, the reverse of the packet:
    // "Ann" and "The Surface" give "The Surface | Ann".
    std::vector<std::string> out;
    for (uint32_t row = 0; row < box.List().RowCount(); ++row)
      out.push_back(box.List().GetItem(row, 0)->text + " | " + box.List().GetItem(row, 1)->text);
    return out;
  }
  static PlayerList Players(int n) {
    PlayerList list;
    for (int i = 0; i < n; ++i)
      list.players.push_back({"User" + std::to_string(i), "World " + std::to_string(i)});
    return list;
  }
  static void Click(BoxPoint p) {
    Send(BoxEventLeftClick, PlayerListBox::kLeft + p.x, PlayerListBox::kTop + p.y);
  }
};

// 51: W n, then each entry's user and second text.
const char* const kAnnAndBo =
    "0033 0002"
    "0003 416E6E 000B 5468652053757266616365"
    "0002 426F 0006 436176657273";

TEST_F(PlayerListBoxTest, TheFirstListOpensTheBoxAndLaterOnesReplaceItsRows) {
  EXPECT_EQ(Open(), nullptr);
  PlayerListBox::ShowList(Players(3));
  PlayerListBox* box = Open();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(Rows(*box),
            (std::vector<std::string>{"World 0 | User0", "World 1 | User1", "World 2 | User2"}));
  EXPECT_EQ(box->CountCaption(), "3");
  EXPECT_EQ(box->TitleCaption(), "Players online");

  TraceCapture trace;
  // The pointer equals the one from the first call: the second list goes into the same box.
  EXPECT_EQ(Show(Hex(kAnnAndBo)), box);
  EXPECT_EQ(BoxManager::OpenBoxes(), std::vector<GameBox*>{box});
  EXPECT_EQ(Rows(*box), (std::vector<std::string>{"The Surface | Ann", "Cavers | Bo"}));
  EXPECT_EQ(box->CountCaption(), "2");
  EXPECT_EQ(box->List().GetItem(1, 1)->colour, 0u);
  EXPECT_EQ(box->List().GetItem(1, 1)->selectedColour, 0xFFFFFFu);
  EXPECT_EQ(trace.Text(),
            "Entering packet player list\r\n"
            "Adding The Surface on user Ann.\r\n"
            "Adding Cavers on user Bo.\r\n"
            "Leaving packet player list\r\n");

  Show(Hex("0033 0000"));
  EXPECT_EQ(Rows(*box), std::vector<std::string>{});
  EXPECT_EQ(box->CountCaption(), "0");
  EXPECT_EQ(TakeSent(), std::vector<Bytes>{});
}

TEST_F(PlayerListBoxTest, AListShorterThanItsCountChangesNothing) {
  PlayerListBox* box = Show(Hex(kAnnAndBo));
  bool failed = false;
  try {
    // The count says 3, but the bytes hold only the pairs A, B and C, D; reading the third entry
    // runs past the end and throws.
    Show(Hex("0033 0003 0001 41 0001 42 0001 43 0001 44"));
  } catch (const MVNPacketException&) {
    failed = true;
  }
  EXPECT_TRUE(failed);
  EXPECT_EQ(Rows(*box), (std::vector<std::string>{"The Surface | Ann", "Cavers | Bo"}));
  EXPECT_EQ(box->CountCaption(), "2");
  bool found = false;
  // FindBox hands the box back locked, hence the Unlock. A box lock left held by the test's own
  // thread would stop this second thread here.
  std::thread other([&] {
    GameBox* held = BoxManager::FindBox(BoxIdPlayerList);
    found = held == box;
    if (held) held->Unlock();
  });
  other.join();
  EXPECT_TRUE(found);
}

TEST_F(PlayerListBoxTest, TheScrollAreasStopAtEitherEndAndShowNoScrollBar) {
  PlayerListBox::ShowList(Players(30));
  PlayerListBox* box = Open();
  ASSERT_LT(box->List().VisibleRows(), 30u);
  EXPECT_EQ(box->List().HasOption(ListControl::kOptionScrollBar), 0);
  EXPECT_NE(box->List().HasOption(ListControl::kOptionHighlight), 0);
  const BoxPoint up{173, 20}, down{173, 217};
  Click(up);
  EXPECT_EQ(box->List().SelectedIndex(), 0u);
  // From row 0, 29 clicks reach the last row, index 29, and the other two must leave it there. One
  // click up then gives 28.
  for (int i = 0; i < 31; ++i) Click(down);
  EXPECT_EQ(box->List().SelectedIndex(), 29u);
  Click(up);
  EXPECT_EQ(box->List().SelectedIndex(), 28u);
}

TEST_F(PlayerListBoxTest, CtrlLAsksForTheListAndOpensNothing) {
  PlayerListBox::RequestPlayerList();
  // The request is the bare packet number, 51 as 0033, with no body.
  EXPECT_EQ(TakeSent(), std::vector<Bytes>{Hex("0033")});
  EXPECT_EQ(Open(), nullptr);
}

TEST_F(PlayerListBoxTest, TheListWithThreeRows) {
  PlayerListBox::ShowList({{{"Ann", "The Surface"}, {"Bo", "Cavers"}, {"Cy", "Dungeons"}}});
  EXPECT_TRUE(DrawnAs("player_list.png"));
}

}  // namespace
