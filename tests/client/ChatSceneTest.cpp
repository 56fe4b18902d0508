// The chat box in the whole client, headless under the manual clock, in the
// world of the stand-in server's game in-process with the demo's channels
// and its resident Aldo: shown by Ctrl+T through the window, a channel joined through the
// popup and its users listed, a line said in it, a page to Aldo answered,
// and "Guild" joined with its password, which the store keeps protected for
// the next run, and that run joins with again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "boxes/ChatterUI.h"
#include "boxes/JoinPopupUI.h"
#include "core/CAutoLock.h"
#include "core/RegKeyHandler.h"
#include "platform/settings/DataProtection.h"
#include "platform/settings/Registry.h"
#include "tests/client/BoxSceneFixture.h"
#include "ui/widgets/ButtonUI.h"
#include "ui/widgets/EditUI.h"
#include "ui/widgets/ListUI.h"
#include "ui/widgets/RootBoxUI.h"

namespace {

using testing_support::Hex;
using testing_support::LoginServer;

using List = ListUI* (*)(ChatterUI& chat);
using Button = ButtonUI* (*)(ChatterUI& chat);

class ChatScene : public testing_support::BoxSceneFixture {
 protected:
  // The demo's password of "Guild", as the server read it.
  std::string GuildPassword() const {
    for (const server_world::Channel& channel : data_.society.channels)
      if (channel.name == "Guild") return channel.password;
    ADD_FAILURE() << "the demo has no channel Guild";
    return {};
  }
  // A text as the packets carry it: its length (16 bits), then its bytes.
  static Bytes Counted(const std::string& text) {
    Bytes bytes = {uint8_t(text.size() >> 8), uint8_t(text.size())};
    bytes.insert(bytes.end(), text.begin(), text.end());
    return bytes;
  }
  static Bytes Joining(const std::string& channel, const std::string& password) {
    Bytes bytes = Hex("00 30");
    for (const std::string& text : {channel, password}) {
      const Bytes counted = Counted(text);
      bytes.insert(bytes.end(), counted.begin(), counted.end());
    }
    return bytes;
  }

