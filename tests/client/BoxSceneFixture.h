#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <future>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "client/cases/PacketDispatcher.h"
#include "client/loop/DrawingThread.h"
#include "client/loop/GameMouse.h"
#include "client/loop/MainWindow.h"
#include "client/loop/NetworkReceive.h"
#include "client/state/GameLoopState.h"
#include "core/CAutoLock.h"
#include "core/ClientConfig.h"
#include "graphics/text/TextObject.h"
#include "input/MouseButtons.h"
#include "input/MouseDevice.h"
#include "input/MouseEventQueue.h"
#include "net/ClientPackets.h"
#include "net/MVNPacket.h"
#include "net/PacketCodec.h"
#include "net/SendToServer.h"
#include "platform/input/InputTypes.h"
#include "platform/input/headless/HeadlessInput.h"
#include "platform/window/Window.h"
#include "platform/window/WindowMessages.h"
#include "tests/client/InProcessWorldFixture.h"
#include "tests/support/HexBytes.h"
#include "ui/BoxEvent.h"
#include "ui/BoxIds.h"
#include "ui/BoxManager.h"
#include "ui/GameBox.h"
#include "ui/widgets/ListUI.h"
#include "ui/widgets/RootBoxUI.h"
#include "ui/widgets/StaticTextUI.h"
#include "world/HitGrid.h"
#include "world/Player.h"
#include "world/VisualObjectList.h"
#include "world/WorldLock.h"

namespace testing_support {

// The scenes of the game's boxes: the whole client in the in-process
// server's world, the mouse worked through the headless machine (the mouse
// thread reads it, the game loop's mouse pass hands what it did to the
// widget tree, the boxes and the game view), the keys posted to the window
// as the machine's would be, and every packet the server received kept in
// order.
// Every wait moves the manual clock; a user's action that pauses on the
// clock (a box opening plays its sound and waits 10 ms) runs off the test's
// thread.
class BoxSceneFixture : public InProcessWorldFixture {
 protected:
  using Bytes = std::vector<uint8_t>;

  BoxSceneFixture() {
    platform::HeadlessInput::Instance().Reset();
    server_.Server().SetReceiveTap([this](const platform::SocketAddress&, const Bytes& payload) {
      std::lock_guard<std::mutex> lock(mutex_);
      received_.push_back(payload);
    });
  }
  ~BoxSceneFixture() override {
    server_.Server().SetReceiveTap(nullptr);
    platform::HeadlessInput::Instance().Reset();
  }
  // What the server received: the payloads (type word first) of the type
  // from the `from`-th packet on.
  size_t ReceivedCount() {
    std::lock_guard<std::mutex> lock(mutex_);
    return received_.size();
  }
  std::vector<Bytes> Received(uint16_t type, size_t from = 0) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<Bytes> out;
    for (size_t n = from; n < received_.size(); ++n)
      if (TypeOf(received_[n]) == type) out.push_back(received_[n]);
    return out;
  }
  // The bytes, then an item id.
  static Bytes WithId(const char* hex, uint32_t id) {
    Bytes bytes = Hex(hex);
    for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(uint8_t(id >> shift));
    return bytes;
  }
  // Until the server has handled `count` packets of the type since `from`.
  bool UntilReceived(uint16_t type, size_t from = 0, size_t count = 1) {
    return Until([&] { return Received(type, from).size() >= count; });
  }
  // Those of the record's type, read by the codec.
  template <class Record>
  std::vector<Record> ReceivedRecords(size_t from = 0) {
    std::vector<Record> out;
    for (const Bytes& payload : Received(Record::kType, from)) {
      MVNPacket packet;
      for (uint8_t b : payload) packet.AddByte(b);
      out.push_back(ReadPacket<Record>(packet));
    }
    return out;
  }
  // The world entered; from then on each server packet the game's
  // dispatcher is done with is counted (its own statistics count a packet
  // as its case begins, before the case has changed anything).
  void EnterTheWorld(uint32_t choose = 13) {
    InProcessWorldFixture::EnterTheWorld(choose);
    SetPacketDispatcher(&HandleAndCount);
  }
  // How many packets of the type the client handled since it entered.
  static uint32_t HandledCount(uint16_t type) {
    Handled& handled = HandledCounts();
    std::lock_guard<std::mutex> lock(handled.mutex);
    return handled.counts[type];
  }
  // Until the client has handled more packets of the type than `before`.
  bool UntilHandled(uint16_t type, uint32_t before) {
    return Until([&] { return HandledCount(type) > before; });
  }

