#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/ScopedLock.h"
#include "net/MVNPacket.h"
#include "net/ServerConnection.h"
#include "tests/support/CloseAllBoxes.h"
#include "tests/support/ImpairedLink.h"
#include "tests/ui/BoxManagerFixture.h"
#include "ui/BoxRandom.h"
#include "ui/ItemBoxControl.h"
#include "world/Player.h"

namespace {

using namespace testing_support;
using Bytes = std::vector<uint8_t>;

struct ItemCall {
  uint32_t type;
  const BagItem* item;
  GameBox* box;
};

std::vector<ItemCall>& ItemCalls() {
  static std::vector<ItemCall> calls;
  return calls;
}

void RecordItemCall(uint32_t type, int32_t, void* b, BoxPoint*, GameBox* box, BoxControl*) {
  ItemCalls().push_back({type, static_cast<const BagItem*>(b), box});
}

// A box at (100, 100, 400, 300) whose item area is (10, 10, 110, 90): 100 x 80.
class ItemArea : public RecordingBox {
 public:
  ItemArea() : RecordingBox(1, {100, 100, 400, 300}) {
    answer = -1;
    auto record = std::make_unique<ControlRecord>();
    SetRect(*record, {0, 0, 300, 200});
    area.Attach(&RecordItemCall, std::move(record), 0);
    area.GetRecord()->extra = {10, 10, 110, 90};
    area.GetRecord()->style.fillColor = 0;
    AddControl(&area);
  }
  ItemBoxControl area;
};

class ItemBoxTest : public BoxManagerTest {
 protected:
  ItemBoxTest() {
    for (const char* name : {"Item 20", "Item 100", "Item 120"}) sprites_.emplace_back(name);
    for (size_t i = 0; i < 3; ++i) handles_[i].Load(sprites_[i].c_str());
    box_ = new ItemArea;
    BoxManager::OpenBox(box_);
    ItemCalls().clear();
  }
  ~ItemBoxTest() override {
    testing_support::CloseAllBoxes();
    ScopedLock<ItemList> guard(list_);
    list_.First();
    while (list_.Current()) list_.DeleteCurrent();
    for (SpriteHandle& h : handles_) h.Release();
  }
  // A new item of the list with the sprite of the given width (20, 100, 120).
  BagItem* Add(uint32_t id, int width, int32_t x, int32_t y) {
    auto* item = new BagItem;
    item->itemId = id;
    item->x = x;
    item->y = y;
    item->name[0] = '\0';
    item->lpSprite = &handles_[width == 20 ? 0 : width == 100 ? 1 : 2];
    ScopedLock<ItemList> guard(list_);
    list_.AddTail(item);
    return item;
  }
  int32_t SendToBox(uint32_t type, int32_t x, int32_t y) {
    return Send(type, 100 + x, 100 + y);  // box-relative to screen
  }

