// Item grids and drop zones: placing, dragging, dropping, scrolling, help
// and drawing, on the inventory grid's set-up.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "graphics/DrawOptions.h"
#include "graphics/text/TextObject.h"
#include "tests/ui/WidgetFixture.h"
#include "ui/widgets/DropZoneUI.h"
#include "ui/widgets/GraphUI.h"
#include "ui/widgets/GridUI.h"

namespace {

using namespace testing_support;
using Cell = GridUI::CellPoint;

// An inventory item: a picture widget showing its own picture, as big as it.
class Item : public GraphUI {
 public:
  Item(int width, int height) {
    picture_.Load(ItemPictureName(width, height).c_str());
    lpPicture = &picture_;
    SetFrame(0, 0, width, height);
  }

 private:
  SpriteHandle picture_;
};

// The fill colour of an item picture; its frame is one more.
uint8_t ItemFill(int width, int height) {
  uint8_t colour = 100;
  for (const ItemPicture& p : kItemPictures) {
    if (p.width == width && p.height == height) return colour;
    colour = uint8_t(colour + 2);
  }
  return 0;
}

// What a container's action was told; OnDrop answers `accept`.
class ActionLog : public EventVisitor {
 public:
  void OnDragStart() override { calls.push_back("OnDragStart"); }
  bool OnDrop() override {
    calls.push_back("OnDrop");
    return accept;
  }
  void OnDragOut(EventVisitor* target) override {
    calls.push_back("OnDragOut");
    targets.push_back(target);
  }
  void OnDoubleClick() override {
    calls.push_back("OnDoubleClick");
    draggedAtDoubleClick = GameUI::GetDragItem();
  }
  void Forget() {
    calls.clear();
    targets.clear();
  }

  std::vector<std::string> calls;
  std::vector<EventVisitor*> targets;
  bool accept = true;
  GameUI* draggedAtDoubleClick = nullptr;
};

// The inventory grid in a box under the root: frame (483, 202, 631, 350),
// 4 columns, 5 visible lines, cells of 27 on a pitch of 30, the arrows and
// the bar right of the cells; "LightBox" as its highlight.
class WidgetGrid : public WidgetTree {
 protected:
  void SetUp() override {
    WidgetTree::SetUp();
    grid_.SetFrame(483, 202, 631, 350);
    grid_.rcScrollUp = {607, 208, 630, 226};
    grid_.rcScrollDown = {607, 327, 630, 346};
    grid_.rcScrollBar = {607, 227, 630, 326};
    grid_.nColumns = 4;
    grid_.nVisibleLines = 5;
    grid_.rcCell = {473, 202, 500, 229};
    grid_.rcGap = {0, 0, 3, 3};
    grid_.BuildCells();
    light_.SetSpriteName("LightBox");
    light_.SetFrame(0, 0, 27, 27);
    light_.Show();
    box_.SetSpriteName("Box");
    box_.AddChild(&grid_);
    Root().AddChild(&box_);
    box_.Show();
  }
  void TearDown() override {
    GameUI::EndDragState();
    grid_.BuildCells();
    items_.clear();
    light_.Hide();  // their sprites go back before the packs do
    box_.Hide();
    WidgetTree::TearDown();
  }
  Item* NewItem(int width, int height) {
    items_.push_back(std::make_unique<Item>(width, height));
    return items_.back().get();
  }
  Item* NewItem(ItemPicture p) { return NewItem(p.width, p.height); }
  // The centre of a cell on the screen, lines counted from the first shown.
  static int CellX(int column) { return 483 + 30 * column + 13; }
  static int CellY(int line) { return 202 + 30 * line + 13; }
  // Presses and releases a second after the last event: neither a click
  // nor a double click unless they follow each other quickly.
  void Press(int x, int y, uint32_t after = 1000) {
    clock_->Advance(after);
    MouseDevice::SetPosition(x, y);
    Root().LeftMouseDown(x, y);
  }
  void Release(int x, int y, uint32_t after = 1000) {
    clock_->Advance(after);
    MouseDevice::SetPosition(x, y);
    Root().LeftMouseUp(x, y);
  }
  // The item on the cursor, as another container's pick-up leaves it.
  void Carry(Item* item) {
    ASSERT_TRUE(GameUI::BeginDragState(item, &source_, &sourceBox_));
    GameUI::BeginDrag(item, 2, 2);
  }
  // Draws a frame: the tree, its tooltips and the cursor at the mouse.
  void DrawFrame() {
    BackSurface->ColorFill(nullptr, 0);
    Root().Draw(nullptr);
    Root().DrawOverlay(nullptr);
    Cursor::GetInstance().Draw(MousePosition.x, MousePosition.y);
  }
  // What every cell holds, column after column.
  std::vector<GameUI*> Cells() const {
    std::vector<GameUI*> out;
    for (int c = 0; c < grid_.Columns(); ++c)
      for (int l = 0; l < grid_.Lines(); ++l) out.push_back(grid_.ItemAt(c, l));
    return out;
  }
  std::vector<GameUI*> Items() const {
    std::vector<GameUI*> out;
    grid_.GetItems(out);
    return out;
  }