  // What `look` answers, asked on a thread of its own while the clock moves:
  // a lock it takes may be held by a thread that waits on the clock (the
  // box manager's while a box opens, for one). A look that does not end
  // within a minute ends the test program.
  template <class Look>
  auto Query(Look look) -> decltype(look()) {
    std::future<decltype(look())> answer = std::async(std::launch::async, look);
    if (!Until([&] {
          return answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
        })) {
      ADD_FAILURE() << "a look at the client waited a minute";
      std::abort();
    }
    return answer.get();
  }
  // A user's action, so.
  void Act(const std::function<void()>& action) { Query(action); }
  // Ctrl held over a letter's key, posted to the window.
  void PressCtrl(char letter) {
    PostKey(platform::WM_KEYDOWN, platform::vk::kControl);
    PressKey(static_cast<uint32_t>(letter));
    PostKey(platform::WM_KEYUP, platform::vk::kControl);
    // Each key-down pauses the window 50 ms on the clock.
    ASSERT_TRUE(Pass(200));
  }
  // A key pressed and let go (a virtual-key code), posted to the window.
  void PressKey(uint32_t key) {
    PostKey(platform::WM_KEYDOWN, key);
    PostKey(platform::WM_KEYUP, key);
  }
  void PressEscape() {
    PressKey(platform::vk::kEscape);
    ASSERT_TRUE(Pass(200));
  }
  // Ctrl held down (or let go) on the keyboard, as the window and the game
  // loop's reading of the keyboard both see it.
  void HoldCtrl(bool down) {
    platform::HeadlessInput::Instance().SetKey(platform::dik::kLeftControl, down);
    PostKey(down ? platform::WM_KEYDOWN : platform::WM_KEYUP, platform::vk::kControl);
    ASSERT_TRUE(Until([&] {
      return (TheWalk().CtrlDownFlag.load() != 0) == down && (ControlKeyDown.load() != 0) == down;
    }));
    ASSERT_TRUE(Pass(100));
  }
  // Letters, digits and blanks typed, each its key's down, character and
  // up, as the machine's keyboard posts them to the window; Enter and Tab
  // are keys whose characters the window makes.
  void Type(std::string_view text) {
    for (const char c : text) {
      ASSERT_TRUE(std::isalnum(static_cast<unsigned char>(c)) || c == ' ') << c;
      const auto key = static_cast<uint32_t>(std::toupper(static_cast<unsigned char>(c)));
      PostKey(platform::WM_KEYDOWN, key);
      PostKey(platform::WM_CHAR, static_cast<uint8_t>(c));
      PostKey(platform::WM_KEYUP, key);
    }
    ASSERT_TRUE(Pass(uint32_t(text.size()) * 60 + 100));
  }
  // A key pressed, and the time the window takes for it (and for the
  // character it makes of Enter or Tab) passed.
  void Press(uint32_t key) {
    PressKey(key);
    ASSERT_TRUE(Pass(200));
  }
  void PressEnter() { Press(platform::vk::kReturn); }

