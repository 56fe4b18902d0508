// The inventory box: its pictures of the carried and worn items kept with
// the server's packets, the drags that ask the server, the buttons of the
// ground and junk grids, the attribute labels and the key reset at quit.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "boxes/InventoryUI.h"
#include "core/RegKeyHandler.h"
#include "graphics/text/TextObject.h"
#include "tests/boxes/InventoryFixture.h"

namespace {

using namespace testing_support;
using Strings = std::vector<std::string>;
using Ids = std::vector<uint32_t>;
using Point = std::pair<int, int>;

// Plays the server and the player against one box: Backpack and Wear change the player's records
// as packets would and refresh the box, then clicks through the root move the pictures. Checks
// compare the messages sent, the records, and what the grids and slots hold. PictureOf gives null
// unless record and picture point at each other, so an equality with a known picture also proves
// the link. The box is a single shared instance and Shown toggles it, so a test that repeats its
// start must destroy the box first, or the toggle would hide it.
class Inventory : public InventoryBox {};

// Gives "(none)" for a widget without a help text object, so that a missing tooltip can be told
// from an empty one.
std::string HelpOf(const GameUI* widget) {
  return widget->lpHelpText ? widget->lpHelpText->GetText() : std::string("(none)");
}

TEST_F(Inventory, IsBuiltHiddenWithItsChildrenFrontToBack) {
  InventoryUI& box = Box();
  EXPECT_FALSE(box.IsVisible());
  std::vector<const GameUI*> expected;
  // Counts down because the labels are expected in reverse order at the front of the child list,
  // the last label foremost.
  for (int i = InventoryUI::kLabels - 1; i >= 0; --i) expected.push_back(box.Label(i));
  // Thirteen of the positions 0 to 15, in child order and not by number; 5, 10 and 13 are left out
  // because they have no slot.
  for (int position : {12, 11, 14, 6, 7, 2, 15, 1, 4, 8, 9, 0, 3})
    expected.push_back(box.Slot(position));
  for (const GameUI* w : std::initializer_list<const GameUI*>{
           box.BodyArea(), box.JunkButton(), box.DropButton(), box.JunkGrid(), box.GroundGrid(),
           box.InventoryGrid(), box.CloseButton()})
    expected.push_back(w);
  EXPECT_EQ(std::vector<const GameUI*>(box.GetChildren().begin(), box.GetChildren().end()),
            expected);
  EXPECT_EQ(HelpOf(&box), "This box displays your inventory and equipment.");
  EXPECT_EQ(HelpOf(box.Slot(3)), "Head: helmets, hats ...");
  EXPECT_EQ(HelpOf(box.InventoryGrid()),
            "Inventory grid. You can drag and drop items from and to this box to one of the "
            "equipment boxes, ground or junk grids. See F1 for details.");
  EXPECT_EQ(HelpOf(box.Slot(0)), "(none)");
  for (int position : {5, 10, 13}) EXPECT_EQ(box.Slot(position), nullptr);
  EXPECT_EQ(box.InventoryGrid()->Columns(), 4);
  EXPECT_EQ(box.InventoryGrid()->Lines(), 5);
  EXPECT_EQ(box.GroundGrid()->Lines(), 3);
  EXPECT_FALSE(box.JunkGrid()->bScrollEnabled);
}

TEST_F(Inventory, ToggleAsksForStatisticsAndEquipmentWhenItShows) {
  Box().Toggle();
  EXPECT_TRUE(Box().IsVisible());
  // The order counts: 002B goes out before 0013. Hiding the box again must send nothing.
  EXPECT_EQ(TakeSentHex(), (Strings{"00 2B", "00 13"}));
  Box().Toggle();
  EXPECT_FALSE(Box().IsVisible());
  EXPECT_TRUE(TakeSentHex().empty());
}

TEST_F(Inventory, NewItemsTakeTheFirstFreeCellsLinkedBothWays) {
  Backpack({{Id(1), kCell, "Rope"}, {Id(2), kTall}, {Id(3), kSmall}, {Id(4), kNoPicture}});
  const GridUI* grid = Box().InventoryGrid();
  std::vector<GridUI::Placement> placed = grid->GetPlacements();
  ASSERT_EQ(placed.size(), 3u);
  // Column and line of the first three items. Each takes one column of the first line, and the
  // tall one also covers (1, 1) below it.
  const int cells[3][2] = {{0, 0}, {1, 0}, {2, 0}};
  for (int i = 0; i < 3; ++i) {
    BagItem* item = Find(Id(i + 1));
    InventoryUI::ItemUI* picture = PictureOf(item);
    ASSERT_NE(picture, nullptr) << i;
    EXPECT_EQ(placed[size_t(i)].item, picture);
    EXPECT_EQ(placed[size_t(i)].column, cells[i][0]);
    EXPECT_EQ(placed[size_t(i)].line, cells[i][1]);
    EXPECT_EQ(picture->lpPicture, item->lpSprite);
    // The frame takes the sprite's own size, not the cell's: the small picture stays 20 x 20
    // inside its cell.
    EXPECT_EQ(picture->GetFrame().right, item->lpSprite->GetWidth());
    EXPECT_EQ(picture->GetFrame().bottom, item->lpSprite->GetHeight());
  }
  EXPECT_EQ(HelpOf(PictureOf(Find(Id(1)))), "Rope");
  EXPECT_EQ(grid->ItemAt(1, 1), PictureOf(Find(Id(2))));  // two lines tall
  EXPECT_EQ(Find(Id(4))->lpWidget, nullptr);              // no sprite, no picture

  // The 21st cell's worth of items needs a sixth line.
  std::vector<Item> many;
  for (int n = 1; n <= 21; ++n) many.push_back({Id(n), n == 2 ? kTall : kCell});
  many[3].picture = kNoPicture;
  Backpack(many);
  EXPECT_EQ(grid->GetPlacements().size(), 20u);
  EXPECT_EQ(grid->Lines(), 6);
  EXPECT_EQ(grid->ItemAt(0, 5), PictureOf(Find(Id(21))));
}

TEST_F(Inventory, AnItemNoLongerCarriedLeavesWhicheverGridHoldsIt) {
  // Runs the same removal once per grid, choosing the grid by a pointer to its getter.
  for (auto grid :
       {&InventoryUI::InventoryGrid, &InventoryUI::GroundGrid, &InventoryUI::JunkGrid}) {
    Shown();
    Backpack({{Id(1)}, {Id(2)}, {Id(3)}});
    GridUI* target = (Box().*grid)();
    // Item 2 starts in the second cell of the inventory grid, so the drag is needed just for the
    // other two grids.
    if (target != Box().InventoryGrid())
      Drag(CellCentre(Box().InventoryGrid(), 1, 0), CellCentre(target, 0, 0));
    const Ids before = IdsIn(target);
    // Proves that item 2 really reached the grid; without it, a drag that failed would go
    // unnoticed by the checks below.
    ASSERT_NE(std::find(before.begin(), before.end(), Id(2)), before.end());
    Backpack({{Id(1)}, {Id(3)}});
    EXPECT_EQ(Find(Id(2)), nullptr);
    EXPECT_EQ(IdsIn(Box().InventoryGrid()), (Ids{Id(1), Id(3)}));
    EXPECT_TRUE(IdsIn(Box().GroundGrid()).empty());
    EXPECT_TRUE(IdsIn(Box().JunkGrid()).empty());
    EXPECT_TRUE(TakeSentHex().empty());
    // The next round's Shown toggles the box, so it has to start from a new, hidden one. Emptying
    // the backpack then lets ids 1 to 3 join as new items again.
    InventoryUI::DestroyInstance();
    Backpack({});
  }
}

TEST_F(Inventory, EquipmentEmptiesRelinksOrMakesTheSlotsPictures) {
  Wear(3, {Id(1), kCell, "Helm"});
  Wear(11, {Id(2), kSmall, "Ring"});
  InventoryUI::ItemUI* helm = PictureOf(Worn(3));
  ASSERT_NE(helm, nullptr);
  EXPECT_EQ(Box().Slot(3)->lpItem, helm);
  EXPECT_EQ(HelpOf(helm), "Helm");
  ASSERT_NE(PictureOf(Worn(11)), nullptr);

  // The record is made again at position 11: its picture stays and follows it.
  InventoryUI::ItemUI* ring = PictureOf(Worn(11));
  {
    // Wear would keep the existing record and just change its id and name, so the record is
    // replaced by hand. The id changes too, from 2 to 5, which leaves the position as what ties
    // the picture to the new record.
    ScopedLock<Player> guard(ThePlayer);
    ThePlayer.equipment[11].reset(NewItem({Id(5), kSmall, "Ring"}));
  }
  Box().UpdateEquipment();
  EXPECT_EQ(Box().Slot(11)->lpItem, ring);
  EXPECT_EQ(PictureOf(Worn(11)), ring);

  Wear(3, {0});
  EXPECT_EQ(Box().Slot(3)->lpItem, nullptr);
  EXPECT_EQ(Box().Slot(11)->lpItem, ring);
}

// The drags, each from the same start: item 1 carried in the first cell,
// item 2 worn on the head (3), item 3 on the ring slot 11.
// The drags, each from the same start: item 1 carried in the first cell,
// item 2 worn on the head (3), item 3 on the ring slot 11.
class Drags : public Inventory {
 protected:
  void SetUp() override {
    Inventory::SetUp();
    Start();
  }
  // Kept apart from SetUp so that a test can return to this start between its cases. It expects a
  // hidden box, since Shown toggles it.
  void Start() {
    Shown();
    Backpack({{Id(1), kCell, "Rope"}});
    Wear(3, {Id(2), kCell, "Helm"});
    Wear(11, {Id(3), kSmall, "Ring"});
  }
  void FromFirstCellTo(Point to) { Drag(CellCentre(Box().InventoryGrid(), 0, 0), to); }
  // Putting an item on is left to the server: its record stays in the backpack list but loses its
  // picture, the drag ends, and slot 12 stays empty in both the box and the player's equipment.
  void ExpectEquipWaitsForTheServer() {
    EXPECT_EQ(Find(Id(1))->lpWidget, nullptr);
    EXPECT_TRUE(IdsIn(Box().InventoryGrid()).empty());
    EXPECT_EQ(GameUI::GetDragItem(), nullptr);
    EXPECT_EQ(Box().Slot(12)->lpItem, nullptr);
    EXPECT_EQ(Worn(12), nullptr);
  }
};

// Runs a table of drags: each case makes its moves, compares the messages sent, checks the result
// and then restores the start for the next one.
TEST_F(Drags, AskTheServerOrChangeOnlyWhatTheyMove) {
  struct Case {
    const char* name;
    std::function<void()> drag;
    Strings sent;
    std::function<void()> check;
  };
  PlainControl stranger;
  // The sent bytes begin with a two-byte code. "00 16 03" is 0016 with position 3, and "00 15 00
  // 10 00 01" is 0015 with the item id 0x00100001. An empty list means that the drag must send
  // nothing.
  const Case cases[] = {
      {"head to the inventory grid",
       [this] { Drag(Centre(Box().Slot(3)), CellCentre(Box().InventoryGrid(), 2, 1)); },
       {"00 16 03"},
       [] {
         // Unlike putting on, taking off does not wait: the record moves at once from the
         // equipment to the tail of the backpack list, and its picture lies in the cell where it
         // was dropped.
         EXPECT_EQ(Worn(3), nullptr);
         BagItem* helm = Tail();
         ASSERT_NE(helm, nullptr);
         EXPECT_EQ(helm->itemId, Id(2));
         EXPECT_EQ(Box().InventoryGrid()->ItemAt(2, 1), PictureOf(helm));
         // Needed beside the line above, which would also hold if both sides were null.
         EXPECT_NE(PictureOf(helm), nullptr);
         EXPECT_EQ(Box().Slot(3)->lpItem, nullptr);
       }},
      {"inventory item to the body area",
       [this] { FromFirstCellTo(Centre(Box().BodyArea())); },
       {"00 15 00 10 00 01"},
       [this] { ExpectEquipWaitsForTheServer(); }},
      {"inventory item to an empty ring slot",
       [this] { FromFirstCellTo(Centre(Box().Slot(12))); },
       {"00 15 00 10 00 01"},
       [this] { ExpectEquipWaitsForTheServer(); }},
      {"ring to an empty slot",
       [this] { Drag(Centre(Box().Slot(11)), Centre(Box().Slot(12))); },
       {},
       [] {
         EXPECT_NE(Box().Slot(11)->lpItem, nullptr);
         EXPECT_EQ(Box().Slot(11)->lpItem, PictureOf(Worn(11)));
         EXPECT_EQ(Box().Slot(12)->lpItem, nullptr);
         EXPECT_EQ(GameUI::GetDragItem(), nullptr);
       }},
      {"a widget that is no item to a grid",
       [this, &stranger] {
         // Starts the drag directly, because the stranger is not in the box and cannot be picked
         // up by a click. The two clicks that follow are then attempts to put it down.
         ASSERT_TRUE(GameUI::BeginDragState(&stranger, nullptr, nullptr));
         ClickAt(CellCentre(Box().InventoryGrid(), 2, 0));
         ClickAt(CellCentre(Box().GroundGrid(), 0, 0));
       },
       {},
       [&stranger] {
         EXPECT_EQ(GameUI::GetDragItem(), &stranger);
         EXPECT_EQ(IdsIn(Box().InventoryGrid()), Ids{Id(1)});
         EXPECT_TRUE(IdsIn(Box().GroundGrid()).empty());
         // Neither grid took the stranger, so the drag is still on and must be ended by hand
         // before the next case clicks.
         GameUI::EndDragState();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.drag();
    EXPECT_EQ(TakeSentHex(), c.sent);
    c.check();
    // Back to the start, as the server would answer.
    InventoryUI::DestroyInstance();
    Backpack({});
    // Empties the head so that Start makes a new helmet record. The ring's record never leaves
    // position 11 in these cases, so Start's Wear finds it and gives it the same id and name.
    Wear(3, {0});
    Start();
  }
}

TEST_F(Drags, AWornItemKeepsItsDragThroughABackpackPacket) {
  Wear(0, {Id(4), kTall, "Cloak"});
  Wear(9, {Id(5), kTall, "Shield"});
  // A frame has to place the slots' pictures before a click can pick one up.
  Draw();
  ClickAt(Centre(Box().Slot(9)));
  InventoryUI::ItemUI* shield = PictureOf(Worn(9));
  ASSERT_NE(shield, nullptr);
  ASSERT_EQ(GameUI::GetDragItem(), shield);

  // The packet lists neither the worn items nor the one on the cursor. Their absence from the
  // backpack must not count as no longer carried, or their pictures would go and the drag would
  // end.
  Backpack({{Id(1), kCell, "Rope"}, {Id(6)}});
  EXPECT_EQ(GameUI::GetDragItem(), shield);
  EXPECT_EQ(Box().Slot(0)->lpItem, PictureOf(Worn(0)));
  EXPECT_EQ(Box().Slot(3)->lpItem, PictureOf(Worn(3)));

  ClickAt(CellCentre(Box().InventoryGrid(), 3, 2));
  // The message names position 9, where the drag began, although the packet came in between.
  EXPECT_EQ(TakeSentHex(), Strings{"00 16 09"});
  EXPECT_EQ(Tail()->itemId, Id(5));
  EXPECT_EQ(Box().InventoryGrid()->ItemAt(3, 2), shield);
}

TEST_F(Drags, AnEquipmentPacketDuringTheDragOfAWornItem) {
  Draw();
  ClickAt(Centre(Box().Slot(3)));
  InventoryUI::ItemUI* helm = PictureOf(Worn(3));
  ASSERT_EQ(GameUI::GetDragItem(), helm);

  // The same item: the picture stays on the cursor, the slot stays empty.
  Wear(3, {Id(2), kCell, "Helm"});
  EXPECT_EQ(GameUI::GetDragItem(), helm);
  EXPECT_EQ(PictureOf(Worn(3)), helm);
  EXPECT_EQ(Box().Slot(3)->lpItem, nullptr);

  // The item gone: so is its picture, and the drag ends.
  Wear(3, {0});
  EXPECT_EQ(GameUI::GetDragItem(), nullptr);
  EXPECT_EQ(Box().Slot(3)->lpItem, nullptr);
  // If the helmet were still on the cursor, this click on a free cell would put it down and send
  // 0016.
  ClickAt(CellCentre(Box().InventoryGrid(), 2, 2));
  EXPECT_TRUE(TakeSentHex().empty());
  EXPECT_EQ(IdsIn(Box().InventoryGrid()), Ids{Id(1)});
}

TEST_F(Inventory, ADoubleClickUsesAndARightClickAsksForAMissingName) {
  Shown();
  Backpack({{Id(1), kCell, ""}, {Id(2), kCell, "Bread"}});
  const Point first = CellCentre(Box().InventoryGrid(), 0, 0);
  DoubleClick(first.first, first.second);
  EXPECT_EQ(TakeSentHex(), Strings{"00 17 00 00 00 00 00 10 00 01"});
  // A single click picks an item up, so this checks that the double click does not leave it on the
  // cursor.
  EXPECT_EQ(GameUI::GetDragItem(), nullptr);
  EXPECT_EQ(Box().InventoryGrid()->ItemAt(0, 0), PictureOf(Find(Id(1))));

  RightClick(first);
  // The first item has an empty name, so the right click sends 003B with its id, and its help is
  // shown without waiting for the answer.
  EXPECT_EQ(TakeSentHex(), Strings{"00 3B 00 10 00 01"});
  EXPECT_TRUE(PictureOf(Find(Id(1)))->IsHelpShown());
  // The answer names it (the entry first, then its picture's tooltip).
  {
    // Find takes the same list lock again inside this one, which the lock allows its holder.
    ScopedLock<ItemList> guard(ThePlayer.inventory);
    Find(Id(1))->SetName("Rope");
  }
  Box().UpdateItemName(Id(1), "Rope");
  EXPECT_EQ(HelpOf(PictureOf(Find(Id(1)))), "Rope");
  EXPECT_EQ(HelpOf(PictureOf(Find(Id(2)))), "Bread");
  RightClick(first);
  EXPECT_TRUE(TakeSentHex().empty());
  // Bread had its name from the start, so a right click on it has nothing to ask.
  RightClick(CellCentre(Box().InventoryGrid(), 1, 0));
  EXPECT_TRUE(TakeSentHex().empty());
}

TEST_F(Drags, TheDropAndJunkButtonsSendTheirGridsItems) {
  struct Case {
    const char* name;
    GridUI* grid;
    ButtonUI* button;
    const char* sent;
  };
  // The messages hold the code, a two-byte count and the ids: 0054, then 2, then 0x00100005 and
  // 0x00100004. The grid and button pointers stay valid through both cases because the box is not
  // destroyed between them.
  const Case cases[] = {
      {"drop", Box().GroundGrid(), Box().DropButton(), "00 54 00 02 00 10 00 05 00 10 00 04"},
      {"junk", Box().JunkGrid(), Box().JunkButton(), "00 55 00 02 00 10 00 05 00 10 00 04"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClickAt(Centre(c.button));
    EXPECT_TRUE(TakeSentHex().empty());  // an empty grid sends nothing

    Backpack({{Id(1)}, {Id(4)}, {Id(5)}});
    // Item 5 is moved before item 4, so the grid's placement order differs from the backpack's.
    // The message must follow the grid.
    Drag(CellCentre(Box().InventoryGrid(), 2, 0), CellCentre(c.grid, 0, 0));
    Drag(CellCentre(Box().InventoryGrid(), 1, 0), CellCentre(c.grid, 1, 0));
    ClickAt(Centre(c.button));
    EXPECT_EQ(TakeSentHex(), Strings{c.sent});
    EXPECT_EQ(IdsIn(c.grid), (Ids{Id(5), Id(4)}));  // until the server's 18
    // Items 4 and 5 leave the list here, so the next case adds them as new ones and finds them in
    // columns 1 and 2 again.
    Backpack({{Id(1)}});
    EXPECT_TRUE(IdsIn(c.grid).empty());
  }
}

TEST_F(Inventory, TheLabelsColourTheAttributesAgainstTheirBases) {
  struct Case {
    int attribute, current, base;
    int label;
    const char* text;
    uint32_t colour;
    const char* tooltip;
  };
  // The colours hold red in the lowest byte, so 0x0000FF is red. Labels do not follow the
  // attribute numbers throughout: attribute 5 is on label 3 and attribute 4 on label 5.
  const Case cases[] = {
      {1, 15, 12, 0, "15", 0x00FF00, "15 / 12"},  // above: green
      {2, 9, 12, 1, "9", 0x0000FF, "9 / 12"},     // below: red
      {3, 12, 12, 2, "12", 0xBEBEBE, "12 / 12"},  // equal: grey
      {5, 30, 20, 3, "30", 0x00FF00, "30 / 20"},  // the fourth label shows attribute 5
      {4, 7, 8, 5, "7", 0x0000FF, "7 / 8"},
  };
  // Sets the values of all cases before the single update, so that a label showing another case's
  // attribute is caught.
  for (const Case& c : cases) {
    ThePlayer.CurrentAttribute(c.attribute) = c.current;
    ThePlayer.BaseAttribute(c.attribute) = c.base;
  }
  Box().UpdateStats();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attribute);
    const TextObject* text = Box().Label(c.label)->GetTextObject();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetText(), c.text);
    EXPECT_EQ(text->GetColor(), c.colour);
    EXPECT_EQ(HelpOf(Box().Label(c.label)), c.tooltip);
    // The tooltip stays white whatever colour the value has.
    EXPECT_EQ(Box().Label(c.label)->lpHelpText->GetColor(), 0xFFFFFFu);
  }
}

TEST_F(Inventory, TheQuitMakesTheCharactersInventoryKeyAgainEmpty) {
  struct Case {
    const char* character;
    const char* own;    // the key the quit resets
    const char* other;  // a key it must leave alone
  };
  const std::string ann = RegKeyHandler::AccountKey("Ann");
  // A backslash in a name is stored as %5C, which keeps the name one key deep. Unescaped, "a\b"
  // would lead to key b below a, and that is the key the second case says must survive.
  const Case cases[] = {
      {"Bob", "\\Characters\\Bob\\Inventory", "\\Characters\\Bob\\Notes"},
      {"a\\b", "\\Characters\\a%5Cb\\Inventory", "\\Characters\\a\\b\\Inventory"},
  };
  Box();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.character);
    ThePlayer.SetCharacterName(c.character);
    // Both keys get an old value first, so the reset of one and the survival of the other can be
    // seen.
    for (const char* key : {c.own, c.other}) {
      RegKeyHandler k;
      ASSERT_EQ(k.Create(RegKeyHandler::kCurrentUser, ann + key), 1);
      k.WriteProfileStringA("Slot1", "old");
    }
    Root().SaveState();
    RegKeyHandler k;
    ASSERT_EQ(k.Open(RegKeyHandler::kCurrentUser, ann + c.own), 1);
    // "gone" is the default handed back when the value does not exist, so reading it shows that
    // the reset key is empty.
    EXPECT_STREQ(k.GetProfileStringA("Slot1", "gone"), "gone");
    ASSERT_EQ(k.Open(RegKeyHandler::kCurrentUser, ann + c.other), 1);
    EXPECT_STREQ(k.GetProfileStringA("Slot1", "gone"), "old");
  }
  // A first quit makes the key.
  ThePlayer.SetCharacterName("Cid");
  // No key was created for this character beforehand, so opening it below succeeds just if the
  // quit made it.
  Root().SaveState();
  RegKeyHandler k;
  EXPECT_EQ(k.Open(RegKeyHandler::kCurrentUser, ann + "\\Characters\\Cid\\Inventory"), 1);
}

