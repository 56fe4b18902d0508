// The skill box and the spellbook in the whole client, headless under the
// manual clock, in the world of the stand-in server's game in-process:
// Ctrl+K and the server's skill list, a skill used at once and one aimed at
// a tile of the map; the demo trainer's lesson; Ctrl+P and the server's
// spell list, a heal cast on the own figure, then again with F5 and with
// Ctrl held on a creature, each paid for in mana.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "boxes/SkillBox.h"
#include "boxes/SpellbookBox.h"
#include "core/ScopedLock.h"
#include "server/GameWorld.h"
#include "tests/client/BoxSceneFixture.h"
#include "tools/DemoSkills.h"
#include "ui/BoxIds.h"
#include "ui/BoxManager.h"
#include "world/Player.h"
#include "world/VisualObjectList.h"

namespace {

using testing_support::Hex;
using testing_support::LoginServer;

// The box's action button (Use, Train), relative to it, and the x of the
// train list's "+" column.
constexpr BoxPoint kUse{332, 73};
constexpr int32_t kPlusX = 212;
// A point of the map clear of the boxes and of the own figure.
constexpr BoxPoint kOnTheMap{400, 300};
// A point of the own figure, in the middle of the view: the tile up left of
// the player's (Player::ScreenToTile from (304, 264)).
constexpr BoxPoint kOwnFigure{300, 250};
constexpr int32_t kTrainer = 0x00010002;
// The demo's first creature, the goblin in the field south-east of the start.
constexpr int32_t kGoblin = server_world::kFirstCreatureId;

class SkillScene : public testing_support::BoxSceneFixture {
 protected:
  struct UseBox {
    bool hidden = false;
    std::vector<std::string> names;
  };
  // The open skill box in use mode, or nothing.
  std::optional<UseBox> OpenUseBox() {
    return Query([]() -> std::optional<UseBox> {
      auto* box = static_cast<SkillBox*>(BoxManager::FindBox(BoxIdSkill));
      if (!box) return std::nullopt;
      std::optional<UseBox> seen;
      if (box->GetMode() == SkillBox::kUse) {
        seen = UseBox{box->IsHidden() != 0, {}};
        for (uint32_t row = 0; row < box->List().RowCount(); ++row)
          seen->names.push_back(box->List().GetItem(row, 0)->text);
      }
      box->Unlock();
      return seen;
    });
  }
  // Ctrl+K, answered by the server's list of the player's skills.
  void OpenTheSkills(const std::vector<std::string>& names) {
    const size_t mark = ReceivedCount();
    PressCtrl('K');
    ASSERT_TRUE(UntilReceived(39, mark));
    ASSERT_TRUE(Until([&] {
      const std::optional<UseBox> box = OpenUseBox();
      return box && !box->hidden && box->names == names;
    }));
  }
  // The row of the list chosen, then Use.
  void Use(uint32_t row) {
    ClickOnBox(BoxIdSkill, Row(row));
    ClickOnBox(BoxIdSkill, kUse);
  }
  // The open skill box's mode (0: none) and a point of a row of its list,
  // relative to it.
  int32_t SkillBoxMode() {
    return Query([] {
      auto* box = static_cast<SkillBox*>(BoxManager::FindBox(BoxIdSkill));
      if (!box) return 0;
      const int32_t mode = box->GetMode();
      box->Unlock();
      return mode;
    });
  }
  BoxPoint Row(uint32_t row, int32_t x = 100) {
    const int32_t pitch = Query([] {
      auto* box = static_cast<SkillBox*>(BoxManager::FindBox(BoxIdSkill));
      const int32_t p = int32_t(box->List().RowHeight()) + 2;
      box->Unlock();
      return p;
    });
    return {x, 32 + int32_t(row) * pitch + pitch / 2};
  }
  // The spellbook's left page, while it shows; nothing while it hides or
  // is not open.
  std::optional<std::vector<std::string>> ShownBook() {
    return Query([]() -> std::optional<std::vector<std::string>> {
      auto* book = static_cast<SpellbookBox*>(BoxManager::FindBox(BoxIdSpellbook));
      if (!book) return std::nullopt;
      std::optional<std::vector<std::string>> names;
      if (!book->IsHidden()) {
        names.emplace();
        for (uint32_t row = 0; row < book->LeftPage().RowCount(); ++row)
          names->push_back(book->LeftPage().GetItem(row, 0)->text);
      }
      book->Unlock();
      return names;
    });
  }
  // A row of the book's left page, relative to the book.
  BoxPoint LeftPageRow(uint32_t row) {
    const int32_t pitch = Query([] {
      auto* book = static_cast<SpellbookBox*>(BoxManager::FindBox(BoxIdSpellbook));
      const int32_t p = int32_t(book->LeftPage().RowHeight()) + 2;
      book->Unlock();
      return p;
    });
    return {120, 60 + int32_t(row) * pitch + pitch / 2};
  }
  int32_t Mana() {
    return Query([] {
      ScopedLock<Player> player(ThePlayer);
      return ThePlayer.mana;
    });
  }
  // A request naming a tile and an id: its type (and action word), both,
  // then the rest.
  static Bytes Aimed(const char* type, int32_t x, int32_t y, int32_t id, const Bytes& rest = {}) {
    Bytes bytes = Hex(type);
    bytes.insert(bytes.end(), {uint8_t(x >> 8), uint8_t(x), uint8_t(y >> 8), uint8_t(y)});
    const Bytes target = WithId("", uint32_t(id));
    bytes.insert(bytes.end(), target.begin(), target.end());
    bytes.insert(bytes.end(), rest.begin(), rest.end());
    return bytes;
  }
  // Where the player stands.
  std::pair<int32_t, int32_t> Own() {
    return Query([] {
      TheVisualObjectList.Lock(0);
      const std::pair<int32_t, int32_t> at{ThePlayer.x, ThePlayer.y};
      TheVisualObjectList.Unlock(0);
      return at;
    });
  }
};

TEST_F(SkillScene, CtrlKListsTheSkillsUseSendsThemAndTheTrainerTrainsOne) {
  TheGameFlow().WelcomePagePending = 0;  // it would cover the boxes
  EnterTheWorld();
  const std::vector<std::string> skills = {"Swimming", "First Aid", "Tracking", "Taming"};
  OpenTheSkills(skills);

  // "First Aid" acts at once: 42 with no tile and no target; the box hides
  // until the next list.
  size_t mark = ReceivedCount();
  const uint32_t results = HandledCount(10003);
  Use(1);
  ASSERT_TRUE(UntilReceived(42, mark));
  EXPECT_EQ(Received(42, mark), std::vector<Bytes>{Hex("00 2A 00 02 00 00 00 00 00 00 00 00")});
  // The server answers its outcome (10003).
  ASSERT_TRUE(UntilHandled(10003, results));
  EXPECT_TRUE(OpenUseBox()->hidden);
  OpenTheSkills(skills);

  // "Tracking" waits for a click on the map: 42 with that tile.
  mark = ReceivedCount();
  Use(2);
  ASSERT_TRUE(Until([&] { return OpenUseBox()->hidden; }));
  EXPECT_TRUE(Received(42, mark).empty());
  ClickAt(kOnTheMap);
  ASSERT_TRUE(UntilReceived(42, mark));
  // Player::ScreenToTile: 96 / 32 = 3 tiles east, 36 / 16 = 2 south.
  const auto [x, y] = Own();
  EXPECT_EQ(Received(42, mark), std::vector<Bytes>{Aimed("00 2A 00 03", x + 3, y + 2, 0)});

  // The trainer selected (30): his offer (40) opens the box in train mode;
  // acted on (11), he offers it again in a new box.
  mark = ReceivedCount();
  ClickOnWorldObject(kTrainer);
  ASSERT_TRUE(UntilReceived(30, mark));
  EXPECT_EQ(ReceivedRecords<client_packets::Talk>(mark).front().targetId, uint32_t(kTrainer));
  ASSERT_TRUE(Until([&] { return SkillBoxMode() == SkillBox::kTrain; }));
  const uint32_t offers = HandledCount(40);
  ActOn(kTrainer);
  ASSERT_TRUE(UntilReceived(11, mark));
  ASSERT_TRUE(UntilHandled(40, offers));
  ASSERT_TRUE(Until([&] { return SkillBoxMode() == SkillBox::kTrain; }));

  // "+" on "Swimming" and Train: 40 with (1, +1) to him; the statistics
  // (43) and the skills (39) follow, and the lesson is paid.
  const std::optional<WorldTile> trainer = WorldObjectTile(kTrainer);
  ASSERT_TRUE(trainer);
  ClickOnBox(BoxIdSkill, Row(0, kPlusX));
  mark = ReceivedCount();
  const uint32_t statistics = HandledCount(43), lists = HandledCount(39);
  ClickOnBox(BoxIdSkill, kUse);
  ASSERT_TRUE(UntilReceived(40, mark));
  EXPECT_EQ(Received(40, mark), std::vector<Bytes>{Aimed("00 28", trainer->x, trainer->y, kTrainer,
                                                         Hex("00 01 00 01 00 01"))});
  ASSERT_TRUE(UntilHandled(43, statistics));
  ASSERT_TRUE(UntilHandled(39, lists));
  EXPECT_TRUE(UntilBoxOpen(BoxIdSkill, false));
  const CharacterRecord trained = *characters_.Find(LoginServer::kAccount);
  EXPECT_EQ(trained.skills.front().id, 1);
  EXPECT_EQ(trained.skills.front().value, 13u);
  EXPECT_EQ(trained.money, 100u - demo_skills::DemoTrainers().front().costPerPoint);
  CloseTheClient();
}

TEST_F(SkillScene, CtrlPListsTheSpellsAndAHealGoesOnTheOwnFigureThenOnACreatureAgain) {
  TheGameFlow().WelcomePagePending = 0;  // it would cover the boxes
  EnterTheWorld();
  const auto [x, y] = Own();
  const int32_t ownId = Query([] {
    ScopedLock<Player> player(ThePlayer);
    return ThePlayer.id;
  });
  ASSERT_TRUE(Until([&] { return Mana() == 40; }));

  // Ctrl+P asks for the spell list (62 with 1); the server's opens the book.
  size_t mark = ReceivedCount();
  PressCtrl('P');
  ASSERT_TRUE(UntilReceived(62, mark));
  EXPECT_EQ(Received(62, mark), std::vector<Bytes>{Hex("00 3E 01")});
  ASSERT_TRUE(Until([&] {
    return ShownBook() == std::vector<std::string>{"Light", "Firewall", "Heal", "Curse", "Bolt"};
  }));

  // A double click on "Heal" hides the book and aims it; a click on the
  // own figure casts it there (32 with the own id), and 67 lowers the mana.
  mark = ReceivedCount();
  DoubleClickOnBox(BoxIdSpellbook, LeftPageRow(2));
  ASSERT_TRUE(Until([&] { return ShownBook() == std::nullopt; }));
  EXPECT_TRUE(Received(32, mark).empty());
  ClickAt(kOwnFigure);
  ASSERT_TRUE(UntilReceived(32, mark));
  EXPECT_EQ(Received(32, mark), std::vector<Bytes>{Aimed("00 20 00 0C", x - 1, y - 1, ownId)});
  ASSERT_TRUE(Until([&] { return Mana() == 35; }));

  // F5 casts it again at the next click: on the goblin, 32 with its id.
  const std::optional<WorldTile> goblin = WorldObjectTile(kGoblin);
  ASSERT_TRUE(goblin) << "the goblin is in view";
  mark = ReceivedCount();
  PressKey(platform::vk::kF1 + 4);
  ASSERT_TRUE(Pass(200));
  EXPECT_TRUE(Received(32, mark).empty());
  ClickOnWorldObject(kGoblin);
  ASSERT_TRUE(UntilReceived(32, mark));
  EXPECT_EQ(Received(32, mark),
            std::vector<Bytes>{Aimed("00 20 00 0C", goblin->x, goblin->y, kGoblin)});
  ASSERT_TRUE(Until([&] { return Mana() == 30; }));

  // Ctrl held, a click on the goblin casts it there at once, once, and
  // strikes no blow (24).
  HoldCtrl(true);
  ASSERT_TRUE(FrameAfter());
  mark = ReceivedCount();
  ClickOnWorldObject(kGoblin);
  ASSERT_TRUE(UntilReceived(32, mark));
  HoldCtrl(false);
  EXPECT_EQ(Received(32, mark),
            std::vector<Bytes>{Aimed("00 20 00 0C", goblin->x, goblin->y, kGoblin)});
  EXPECT_TRUE(Received(24, mark).empty());
  ASSERT_TRUE(Until([&] { return Mana() == 25; }));
  EXPECT_EQ(characters_.Find(LoginServer::kAccount)->mana, 25u);
  CloseTheClient();
}

}  // namespace
