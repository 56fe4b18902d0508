// The object cases (removal, type, speech, text position, name, appearance,
// light, one object added) against a view that records the world list's
// calls with the locks around them.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "client/cases/ObjectCases.h"
#include "client/cases/PositionView.h"
#include "client/state/WalkingHooks.h"
#include "core/StatusIcons.h"
#include "net/GamePackets.h"
#include "net/MVNPacket.h"
#include "platform/window/Window.h"
#include "tests/client/HandlerFixture.h"
#include "world/Player.h"

namespace {

using testing_support::HandlerFixture;
using testing_support::RecordingPositionView;
using testing_support::RecordingWalkingHooks;
using Calls = std::vector<std::string>;

constexpr int32_t kOwnId = 1000001;
constexpr int32_t kRat = 42;
constexpr int32_t kDownSpeaker = 77;  // of type 20028
constexpr int16_t kHome = 1000;
const std::string kOwn = std::to_string(kOwnId);
const std::string kSpeechColourText = std::to_string(kSpeechColour);

class ObjectCasesTest : public HandlerFixture {
 protected:
  void SetUp() override {
    HandlerFixture::SetUp();
    platform::ResetWindowsForTest();
    platform::RegisterWindowClass("ObjectCasesTest", &platform::DefWindowProc);
    platform::CreateWindow("ObjectCasesTest", "", 0, 0, 0, 0);
    SetPositionView(&view);
    SetWalkingHooks(&walking);
    ThePlayer.id = kOwnId;
    ThePlayer.x = ThePlayer.y = kHome;
    WorldReadyFlag = 1;
    view.objects[kRat] = {20003, 2, 0};
    view.objects[kDownSpeaker] = {20028, -1, 1};
  }
  void TearDown() override {
    // Runs after every test: a fault the view noted fails it even if the recorded calls match.
    EXPECT_EQ(view.Faults(), Calls{});
    // The view and the hooks are members of the fixture, so the globals must let go of them before
    // it is destroyed.
    SetPositionView(nullptr);
    SetWalkingHooks(nullptr);
    platform::ResetWindowsForTest();
    HandlerFixture::TearDown();
  }

