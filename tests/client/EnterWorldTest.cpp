// The server's entry answer (13): what it stores, the results that enter and
// those that refuse, the drawing thread made once, the welcome page and the
// object list asked for.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "client/cases/DrawingThreadControl.h"
#include "client/cases/EnterWorldCase.h"
#include "client/screens/LoginScreens.h"
#include "client/state/GameLoopState.h"
#include "core/StatusIcons.h"
#include "graphics/SpritePack.h"
#include "net/GamePackets.h"
#include "net/MVNPacketException.h"
#include "platform/files/GameFiles.h"
#include "tests/client/HandlerFixture.h"
#include "tests/graphics/DisplayFixture.h"
#include "tests/support/TempGameFolder.h"
#include "tilemap/CustomWallSet.h"
#include "tilemap/TileSet.h"
#include "tools/DemoWorld.h"
#include "tools/SpritePackWriter.h"
#include "tools/WorldMapWriter.h"
#include "ui/WarningBox.h"
#include "world/GameClock.h"
#include "world/VisualObjectList.h"

namespace {

using testing_support::HandlerFixture;
using Calls = std::vector<std::string>;

// The drawing thread as the entry sees it: made and resumed, counted.
class CountingDrawing : public DrawingThreadControl {
 public:
  bool IsCreated() override { return made > 0; }
  void CreateSuspended() override { ++made; }
  void Resume() override { ++resumed; }
  int made = 0;
  int resumed = 0;
};

constexpr int32_t kY = 1000;
// A cell id that marks where a case's view was placed (it draws the black tile).
constexpr uint16_t kMarker = 5000;

// The tile map as the start makes it, over packs that hold what it loads
// itself and a surface of black tiles with a marker per case at (x, 1000).
class EnterWorldTest : public HandlerFixture {
 protected:
  void SetUp() override {
    HandlerFixture::SetUp();
    SpritePackWriter pack;
    auto add = [&pack](const std::string& name, uint16_t w, uint16_t h) {
      SpritePackWriter::Sprite header;
      header.width = w;
      header.height = h;
      pack.AddRaw(name, header, std::vector<uint8_t>(size_t(w) * h, 1));
    };
    add("Black Tile", 32, 16);
    for (const char* name : TileSet::kPanelSpriteNames) add(name, 8, 8);
    for (const CustomWallSet::Piece& piece : CustomWallSet::Pieces("Fence", 3, 2))
      add(piece.name, 32, 48);
    ASSERT_TRUE(platform::CreateGameFolder("Game Files"));
    ASSERT_TRUE(pack.Write(SpritePack::kFileNames[0]));
    for (int f = 1; f < SpritePack::kFileCount; ++f)
      ASSERT_TRUE(SpritePackWriter().Write(SpritePack::kFileNames[f]));
    TheSpritePack.Reset();
    tools::WorldMapWriter surface;
    for (uint16_t result = 0; result <= 12; ++result)
      surface.Set(XOf(result), kY, static_cast<uint16_t>(kMarker + result));
    ASSERT_TRUE(surface.Write("Game Files\\WorldMap.Map"));
    tools::ConfigureAsStartUp(TheTileSet);
    if (!TheTileSet.IsCreated()) TheTileSet.Create();
    TheTileSet.ReleaseTileSprites();
    testing_support::ResetWorldListForTest();
    SetDrawingThreadControl(&drawing);
  }
  void TearDown() override {
    SetDrawingThreadControl(nullptr);
    TheVisualObjectList.RemoveAll();
    TheSpritePack.Reset();
    HandlerFixture::TearDown();
  }

  static int32_t XOf(uint8_t result) { return 1000 + 5 * result; }
  static game_packets::EnterWorld Entry(uint8_t result, uint32_t experience = 50) {
    game_packets::EnterWorld e;
    e.result = result;
    e.ownId = 1000001;
    e.x = static_cast<uint16_t>(XOf(result));
    e.y = kY;
    e.experience.value = experience;
    return e;
  }
  // The id of the area cell under the player once the view is placed.
  static uint16_t CellUnderThePlayer() {
    return TheTileSet.Region
        .Area[static_cast<size_t>(TheTileSet.Region.yPos) * TheTileSet.Region.AreaWidth +
              static_cast<size_t>(TheTileSet.Region.xPos)];
  }