  // The mouse moved onto a screen point, once the mouse thread took it there.
  void MoveMouseTo(BoxPoint to) {
    const int32_t divisor = std::max(MouseSpeedDivisor.load(), 1);
    platform::HeadlessInput::Instance().MoveMouse((to.x - MousePosition.x.load()) * divisor,
                                                  (to.y - MousePosition.y.load()) * divisor);
    ASSERT_TRUE(
        Until([&] { return MousePosition.x.load() == to.x && MousePosition.y.load() == to.y; }));
    Settle();
  }
  void SetLeftButton(bool down) {
    platform::HeadlessInput::Instance().SetButton(0, down);
    Settle();
  }
  // A left click, a double click, and a press carried to another point
  // (a drag of the box framework). Each begins past the double-click time
  // of the click before, as a user's next click does.
  void ClickAt(BoxPoint at) {
    MoveMouseTo(at);
    PauseBetweenClicks();
    SetLeftButton(true);
    SetLeftButton(false);
  }
  void DoubleClickAt(BoxPoint at) {
    MoveMouseTo(at);
    PauseBetweenClicks();
    for (int n = 0; n < 2; ++n) {
      SetLeftButton(true);
      SetLeftButton(false);
    }
  }
  void DragFromTo(BoxPoint from, BoxPoint to) {
    MoveMouseTo(from);
    PauseBetweenClicks();
    SetLeftButton(true);
    MoveMouseTo(to);
    SetLeftButton(false);
  }

  // The middle of a widget of the widget tree, found under the UI lock.
  BoxPoint MiddleOf(const std::function<GameUI*()>& find) {
    return Query([&] {
      CAutoLock ui(RootBoxUI::GetInstance()->GetUILock());
      const platform::Rect f = find()->GetFrame();
      return BoxPoint{(f.left + f.right) / 2, (f.top + f.bottom) / 2};
    });
  }
  // The middle of the first column's row of a list of the widget tree, as
  // it scrolls now.
  BoxPoint RowOf(const std::function<ListUI*()>& find, int row) {
    return Query([&] {
      CAutoLock ui(RootBoxUI::GetInstance()->GetUILock());
      const ListUI* list = find();
      const platform::Rect f = list->GetFrame();
      const int shown = row - int(list->nFirstLine);
      return BoxPoint{f.left + 8, f.top + shown * list->RowPitch() + list->RowPitch() / 2};
    });
  }
  // The texts of a column of a list of the widget tree, row by row (empty
  // for a cell that shows no text).
  std::vector<std::string> ColumnTexts(const std::function<ListUI*()>& find, int column = 0) {
    return Query([&] {
      CAutoLock ui(RootBoxUI::GetInstance()->GetUILock());
      const ListUI* list = find();
      std::vector<std::string> texts;
      for (int row = 0; row < list->RowCount(); ++row) {
        const auto* cell = dynamic_cast<const StaticTextUI*>(list->CellAt(column, row));
        texts.push_back(cell && cell->GetTextObject() ? cell->GetTextObject()->GetText()
                                                      : std::string());
      }
      return texts;
    });
  }
  // A point of an open box, given relative to it.
  std::optional<BoxPoint> OnBox(BoxId id, BoxPoint p) {
    return Query([&]() -> std::optional<BoxPoint> {
      GameBox* box = BoxManager::FindBox(id);
      if (!box) return std::nullopt;
      const BoxPoint at{box->GetLayout()->left + p.x, box->GetLayout()->top + p.y};
      box->Unlock();
      return at;
    });
  }
  void ClickOnBox(BoxId id, BoxPoint p) {
    const std::optional<BoxPoint> at = OnBox(id, p);
    ASSERT_TRUE(at) << "box " << id << " is not open";
    ClickAt(*at);
  }
  void DoubleClickOnBox(BoxId id, BoxPoint p) {
    const std::optional<BoxPoint> at = OnBox(id, p);
    ASSERT_TRUE(at) << "box " << id << " is not open";
    DoubleClickAt(*at);
  }
  bool UntilBoxOpen(BoxId id, bool open = true) {
    return Until([&] { return Query([&] { return BoxManager::IsBoxOpen(id) != 0; }) == open; });
  }
  // The ids of the open boxes, front to back.
  std::vector<int32_t> OpenBoxIds() {
    return Query([] {
      std::vector<int32_t> ids;
      for (GameBox* box : BoxManager::OpenBoxes()) ids.push_back(box->GetLayout()->id);
      return ids;
    });
  }

