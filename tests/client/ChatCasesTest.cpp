// The server's chat, group and box packets through the dispatcher: what the
// timed messages, the sounds and the boxes get of them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/GameSoundTable.h"
#include "boxes/SkillBox.h"
#include "boxes/SpellbookBox.h"
#include "boxes/TradeBox.h"
#include "client/cases/ChatCases.h"
#include "client/cases/GamePacketBoxes.h"
#include "core/ClientConfig.h"
#include "core/LanguageText.h"
#include "net/BoxListPackets.h"
#include "net/GamePackets.h"
#include "net/MVNPacketException.h"
#include "tests/client/HandlerFixture.h"
#include "tests/client/RecordingSeams.h"
#include "tests/support/TempGameFolder.h"
#include "ui/BoxIds.h"
#include "ui/BoxManager.h"

namespace {

using testing_support::RecordingPositionView;
using testing_support::ScopedPositionView;

// Feeds server packets to the client's packet handling and compares what comes out with exact
// expected lists. Handle takes a packet record and HandleHex takes raw bytes. Results are read
// back from three recorders: Messages() for the timed messages, boxes.Calls() for the boxes and
// sounds_.Calls() for the sounds. They add up through a test, so one check can cover several
// packets, and a step that looks only at its own effect must note the counts first. The last test
// puts the game's own boxes in the recorder's place and restores it at the end.
class ChatCasesTest : public testing_support::HandlerFixture {
 protected:
  RecordingPositionView sounds_;
  // Declared after sounds_ because it is built from it. Members are destroyed in reverse order, so
  // this one goes while the recorder still exists.
  ScopedPositionView soundsInstalled_{sounds_};
};

TEST_F(ChatCasesTest, ShoutsShowUnlessTurnedOffOrIgnored) {
  // Turned off, a shout is not read: a short one passes too.
  TheClientConfig.Shout = 0;
  EXPECT_NO_THROW(HandleHex("001C"));
  Handle(game_packets::Shout{"Ann", 7, "hello"});
  TheClientConfig.Shout = 1;
  // The list holds "bob" and the packet says "BOB", so the match must disregard case.
  TheClientConfig.IgnoreList.Add("bob");
  Handle(game_packets::Shout{"BOB", 7, "hello"});
  EXPECT_TRUE(Messages().empty());

  // The packet's colour 7 is not what shows: the message is expected in kShoutColour.
  Handle(game_packets::Shout{"Ann", 7, "hello"});
  // A 300-byte name keeps 255, and the text after it is read in its place.
  Handle(game_packets::Shout{std::string(300, 'n'), 7, "hi"});
  EXPECT_EQ(Messages(),
            (std::vector<Message>{{"Ann shouts: hello", kShoutColour, 7500},
                                  {std::string(255, 'n') + " shouts: hi", kShoutColour, 7500}}));
  EXPECT_TRUE(boxes.Calls().empty());
}

TEST_F(ChatCasesTest, AShoutWhoseTextIsCutShortIsLoggedAndDropped) {
  // Has to exist before the packet is handled, since the log is read back from this folder.
  testing_support::TempGameFolder folder;
  // "Ann", the colour, then a text of 16 bytes of which two came.
  try {
    HandleHex("001C 0003 416E6E 00000007 0010 6869");
    ADD_FAILURE() << "read whole";
  } catch (const MVNPacketException&) {
  }
  // The log holds the format itself, not a filled line, then the name that was read and an empty
  // line for the text. The two bytes that did arrive, "hi", are not in it.
  EXPECT_EQ(folder.ReadHostFile("Error.Log"), "Shout Error:\r\n%s shouts: %s\r\nAnn\r\n\r\n");
  EXPECT_TRUE(Messages().empty());
}

TEST_F(ChatCasesTest, PagesShowTheirTextWithTheSoundAndReachTheChatBox) {
  // The fields shown and calls hold only what this one page adds, not all that was recorded so
  // far.
  struct Case {
    const char* name;
    std::string sender;
    std::string text;
    std::vector<Message> shown;
    std::vector<std::string> calls;
  };
  const std::string named = "Ann pages you: psst";
  const std::string unnamed = "A page: psst";
  // This line has no place for a name, yet the chat box is still given the sender, "Cid", beside
  // it.
  const std::string empty = "Someone is looking for you.";
  // The ignored case must stay first: the ignore list is emptied after the first pass, and the
  // later page from "Ann" is expected to show.
  const Case cases[] = {
      {"ignored in another case", "ANN", "psst", {}, {}},
      {"an empty text with a name",
       "Cid",
       "",
       {{empty, kEmptyPageColour, 7500}},
       {"AddChatMessage Cid: " + empty}},
      {"named", "Ann", "psst", {{named, kPageColour, 7500}}, {"AddChatMessage Ann: " + named}},
      {"unnamed",
       "",
       "psst",
       {{unnamed, kUnnamedPageColour, 7500}},
       {"AddChatMessage : " + unnamed}},
  };
  TheClientConfig.IgnoreList.Add("ann");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Marks where this case begins in each recorder; the checks below compare only the entries
    // after these marks.
    const size_t shown = Messages().size(), calls = boxes.Calls().size(),
                 played = sounds_.Calls().size();
    Handle(game_packets::Page{c.sender, c.text});
    const std::vector<Message> messages = Messages();
    EXPECT_EQ(std::vector<Message>(messages.begin() + shown, messages.end()), c.shown);
    const std::vector<std::string> all = boxes.Calls();
    EXPECT_EQ(std::vector<std::string>(all.begin() + calls, all.end()), c.calls);
    const std::vector<std::string> sounds = sounds_.Calls();
    const std::vector<std::string> playedNow(sounds.begin() + played, sounds.end());
    // An ignored page must be silent as well as unseen. For the others the volume is set before
    // the sound is played.
    if (c.shown.empty())
      EXPECT_TRUE(playedNow.empty());
    else
      EXPECT_EQ(playedNow, (std::vector<std::string>{"SetSoundVolume 44 10", "PlaySound 44"}));
    TheClientConfig.IgnoreList.Empty();
  }
}