  testing_support::TempGameFolder folder;
  testing_support::DisplayFixture display;
  CountingDrawing drawing;
};

TEST_F(EnterWorldTest, AcceptedResultsEnterAndRefusedOnesOnlyPlaceTheViewAndReturnToTheScreens) {
  struct Case {
    uint8_t result;
    bool enters;
  } cases[] = {{0, true},  {1, true},  {2, true}, {3, false}, {4, false}, {5, false}, {6, false},
               {7, false}, {8, false}, {9, true}, {10, true}, {11, true}, {12, false}};
  int entered = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.result));
    ForgetSent();
    TheGameFlow().InGameFlag = 0;
    TheGameFlow().ReturnToMenuFlag = 0;
    TheGameFlow().ScreenMode = 0;
    TheGameFlow().AwaitingWorldFlag = 1;
    WorldReadyFlag = 1;
    Handle(Entry(c.result));
    entered += c.enters;
    EXPECT_EQ(TheGameFlow().AwaitingWorldFlag.load(), 0);
    EXPECT_EQ(ThePlayer.x, XOf(c.result));
    EXPECT_EQ(CellUnderThePlayer(), kMarker + c.result);  // the view is placed either way
    EXPECT_EQ(TheVisualObjectList.Own.playerWalkFacing.load(), 2);
    EXPECT_EQ(TheGameFlow().InGameFlag.load(), c.enters ? 1 : 0);
    EXPECT_EQ(WorldReadyFlag.load(), c.enters ? 0 : 1);
    EXPECT_EQ(SentTypes(), c.enters ? std::vector<uint16_t>{46} : std::vector<uint16_t>{});
    EXPECT_EQ(TheGameFlow().ObjectListRequestFlag.exchange(0), c.enters ? 1 : 0);
    EXPECT_EQ(TheGameFlow().RebuildGridsPending.exchange(0), c.enters ? 1 : 0);
    EXPECT_EQ(TheGameFlow().ReturnToMenuFlag.load(), c.enters ? 0 : 1);
    EXPECT_EQ(TheGameFlow().ScreenMode.load(), c.enters ? 0 : kScreenError);
    if (c.enters) {
      EXPECT_EQ(TheTileSet.Fade.FadeRequested.load(), 1);
      EXPECT_EQ(TheTileSet.Fade.FadeLevel, 0);
    }
    EXPECT_EQ(drawing.resumed, entered);
  }
  // Made once, before the first entry's resume, over every entry.
  EXPECT_EQ(drawing.made, 1);
  Calls calls = boxes.Calls();
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "EnterWorld"), 13);
}

// The screens' error box says why: a text for each of the server's
// refusals, and one with the number for a result the client does not know,
// which lets no one in either.
TEST_F(EnterWorldTest, ARefusalSaysWhyInTheScreensErrorBox) {
  const struct {
    uint8_t result;
    const char* why;
  } cases[] = {
      {3, "Not your character."},   {4, "Too many characters."}, {5, "That name is taken."},
      {6, "No such character."},    {7, "Already in the game."}, {8, "Invalid name."},
      {12, "The world is closed."}, {13, "Refused, code 13."},   {200, "Refused, code 200."}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.result));
    TheGameFlow().ResetForTest();
    TheGameFlow().ScreenMode = kScreenInGame;
    TheWarningBox.SetLines("", "");
    Handle(Entry(c.result));
    EXPECT_EQ(TheGameFlow().InGameFlag.load(), 0);
    EXPECT_EQ(TheGameFlow().ReturnToMenuFlag.load(), 1);
    EXPECT_EQ(TheGameFlow().ScreenMode.load(), kScreenError);
    EXPECT_STREQ(TheWarningBox.FirstLine(), "Entry refused:");
    EXPECT_STREQ(TheWarningBox.SecondLine(), c.why);
  }
}

TEST_F(EnterWorldTest, TheFieldsOfTheEntryGoToThePlayerAndTheClock) {
  HandleHex(
      "000D 00 000F4241 01F4 0258 0000 00000050 00000064 0028 003C"
      " FFFFFFFF 00003039 00000000 00004E20"
      " 000A 000B 000C 000D 000E 000F 0010"
      " 30 0F 0C 03 02 05 03E9 00000064 0003 00000000 00002710");
  EXPECT_EQ(ThePlayer.id, 1000001);
  EXPECT_EQ(ThePlayer.x, 500);
  EXPECT_EQ(ThePlayer.y, 600);
  EXPECT_EQ(ThePlayer.world, 0);
  EXPECT_EQ(ThePlayer.hitPoints, 80);
  EXPECT_EQ(ThePlayer.maxHitPoints, 100);
  EXPECT_EQ(ThePlayer.mana, 40);
  EXPECT_EQ(ThePlayer.maxMana, 60);
  EXPECT_EQ(ThePlayer.experience, 12345);
  EXPECT_EQ(ThePlayer.nextLevelExperience, 20000);
  EXPECT_EQ(ThePlayer.levelStartExperience, 10000);
  // Attributes 1 to 7 in slots 0, 1, 7, 3, 4, 2, 6.
  EXPECT_EQ(ThePlayer.attributes, (std::array<int32_t, 8>{10, 11, 15, 13, 14, 0, 16, 12}));
  EXPECT_EQ(ThePlayer.money, 100);
  EXPECT_EQ(ThePlayer.level, 3);
  // 12:15:48 on day 3 of week 2, month 5, year 1001.
  EXPECT_EQ(TheGameClock.hour.load(), 12);
  EXPECT_EQ(TheGameClock.minute.load(), 15);
  EXPECT_EQ(TheGameClock.second.load(), 48);
  EXPECT_EQ(TheGameClock.day.load(), 3);
  EXPECT_EQ(TheGameClock.week.load(), 2);
  EXPECT_EQ(TheGameClock.month.load(), 5);
  EXPECT_EQ(TheGameClock.year.load(), 1001);
  EXPECT_EQ(TheGameFlow().InGameFlag.load(), 1);
}