  std::vector<std::string> sprites_;
  SpriteHandle handles_[3];
  ItemList list_;
  ItemArea* box_ = nullptr;
};

TEST_F(ItemBoxTest, TakeItemsPlacesAndClampsEveryItemInsideTheArea) {
  BoxRandom.SetSeed(1234);
  std::vector<BagItem*> loose;
  for (uint32_t i = 0; i < 20; ++i) loose.push_back(Add(i, 20, -1, -1));
  BagItem* hundred = Add(100, 100, -1, -1);
  BagItem* wider = Add(120, 120, 30, 5);
  BagItem* stuck = Add(7, 20, 95, 85);
  box_->area.TakeItems(list_);
  for (const BagItem* item : loose) {
    EXPECT_GE(item->x, 1);
    EXPECT_LE(item->x, 80);
    EXPECT_GE(item->y, 1);
    EXPECT_LE(item->y, 70);
  }
  EXPECT_EQ(hundred->x, 0);
  EXPECT_EQ(wider->x, -20);
  EXPECT_EQ(stuck->x, 80);
  EXPECT_EQ(stuck->y, 70);
  EXPECT_EQ(box_->area.Items().size(), 23u);
  EXPECT_EQ(box_->area.Items().front(), loose.front());  // the list's order
}

TEST_F(ItemBoxTest, ADragPicksUpTheTopItemAndTheDropPlacesItInsideOnTop) {
  BagItem* top = Add(1, 20, 10, 10);
  BagItem* wide = Add(2, 100, 20, 10);  // clamped to x 0
  box_->area.TakeItems(list_);          // `top` is at the front: on top
  // A drag where both lie takes the top one, with its grab offsets.
  EXPECT_EQ(SendToBox(BoxEventDrag, 10 + 25, 10 + 15), 1);
  ASSERT_EQ(ItemCalls().size(), 2u);
  EXPECT_EQ(ItemCalls()[0].item, nullptr);
  EXPECT_EQ(ItemCalls()[1].item, top);
  EXPECT_EQ(ItemCalls()[1].box, box_);
  DragRecord record;
  BoxManager::GetDragState(record);
  EXPECT_EQ(record.kind, DragKindItem);
  EXPECT_EQ(record.data, top);
  EXPECT_EQ(record.grabX, 15);
  EXPECT_EQ(record.grabY, 5);
  EXPECT_EQ(record.source, box_);
  EXPECT_EQ(box_->area.Items(), std::vector<BagItem*>{wide});

  // Dropped so that it would stick out right: flush with the right edge, on
  // top of the wide one.
  ItemCalls().clear();
  {
    // The manager drops only what the player still carries.
    ScopedLock<CursorList<BagItem>> guard(ThePlayer.inventory);
    ThePlayer.inventory.AddTail(top);
  }
  EXPECT_EQ(SendToBox(BoxEventDrop, 10 + 98, 10 + 20), 1);
  {
    ScopedLock<CursorList<BagItem>> guard(ThePlayer.inventory);
    ThePlayer.inventory.First();
    ThePlayer.inventory.Next();
    ThePlayer.inventory.RemoveCurrent();
  }
  EXPECT_EQ(top->x, 80);
  EXPECT_EQ(top->y, 15);
  EXPECT_EQ(box_->area.Items(), (std::vector<BagItem*>{top, wide}));
  ASSERT_EQ(ItemCalls().size(), 2u);
  EXPECT_EQ(ItemCalls()[1].type, uint32_t{BoxEventDrop});
  EXPECT_EQ(ItemCalls()[1].item, top);

  box_->Draw();
  const std::set<Pixel> drawn = Drawn();
  EXPECT_TRUE(drawn.count({100 + 10 + 90, 100 + 10 + 17, 44}));  // over the wide one
  EXPECT_TRUE(drawn.count({100 + 10 + 70, 100 + 10 + 17, 45}));
  BoxPoint overlap{10 + 90, 10 + 17};
  EXPECT_EQ(box_->area.GetItemAt(overlap), top);

  PixelRect above{30, -12, 50, -2};
  box_->area.ClampRect(above);
  EXPECT_EQ(above, (PixelRect{30, 0, 50, 10}));

  // An empty spot starts no item drag, so a movable box drags its window.
  BoxPoint empty{10 + 50, 10 + 70};
  EXPECT_EQ(box_->area.HandleEvent(BoxEventDrag, 0, nullptr, &empty, box_), 0);
}

TEST_F(ItemBoxTest, DoubleClicksAndOtherEventsCallBackTwice) {
  BagItem* item = Add(1, 20, 10, 10);
  box_->area.TakeItems(list_);
  BoxPoint on{30, 25}, off{90, 80};
  EXPECT_EQ(box_->area.HandleEvent(BoxEventDoubleClick, 0, nullptr, &on, box_), 0);
  EXPECT_EQ(box_->area.HandleEvent(BoxEventDoubleClick, 0, nullptr, &off, box_), 0);
  EXPECT_EQ(box_->area.HandleEvent(BoxEventLeftClick, 0, nullptr, &off, box_), 0);
  ASSERT_EQ(ItemCalls().size(), 5u);
  EXPECT_EQ(ItemCalls()[1].item, item);
  EXPECT_EQ(ItemCalls()[2].item, nullptr);  // no item: once
  EXPECT_EQ(ItemCalls()[3].type, uint32_t{BoxEventLeftClick});
  EXPECT_EQ(ItemCalls()[4].type, uint32_t{BoxEventLeftClick});
}

// The client connected to a server socket on the in-process link, under the
// real clock the transport needs.
class ItemNameTest : public ItemBoxTest {
 protected:
  ItemNameTest() {
    SetShadePalette();  // opening the box re-tinted the display's palette: white is 255 again
    platform::SetClock(&manual_);
    server_ = link_.OpenDatagramSocket();
    EXPECT_EQ(server_->Bind(platform::kLoopbackAddress, 11677), 0);
    TheServerConnection.SetHost("127.0.0.1");
    TheServerConnection.SetPort(11677);
    EXPECT_TRUE(TheServerConnection.Connect({}));
  }
  ~ItemNameTest() override {
    TheServerConnection.Close();
    platform::SetClock(&instant_);
  }
  Bytes ReceivedPacket(uint32_t waitMs = 2000) {
    uint8_t buffer[128];
    const auto r = server_->ReceiveFrom(buffer, sizeof buffer, nullptr, waitMs);
    if (r.bytes <= 12) return {};
    MVNPacket packet;
    EXPECT_TRUE(packet.SetBuffer(buffer + 12, r.bytes - 12));
    EXPECT_TRUE(packet.Unseal());
    return Bytes(packet.Data().begin() + MVNPacket::kHeaderSize, packet.Data().end());
  }

