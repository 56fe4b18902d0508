// The whole client, headless, against the stand-in server program over
// loopback, as Bob, beside a second player, Ann, whom the test plays with a
// client connection of its own: shouts, pages, the ignore list, a channel,
// a group, the demo merchant's trade box and a function key's answer.
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "audio/GameSoundTable.h"
#include "boxes/ChatterUI.h"
#include "boxes/GroupPlayUI.h"
#include "boxes/TradeBox.h"
#include "client/cases/PacketTypeStats.h"
#include "client/cases/PositionView.h"
#include "client/loop/ChatLineSend.h"
#include "client/loop/DrawingThread.h"
#include "client/loop/TimedMessageList.h"
#include "core/CAutoLock.h"
#include "core/ClientConfig.h"
#include "core/StatusIcons.h"
#include "core/TimedMessage.h"
#include "graphics/text/TextObject.h"
#include "net/BoxListPackets.h"
#include "net/ClientPackets.h"
#include "net/GamePackets.h"
#include "platform/window/Window.h"
#include "tests/client/WorldLoopbackFixture.h"
#include "tests/server/TestClient.h"
#include "tools/DemoShops.h"
#include "ui/BoxIds.h"
#include "ui/BoxManager.h"
#include "ui/widgets/ListUI.h"
#include "ui/widgets/RootBoxUI.h"
#include "ui/widgets/StaticTextUI.h"

namespace {

using testing_support::Eventually;
using testing_support::ServerProgram;
using testing_support::TestClient;

constexpr const char* kBob = "Bob";
constexpr const char* kBobPassword = "bob password";
constexpr const char* kAnn = "Ann";
constexpr const char* kAnnPassword = "ann password";
constexpr uint32_t kChatColour = 48830;
constexpr int kWaitMs = 30000;

// The global sounds the client plays, kept, then played as they would be.
class SoundWatch : public PositionView {
 public:
  void PlaySound(size_t sound) override {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      played_.push_back(sound);
    }
    PositionView::PlaySound(sound);
  }
  size_t Played(size_t sound) {
    std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<size_t>(std::count(played_.begin(), played_.end(), sound));
  }

 private:
  std::mutex mutex_;
  std::vector<size_t> played_;
};

class ChatLoopback : public testing_support::WorldLoopbackFixture {
 protected:
  struct Shown {
    std::string text;
    uint32_t colour;
  };

  void SetUp() override {
    WorldLoopbackFixture::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    for (const auto& [name, password] :
         {std::pair{kBob, kBobPassword}, std::pair{kAnn, kAnnPassword}})
      ASSERT_EQ(ServerProgram::Run(
                    {"--accounts", Accounts(), "--world", game_.Path(), "--add-account", name},
                    std::string(password) + "\n"),
                0);
    SetTimedMessageSink([this](const std::string& text, uint32_t colour, uint32_t ms) {
      {
        std::lock_guard<std::mutex> lock(mutex_);
        shown_.push_back({text, colour});
      }
      TheTimedMessageList.Post(text, colour, ms);
    });
    SetPositionView(&sounds_);
    TheClientConfig.PagesAllowed = 1;
  }
  void TearDown() override {
    SetPositionView(nullptr);
    SetTimedMessageSink([](const std::string& text, uint32_t colour, uint32_t ms) {
      TheTimedMessageList.Post(text, colour, ms);
    });
    TheClientConfig.ResetForTest();
    WorldLoopbackFixture::TearDown();
  }