TEST_F(ChatCasesTest, ThePageSoundFollowsItsSettings) {
  TheClientConfig.SoundVolume = 0;
  Handle(game_packets::Page{"Ann", "psst"});
  // At volume 0 the volume is still set, but no PlaySound follows.
  EXPECT_EQ(sounds_.Calls(), std::vector<std::string>{"SetSoundVolume 44 0"});
  TheClientConfig.PageSound = 0;
  TheClientConfig.SoundVolume = 10;
  Handle(game_packets::Page{"Ann", "psst"});
  // The one call is from the first page: with PageSound 0 the second neither sets the volume nor
  // plays, although the volume is 10 again.
  EXPECT_EQ(sounds_.Calls().size(), 1u);
  EXPECT_EQ(Messages().size(), 2u);
}

TEST_F(ChatCasesTest, APageKeepsItsNameTextAndLineTo255Characters) {
  Handle(game_packets::Page{std::string(300, 'n'), std::string(300, 't')});
  ASSERT_EQ(Messages().size(), 1u);
  const std::string line = Messages()[0].text;
  // Uncut, the line would have 255 + 12 + 255 = 522 characters. The first 255 are all the name, so
  // nothing of the page's text is left in it.
  EXPECT_EQ(line, (std::string(255, 'n') + " pages you: " + std::string(255, 't')).substr(0, 255));
  EXPECT_EQ(boxes.Calls(),
            std::vector<std::string>{"AddChatMessage " + std::string(255, 'n') + ": " + line});
}