  TestBox box_{{440, 200, 640, 350}};
  TestBox sourceBox_;
  ActionLog action_, source_;
  GridUI grid_{&action_};
  TestControl light_;
  std::vector<std::unique_ptr<Item>> items_;
};

TEST_F(WidgetGrid, AnItemCoversItsSizeOverThePitchPlusOneCellsNoWiderThanTheGrid) {
  struct Case {
    ItemPicture picture;
    GridUI::Block block;
  };
  const Case cases[] = {{{27, 27}, {1, 1}},  {{30, 27}, {2, 1}}, {{59, 59}, {2, 2}},
                        {{150, 27}, {4, 1}}, {{27, 40}, {1, 2}}, {{27, 70}, {1, 3}}};
  for (const Case& c : cases) {
    EXPECT_EQ(grid_.BlockOf(NewItem(c.picture)), c.block) << c.picture.width;
  }
  // The picture is centred in its block, rounded down.
  grid_.AutoPlace(NewItem(20, 20));
  grid_.AutoPlace(NewItem(27, 27));
  ASSERT_EQ(grid_.GetPlacements().size(), 2u);
  EXPECT_EQ(grid_.GetPlacements()[0].offsetX, 5);
  EXPECT_EQ(grid_.GetPlacements()[0].offsetY, 5);
  EXPECT_EQ(grid_.GetPlacements()[1].offsetX, 1);
  EXPECT_EQ(grid_.GetPlacements()[1].offsetY, 1);
}

TEST_F(WidgetGrid, AutoPlaceTakesTheFirstFreeBlockOrGrowsTheGrid) {
  // One 1 x 1 item after another fills the lines from the left.
  const Cell first[] = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {0, 1}};
  for (const Cell& at : first) EXPECT_EQ(grid_.AutoPlace(NewItem(27, 27)), at);