  // Where the world object with the id stands, as the world list has it.
  std::optional<WorldTile> WorldObjectTile(int32_t id) {
    return Query([id]() -> std::optional<WorldTile> {
      const WorldLockGuard world(TheVisualObjectList.worldLock, 0);
      int32_t dx = 0, dy = 0;
      if (!TheVisualObjectList.GetObjectTile(id, dx, dy)) return std::nullopt;
      return WorldTile{static_cast<int16_t>(ThePlayer.x + dx),
                       static_cast<int16_t>(ThePlayer.y + dy)};
    });
  }
  // A left click on the figure of the world object with the id.
  void ClickOnWorldObject(int32_t id) {
    const std::optional<BoxPoint> at = WorldObjectPoint(id);
    ASSERT_TRUE(at) << "no view cell shows " << id;
    ClickAt(*at);
  }
  // The act (11) on the world object with the id, as the game view's action
  // sends it once the player stands next to it: with the object's tile. The
  // figures the server plays take only a select click of the mouse.
  void ActOn(int32_t id) {
    const std::optional<WorldTile> tile = WorldObjectTile(id);
    ASSERT_TRUE(tile) << id << " is not in the world list";
    SendToServer(client_packets::Act{static_cast<uint16_t>(tile->x), static_cast<uint16_t>(tile->y),
                                     static_cast<uint32_t>(id)});
  }

  // Where a click on the game view reaches the object with the id: a view
  // cell it covers, at a point that the cursor's cell ((x + 32) / 32,
  // (y - 8) / 16) and the aiming cell ((x + 48) / 32, (y - 8) / 16) both
  // take; none while no cell shows it.
  std::optional<BoxPoint> WorldObjectPoint(int32_t id) {
    return Query([id]() -> std::optional<BoxPoint> {
      const WorldLockGuard world(TheVisualObjectList.worldLock, 0);
      for (int32_t row = 0; row < IdGrid.Height(); ++row)
        for (int32_t column = 0; column < IdGrid.Width(); ++column)
          if (IdGrid.Get(column, row) == id) return BoxPoint{column * 32 - 24, row * 16 + 16};
      return std::nullopt;
    });
  }

 private:
  struct Handled {
    std::mutex mutex;
    std::map<uint16_t, uint32_t> counts;
  };
  // The dispatcher is a plain function, so what it counts lives beside it.
  static Handled& HandledCounts() {
    static Handled handled;
    return handled;
  }
  // Counted once handled, whether the case ended well or threw.
  static void HandleAndCount(MVNPacket& packet) {
    struct Count {
      uint16_t type;
      ~Count() {
        Handled& handled = HandledCounts();
        std::lock_guard<std::mutex> lock(handled.mutex);
        ++handled.counts[type];
      }
    } count{packet.GetType()};
    HandlePacket(packet);
  }
  static uint16_t TypeOf(const Bytes& payload) {
    return payload.size() < 2 ? 0 : static_cast<uint16_t>(payload[0] << 8 | payload[1]);
  }
  void PauseBetweenClicks() {
    ASSERT_TRUE(Pass(std::max(MouseButtons::kClickMs, RootBoxUI::kClickMs) + 50));
  }
  // The mouse thread read the machine twice, and the game loop passed
  // twice since (its passes are 20 ms apart); or what the mouse did ended
  // the client.
  void Settle() {
    platform::HeadlessInput& input = platform::HeadlessInput::Instance();
    const uint32_t reads = input.MouseReads();
    ASSERT_TRUE(Until([&] { return input.MouseReads() >= reads + 2 || QuitFlag.load() != 0; }));
    if (QuitFlag.load() == 0) {
      ASSERT_TRUE(Pass(40));
    }
  }

  static void PostKey(uint32_t message, uint32_t key) {
    platform::PostMessage(platform::MainWindow(), message, key, 0);
  }

  std::mutex mutex_;
  std::vector<Bytes> received_;
};

}  // namespace testing_support