TEST_F(EnterWorldTest, ANewCharacterSeesTheWelcomePageOnceARunAndNotOverAnOpenTextPage) {
  std::string page;
  for (const std::string& line : WelcomePageLines()) page += (page.empty() ? "" : "|") + line;
  ASSERT_EQ(WelcomePageLines().size(), 10u);

  Handle(Entry(0, 1));  // not new: no page, and the page stays due
  Handle(Entry(0, 0));
  Handle(Entry(0, 0));  // once a run
  Calls pages;
  for (const std::string& call : boxes.Calls())
    if (call.find(" 8") != std::string::npos || call.rfind("OpenWelcomePage", 0) == 0)
      pages.push_back(call);
  EXPECT_EQ(pages, (Calls{"FindBox 8", "OpenWelcomePage " + page}));
  for (int line : {1, 2, 4, 5, 7, 8}) EXPECT_EQ(WelcomePageLines()[size_t(line)], "<>");

  // A text page open already: none, and none later in the run either.
  TheGameFlow().WelcomePagePending = 1;
  boxes.open = {BoxIdTextPage};
  const size_t before = boxes.Calls().size();
  Handle(Entry(0, 0));
  boxes.open.clear();
  Handle(Entry(0, 0));
  const Calls calls = boxes.Calls();
  pages.clear();
  for (size_t i = before; i < calls.size(); ++i)
    if (calls[i].find(" 8") != std::string::npos || calls[i].rfind("OpenWelcomePage", 0) == 0)
      pages.push_back(calls[i]);
  EXPECT_EQ(pages, (Calls{"FindBox 8", "UnlockBox 8"}));
}

TEST_F(EnterWorldTest, AnEntryForgetsAPendingStepAndAnAcceptedOneRaisesTheDead) {
  for (uint8_t result : {uint8_t(3), uint8_t(0)}) {
    SCOPED_TRACE(int(result));
    PendingStep.active = 1;
    ThePlayer.dead = 1;
    Handle(Entry(result));
    EXPECT_EQ(PendingStep.active.load(), 0);
    EXPECT_EQ(ThePlayer.dead, result == 0 ? 0 : 1);
  }
}

TEST_F(EnterWorldTest, AnEntryCutShortChangesNothingButTheAwaitedFlag) {
  TheGameFlow().AwaitingWorldFlag = 1;
  try {
    HandleHex("000D 00 000F4241 01F4");
    ADD_FAILURE() << "no exception";
  } catch (const MVNPacketException&) {
  }
  EXPECT_EQ(TheGameFlow().AwaitingWorldFlag.load(), 0);
  EXPECT_EQ(ThePlayer.id, 0);
  EXPECT_EQ(TheGameFlow().InGameFlag.load(), 0);
  EXPECT_TRUE(boxes.Calls().empty());
  EXPECT_TRUE(SentTypes().empty());
}

// No view can stand outside the worlds: the game ends as on any impossible
// position (text 98, then the close), and nothing of the entry is kept.
TEST_F(EnterWorldTest, AnEntryOutsideTheWorldsEndsTheGameAndKeepsNothing) {
  struct Case {
    const char* name;
    uint16_t x, y, world;
  } cases[] = {
      {"y 3073", 1000, 3073, 0},
      {"x FF FF", 0xFFFF, kY, 0},
      {"world 3", 1000, kY, 3},
      {"world 44566", 1000, kY, 44566},
  };
  const Message shown{TheLanguageText.GetText(98), 0xFFFFFF, 0};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClosePosted();
    game_packets::EnterWorld e = Entry(0);
    e.x = c.x;
    e.y = c.y;
    e.world = c.world;
    Handle(e);
    EXPECT_EQ(Messages().back(), shown);
    EXPECT_TRUE(ClosePosted());
    EXPECT_EQ(ThePlayer.id, 0);
    EXPECT_EQ(ThePlayer.world, 0);
    EXPECT_EQ(TheGameFlow().InGameFlag.load(), 0);
    EXPECT_TRUE(boxes.Calls().empty());
    EXPECT_TRUE(SentTypes().empty());
  }
}

}  // namespace