  bool WasShown(const std::string& text, uint32_t colour) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const Shown& s : shown_)
      if (s.text == text && s.colour == colour) return true;
    return false;
  }
  bool ShownWith(const std::string& part) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const Shown& s : shown_)
      if (s.text.find(part) != std::string::npos) return true;
    return false;
  }
  // Typed into the main window, as the keyboard's characters come.
  static void Type(const std::string& text) {
    for (char c : text)
      platform::PostMessage(platform::MainWindow(), platform::WM_CHAR, static_cast<uint8_t>(c), 0);
  }
  // Ann logged in and in the world beside Bob.
  void EnterAnn(ServerProgram& program) {
    ASSERT_TRUE(ann_.Connect(program.Port()));
    ann_.Send(client_packets::Login{kAnn, kAnnPassword, 7, 0});
    ASSERT_TRUE(Eventually([&] { return ann_.Count(14) > 0; }, kWaitMs));
    ann_.Send(client_packets::EnterGame{kAnn});
    ASSERT_TRUE(Eventually([&] { return ann_.Count(13) > 0; }, kWaitMs));
    ann_.Send(client_packets::Ready{});
    ann_.Send(client_packets::PagesAllowed{1});
    ASSERT_TRUE(Eventually([&] { return ann_.Count(46) > 0; }, kWaitMs));
  }
  template <class Record>
  std::vector<Record> AnnGot() {
    std::vector<Record> out;
    for (MVNPacket& p : ann_.Of(Record::kType)) out.push_back(ReadPacket<Record>(p));
    return out;
  }
  // The chat box's lines, under the UI lock.
  static bool ChatBoxHas(const std::string& line) {
    ChatterUI* chat = ChatterUI::GetInstance();
    CAutoLock guard(RootBoxUI::GetInstance()->GetUILock());
    ListUI* lines = chat->ChatLines();
    for (int row = 0; row < lines->RowCount(); ++row)
      if (auto* cell = dynamic_cast<StaticTextUI*>(lines->CellAt(0, row)))
        if (cell->GetTextObject()->GetText() == line) return true;
    return false;
  }
  static uint32_t Handled(int16_t type) {
    return PacketTypeStats.PacketCount(PacketStatistics::SlotOf(type));
  }

  SoundWatch sounds_;
  TestClient ann_;
  std::mutex mutex_;
  std::vector<Shown> shown_;
};

