/*
 * Exercises the two-page spellbook and the quick cast that goes on working without it. Spell lists
 * open or refill the book and set the player's mana and spells; clicks then turn pages, select a
 * row and cast. A cast stores its spell in the global QuickCastSpell, from which CastAgain,
 * CastAtCursor and the Ctrl highlight work later. Results are read from the page rows, the bytes
 * sent, the player's highlight mode and the hit counts of numbered lock sites, which tell the code
 * paths apart. The fixture resets these globals on both sides of each test.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "boxes/QuickCastSpell.h"
#include "boxes/SpellbookBox.h"
#include "core/ScopedLock.h"
#include "core/ThreadTimeStats.h"
#include "net/BoxListPackets.h"
#include "net/MVNPacketException.h"
#include "net/PacketCodec.h"
#include "platform/process/DebugOutput.h"
#include "platform/threads/Thread.h"
#include "tests/boxes/GameBoxesFixture.h"
#include "ui/BoxIds.h"
#include "ui/BoxManager.h"
#include "ui/BoxPainter.h"
#include "world/GameViewState.h"
#include "world/HitGrid.h"
#include "world/Player.h"
#include "world/VisualObjectList.h"

namespace {

using namespace testing_support;
using game_packets::SpellEntry;
using game_packets::SpellList;

constexpr int32_t kOwnId = 0x1234;
// The own figure, and the tile (99, 199) under it with the player at (100, 200).
constexpr int32_t kOwnX = 300;
constexpr int32_t kOwnY = 250;
// The tile (99, 199) as two 16-bit hex words, ready to be put into an expected packet.
const char* const kOwnTile = "0063 00C7";

// The book's parts, relative to the book (540 x 320, centred at (50, 80)).
constexpr BoxPoint kPrevious{70, 287};
constexpr BoxPoint kNext{478, 287};
constexpr BoxPoint kCast{177, 19};
constexpr BoxPoint kClose{269, 19};
// An x inside each page's list; Row supplies the y.
constexpr int32_t kLeftPageX = 120;
constexpr int32_t kRightPageX = 320;

// n spells "Spell 1" ... with ids from 101, type 1, and where given an id-0
// entry after the first.
SpellList Spells(int n, bool withEmptyEntry = false, uint8_t targetType = 1) {
  // The list starts with the open byte 1, mana 40 and maximum mana 60. Each entry then has an id,
  // a target type, the number shown in column 1 and a name.
  SpellList list{1, 40, 60, {}};
  for (int i = 1; i <= n; ++i) {
    list.spells.push_back(
        {uint16_t(100 + i), targetType, uint16_t(i), "Spell " + std::to_string(i)});
    // The extra entry comes on top of the n spells, so the list then holds n + 1 entries.
    if (i == 1 && withEmptyEntry) list.spells.push_back({0, 0, 0, ""});
  }
  return list;
}

std::vector<std::string> Names(ListControl& page) {
  std::vector<std::string> names;
  for (uint32_t row = 0; row < page.RowCount(); ++row) names.push_back(page.GetItem(row, 0)->text);
  return names;
}

std::vector<std::string> SpellNames(int from, int to) {
  std::vector<std::string> names;
  // Both ends are included: from 13 to 24 gives twelve names, one full page.
  for (int i = from; i <= to; ++i) names.push_back("Spell " + std::to_string(i));
  return names;
}

// The player 0x1234 at (100, 200), empty grids, nothing under the cursor,
// no spell chosen yet, the mouse's buttons up, the time at 10 s, and the
// world lock's site tags counted.
class SpellbookBoxTest : public GameBoxesTest {
 protected:
  SpellbookBoxTest() {
    ThePlayer.id = kOwnId;
    ThePlayer.x = 100;
    ThePlayer.y = 200;
    // The quick cast spell is global and would otherwise carry over from one test to the next.
    QuickCastSpell.Clear();
    TheVisualObjectList.SetHighlightMode(0);
    instant_.Set(10000);
    Round(false, 0, 0);
    // Counting has to be on before a test takes its first count through Hits.
    TheThreadTimeStats.Enable();
  }
  ~SpellbookBoxTest() override {
    TheThreadTimeStats.Disable();
    for (GameBox* box : BoxManager::OpenBoxes()) BoxManager::RemoveBox(box, 1);
    TheVisualObjectList.SetHighlightMode(0);
    QuickCastSpell.Clear();
  }

  static SpellbookBox* Book() {
    // The layout id tells the book from other boxes, and the cast relies on it. A hidden book is
    // found too, since hiding does not close it.
    for (GameBox* box : BoxManager::OpenBoxes())
      if (box->GetLayout()->id == BoxIdSpellbook) return static_cast<SpellbookBox*>(box);
    return nullptr;
  }
  static size_t BookCount() {
    size_t n = 0;
    for (GameBox* box : BoxManager::OpenBoxes()) n += box->GetLayout()->id == BoxIdSpellbook;
    return n;
  }
  static SpellbookBox* OpenBook(const SpellList& list) {
    // The result is null when the list neither found nor opened a book.
    SpellbookBox::OpenSpellList(list);
    return Book();
  }
  static void Click(SpellbookBox& book, BoxPoint p, uint32_t type = BoxEventLeftClick) {
    // The position is read from the book's own layout, so the offsets hold wherever the book
    // stands.
    const BoxLayout* l = book.GetLayout();
    Send(type, l->left + p.x, l->top + p.y);
  }
  static BoxPoint Row(SpellbookBox& book, ListControl& page, uint32_t row) {
    // The page is told by its address, and whatever is not the left page counts as the right one.
    // With a row height of 14 the pitch is 16, so row 2 is hit at y = 60 + 32 + 8 = 100.
    const int32_t pitch = static_cast<int32_t>(page.RowHeight()) + 2;
    return {&page == &book.LeftPage() ? kLeftPageX : kRightPageX,
            60 + static_cast<int32_t>(row) * pitch + pitch / 2};
  }
  static uint64_t Hits(int32_t tag) {
    // Counts only what the calling thread did, and the counts keep growing, so the tests compare a
    // value from before with one from after.
    return TheThreadTimeStats.SectionHits(platform::CurrentThreadId(), uint32_t(tag));
  }
  static std::vector<std::string> PlayerSpells() {
    std::vector<std::string> names;
    // Held for the whole walk, because the cursor belongs to the shared list and another thread
    // could move it.
    ScopedLock<CursorList<SpellRecord>> guard(ThePlayer.spells);
    ThePlayer.spells.First();
    while (ThePlayer.spells.Next()) names.push_back(ThePlayer.spells.Current()->name);
    return names;
  }
};

TEST_F(SpellbookBoxTest, TheListFillsSpreadsOfTwoPagesThatThePageAreasTurn) {
  SpellbookBox* book = OpenBook(Spells(30, true));
  ASSERT_NE(book, nullptr);
  EXPECT_EQ(box_painter::TextHeight(), 14);
  EXPECT_EQ(book->LinesPerPage(), 12u);
  EXPECT_EQ(ThePlayer.mana, 40);
  EXPECT_EQ(ThePlayer.maxMana, 60);
  EXPECT_EQ(PlayerSpells().size(), 30u) << "the id-0 entry stores nothing";
  struct Spread {
    // The place to click before the check; (0, 0) means no click, for the spread shown on opening.
    BoxPoint area;
    std::vector<std::string> left, right;
    const char* leftNumber;
    const char* rightNumber;
  };
  // With 12 lines a page, a spread holds 24 spells, so the 30 spells fill one spread and 6 rows of
  // the next. The repeated lines show that a click at either end turns nothing.
  const Spread spreads[] = {
      {{0, 0}, SpellNames(1, 12), SpellNames(13, 24), "1", "2"},
      {kNext, SpellNames(25, 30), {}, "3", "4"},
      {kNext, SpellNames(25, 30), {}, "3", "4"},
      {kPrevious, SpellNames(1, 12), SpellNames(13, 24), "1", "2"},
      {kPrevious, SpellNames(1, 12), SpellNames(13, 24), "1", "2"},
  };
  for (const Spread& s : spreads) {
    SCOPED_TRACE(s.leftNumber);
    if (s.area.x) Click(*book, s.area);
    EXPECT_EQ(Names(book->LeftPage()), s.left);
    EXPECT_EQ(Names(book->RightPage()), s.right);
    EXPECT_EQ(book->LeftNumber(), s.leftNumber);
    EXPECT_EQ(book->RightNumber(), s.rightNumber);
  }
  // The loop ends on the first spread, whose last right row is index 11 with spell 24.
  EXPECT_EQ(book->RightPage().GetItem(11, 1)->text, "24");
  // Exactly two pages: nothing after them.
  SpellbookBox::OpenSpellList(Spells(24));
  // Spell 24 is the last row of the first spread, so there is nothing to turn to and the page
  // numbers stay.
  Click(*book, kNext);
  EXPECT_EQ(book->FirstIndex(), 0);
  EXPECT_EQ(book->LeftNumber(), "1");
}

TEST_F(SpellbookBoxTest, AnEntryOfIdZeroTakesTwoBytesAndAddsNoRow) {
  // The count of 3 includes the entry 0000, which consists of its id alone. The next word, 000C,
  // is already the id of "Heal"; if more were read for the empty entry, that name and its number 7
  // would come out wrong.
  MVNPacket packet = PacketOf(
      Hex("003E 01 0028 003C 0003 000A 05 0005 0005 4C69676874 0000 000C 00 0007 0004 4865616C"));
  SpellbookBox* book = OpenBook(ReadPacket<SpellList>(packet));
  ASSERT_NE(book, nullptr);
  EXPECT_EQ(Names(book->LeftPage()), (std::vector<std::string>{"Light", "Heal"}));
  EXPECT_EQ(book->LeftPage().GetItem(1, 1)->text, "7");
  EXPECT_EQ(ThePlayer.mana, 40);
  EXPECT_EQ(ThePlayer.maxMana, 60);
}

TEST_F(SpellbookBoxTest, TheOpenByteOpensANewBookOnlyWhenItIsOne) {
  // A list with byte 0 and no book changes nothing.
  ThePlayer.mana = 7;
  // With byte 0 and no open book the record is dropped whole, so the mana set above survives and
  // the spell is not stored.
  SpellbookBox::OpenSpellList(SpellList{0, 40, 60, {{5, 1, 1, "Kept?"}}});
  EXPECT_EQ(Book(), nullptr);
  EXPECT_EQ(ThePlayer.mana, 7);
  EXPECT_EQ(PlayerSpells(), std::vector<std::string>{});
  // An open book reads any list and shows again.
  SpellbookBox* book = OpenBook(Spells(2));
  book->Hide();
  // The open byte matters only when there is no book: this list has byte 0, yet it is read and
  // brings the hidden book back.
  SpellbookBox::OpenSpellList(SpellList{0, 1, 2, {{5, 1, 1, "Zap"}}});
  EXPECT_EQ(Book(), book);
  EXPECT_EQ(BookCount(), 1u);
  EXPECT_FALSE(book->IsHidden());
  EXPECT_EQ(PlayerSpells(), std::vector<std::string>{"Zap"});
  // Closed, the book empties the player's spell list.
  Click(*book, kClose);
  EXPECT_EQ(Book(), nullptr);
  EXPECT_EQ(PlayerSpells(), std::vector<std::string>{});
}

TEST_F(SpellbookBoxTest, AfterAShortSpellListAnotherThreadTakesThePlayersLockAtOnce) {
  OpenBook(Spells(2));
  // The empty entry is included so that the cuts also fall around an entry that is only two bytes
  // long.
  MVNPacket whole = BuildPacket(Spells(3, true));
  const Bytes bytes(whole.Data().begin() + MVNPacket::kHeaderSize, whole.Data().end());
  for (size_t n = 0; n < bytes.size(); ++n) {
    SCOPED_TRACE(n);
    MVNPacket packet = PacketOf(Bytes(bytes.begin(), bytes.begin() + ptrdiff_t(n)));
    try {
      SpellbookBox::OpenSpellList(ReadPacket<SpellList>(packet));
      ADD_FAILURE() << "read past the end";
    } catch (const MVNPacketException&) {
    }
    bool taken = false;
    // Takes the player's lock and then that of the spell list. If the failed decode had left
    // either one held, this thread and the join would hang.
    std::thread other([&] {
      ThePlayer.Lock();
      ThePlayer.spells.Lock();
      taken = true;
      ThePlayer.spells.Unlock();
      ThePlayer.Unlock();
    });
    other.join();
    EXPECT_TRUE(taken);
  }
  // The two spells from the start are still there, so no cut list was stored even in part.
  EXPECT_EQ(PlayerSpells(), SpellNames(1, 2));
}

// Each target type cast from the book by a double click and by the cast
// button: the highlight switched on (and its site tag), then a click on the
// own figure, which shows the pick armed and its self flag, and the class
// picks ending the highlight.
TEST_F(SpellbookBoxTest, EachTargetTypeIsCastAsTheDispatchTableSays) {
  // What a cast waits for: nothing at all, an immediate send with an empty target, a tile, a unit,
  // or a unit while targets of highlight class 1 or 2 are marked.
  enum Pick { kNothing, kAtOnce, kTile, kUnit, kClass1, kClass2 };
  struct TypeRow {
    uint8_t type;
    Pick pick;
    int32_t highlight;
    // Whether the player's own figure may be the target, for a cast by double click and for one by
    // the cast button.
    bool bookSelf, buttonSelf;
  };
  // The two ways of casting differ for three types: 0 and 4 allow the own figure only by double
  // click, 7 only by the button.
  const TypeRow rows[] = {
      {0, kClass1, 1, true, false},  {1, kUnit, 0, true, true},    {2, kUnit, 0, true, true},
      {3, kClass2, 2, true, true},   {4, kClass1, 1, true, false}, {5, kAtOnce, 0, false, false},
      {6, kTile, 0, false, false},   {7, kClass2, 2, false, true}, {8, kClass1, 1, false, false},
      {9, kClass1, 1, false, false}, {10, kUnit, 0, true, true},   {11, kUnit, 0, false, false},
      {12, kClass2, 2, true, true},  {13, kClass2, 2, true, true}, {14, kNothing, 0, false, false},
  };
  for (const TypeRow& r : rows)
    for (bool button : {false, true}) {
      SCOPED_TRACE(std::to_string(r.type) + (button ? " cast button" : " double click"));
      SpellbookBox* book = OpenBook(SpellList{1, 40, 60, {{10, r.type, 5, "Spell"}}});
      // Each place that switches the highlight on has its own tag, so the count shows which path
      // ran: 107 or 106 for the button, 99 or 98 for the double click. Types without a highlight
      // use 0, where no hit is expected.
      const int32_t tag = r.highlight == 0 ? 0
                          : button         ? (r.highlight == 1 ? 107 : 106)
                                           : (r.highlight == 1 ? 99 : 98);
      const uint64_t before = Hits(tag);
      const BoxPoint row = Row(*book, book->LeftPage(), 0);
      // The first click only selects the row; the cast comes from the second event.
      Click(*book, row);
      if (button)
        Click(*book, kCast);
      else
        Click(*book, row, BoxEventDoubleClick);
      EXPECT_TRUE(book->IsHidden());
      EXPECT_EQ(QuickCastSpell.Get().spellId, 10);
      // A cast from the book stores 1 here, unlike CastAtCursor, which stores 0.
      EXPECT_EQ(QuickCastSpell.Get().highlightReset, 1u);
      EXPECT_EQ(ThePlayer.HighlightMode, r.highlight);
      EXPECT_EQ(Hits(tag), before + (tag ? 1 : 0));
      EXPECT_EQ(TakeSent(), r.pick == kAtOnce
                                ? std::vector<Bytes>{Hex("0020 000A 0000 0000 00000000")}
                                : std::vector<Bytes>{});

      const bool aims = r.pick != kNothing && r.pick != kAtOnce;
      const bool self = button ? r.buttonSelf : r.bookSelf;
      // Class 1 picks end the highlight under tag 102 and class 2 picks under 104. For the other
      // picks the count is read but not compared.
      const uint64_t resets = Hits(r.pick == kClass1 ? 102 : 104);
      // An armed pick takes the click even when the own figure is not allowed; in that case
      // nothing is sent.
      EXPECT_EQ(ClickAt(kOwnX, kOwnY, 1000),
                aims ? MouseButtonState::Taken : MouseButtonState::Click);
      std::vector<Bytes> sent;
      // A tile cast goes out whatever the self flag says, with 0 in place of the unit's id.
      if (r.pick == kTile) sent = {Hex(std::string("0020 000A ") + kOwnTile + " 00000000")};
      if ((r.pick == kUnit || r.pick == kClass1 || r.pick == kClass2) && self)
        sent = {Hex(std::string("0020 000A ") + kOwnTile + " 00001234")};
      EXPECT_EQ(TakeSent(), sent);
      if (r.pick == kClass1 || r.pick == kClass2) {
        // The highlight ends with the click, also when the own figure was refused as a target.
        EXPECT_EQ(ThePlayer.HighlightMode, 0);
        EXPECT_EQ(Hits(r.pick == kClass1 ? 102 : 104), resets + 1);
      }
      TheVisualObjectList.SetHighlightMode(0);
      // Each pass needs a new book, since this one was hidden by the cast.
      BoxManager::RemoveBox(book, 1);
    }
}

TEST_F(SpellbookBoxTest, OnlyThePageClickedLastShowsItsSelectionAndTheCastButtonCastsFromIt) {
  // Type 5 is sent at once, so the packet itself tells which row was cast. The 14 spells fill 12
  // rows on the left and 2 on the right.
  SpellbookBox* book = OpenBook(Spells(14, false, 5));
  EXPECT_FALSE(book->LeftPage().HasOption(ListControl::kOptionHighlight));
  EXPECT_FALSE(book->RightPage().HasOption(ListControl::kOptionHighlight));
  Click(*book, Row(*book, book->RightPage(), 1));
  EXPECT_TRUE(book->RightPage().HasOption(ListControl::kOptionHighlight));
  EXPECT_FALSE(book->LeftPage().HasOption(ListControl::kOptionHighlight));
  Click(*book, Row(*book, book->LeftPage(), 2));
  EXPECT_TRUE(book->LeftPage().HasOption(ListControl::kOptionHighlight));
  EXPECT_FALSE(book->RightPage().HasOption(ListControl::kOptionHighlight));
  // Both pages have been clicked by now, and the last one decides: row 2 on the left is spell 3
  // with id 103, or 0067.
  Click(*book, kCast);
  EXPECT_EQ(TakeSent(), std::vector<Bytes>{Hex("0020 0067 0000 0000 00000000")});  // spell 3
  // A double click below the last row casts nothing and the book stays.
  book->Show();
  // The right page has only rows 0 and 1, so the place of row 5 is empty.
  Click(*book, Row(*book, book->RightPage(), 5), BoxEventDoubleClick);
  EXPECT_EQ(TakeSent(), std::vector<Bytes>{});
  EXPECT_FALSE(book->IsHidden());
}

TEST_F(SpellbookBoxTest, TheTargetClassIsTheHighlightOfTheQuickCastSpellsType) {
  // Indexed by target type: 0, 4, 8 and 9 belong to class 1, types 3, 7, 12 and 13 to class 2, the
  // rest to none. No book is open here, so the answer comes from the quick cast spell alone.
  const int32_t classes[15] = {1, 0, 0, 2, 1, 0, 0, 2, 1, 1, 0, 0, 2, 2, 0};
  for (uint8_t type = 0; type < 15; ++type) {
    SpellRecord spell;
    spell.spellId = 1;
    spell.targetType = type;
    QuickCastSpell.Set(spell);
    EXPECT_EQ(SpellbookBox::GetTargetClass(), classes[type]) << int(type);
  }
}

TEST_F(SpellbookBoxTest, F5BeforeAnyChoiceOpensTheHiddenBookAndSendsNothing) {
  // The capture has to exist before the call whose text it is to record.
  platform::DebugOutputCapture debug;
  SpellbookBox::CastAgain();
  SpellbookBox* book = Book();
  ASSERT_NE(book, nullptr);
  EXPECT_TRUE(book->IsHidden());
  EXPECT_EQ(TakeSent(), std::vector<Bytes>{});
  EXPECT_EQ(ClickAt(kOwnX, kOwnY, 1000), MouseButtonState::Click) << "nothing armed";
  ASSERT_FALSE(debug.Texts().empty());
  // All three numbers are 0 while no spell has been chosen; the line is written although nothing
  // is sent or armed.
  EXPECT_EQ(debug.Texts().back(), "CastSpell 0 0 0\r\n");
  // The hidden book from the first call is used again instead of a second one being opened.
  SpellbookBox::CastAgain();
  EXPECT_EQ(BookCount(), 1u);
}

TEST_F(SpellbookBoxTest, TheQuickCastCastsTheChosenSpellAgainAlsoAfterTheBookClosed) {
  // Two spells of different types, so that a cast taken from the wrong row would send another id:
  // 000B instead of 000C.
  SpellbookBox* book = OpenBook(SpellList{1, 40, 60, {{11, 6, 5, "Firewall"}, {12, 0, 5, "Heal"}}});
  Click(*book, Row(*book, book->LeftPage(), 1), BoxEventLeftClick);
  Click(*book, Row(*book, book->LeftPage(), 1), BoxEventDoubleClick);
  EXPECT_EQ(ClickAt(kOwnX, kOwnY, 1000), MouseButtonState::Taken);
  EXPECT_EQ(TakeSent(),
            std::vector<Bytes>{Hex(std::string("0020 000C ") + kOwnTile + " 00001234")});
  BoxManager::RemoveBox(book, 1);
  // The book took the player's list with it, so the casts below can draw only on the copy in
  // QuickCastSpell.
  EXPECT_EQ(PlayerSpells(), std::vector<std::string>{});

  struct Case {
    const char* what;
    void (*cast)();
    bool bookOpen;
    uint32_t reset;
    int32_t tag;                 // the highlight's site tag
    // Taken where the cast armed a pick that this click completes, Click where the cast was
    // already sent.
    MouseButtonState nextClick;  // immediate: nothing armed
    std::vector<Bytes> sentAtOnce;
  };
  // Heal (type 0, class 1): the quick cast lets the player target himself.
  const Bytes healSelf = Hex(std::string("0020 000C ") + kOwnTile + " 00001234");
  // Only a cast at the cursor with the book already open is sent at once. With the book closed the
  // same call arms a pick, and the next click on the figure sends the packet.
  const Case cases[] = {
      {"F5, book closed", &SpellbookBox::CastAgain, false, 1, 97, MouseButtonState::Taken, {}},
      {"F5, book open", &SpellbookBox::CastAgain, true, 1, 97, MouseButtonState::Taken, {}},
      {"at the cursor, book closed",
       &SpellbookBox::CastAtCursor,
       false,
       0,
       97,
       MouseButtonState::Taken,
       {}},
      {"at the cursor, book open",
       &SpellbookBox::CastAtCursor,
       true,
       0,
       97,
       MouseButtonState::Click,
       {healSelf}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // This book holds only spell 101, so a packet with id 12 must come from the earlier choice and
    // not from the open page.
    if (c.bookOpen) OpenBook(Spells(1));
    ASSERT_EQ(Book() != nullptr, c.bookOpen);
    // The mouse has to be over the own figure before the call, because CastAtCursor takes its
    // target from there.
    MouseDevice::SetPosition(kOwnX, kOwnY);
    const uint64_t before = Hits(c.tag);
    c.cast();
    // The cast opens a book if there was none, and in both cases leaves it hidden.
    ASSERT_NE(Book(), nullptr);
    EXPECT_TRUE(Book()->IsHidden());
    EXPECT_EQ(Hits(c.tag), before + 1);
    EXPECT_EQ(QuickCastSpell.Get().highlightReset, c.reset);
    EXPECT_EQ(TakeSent(), c.sentAtOnce);
    EXPECT_EQ(ClickAt(kOwnX, kOwnY, 1000), c.nextClick);
    const bool aimed = c.nextClick == MouseButtonState::Taken;
    // Each case sends the packet exactly once, either from the cast itself or from the click after
    // it.
    EXPECT_EQ(TakeSent(), aimed ? std::vector<Bytes>{healSelf} : std::vector<Bytes>{});
    BoxManager::RemoveBox(Book(), 1);
    // Clears what this case's click left in the buttons, so that the next case starts with them
    // up.
    TheMouseButtons.Reset();
    Round(false, 0, 0);
  }
}

TEST_F(SpellbookBoxTest, CtrlSwitchesTheTargetHighlightOnlyWhileTheBookIsOpen) {
  struct Case {
    uint8_t type;
    bool book;
    int32_t modeOnPress;
    int32_t pressTag;
    bool releaseEnds;
  };
  // Type 0 marks class 1 under tag 26 and type 7 class 2 under tag 27. Type 6 has no class, and
  // without a book even type 0 marks nothing.
  const Case cases[] = {{0, true, 1, 26, true},
                        {7, true, 2, 27, true},
                        {6, true, 0, 0, false},
                        {0, false, 0, 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.type));
    SpellRecord spell;
    spell.spellId = 3;
    spell.targetType = c.type;
    QuickCastSpell.Set(spell);
    if (c.book) OpenBook(Spells(1));
    const uint64_t press = Hits(c.pressTag), release = Hits(25);
    SpellbookBox::HighlightTargets();
    EXPECT_EQ(ThePlayer.HighlightMode, c.modeOnPress);
    EXPECT_EQ(Hits(c.pressTag), press + (c.pressTag ? 1 : 0));
    // Sets a highlight by hand, so that the release has something to end even where the press
    // switched nothing on.
    TheVisualObjectList.SetHighlightMode(2);
    SpellbookBox::EndTargetHighlight();
    // Where the release does not apply, the mode set by hand must still be 2 and tag 25 must get
    // no hit.
    EXPECT_EQ(ThePlayer.HighlightMode, c.releaseEnds ? 0 : 2);
    EXPECT_EQ(Hits(25), release + (c.releaseEnds ? 1 : 0));
    // The last two cases leave the highlight on, and it is global, so it is cleared for the next
    // one.
    TheVisualObjectList.SetHighlightMode(0);
    if (c.book) BoxManager::RemoveBox(Book(), 1);
  }
}

TEST_F(SpellbookBoxTest, AReaderOfTheQuickCastSpellNeverSeesAHalfWrittenRecord) {
  // In both records the id equals the target type, so a copy mixed from the two shows up as a
  // mismatch. The names differ in length, 100 characters against 1, so a half-copied string would
  // show as well.
  SpellRecord a, b;
  a.spellId = 1;
  a.targetType = 1;
  a.name = std::string(100, 'a');
  b.spellId = 2;
  b.targetType = 2;
  b.name = "b";
  // Stored before the writer starts, so the reader sees one of the two records and not the cleared
  // one.
  QuickCastSpell.Set(a);
  std::atomic<bool> done{false};
  std::thread writer([&] {
    for (int i = 0; i < 2000; ++i) QuickCastSpell.Set(i % 2 ? a : b);
    done = true;
  });
  while (!done.load()) {
    const SpellRecord seen = QuickCastSpell.Get();
    ASSERT_EQ(seen.spellId, seen.targetType);
    ASSERT_EQ(seen.name, seen.spellId == 1 ? a.name : b.name);
  }
  writer.join();
}

using SpellbookPictureTest = SpellbookBoxTest;

TEST_F(SpellbookPictureTest, TheBookWithFourteenSpells) {
  DemoPalette();
  SpellbookBox* book = OpenBook(Spells(14, false, 1));
  // Row 1 on the right is spell 14, the last one, which the picture then shows as selected.
  Click(*book, Row(*book, book->RightPage(), 1));
  EXPECT_EQ(book->LeftPage().RowCount(), 12u);
  EXPECT_EQ(book->RightPage().RowCount(), 2u);
  EXPECT_TRUE(DrawnAs("spellbook.png"));
}

}  // namespace