// The language texts come from a file outside the client: a conversion the
// page does not fill is copied, never read from the call.
TEST_F(ChatCasesTest, AForeignConversionInAPageTextIsCopiedLiterally) {
  std::string texts = language_texts::FileContent();
  TheLanguageText.Free();
  // The 16 is the length of "%s pages you: %s". If that text were not found, replace would throw
  // and fail the test instead of leaving the texts unchanged.
  TheLanguageText.ReadAll(texts.replace(texts.find("%s pages you: %s"), 16, "%s %n %s %s %d"));
  Handle(game_packets::Page{"Ann", "psst"});
  ASSERT_EQ(Messages().size(), 1u);
  // The first two %s take the name and the text. The third %s has no value left and stays as
  // written, like %n and %d.
  EXPECT_EQ(Messages()[0].text, "Ann %n psst %s %d");
}

TEST_F(ChatCasesTest, ChannelLinesAndListsReachTheChatBox) {
  boxes.channel = "town";
  Handle(game_packets::ChannelMessage{"town", "Ann", "hi"});
  Handle(game_packets::ChannelUsers{"Town", {{"Ann", 1}}});  // another channel, byte for byte
  Handle(game_packets::ChannelUsers{"town", {{"Ann", 1}, {"Bob", 0}}});
  Handle(game_packets::ChannelList{{{"General", 0}, {"town", 1}, {"Trade", 0}}});
  // Both user lists ask for the current channel, but only "town" goes on to SetChatUsers. The
  // channel message and the channel list do not ask.
  EXPECT_EQ(boxes.Calls(), (std::vector<std::string>{"AddChatMessage Ann: [CC town] Ann: hi",
                                                     "CurrentChatChannel", "CurrentChatChannel",
                                                     "SetChatUsers 2", "SetChatChannels 3"}));
  EXPECT_TRUE(Messages().empty());
}

TEST_F(ChatCasesTest, TheGroupPacketsReachTheGroupBox) {
  Handle(game_packets::GroupMembers{1, {{1000001, 1, 100, 1, "Ann"}, {1000002, 2, 80, 0, "Bob"}}});
  // 0x00010003 is 65536 + 3, the 65539 in the expected calls.
  Handle(game_packets::GroupInvitation{0x00010003, "Aldo"});
  Handle(game_packets::LeftGroup{});
  Handle(game_packets::GroupDisbanded{});
  Handle(game_packets::MemberHitPoints{0x00010003, 50});
  Handle(game_packets::AutoShare{1});
  Handle(game_packets::AutoShare{0});
  // Leaving and disbanding each give a chat line first and then an update with 0 members, which
  // empties the group box.
  EXPECT_EQ(boxes.Calls(),
            (std::vector<std::string>{"UpdateGroupMembers 2 1", "GroupJoinRequest 65539 Aldo",
                                      "AddChatMessage : Left group.", "UpdateGroupMembers 0 0",
                                      "AddChatMessage : Group got disbanded.",
                                      "UpdateGroupMembers 0 0", "UpdateGroupMemberValue 65539 50",
                                      "SetGroupAutoShare 1", "SetGroupAutoShare 0"}));
}

TEST_F(ChatCasesTest, NoticesAndFunctionKeyAnswersAreTimedMessages) {
  Handle(game_packets::TimedMessage{30, 9, "The gates close at dusk."});
  Handle(game_packets::TimedMessage{30, 9, ""});
  for (uint16_t code : {240, 241, 244, 7}) Handle(game_packets::FunctionKeyAnswer{code});
  // Five messages from six packets: the notice with an empty text shows nothing. Code 7 gets the
  // general "No answer."
  EXPECT_EQ(Messages(), (std::vector<Message>{{"The gates close at dusk.", kNoticeColour, 3000},
                                              {"You are alone in this place.", 0xFFFFFF, 0},
                                              {"Nobody is near you.", 0xFFFFFF, 0},
                                              {"There is nothing to find here.", 0xFFFFFF, 0},
                                              {"No answer.", 0xFFFFFF, 0}}));
}