  struct Case {
    const char* name;
    int lines;   // of the empty grid
    int filled;  // 1 x 1 items placed first
    ItemPicture item;
    Cell at;
    int linesAfter;
  };
  const Case cases[] = {
      {"a full grid grows below its last line", 5, 20, {27, 40}, {0, 5}, 7},
      {"line 1 counts as empty, line 0 does not", 2, 0, {27, 70}, {0, 1}, 4},
      {"wider than the grid: from column 0, four columns", 5, 0, {150, 27}, {0, 0}, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    grid_.nVisibleLines = c.lines;
    grid_.BuildCells();
    for (int i = 0; i < c.filled; ++i) grid_.AutoPlace(NewItem(27, 27));
    Item* item = NewItem(c.item);
    EXPECT_EQ(grid_.AutoPlace(item), c.at);
    EXPECT_EQ(grid_.Lines(), c.linesAfter);
    EXPECT_EQ(grid_.nLineCount, uint32_t(c.linesAfter));
    const GridUI::Block block = grid_.BlockOf(item);
    for (int col = c.at.column; col < c.at.column + block.columns; ++col)
      for (int line = c.at.line; line < c.at.line + block.lines; ++line)
        EXPECT_EQ(grid_.ItemAt(col, line), item) << col << "," << line;
    EXPECT_EQ(grid_.GetPlacements().back().item, item);
  }
  EXPECT_EQ(grid_.GetPlacements().back().offsetX, -15);
}

TEST_F(WidgetGrid, RemovingItemsTrimsTheEmptyBottomLines) {
  grid_.AddLines(4);  // 9 lines
  ASSERT_EQ(grid_.Lines(), 9);
  for (int i = 0; i < 28; ++i) grid_.AutoPlace(NewItem(27, 27));  // lines 0 to 6
  Item* last = NewItem(27, 27);
  ASSERT_EQ(grid_.AutoPlace(last), (Cell{0, 7}));
  grid_.RemoveItem(last);
  EXPECT_EQ(grid_.Lines(), 7);
  EXPECT_EQ(grid_.nLineCount, 7u);
  EXPECT_EQ(grid_.ItemAt(0, 7), nullptr);  // outside now
  grid_.RemoveItem(nullptr);
  EXPECT_EQ(grid_.Lines(), 7);

  // The kept items stay in placement order; GetItems appends.
  const std::vector<GameUI*> all = Items();
  ASSERT_EQ(all.size(), 28u);
  grid_.RemoveAllExcept({all[20], all[3], all[9]});
  EXPECT_EQ(Items(), (std::vector<GameUI*>{all[3], all[9], all[20]}));
  std::vector<GameUI*> out = {last};
  grid_.GetItems(out);
  EXPECT_EQ(out, (std::vector<GameUI*>{last, all[3], all[9], all[20]}));
  grid_.RemoveAllExcept({});
  EXPECT_TRUE(Items().empty());
  EXPECT_EQ(grid_.Lines(), 2);
}

TEST_F(WidgetGrid, ADropLandsWhereThePictureIsOrIsRefused) {
  struct Case {
    const char* name;
    std::vector<ItemPicture> placed;  // auto-placed first
    ItemPicture dragged;
    int x, y;  // the mouse
    bool accept;
    bool dropped;
    Cell at;
    int lines;
    int displaced;  // the placed item that goes to the cursor, or -1
    int asks;       // of OnDrop
  };
  const Case cases[] = {
      // (Taking the occupant out trims the grid first.)
      {"on a single item: swapped", {{27, 27}}, {27, 27}, 496, 215, true, true, {0, 0}, 2, 0, 1},
      {"over two items", {{27, 27}, {27, 27}}, {59, 59}, 512, 231, true, false, {}, 5, -1, 0},
      {"past the last column", {}, {30, 27}, 590, 215, true, false, {}, 5, -1, 0},
      {"past the last line: the grid grows", {}, {27, 40}, 496, 345, true, true, {0, 4}, 6, -1, 1},
      {"the action says no", {}, {27, 27}, 496, 215, false, false, {}, 5, -1, 1},
      {"left of the grid (column -1)", {}, {90, 27}, 493, 250, true, false, {}, 5, -1, 0},
      {"above the grid (line -1)", {}, {27, 70}, 500, 204, true, false, {}, 5, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameUI::EndDragState();
    grid_.BuildCells();
    std::vector<Item*> placed;
    for (ItemPicture p : c.placed) {
      placed.push_back(NewItem(p));
      grid_.AutoPlace(placed.back());
    }
    DrawFrame();  // the items' frames are where they were drawn
    const std::vector<GridUI::Placement> before = grid_.GetPlacements();
    const std::vector<GameUI*> cellsBefore = Cells();
    Item* dragged = NewItem(c.dragged);
    Carry(dragged);
    action_.accept = c.accept;
    action_.Forget();
    source_.Forget();

    Press(c.x, c.y);
    EXPECT_EQ(std::count(action_.calls.begin(), action_.calls.end(), "OnDrop"), c.asks);
    EXPECT_EQ(grid_.Lines(), c.lines);
    if (!c.dropped) {
      EXPECT_EQ(GameUI::GetDragItem(), dragged);  // the drag goes on
      EXPECT_EQ(grid_.GetPlacements(), before);
      EXPECT_EQ(Cells(), cellsBefore);
      EXPECT_TRUE(source_.calls.empty());
      continue;
    }
    EXPECT_EQ(grid_.ItemAt(c.at.column, c.at.line), dragged);
    EXPECT_EQ(grid_.GetPlacements().back().item, dragged);
    EXPECT_EQ(source_.calls, (std::vector<std::string>{"OnDragOut"}));
    EXPECT_EQ(source_.targets, (std::vector<EventVisitor*>{&action_}));
    int mx = 0, my = 0;
    MouseDevice::GetPosition(mx, my);
    BackSurface->ColorFill(nullptr, 0);
    Cursor::GetInstance().Draw(mx, my);
    if (c.displaced < 0) {
      EXPECT_EQ(GameUI::GetDragItem(), nullptr);
      EXPECT_EQ(Screen(), std::vector<uint8_t>(640 * 480, 0));  // the normal cursor (no images)
      continue;
    }
    // The occupant is on the cursor, in a drag from this grid, centred on
    // the mouse.
    Item* other = placed[size_t(c.displaced)];
    EXPECT_EQ(GameUI::GetDragItem(), other);
    EXPECT_EQ(GameUI::GetDragSource(), &grid_);
    EXPECT_EQ(GameUI::GetDragSourceEvent(), &action_);
    EXPECT_EQ(Items(), (std::vector<GameUI*>{dragged}));
    EXPECT_EQ(At(mx - 13, my - 13), ItemFill(27, 27) + 1);
    EXPECT_EQ(At(mx - 14, my - 13), 0);
  }
}

TEST_F(WidgetGrid, AnItemIsDraggedByPressMoveReleaseOrByClickThenPress) {
  Item* ring = NewItem(27, 27);
  grid_.AutoPlace(ring);
  DrawFrame();
  // Pressed, moved, released elsewhere: the release is no click, it drops.
  Press(CellX(0), CellY(0));
  EXPECT_EQ(GameUI::GetDragItem(), ring);
  EXPECT_EQ(grid_.ItemAt(0, 0), nullptr);
  Release(CellX(2), CellY(3), 400);
  EXPECT_EQ(GameUI::GetDragItem(), nullptr);
  EXPECT_EQ(grid_.ItemAt(2, 3), ring);

  // Clicked: it stays on the cursor until the press where it goes.
  DrawFrame();
  Press(CellX(2), CellY(3));
  Release(CellX(2), CellY(3), 100);
  EXPECT_EQ(GameUI::GetDragItem(), ring);
  Press(CellX(1), CellY(1));
  EXPECT_EQ(GameUI::GetDragItem(), nullptr);
  EXPECT_EQ(grid_.ItemAt(1, 1), ring);
  EXPECT_EQ(Items(), (std::vector<GameUI*>{ring}));
}

TEST_F(WidgetGrid, ADoubleClickShowsTheItemToTheActionAndPutsItBack) {
  Item* ring = NewItem(27, 27);
  grid_.AutoPlace(NewItem(27, 27));
  grid_.AutoPlace(ring);  // at (1, 0)
  DrawFrame();
  Press(CellX(1), CellY(0));
  // The pick-up put the mouse on the item, where the click goes on.
  int mx = 0, my = 0;
  MouseDevice::GetPosition(mx, my);
  Release(mx, my, 50);
  Press(mx, my, 50);
  EXPECT_EQ(action_.draggedAtDoubleClick, ring);
  EXPECT_EQ(GameUI::GetDragItem(), nullptr);
  EXPECT_EQ(grid_.ItemAt(1, 0), ring);
  EXPECT_EQ(action_.calls,
            (std::vector<std::string>{"OnDragStart", "OnDoubleClick", "OnDrop", "OnDragOut"}));

  // Every pick-up attempt is told, on an empty cell too; none while items
  // may not be dragged.
  action_.Forget();
  Press(CellX(3), CellY(4));
  EXPECT_EQ(action_.calls, (std::vector<std::string>{"OnDragStart"}));
  EXPECT_EQ(GameUI::GetDragItem(), nullptr);
  grid_.bMayDrag = false;
  action_.Forget();
  Press(CellX(1), CellY(0));
  EXPECT_EQ(GameUI::GetDragItem(), nullptr);
  EXPECT_EQ(grid_.ItemAt(1, 0), ring);
  EXPECT_TRUE(action_.calls.empty());
}

TEST_F(WidgetGrid, TheArrowsAndTheWheelScrollTheLines) {
  const int up = 610, upY = 210, downY = 330, barY = 300;
  grid_.nFirstLine = 1;
  Release(up, upY);
  EXPECT_EQ(grid_.nFirstLine, 0u);
  Release(up, upY);
  EXPECT_EQ(grid_.nFirstLine, 0u);
  for (int i = 0; i < 6; ++i) Release(up, downY);
  EXPECT_EQ(grid_.nFirstLine, 4u);  // nLineCount - 1
  Release(up, barY);                // no thumb: nothing
  EXPECT_EQ(grid_.nFirstLine, 4u);

  // Switched off, the releases are taken and move nothing.
  grid_.bScrollEnabled = false;
  EXPECT_TRUE(grid_.LeftMouseUp(up, upY));
  EXPECT_TRUE(grid_.WheelDown(500, 250));
  EXPECT_EQ(grid_.nFirstLine, 4u);
  grid_.bScrollEnabled = true;

  // A wheel step up raises the first line, bounded by the lines.
  grid_.AddLines(-2);
  ASSERT_EQ(grid_.nLineCount, 3u);
  grid_.nFirstLine = 2;
  Root().WheelUp(500, 250);
  EXPECT_EQ(grid_.nFirstLine, 2u);
  grid_.nFirstLine = 0;
  Root().WheelDown(500, 250);
  EXPECT_EQ(grid_.nFirstLine, 0u);
  grid_.AddLines(-3);  // no line would be left: nothing
  EXPECT_EQ(grid_.Lines(), 3);
}

TEST_F(WidgetGrid, ARightClickAsksForTheHelpOfTheItemUnderIt) {
  Item* ring = NewItem(27, 27);
  grid_.AutoPlace(ring);
  auto rightClick = [&](int x, int y, uint32_t held) {
    clock_->Advance(1000);
    Root().RightMouseDown(x, y);
    clock_->Advance(held);
    Root().RightMouseUp(x, y);
  };
  rightClick(CellX(0), CellY(0), 400);  // no click
  EXPECT_FALSE(ring->IsHelpShown());
  rightClick(CellX(0), CellY(0), 100);
  EXPECT_TRUE(ring->IsHelpShown());
  EXPECT_EQ(ring->HelpX(), CellX(0));
  EXPECT_EQ(ring->HelpY(), CellY(0));
  EXPECT_FALSE(grid_.IsHelpShown());
  rightClick(CellX(2), CellY(1), 100);  // an empty cell
  EXPECT_TRUE(grid_.IsHelpShown());
  EXPECT_EQ(grid_.HelpX(), CellX(2));
  rightClick(620, 300, 100);  // on the bar, right of the cells
  EXPECT_EQ(grid_.HelpX(), 620);
  EXPECT_EQ(grid_.HelpY(), 300);
}

TEST_F(WidgetGrid, AnItemsHelpShowsThroughTheGridsOverlay) {
  Item* ring = NewItem(27, 27);
  grid_.AutoPlace(ring);
  ring->lpHelpText = FontManager::GetInstance().CreateTextObject("Ring");
  DrawFrame();
  clock_->Advance(1000);
  Root().RightMouseDown(CellX(0), CellY(0));
  Root().RightMouseUp(CellX(0), CellY(0));
  MouseDevice::SetPosition(CellX(0), CellY(0));
  BackSurface->ColorFill(nullptr, 0);
  grid_.DrawOverlay(nullptr);
  const std::vector<uint8_t> overlay = Screen();
  BackSurface->ColorFill(nullptr, 0);
  ring->lpHelpText->Draw(CellX(0), CellY(0) - ring->lpHelpText->FontHeight() - 2, nullptr);
  EXPECT_EQ(overlay, Screen());
  EXPECT_NE(overlay, std::vector<uint8_t>(overlay.size(), 0));
}

// A drop zone of 40 x 40 at (300, 100) in a box of its own.
class WidgetZone : public WidgetGrid {
 protected:
  void SetUp() override {
    WidgetGrid::SetUp();
    zone_.SetFrame(300, 100, 340, 140);
    zoneBox_.AddChild(&zone_);
    Root().AddChild(&zoneBox_);
    zoneBox_.Show();  // in front; a frame would hide the grid's box
  }
  void TearDown() override {
    zone_.lpItem = nullptr;
    WidgetGrid::TearDown();
  }

  TestBox zoneBox_{{280, 80, 360, 160}};
  ActionLog zoneAction_;
  DropZoneUI zone_{&zoneAction_};
};

TEST_F(WidgetZone, AZoneHoldsOneItemCentredAndClipped) {
  Item* gem = NewItem(20, 20);
  zone_.lpItem = gem;
  BackSurface->ColorFill(nullptr, 0);
  zone_.Draw(nullptr);
  EXPECT_EQ(gem->GetFrame().left, 310);
  EXPECT_EQ(gem->GetFrame().top, 110);
  EXPECT_EQ(At(310, 110), ItemFill(20, 20) + 1);
  EXPECT_EQ(At(309, 110), 0);

  Item* shield = NewItem(59, 59);  // bigger than the zone: cut at its edges
  zone_.lpItem = shield;
  BackSurface->ColorFill(nullptr, 0);
  zone_.Draw(nullptr);
  EXPECT_EQ(shield->GetFrame().left, 320 - 29);
  EXPECT_EQ(At(300, 100), ItemFill(59, 59));
  EXPECT_EQ(At(299, 100), 0);
  EXPECT_EQ(At(340, 139), 0);
  EXPECT_EQ(At(339, 139), ItemFill(59, 59));
  zone_.lpItem = gem;
  zone_.Draw(nullptr);

  // A press picks up only on the item as last drawn.
  Press(305, 105);
  EXPECT_EQ(GameUI::GetDragItem(), nullptr);
  EXPECT_EQ(zone_.lpItem, gem);
  Press(312, 112);
  EXPECT_EQ(GameUI::GetDragItem(), gem);
  EXPECT_EQ(GameUI::GetDragSource(), &zone_);
  EXPECT_EQ(zone_.lpItem, nullptr);
}

TEST_F(WidgetZone, AZoneTakesADropWhenEmptyAndItsActionAgrees) {
  Item* ring = NewItem(27, 27);
  Item* gem = NewItem(20, 20);
  zone_.lpItem = gem;
  Carry(ring);
  Press(320, 120);  // full: refused
  EXPECT_EQ(GameUI::GetDragItem(), ring);
  EXPECT_EQ(zone_.lpItem, gem);
  EXPECT_TRUE(zoneAction_.calls.empty());

  zone_.lpItem = nullptr;
  zoneAction_.accept = false;
  Press(320, 120);
  EXPECT_EQ(GameUI::GetDragItem(), ring);
  EXPECT_EQ(zone_.lpItem, nullptr);

  zoneAction_.accept = true;
  Press(320, 120);
  EXPECT_EQ(zone_.lpItem, ring);
  EXPECT_EQ(GameUI::GetDragItem(), nullptr);
  EXPECT_EQ(source_.calls, (std::vector<std::string>{"OnDragOut"}));
  EXPECT_EQ(source_.targets, (std::vector<EventVisitor*>{&zoneAction_}));
  DrawFrame();
  EXPECT_EQ(At(320, 120), ItemFill(27, 27));  // the zone's item, no longer the cursor's
  BackSurface->ColorFill(nullptr, 0);
  Cursor::GetInstance().Draw(320, 120);
  EXPECT_EQ(At(320, 120), 0);

  // A double click only tells the action: the item stays on the cursor.
  DrawFrame();
  Press(320, 120);
  Release(320, 120, 50);
  Press(320, 120, 50);
  EXPECT_EQ(zoneAction_.calls.back(), "OnDoubleClick");
  EXPECT_EQ(GameUI::GetDragItem(), ring);
  EXPECT_EQ(zone_.lpItem, nullptr);
}

TEST_F(WidgetZone, AnyRightReleaseOnAZoneAsksForHelpBesideTheMouse) {
  Item* gem = NewItem(20, 20);
  MouseDevice::SetPosition(318, 125);
  clock_->Advance(1000);
  Root().RightMouseUp(318, 125);  // no click: still help
  EXPECT_TRUE(zone_.IsHelpShown());
  EXPECT_EQ(zone_.HelpX(), 316);
  EXPECT_EQ(zone_.HelpY(), 123);
  zone_.lpItem = gem;
  Root().RightMouseUp(318, 125);
  EXPECT_TRUE(gem->IsHelpShown());
  EXPECT_EQ(gem->HelpX(), 316);
}

// The inventory grid with three items, shown from its second line: the
// shield cut at the top, the mouse over the gem lighting its cell; then a
// dagger dragged to the last line shown lights the one cell of its block
// that shows.
TEST_F(WidgetGrid, TheInventoryGridInPictures) {
  UseGoldenPalette();
  Item* shield = NewItem(59, 59);
  Item* wand = NewItem(27, 70);
  Item* gem = NewItem(20, 20);
  ASSERT_EQ(grid_.AutoPlace(shield), (Cell{0, 0}));
  ASSERT_EQ(grid_.AutoPlace(wand), (Cell{2, 0}));
  Carry(gem);
  grid_.DropAt(CellX(1), CellY(2));
  ASSERT_EQ(grid_.ItemAt(1, 2), gem);
  grid_.lpHighlight = &light_;
  grid_.nFirstLine = 1;
  MouseDevice::SetPosition(CellX(1) + 4, CellY(1) + 6);
  DrawFrame();
  EXPECT_TRUE(ScreenMatchesGolden("widget_grid_hover.png"));

  Item* dagger = NewItem(27, 40);
  Carry(dagger);
  MouseDevice::SetPosition(CellX(3) + 4, 345);
  DrawFrame();
  EXPECT_TRUE(ScreenMatchesGolden("widget_grid_drag.png"));
}

}  // namespace