  // Real time for the transport's threads, moved by hand for the texts.
  class OffsetClock : public platform::Clock {
   public:
    uint32_t NowMs() override { return real_.NowMs() + offset; }
    uint64_t Counter() override { return real_.Counter(); }
    uint64_t CounterFrequency() override { return real_.CounterFrequency(); }
    void Sleep(uint32_t ms) override { real_.Sleep(ms); }
    std::atomic<uint32_t> offset{0};

   private:
    platform::RealClock real_;
  } manual_;
  ImpairedLink link_;
  platform::ScopedNetwork network_{link_};
  std::unique_ptr<platform::DatagramSocket> server_;
};

TEST_F(ItemNameTest, ARightClickAsksForAMissingNameAndShowsItOnceItArrives) {
  BagItem* rope = Add(77, 20, 10, 10);
  box_->area.TakeItems(list_);
  EXPECT_EQ(SendToBox(BoxEventRightClick, 10 + 15, 10 + 15), 1);
  EXPECT_EQ(ReceivedPacket(), (Bytes{0x00, 0x3B, 0x00, 0x00, 0x00, 0x4D}));
  EXPECT_EQ(ItemCalls().size(), 1u);  // no second call for a right click

  rope->SetName("Rope");  // the server's answer
  box_->Draw();
  // Centred on the item's middle, 2 below it: 4 glyphs of 8.
  const PixelRect text = Bounds(kWhite);
  EXPECT_EQ(text.left, 100 + 10 + 10 + 10 - 16);
  EXPECT_EQ(text.top, 100 + 10 + 10 + 10 + 2 - 8 + 4);

  manual_.offset += 5001;
  ClearBack();
  box_->Draw();
  EXPECT_EQ(Bounds(kWhite).right, 0);  // gone after 5000 ms
}

TEST_F(ItemNameTest, ANamedItemOfType161AsksAgainAndAFreedItemIsNotRead) {
  BagItem* scroll = Add(0x01020304, 20, 10, 10);
  scroll->SetName("Scroll");
  scroll->appearance = 161;
  BagItem* named = Add(5, 20, 50, 40);
  named->SetName("Axe");
  box_->area.TakeItems(list_);
  SendToBox(BoxEventRightClick, 10 + 15, 10 + 15);
  EXPECT_EQ(ReceivedPacket(), (Bytes{0x00, 0x3B, 0x01, 0x02, 0x03, 0x04}));
  SendToBox(BoxEventRightClick, 10 + 55, 10 + 45);
  EXPECT_EQ(ReceivedPacket(300), Bytes{});  // known and not of those types

  // A refresh frees the item while its name shows; the copy stays.
  {
    ScopedLock<ItemList> guard(list_);
    list_.First();
    list_.Next();
    list_.DeleteCurrent();
  }
  box_->area.TakeItems(list_);
  ClearBack();
  box_->Draw();
  EXPECT_GT(Bounds(kWhite).right, 0);
}

}  // namespace