  std::vector<std::string> Texts(List list, int column = 0) {
    return ColumnTexts([list] { return list(*ChatterUI::GetInstance()); }, column);
  }
  bool HasLine(const std::string& line) {
    const std::vector<std::string> lines = Texts(&Lines);
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
  BoxPoint Middle(Button button) {
    return MiddleOf([button] { return button(*ChatterUI::GetInstance()); });
  }
  BoxPoint Row(List list, int row) {
    return RowOf([list] { return list(*ChatterUI::GetInstance()); }, row);
  }
  bool Shown() {
    return Query([] {
      CAutoLock ui(RootBoxUI::GetInstance()->GetUILock());
      return ChatterUI::GetInstance()->IsVisible();
    });
  }
  // Ctrl+T, and the server's channel list in the box.
  void ShowTheBox(const std::vector<std::string>& flags) {
    const size_t mark = ReceivedCount();
    PressCtrl('T');
    EXPECT_TRUE(Until([&] { return Shown(); }));
    ASSERT_TRUE(UntilReceived(75, mark));
    ASSERT_TRUE(
        Until([&] { return Texts(&Channels) == kChannels && Texts(&Channels, 1) == flags; }));
  }
  // The join popup from the box's button: the channel typed, then (after
  // Tab) the password, and Enter.
  void JoinThroughThePopup(const std::string& channel, const std::string& password) {
    ClickAt(Middle(&JoinButton));
    Type(channel);
    if (!password.empty()) {
      Press(platform::vk::kTab);
      Type(password);
      EXPECT_EQ(Query([] {
                  CAutoLock ui(RootBoxUI::GetInstance()->GetUILock());
                  return ChatterUI::GetInstance()->JoinPopup()->PasswordLine()->GetText();
                }),
                password);
    }
    PressEnter();
  }

  // The account's saved channels in the store: names and stored passwords.
  static std::vector<std::pair<std::string, std::string>> StoredChannels() {
    std::vector<std::pair<std::string, std::string>> channels;
    RegKeyHandler key;
    if (!key.Open(RegKeyHandler::kCurrentUser, ChannelsKey())) return channels;
    for (size_t n = 0;; ++n) {
      const std::string name = "Channel" + std::to_string(n);
      const std::string channel = key.GetLongProfileString(name, ChatterUI::kEndMarker);
      if (channel == ChatterUI::kEndMarker) break;
      channels.emplace_back(channel, key.GetLongProfileString(name + "pwd", ""));
    }
    return channels;
  }
  static std::string ChannelsKey() {
    return RegKeyHandler::AccountKey(LoginServer::kAccount) + "\\ChatterChannels";
  }
  // The store as the chat box leaves it: "General" and "Guild" saved, the
  // password protected, and neither it nor its hexadecimal form in the file.
  void ExpectGuildSavedProtected(const std::string& password) {
    const auto channels = StoredChannels();
    ASSERT_EQ(channels.size(), 2u);
    EXPECT_EQ(channels[0], (std::pair<std::string, std::string>{"General", ""}));
    EXPECT_EQ(channels[1].first, "Guild");
    std::string opened;
    ASSERT_EQ(platform::UnprotectData(channels[1].second, &opened), platform::UnprotectResult::Ok);
    EXPECT_EQ(opened, password);
    std::ifstream in(platform::RegistryFilePath(), std::ios::binary);
    const std::string file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ASSERT_FALSE(file.empty());
    std::string hex;
    for (const unsigned char c : password) {
      hex += "0123456789abcdef"[c >> 4];
      hex += "0123456789abcdef"[c & 15];
    }
    EXPECT_EQ(file.find(password), std::string::npos);
    EXPECT_EQ(file.find(hex), std::string::npos);
  }

  static ListUI* Channels(ChatterUI& chat) { return chat.ChannelList(); }
  static ListUI* Users(ChatterUI& chat) { return chat.UserList(); }
  static ListUI* Lines(ChatterUI& chat) { return chat.ChatLines(); }
  static ButtonUI* JoinButton(ChatterUI& chat) { return chat.JoinButton(); }
  static ButtonUI* PagesOnButton(ChatterUI& chat) { return chat.PagesOnButton(); }
  static ButtonUI* PagesOffButton(ChatterUI& chat) { return chat.PagesOffButton(); }
  static ButtonUI* ChannelModeButton(ChatterUI& chat) { return chat.ChannelModeButton(); }

  const std::vector<std::string> kChannels = {"General", "Trade", "Guild"};
  const std::string kPlayer = LoginServer::kAccount;
};

TEST_F(ChatScene, TheBoxJoinsListsSaysPagesAndSavesTheGuildsPasswordProtected) {
  TheGameFlow().WelcomePagePending = 0;  // it would cover the boxes
  EnterTheWorld();
  const std::string password = GuildPassword();
  ASSERT_FALSE(password.empty());

  // Ctrl+T: the box, and the server's channels (75), none joined.
  ShowTheBox({"---", "---", "---"});

  // "General" joined through the popup: 48, and Aldo, in it from the
  // start, greets the joiner there.
  size_t mark = ReceivedCount();
  JoinThroughThePopup("General", "");
  ASSERT_TRUE(UntilReceived(48, mark));
  EXPECT_EQ(Received(48, mark), std::vector<Bytes>{Joining("General", "")});
  ASSERT_TRUE(Until([&] { return HasLine("[CC General] Aldo: Welcome, " + kPlayer + "!"); }));
  ASSERT_TRUE(Until([&] { return Texts(&Channels, 1)[0] == "+++"; }));

  // A click on it: 50, and its users listed.
  mark = ReceivedCount();
  ClickAt(Row(&Channels, 0));
  ASSERT_TRUE(UntilReceived(50, mark));
  EXPECT_EQ(Received(50, mark).front(), Hex("00 32 00 07 47 65 6E 65 72 61 6C"));
  ASSERT_TRUE(Until([&] { return Texts(&Users) == std::vector<std::string>{"Aldo", kPlayer}; }));

  // "hello", Enter: 49 to the channel, and the line comes back.
  mark = ReceivedCount();
  Type("hello");
  PressEnter();
  ASSERT_TRUE(UntilReceived(49, mark));
  EXPECT_EQ(Received(49, mark),
            std::vector<Bytes>{Hex("00 31 00 07 47 65 6E 65 72 61 6C 00 05 68 65 6C 6C 6F")});
  ASSERT_TRUE(Until([&] { return HasLine("[CC General] " + kPlayer + ": hello"); }));
  // The line was the box's: the world did not hear it said.
  EXPECT_TRUE(Received(27, mark).empty());

  // Pages on from the start, the account's first game here: the entry told
  // the server (89). Switched off and on again with the box's button (89
  // each time), page mode, Aldo's row names the receiver, "hi", Enter: 29,
  // and his echo is a timed message and a line.
  EXPECT_EQ(Received(89, 0), std::vector<Bytes>{Hex("00 59 01")});
  for (const auto& [button, told] :
       {std::pair{&PagesOnButton, "00 59 00"}, std::pair{&PagesOffButton, "00 59 01"}}) {
    mark = ReceivedCount();
    ClickAt(Middle(button));
    ASSERT_TRUE(UntilReceived(89, mark));
    EXPECT_EQ(Received(89, mark), std::vector<Bytes>{Hex(told)});
  }
  ClickAt(Middle(&ChannelModeButton));
  ASSERT_EQ(Query([] {
              CAutoLock ui(RootBoxUI::GetInstance()->GetUILock());
              return ChatterUI::GetInstance()->GetMode();
            }),
            ChatterUI::kPageMode);
  ClickAt(Row(&Users, 0));
  mark = ReceivedCount();
  Type("hi");
  PressEnter();
  ASSERT_TRUE(UntilReceived(29, mark));
  EXPECT_EQ(Received(29, mark), std::vector<Bytes>{Hex("00 1D 00 04 41 6C 64 6F 00 02 68 69")});
  const std::string echo = "Aldo pages you: You said: hi";
  ASSERT_TRUE(Until([&] { return HasLine(echo); }));
  EXPECT_TRUE(MessageListed(echo));

  // "Guild" with its password through the popup: 48 carries it, the server
  // lets the player in and the list shows it joined.
  mark = ReceivedCount();
  JoinThroughThePopup("Guild", password);
  ASSERT_TRUE(UntilReceived(48, mark));
  EXPECT_EQ(Received(48, mark), std::vector<Bytes>{Joining("Guild", password)});
  ASSERT_TRUE(Until([&] {
    return Texts(&Channels, 1) == std::vector<std::string>{"+++", "---", "+++"};
  }));
  // Typed into the popup, the password reached no other packet.
  for (const Bytes& packet : Received(27))
    EXPECT_EQ(std::string(packet.begin(), packet.end()).find(password), std::string::npos);

  // At the quit the store keeps both channels, the password protected.
  CloseTheClient();
  ExpectGuildSavedProtected(password);
}

// The next run, from the store the first one left (its password protected
// under this user's key): the entry joins both channels again, "Guild" with
// the password it opens to, and tells the server the pages setting.
TEST_F(ChatScene, TheNextRunRejoinsTheGuildWithThePasswordFromTheProtectedStore) {
  TheGameFlow().WelcomePagePending = 0;
  const std::string password = GuildPassword();
  const std::optional<std::string> sealed = platform::ProtectData(password);
  ASSERT_TRUE(sealed);
  {
    RegKeyHandler key;
    ASSERT_TRUE(
        key.Create(RegKeyHandler::kCurrentUser, RegKeyHandler::AccountKey(LoginServer::kAccount)));
    key.WriteProfileInt("Pages", 1);
    ASSERT_TRUE(key.Create(RegKeyHandler::kCurrentUser, ChannelsKey()));
    key.WriteProfileStringA("Channel0", "General");
    key.WriteProfileStringA("Channel0pwd", "");
    key.WriteProfileStringA("Channel1", "Guild");
    key.WriteProfileStringA("Channel1pwd", *sealed);
  }
  ExpectGuildSavedProtected(password);

  EnterTheWorld();
  ASSERT_TRUE(UntilReceived(48, 0, 2));
  EXPECT_EQ(Received(48), (std::vector<Bytes>{Joining("General", ""), Joining("Guild", password)}));
  ASSERT_TRUE(UntilReceived(89));
  EXPECT_EQ(Received(89), std::vector<Bytes>{Hex("00 59 01")});
  ShowTheBox({"+++", "---", "+++"});

  CloseTheClient();
  ExpectGuildSavedProtected(password);
}

}  // namespace
