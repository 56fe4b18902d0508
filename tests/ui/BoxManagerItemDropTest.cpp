/*
 * Carries an item with the box manager's drag and follows where the drop ends up. BeginItemDrag
 * hands the manager a record pointing at item_, and Send then delivers the drop. On the open view
 * the drop becomes a packet that ReceivedPacket reads from the server socket; on a box it goes to
 * the controls under the point; if the item has left the inventory, it goes nowhere. The inventory
 * is global and is locked around each use here.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/ScopedLock.h"
#include "net/ClientPackets.h"
#include "net/MVNPacket.h"
#include "net/ResendClass.h"
#include "net/ServerConnection.h"
#include "tests/support/ImpairedLink.h"
#include "tests/ui/BoxManagerFixture.h"
#include "ui/BoxManager.h"
#include "world/Player.h"

namespace {

using namespace testing_support;
using Bytes = std::vector<uint8_t>;

// The player at (100, 200) carrying item 12345, and the client connected to
// a server socket on the in-process link, under the real clock, which the
// transport's threads need.
class ItemDropTest : public BoxManagerTest {
 protected:
  ItemDropTest() {
    // The base fixture has installed an instant clock, so it has to be replaced before Connect
    // below.
    platform::SetClock(nullptr);
    server_ = link_.OpenDatagramSocket();
    EXPECT_EQ(server_->Bind(platform::kLoopbackAddress, 11677), 0);
    TheServerConnection.SetHost("127.0.0.1");
    TheServerConnection.SetPort(11677);
    EXPECT_TRUE(TheServerConnection.Connect({}));
    ThePlayer.x = 100;
    ThePlayer.y = 200;
    item_ = new BagItem;
    item_->itemId = 12345;
    ScopedLock<CursorList<BagItem>> guard(ThePlayer.inventory);
    ThePlayer.inventory.AddTail(item_);
  }
  // The player outlives the test, so the inventory is emptied here; otherwise the next test would
  // start with this one's items.
  ~ItemDropTest() override {
    TheServerConnection.Close();
    ScopedLock<CursorList<BagItem>> guard(ThePlayer.inventory);
    ThePlayer.inventory.First();
    while (ThePlayer.inventory.Current()) ThePlayer.inventory.DeleteCurrent();
  }

  void BeginItemDrag() {
    DragRecord record;
    record.kind = DragKindItem;
    record.data = item_;
    record.itemId = item_->itemId;
    BoxManager::BeginDrag(&panel_, record);
  }
  void DeleteItem() {
    ScopedLock<CursorList<BagItem>> guard(ThePlayer.inventory);
    ThePlayer.inventory.First();
    ThePlayer.inventory.Next();
    ThePlayer.inventory.DeleteCurrent();
    item_ = nullptr;
  }
  // The next packet the server gets, unsealed, or nothing within the wait.
  Bytes ReceivedPacket(uint32_t waitMs = 2000) {
    uint8_t buffer[128];
    const auto r = server_->ReceiveFrom(buffer, sizeof buffer, nullptr, waitMs);
    // The first 12 bytes come before the packet, so a datagram no longer than that carries none.
    // This return leaves lastFlags_ as it was.
    if (r.bytes <= 12) return {};
    lastFlags_ = buffer[1];
    MVNPacket packet;
    EXPECT_TRUE(packet.SetBuffer(buffer + 12, r.bytes - 12));
    EXPECT_TRUE(packet.Unseal());
    return Bytes(packet.Data().begin() + MVNPacket::kHeaderSize, packet.Data().end());
  }

  ImpairedLink link_;
  // Declared after link_ and so destroyed before it, as it refers to that link.
  platform::ScopedNetwork network_{link_};
  std::unique_ptr<platform::DatagramSocket> server_;
  BagItem* item_ = nullptr;
  uint8_t lastFlags_ = 0;
};

TEST_F(ItemDropTest, AnItemDroppedOnTheViewGoesToTheTileUnderThePoint) {
  struct Case {
    BoxPoint drop;
    Bytes packet;
  };
  // The player stands at (100, 200). The first point gives tile (101, 201), 0x65 and 0xC9, and the
  // second (99, 199), 0x63 and 0xC7. The points are 33 and 17 pixels apart, just either side of
  // the player's tile. The last four bytes are the item id, 12345 = 0x3039.
  const Case cases[] = {
      {{336, 280}, {0x00, 0x0C, 0x00, 0x65, 0x00, 0xC9, 0x00, 0x00, 0x30, 0x39}},
      {{303, 263}, {0x00, 0x0C, 0x00, 0x63, 0x00, 0xC7, 0x00, 0x00, 0x30, 0x39}},
  };
  EXPECT_EQ(ResendClass::ForType(12), (ResendClass{14, 500}));
  EXPECT_EQ(client_packets::DropItem::kResend, (ResendClass{14, 500}));
  for (const Case& c : cases) {
    BeginItemDrag();
    EXPECT_EQ(Send(BoxEventDrag, 400, 400), 1);  // swallowed while the item is carried
    EXPECT_EQ(Send(BoxEventDrop, c.drop.x, c.drop.y), 0);
    EXPECT_FALSE(BoxManager::IsDragging());
    EXPECT_EQ(ReceivedPacket(), c.packet);
    EXPECT_EQ(lastFlags_, 0x02);  // sent with resends
  }
}

// A box at (100, 100, 300, 200) answering what its two probes answer.
class ControlBox : public RecordingBox {
 public:
  ControlBox() : RecordingBox(1, {100, 100, 300, 200}) {
    // At -1 the box passes on what its controls answered instead of its own fixed answer.
    answer = -1;
    AddControl(&under);
    AddControl(&elsewhere);
    // The probes also record being attached; clearing that leaves only the drop to count.
    RecordedCalls().clear();
  }
  ProbeControl under{{10, 10, 60, 60}, kEventBit, 1};
  ProbeControl elsewhere{{100, 10, 150, 60}, kEventBit, 1};
};

TEST_F(ItemDropTest, AnItemDroppedOnABoxReachesItsControlsUnderThePoint) {
  auto* box = new ControlBox;
  BoxManager::OpenBox(box);
  ProbeControl& under = box->under;
  BeginItemDrag();
  EXPECT_EQ(Send(BoxEventDrop, 130, 140), 1);
  ASSERT_EQ(RecordedCalls().size(), 1u);
  EXPECT_EQ(RecordedCalls()[0].control, &under);
  EXPECT_EQ(RecordedCalls()[0].type, uint32_t{BoxEventDrop});
  // Controls get the point relative to the box: (130, 140) less its corner (100, 100) is (30, 40),
  // inside the first probe and left of the second.
  EXPECT_EQ(RecordedCalls()[0].point.x, 30);
  EXPECT_EQ(RecordedCalls()[0].point.y, 40);
  DragRecord after;
  BoxManager::GetDragState(after);
  EXPECT_EQ(after.kind, DragKindNone);  // the record was the drop's only

  // Nothing went to the server: the next packet is the next drop's.
  BeginItemDrag();
  Send(BoxEventDrop, 336, 280);
  const Bytes next = ReceivedPacket();
  ASSERT_GE(next.size(), 2u);
  EXPECT_EQ(next[1], 0x0C);
  EXPECT_EQ(next[3], 0x65);
}

TEST_F(ItemDropTest, AnItemTheServerTookBackDuringTheDragGoesNowhere) {
  BoxManager::OpenBox(new ControlBox);
  BoxLog().clear();

  BeginItemDrag();
  DeleteItem();  // a backpack refresh frees the item on the cursor
  EXPECT_EQ(Send(BoxEventDrop, 130, 140), 1);
  EXPECT_FALSE(BoxManager::IsDragging());
  EXPECT_TRUE(RecordedCalls().empty());
  EXPECT_TRUE(BoxLog().empty());

  item_ = new BagItem;
  item_->itemId = 777;
  {
    ScopedLock<CursorList<BagItem>> guard(ThePlayer.inventory);
    ThePlayer.inventory.AddTail(item_);
  }
  BeginItemDrag();
  DeleteItem();
  // A drop on the view that sends a packet is answered with 0; this one is answered with 1.
  EXPECT_EQ(Send(BoxEventDrop, 336, 280), 1);  // on the view: not sent
  // Covers both drops, since nothing was read after the first. The wait is short because an empty
  // result uses all of it.
  EXPECT_EQ(ReceivedPacket(300), Bytes{});
}

}  // namespace