TEST_F(Inventory, Golden) {
  InventoryUI& box = Shown();
  Backpack({{Id(1), kCell, "Rope"},
            {Id(2), kTall, "Staff"},
            {Id(3), kWide, "Bow"},
            {Id(4), kSmall, "Bread"},
            {Id(5), kCell, "Lamp"},
            {Id(6), kSmall, "Coin"}});
  Wear(3, {Id(7), kCell, "Helm"});
  Wear(8, {Id(8), kTall, "Sword"});
  Wear(11, {Id(9), kSmall, "Ring"});
  // The coin lies at (3, 1): the first line holds the rope, the staff and the two columns of the
  // bow, and the second has bread, the staff's lower half, the lamp and then the coin.
  Drag(CellCentre(box.InventoryGrid(), 3, 1), CellCentre(box.GroundGrid(), 0, 0));
  for (int a = 1; a <= 7; ++a) {
    ThePlayer.BaseAttribute(a) = 10 + a;
    // The term a % 3 - 1 runs through 0, +1 and -1, so the picture shows the three colours:
    // attribute 1 is 11 against 11, attribute 2 is 13 against 12, attribute 3 is 12 against 13.
    ThePlayer.CurrentAttribute(a) = 10 + a + (a % 3) - 1;
  }
  box.UpdateStats();
  // Gives the pointer a fixed place before the drawing, so the picture cannot depend on where it
  // was.
  MouseDevice::SetPosition(0, 479);
  // Confirms that one of the six items moved and five stayed, so a failed drag is reported as such
  // and not just as a picture that differs.
  ASSERT_EQ(IdsIn(box.GroundGrid()).size(), 1u);
  ASSERT_EQ(IdsIn(box.InventoryGrid()).size(), 5u);
  Draw();
  EXPECT_TRUE(ChatMatchesGolden("inventory.png"));
}

}  // namespace