TEST_F(ChatCasesTest, TheBoxListsGoToTheirBoxes) {
  Handle(game_packets::TrainerSkills{3, {{0, 1, 12, 17, 10, "Swimming"}}});
  Handle(game_packets::SkillsToLearn{3, {{1, 5, 50, "Herbalism"}, {0, 6, 80, "Lockpicking"}}});
  Handle(game_packets::MerchantOffer{100, {{101, 0, 40, 1, "Rope"}}});
  Handle(game_packets::PurchaseOffer{100,
                                     {{0x00100001, 0, 20, "Rope"}, {0x00100002, 0, 12, "Potion"}}});
  Handle(game_packets::PlayerList{{{"Ann", "Town"}}});
  Handle(game_packets::SpellList{0, 40, 60, {}});
  // Trainer and learn lists share one call, as do buy and sell offers; the word tells them apart
  // and the number after it is the count of rows.
  EXPECT_EQ(boxes.Calls(),
            (std::vector<std::string>{"OpenSkillOffer train 1", "OpenSkillOffer learn 2",
                                      "OpenTradeOffer buy 1", "OpenTradeOffer sell 2",
                                      "ShowPlayerList 1", "OpenSpellList 0 0"}));
}

// Gives the box with this id, or null when it is not open. The lock is released at once, so the
// pointer is used without it and holds only until the box is removed or replaced.
GameBox* Open(BoxId id) {
  GameBox* box = BoxManager::FindBox(id);
  if (box) box->Unlock();
  return box;
}

// Through the game's own boxes: a second buy offer while the trade box is
// open changes nothing, a second trainer list replaces the skill box, and a
// spell list with open byte 0 opens no spellbook.
TEST_F(ChatCasesTest, TheGamesBoxesOpenOnceReplaceOrStayShut) {
  // Must come before the first offer, or the packets would go to the recorder and no box would
  // open.
  InstallGamePacketBoxes();
  Handle(game_packets::MerchantOffer{100, {{101, 0, 40, 1, "Rope"}}});
  auto* trade = static_cast<TradeBox*>(Open(BoxIdTrade));
  ASSERT_NE(trade, nullptr);
  // Differs from the first offer in money and rows, so if it were taken the checks below would see
  // 50 and 2 instead of 100 and 1. The purchase offer after it would show as a changed mode.
  Handle(game_packets::MerchantOffer{50, {{101, 0, 40, 1, "Rope"}, {102, 0, 5, 1, "Apple"}}});
  Handle(game_packets::PurchaseOffer{50, {}});
  EXPECT_EQ(Open(BoxIdTrade), trade);
  EXPECT_EQ(trade->GetMode(), TradeBox::kBuy);
  EXPECT_EQ(trade->List().RowCount(), 1u);
  EXPECT_EQ(trade->Money(), 100);

  Handle(game_packets::TrainerSkills{3, {{0, 1, 12, 17, 10, "Swimming"}}});
  GameBox* first = Open(BoxIdSkill);
  ASSERT_NE(first, nullptr);
  // Replaces the box that first points to, so first is not used from here on.
  Handle(game_packets::SkillsToLearn{3, {{1, 5, 50, "Herbalism"}}});
  auto* second = static_cast<SkillBox*>(Open(BoxIdSkill));
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->GetMode(), SkillBox::kLearn);
  EXPECT_EQ(BoxManager::OpenBoxes().size(), 2u);  // the trade box and the one skill box

  // This list has a spell in it, so it is the open byte 0 and not an empty list that keeps the
  // spellbook shut.
  Handle(game_packets::SpellList{0, 40, 60, {{12, 0, 5, "Heal"}}});
  EXPECT_EQ(Open(BoxIdSpellbook), nullptr);
  EXPECT_EQ(BoxManager::OpenBoxes().size(), 2u);

  for (GameBox* box : BoxManager::OpenBoxes()) BoxManager::RemoveBox(box, 1);
  // Puts the fixture's recorder back as the receiver of box packets, once the game's boxes are
  // removed.
  SetPacketBoxes(&boxes);
}

}  // namespace