  RecordingPositionView view;
  RecordingWalkingHooks walking;
};

struct SimpleCase {
  const char* what;
  std::function<MVNPacket()> packet;
  // The calls expected on the world list, each with the locks held around it in brackets; an empty
  // list means the packet must cause none.
  Calls calls;
};

template <class Record>
std::function<MVNPacket()> Packet(Record record) {
  // Holds a copy of the record and builds the packet only when called, so the table can keep
  // records of different types in one column.
  return [record] { return BuildPacket(record); };
}

TEST_F(ObjectCasesTest, TheSimpleCasesReachTheWorldListAsTheyShould) {
  using namespace game_packets;
  const uint32_t own = kOwnId;
  // Longer than the 99 characters that are kept, to show the cut.
  const std::string longName(150, 'n');
  // Each case is labelled with its packet type. For speech the wire's colour is not used: 0x00FF00
  // is sent and kSpeechColour recorded. Own speech with facing 0 or 12 sets the text but no
  // facing, whereas the test from bytes below shows 6 being applied.
  const SimpleCase cases[] = {
      {"11 for the own id", Packet(RemoveObject{0, own}), {}},
      {"11 for another", Packet(RemoveObject{0, kRat}), {"RemoveObject 42 [W]"}},
      // The wire's 10001 is the client's 20043.
      {"12 for another", Packet(ChangeObjectType{10001, 0, kRat}), {"SetObjectType 42 20043 [TW]"}},
      {"12 for the own id", Packet(ChangeObjectType{10001, 0, own}), {"SetPlayerType 20043 [TW]"}},
      {"27 with an empty text", Packet(Speech{kRat, 6, 0x123456, ""}), {}},
      {"27 own, facing 0", Packet(Speech{own, 0, 0x123456, "hi"}), {"SetOwnText hi 40000 [W]"}},
      {"27 own, facing 12", Packet(Speech{own, 12, 0x123456, "ho"}), {"SetOwnText ho 40000 [W]"}},
      {"27 another, any colour",
       Packet(Speech{kRat, 4, 0x00FF00, "yo"}),
       {"SetObjectText 42 yo " + kSpeechColourText + " 4 [W]"}},
      {"27 by the 20028 figure",
       Packet(Speech{kDownSpeaker, 8, 0, "boo"}),
       {"SetObjectText 77 boo " + kSpeechColourText + " 2 [W]"}},
      {"34", Packet(TextOffset{kRat, 12}), {"SetObjectTextOffset 42 12 [W]"}},
      {"35 with 150 bytes",
       Packet(ObjectName{kRat, longName}),
       {"SetObjectName 42 " + std::string(99, 'n') + " [W]", "UpdateObjectText 42 [W]"}},
      {"68",
       Packet(WornAppearance{kRat, {8, 260, 259, 11, 261, 1, 242, 287}}),
       {"SetObjectEquipment 42 8 260 259 11 261 1 242 287 [W]"}},
      {"69 for the own id",
       Packet(LightAndStatus{0, own, 7, 0, 50}),
       {"SetObjectLight " + kOwn + " 7 50 [W]"}},
      {"69 for another", Packet(LightAndStatus{0, kRat, 3, 0, 60}), {"SetObjectLight 42 3 60 [W]"}},
      {"10003", Packet(SkillResult{4, 1}), {}},
  };
  for (const SimpleCase& c : cases) {
    SCOPED_TRACE(c.what);
    // The view keeps its calls from all the cases, so those past this count belong to the current
    // one.
    const size_t before = view.Calls().size();
    MVNPacket packet = c.packet();
    HandlePacket(packet);
    const Calls all = view.Calls();
    EXPECT_EQ(Calls(all.begin() + static_cast<ptrdiff_t>(before), all.end()), c.calls);
  }
  // None of these packets is answered.
  EXPECT_TRUE(SentTypes().empty());
}

TEST_F(ObjectCasesTest, OwnSpeechTakesItsTextTimeAndFacingFromTheBytes) {
  // 27: id 1000001, facing 6, colour 12 34 56, "hello".
  HandleHex("00 1B 00 0F 42 41 06 00 12 34 56 00 05 68 65 6C 6C 6F");
  // The packet is written in bytes so that the layout is tested apart from BuildPacket(): 00 0F 42
  // 41 is 1000001, then come the facing 06, the colour in four bytes and the length 00 05. The
  // colour sent leaves no trace in the calls.
  EXPECT_EQ(view.Calls(), (Calls{"SetOwnText hello 40000 [W]", "SetOwnFacing 6 [W]"}));
}

TEST_F(ObjectCasesTest, AddedObjectsAndThePlayersOwnRecord) {
  using game_packets::ObjectAdded;
  // Type 0 is the default object 274; another's record is added as it reads.
  Handle(ObjectAdded{{1003, 998, 0, 0, kRat + 1, 5, 2, 90}});
  EXPECT_EQ(view.Calls(), (Calls{"AddObject 43 274 1003 998 5 2 0 90 [TW]"}));

  // The own record where the player stands: its light alone.
  const size_t before = view.Calls().size();
  Handle(ObjectAdded{{kHome, kHome, 10011, 10011, kOwnId, 9, 0, 0}});
  // With the coordinates equal to the player's, the record sets the light to 9 and makes no call
  // on the view.
  EXPECT_EQ(view.Calls().size(), before);
  EXPECT_EQ(ThePlayer.playerLight, 9);
  EXPECT_EQ(ThePlayer.x, kHome);

  // A tile on: the one-tile scroll of an own move, light included.
  Handle(ObjectAdded{{kHome + 1, kHome, 10011, 10011, kOwnId, 4, 0, 0}});
  const Calls calls = view.Calls();
  // From 1000 to 1001: the view is moved, and the active PendingStep leaves the step waiting for
  // its scroll.
  EXPECT_EQ(Calls(calls.begin() + static_cast<ptrdiff_t>(before), calls.end()),
            (Calls{"SelectMusic 1", "Move 1001 1000 [TW]", "SetFacing 6 [TW]"}));
  EXPECT_EQ(ThePlayer.x, kHome + 1);
  EXPECT_EQ(ThePlayer.playerLight, 4);
  EXPECT_EQ(PendingStep.active.load(), 1);

  // Outside the world: the position error, and the window is asked to close.
  Handle(ObjectAdded{{3073, kHome, 10011, 10011, kOwnId, 4, 0, 0}});
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0].text, TheLanguageText.GetText(98));
  // The whole queue is read rather than its first message, as others may stand before the close.
  platform::WindowMessage m;
  bool closed = false;
  while (platform::PeekMessage(m, true)) closed |= m.message == platform::WM_CLOSE;
  EXPECT_TRUE(closed);
  // The record with x 3073 is refused, so the player stays at 1001, where the step before it led.
  EXPECT_EQ(ThePlayer.x, kHome + 1);
}

}  // namespace