TEST_F(ChatLoopback, AnnAndBobShoutPageIgnoreTalkInAChannelGroupAndBobTradesAndAsks) {
  ServerProgram program;
  StartServer(program);
  StartAndEnter(kBob, kBobPassword);
  ASSERT_TRUE(Eventually([] { return WorldReadyFlag.load() == 1; }, kWaitMs));
  const server_world::Place bob = Own();
  // Bob takes pages: the chat box tells the server as its pages button does.
  Send(client_packets::PagesAllowed{1});
  EnterAnn(program);

  // Ann types ":hello": her chat line's shout reaches Bob as text 91.
  ann_.Send(client_packets::Shout{kAnn, kChatColour, "hello"});
  ASSERT_TRUE(Eventually([&] { return WasShown("Ann shouts: hello", 0x32FF32); }, kWaitMs));
  // "/Bob psst": text 88 with the page sound, and the chat box's line.
  const PageLine page = ParsePageLine("Bob psst");
  ann_.Send(client_packets::Page{page.name, page.message});
  ASSERT_TRUE(Eventually([&] { return WasShown("Ann pages you:  psst", 0xFF64FF); }, kWaitMs));
  EXPECT_EQ(sounds_.Played(kAlertSoundId), 1u);
  EXPECT_TRUE(Eventually([] { return ChatBoxHas("Ann pages you:  psst"); }, kWaitMs));

  // Bob's own chat line, typed: a shout and a page reach Ann.
  Type(":hi all\r/Ann thanks\r");
  ASSERT_TRUE(Eventually([&] { return !AnnGot<game_packets::Page>().empty(); }, kWaitMs));
  EXPECT_EQ(AnnGot<game_packets::Page>()[0], (game_packets::Page{kBob, " thanks"}));
  const std::vector<game_packets::Shout> shouts = AnnGot<game_packets::Shout>();
  ASSERT_FALSE(shouts.empty());
  EXPECT_EQ(shouts.back(), (game_packets::Shout{kBob, kChatColour, "hi all"}));
  // The shout came back to Bob too.
  ASSERT_TRUE(Eventually([&] { return WasShown("Bob shouts: hi all", 0x32FF32); }, kWaitMs));

  // With Ann on Bob's ignore list her shout and page show nothing.
  TheClientConfig.IgnoreList.Add("ann");
  const uint32_t shoutsBefore = Handled(28), pagesBefore = Handled(29);
  ann_.Send(client_packets::Shout{kAnn, kChatColour, "again"});
  ann_.Send(client_packets::Page{kBob, " hey"});

  // Both join "town"; Ann's line reaches Bob's chat box.
  ChatterUI::GetInstance()->JoinChannel("town", "");
  ASSERT_TRUE(Eventually([&] { return program.Printed("Bob joins town"); }, kWaitMs));
  ann_.Send(client_packets::JoinChannel{"town", ""});
  ASSERT_TRUE(Eventually([&] { return program.Printed("Ann joins town"); }, kWaitMs));
  ann_.Send(client_packets::ChannelMessage{"town", "hi"});
  ASSERT_TRUE(Eventually([] { return ChatBoxHas("[CC town] Ann: hi"); }, kWaitMs));
  // Handled before the channel's line, which came after them.
  EXPECT_EQ(Handled(28), shoutsBefore + 1);
  EXPECT_EQ(Handled(29), pagesBefore + 1);
  EXPECT_FALSE(ShownWith("again"));
  EXPECT_FALSE(ShownWith("hey"));
  EXPECT_EQ(sounds_.Played(kAlertSoundId), 1u);

  // Ann invites Bob; he accepts in the group box's popup; both get the group of two.
  ann_.Send(client_packets::GroupInvite{static_cast<uint32_t>(ThePlayer.id), bob.x, bob.y});
  GroupPlayUI* group = GroupPlayUI::GetInstance();
  const auto popupShows = [group] {
    CAutoLock guard(RootBoxUI::GetInstance()->GetUILock());
    return group->JoinPopup()->IsVisible();
  };
  ASSERT_TRUE(Eventually(popupShows, kWaitMs));
  {
    CAutoLock guard(RootBoxUI::GetInstance()->GetUILock());
    group->JoinPopup()->Accept();
  }
  ASSERT_TRUE(Eventually([&] { return !AnnGot<game_packets::GroupMembers>().empty(); }, kWaitMs));
  EXPECT_EQ(AnnGot<game_packets::GroupMembers>()[0].members.size(), 2u);
  ASSERT_TRUE(Eventually(
      [group] {
        CAutoLock guard(RootBoxUI::GetInstance()->GetUILock());
        return group->MemberCount() == 2;
      },
      kWaitMs));

  // Bob selects the demo merchant and acts on it, as the mouse does: the
  // trade box opens with the shop's list.
  const server_world::Shop shop = demo_shops::DemoShops()[0];
  const uint16_t x = static_cast<uint16_t>(bob.x + shop.dx),
                 y = static_cast<uint16_t>(bob.y + shop.dy);
  Send(client_packets::Talk{x, y, shop.merchantId, 9, kChatColour, ""});
  Send(client_packets::Act{x, y, shop.merchantId});
  ASSERT_TRUE(Eventually([] { return BoxManager::IsBoxOpen(BoxIdTrade) != 0; }, kWaitMs));
  {
    GameBox* box = BoxManager::FindBox(BoxIdTrade);
    ASSERT_NE(box, nullptr);
    auto* trade = static_cast<TradeBox*>(box);
    EXPECT_EQ(trade->GetMode(), TradeBox::kBuy);
    ASSERT_EQ(trade->List().RowCount(), shop.sells.size());
    for (uint32_t row = 0; row < shop.sells.size(); ++row)
      EXPECT_EQ(reinterpret_cast<const TradeRow*>(trade->List().GetItemData(row, 0))->itemId,
                shop.sells[row].itemId);
    box->Unlock();
  }

  // F2 asks who is near: text 191 answers.
  platform::PostMessage(platform::MainWindow(), platform::WM_KEYDOWN, platform::vk::kF1 + 1, 0);
  ASSERT_TRUE(Eventually([&] { return WasShown("Nobody is near you.", 0xFFFFFF); }, kWaitMs));

  EndTheRun(program);
}

}  // namespace
