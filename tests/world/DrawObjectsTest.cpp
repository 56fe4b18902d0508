/*
 * Runs the list's draw pass over hand-placed objects and checks what is drawn, in which order,
 * with which frame, at which point and with which outline or text. Fixed-frame drawings and the
 * sprite loader append to one common sequence, so the order can be compared across both kinds:
 * "D1" is object 1 drawn through a drawing, "S40" is sprite entry 40, and "D7" is the player.
 * Texts are caught by an overriding list instead of being rendered. A pass also moves animations,
 * slides and queues on by a step, so the number of Draw calls in a test is part of what it checks.
 * Label delays follow the fixture's clock and not the passes.
 */
#include <gtest/gtest.h>

#include <array>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/TraceLog.h"
#include "graphics/DirectDrawDisplay.h"
#include "net/ClientPackets.h"
#include "tests/world/ObjectListFixture.h"
#include "world/GameViewState.h"
#include "world/HitGrid.h"
#include "world/ObjectCatalogue.h"

namespace {

using testing_support::FixedFrameDrawing;
using testing_support::kPlayerId;
using testing_support::kPlayerX;
using testing_support::kPlayerY;
using Drawn = FixedFrameDrawing::Drawn;

// The screen point of a view tile in a frame without scroll (origin 0, 0),
// and the player's fixed one.
constexpr int32_t ScreenX(int32_t viewX) {
  // Tile 0 gives -48 + 352 = 304, and ScreenY(0) gives 13 + 256 = 269, the same point as the
  // player's.
  return -48 + (11 + viewX) * 32;
}
constexpr int32_t ScreenY(int32_t viewY) {
  return 13 + (16 + viewY) * 16;
}
constexpr int32_t kPlayerPointX = 304;
constexpr int32_t kPlayerPointY = 269;

// The list with its texts kept instead of drawn.
class TextRecordingList : public VisualObjectList {
 public:
  using VisualObjectList::VisualObjectList;
  struct Text {
    int32_t x, y;
    uint32_t colour;
    std::string text;
    int32_t start;
    // Compares all the fields, so that whole lists of texts can be checked in one expectation,
    // order included.
    bool operator==(const Text&) const = default;
  };
  std::vector<Text> texts;
  // The pass takes the answer as the place where the shown part of a text ended; tests set it to
  // see where that value is stored.
  int32_t restAt = 0;  // what each copy answers
  bool failTexts = false;

 protected:
  // Called once per copy, so a single label or speech leaves three entries. The throw comes before
  // the recording, so a failed text leaves none.
  int32_t DrawWorldText(platform::DeviceContext&, int32_t x, int32_t y, uint32_t colour,
                        std::string& text, int32_t start) override {
    if (failTexts) throw std::runtime_error("no text");
    texts.push_back({x, y, colour, text, start});
    return restAt;
  }
};

// Every object sprite entry n holds a sprite named "S<n>" (drawing
// nothing); drawings are the test's own.
class DrawObjectsTest : public testing_support::ObjectListFixtureOf<TextRecordingList> {
 protected:
  // The pack has to be written before the sprites can be loaded from it. Because entry n carries
  // the name "S<n>", a recorded name tells which table index the pass chose. The player's id is
  // set here too, since effects and the hover refer to the player by it.
  DrawObjectsTest() {
    std::vector<std::string> names;
    for (int32_t n = 0; n < ObjectCatalogue::kSpriteCount; ++n)
      names.push_back(std::string("S").append(std::to_string(n)));
    WritePacks([&](SpritePackWriter& pack) { AddFrames(pack, names); });
    for (int32_t n = 0; n < ObjectCatalogue::kSpriteCount; ++n)
      sprites_.Load(list_.objectSprites[size_t(n)], names[size_t(n)], 0);
    list_.Own.playerObject.id = kPlayerId;
    sprites_.sequence = &sequence_;
  }
  ~DrawObjectsTest() override = default;

  // A drawing in the slot of `type`, drawing into the common sequence.
  FixedFrameDrawing& DrawingFor(int32_t type) {
    FixedFrameDrawing& d = Preload(ObjectCatalogue::DrawingNumberOf(type));
    d.sequence = &sequence_;
    return d;
  }
  // Makes the slot the player's as well as filling it; with playerDrawing at -1 the player is left
  // out of the pass.
  FixedFrameDrawing& PlayerDrawing(int32_t slot = 40) {
    FixedFrameDrawing& d = Preload(slot);
    d.sequence = &sequence_;
    list_.Own.playerDrawing = static_cast<int8_t>(slot);
    return d;
  }
  // Clears the common logs but not the drawings' own lists, which grow from pass to pass. Tests
  // therefore clear d.drawn themselves or look at its last entry.
  void Draw(bool onScreen = true, bool walking = false) {
    sequence_.clear();
    sprites_.drawn.clear();
    list_.texts.clear();
    list_.DrawObjects(0, 0, walking, BackSurface.Use().get(), onScreen);
  }
  // The frames (from 1) of the object's Draw calls, one per pass.
  std::vector<int32_t> FramesOverPasses(FixedFrameDrawing& d, int32_t id, int passes) {
    std::vector<int32_t> frames;
    for (int k = 0; k < passes; ++k) {
      d.drawn.clear();
      Draw();
      for (const Drawn& c : d.drawn)
        if (c.id == id) frames.push_back(c.frame + 1);
    }
    return frames;
  }
  static bool InIdGrid(int32_t id) {
    for (int32_t row = 0; row < HitGrid::kHeight; ++row)
      for (int32_t column = 0; column < HitGrid::kWidth; ++column)
        if (IdGrid.Get(column, row) == id) return true;
    return false;
  }
  std::vector<std::string> SpriteNames() const {
    std::vector<std::string> names;
    for (const auto& d : sprites_.drawn) names.push_back(d.name);
    return names;
  }

  std::vector<std::string> sequence_;
};

TEST_F(DrawObjectsTest, ThePlayerComesBeforeTheFirstObjectOnOrBelowItsRowDoorsExcepted) {
  FixedFrameDrawing& player = PlayerDrawing();
  DrawingFor(20001);
  Add(1, 20001, 0, -2);
  Add(2, 40, 1, -1);
  Add(3, 20001, 0, 1);
  Draw();
  // Rows -2 and -1 lie above the player's row 0, so objects 1 and 2 come first; object 3 on row 1
  // is what brings the player in.
  EXPECT_EQ(sequence_, (std::vector<std::string>{"D1", "S40", "D7", "D3"}));

  // Doors on and below the row never bring it in: it comes after them all.
  list_.RemoveObject(3);
  Add(4, 15, 0, 0);
  Add(5, 131, 2, 3);
  Add(6, 130, -1, 0);
  Add(8, 16, 0, 5);
  Draw();
  EXPECT_EQ(sequence_, (std::vector<std::string>{"D1", "S40", "S15", "S15", "S16", "S16", "D7"}));
  // 130 (west of 15 on its row) and 131 mirrored, 15 and 16 as themselves.
  EXPECT_EQ((std::array<uint32_t, 4>{sprites_.drawn[1].flags, sprites_.drawn[2].flags,
                                     sprites_.drawn[3].flags, sprites_.drawn[4].flags}),
            (std::array<uint32_t, 4>{DrawOptions::kMirror, 0, DrawOptions::kMirror, 0}));
  EXPECT_EQ(player.drawn.back(),
            (Drawn{'D', kPlayerId, 2, 0, kPlayerPointX, kPlayerPointY, 1, 0, 0, false}));

  // Nothing but objects above: the player comes last; dead or without a
  // drawing it is not drawn at all.
  for (int32_t id : {4, 5, 6, 8}) list_.RemoveObject(id);
  Draw();
  EXPECT_EQ(sequence_, (std::vector<std::string>{"D1", "S40", "D7"}));
  ThePlayer.dead = 1;
  Draw();
  EXPECT_EQ(sequence_, (std::vector<std::string>{"D1", "S40"}));
  ThePlayer.dead = 0;
  list_.Own.playerDrawing = -1;
  Draw();
  EXPECT_EQ(sequence_, (std::vector<std::string>{"D1", "S40"}));
}

TEST_F(DrawObjectsTest, APaperDollNotDressedIsNeitherDrawnNorHit) {
  DrawingFor(10011);
  Add(1, 10011, 2, 2);
  Draw();
  EXPECT_TRUE(sequence_.empty());
  EXPECT_FALSE(InIdGrid(1));
  // One flag governs both the drawing and the id grid, so an undressed doll cannot be picked while
  // it is invisible.
  Find(1)->dressed = 1;
  Draw();
  EXPECT_EQ(sequence_, (std::vector<std::string>{"D1"}));
  EXPECT_TRUE(InIdGrid(1));
}

TEST_F(DrawObjectsTest, TheIdleCyclePlaysItsFramesOnceThenRestsOnTheFirstForTwiceAsLong) {
  struct Case {
    uint8_t n;
    std::vector<int32_t> frames;  // over the first passes at rest
  };
  // A full round lasts 3n passes: n frames, then 2n on the first. With n = 3 that is 2, 3 and
  // seven times 1, the seventh being frame 1 of the next round. The opening round is one pass
  // shorter, with six. With n of 0 or 1 there is nothing to play and frame 1 stays.
  const Case cases[] = {
      {0, {1, 1, 1, 1}},
      {1, {1, 1, 1, 1, 1, 1}},
      {2, {2, 1, 1, 1, 1, 2, 1, 1, 1, 1, 1, 2}},
      {3, {2, 3, 1, 1, 1, 1, 1, 1, 2, 3, 1, 1, 1, 1, 1, 1, 1, 2}},
  };
  for (const Case& c : cases) {
    FixedFrameDrawing& d = DrawingFor(20001);
    d.stMovFrames = c.n;
    Add(1, 20001, 1, 1);
    // Stopped on the way down of a back-and-forth walk: still plays forward.
    Find(1)->frameStep = static_cast<uint8_t>(-1);
    EXPECT_EQ(FramesOverPasses(d, 1, int(c.frames.size())), c.frames) << int(c.n);
    EXPECT_EQ(Find(1)->animState, 1);
    list_.RemoveObject(1);
  }
}

TEST_F(DrawObjectsTest, TurnsAndActionsAreTakenWhileSlidingAndAMoveWaitsTillItStands) {
  FixedFrameDrawing& d = DrawingFor(20001);
  d.walkFrames = 4;
  d.attackFrames = 3;
  Add(1, 20001, 2, 0);
  VisualObject& obj = *Find(1);
  list_.MoveObject(testing_support::RecordAt(1, kPlayerX + 3, kPlayerY));
  Draw();  // standing: the move is taken and the slide begins
  EXPECT_EQ(obj.viewX, 3);
  EXPECT_NE(obj.offsetX, 0);
  // Queued while the first slide is still under way, so it must stay in the queue and leave viewX
  // at 3.
  list_.MoveObject(testing_support::RecordAt(1, kPlayerX + 4, kPlayerY));
  Draw();
  EXPECT_EQ(obj.moveQueue.Count(), 1u);  // the move waits
  EXPECT_EQ(obj.viewX, 3);

  // A turn at the head goes at once, mid-slide.
  auto turn = std::make_unique<MoveStep>();
  turn->id = 1;
  turn->kind = MoveStep::kTurn;
  turn->facing = 8;
  // The waiting move is removed so that the turn stands at the head; the queue is taken from the
  // front.
  obj.moveQueue.Clear();
  obj.moveQueue.Push(std::move(turn));
  // The turn proves something only if the slide has not ended yet.
  ASSERT_NE(obj.offsetX, 0);
  Draw();
  EXPECT_EQ(obj.moveQueue.Count(), 0u);
  EXPECT_EQ(obj.facing, 8);
  EXPECT_NE(obj.offsetX, 0);

  // An action too; it plays its attack frames, then the object stands.
  list_.QueueAction(1, 0, 0, false, 0);
  d.drawn.clear();
  for (int k = 0; k < 4; ++k) Draw();
  ASSERT_EQ(d.drawn.size(), 4u);
  EXPECT_EQ(
      (std::array<char, 4>{d.drawn[0].kind, d.drawn[1].kind, d.drawn[2].kind, d.drawn[3].kind}),
      (std::array<char, 4>{'A', 'A', 'D', 'D'}));
  // The pass steps the frame before it draws, so an action of three frames shows indices 1 and 2
  // and is back to standing on the third pass.
  EXPECT_EQ(d.drawn[0].frame, 1);
  EXPECT_EQ(d.drawn[1].frame, 2);
}

TEST_F(DrawObjectsTest, AnActionOfADrawingWithoutAttackFramesEndsInTheSamePass) {
  FixedFrameDrawing& horse = DrawingFor(20022);  // LoadSprite3: no attack frames
  FixedFrameDrawing& player = PlayerDrawing();
  Add(1, 20022, 2, -2);
  // Set directly instead of through QueueAction, so that the list's objects and the player, who is
  // kept apart from them, are tried in the same pass.
  Find(1)->acting = 1;
  list_.Own.playerObject.acting = 1;
  Draw();
  EXPECT_EQ(Find(1)->acting, 0);
  EXPECT_EQ(list_.Own.playerObject.acting, 0);
  ASSERT_EQ(horse.drawn.size(), 1u);
  EXPECT_EQ(horse.drawn[0].kind, 'D');
  EXPECT_EQ(player.drawn.back().kind, 'D');
}

TEST_F(DrawObjectsTest, APlayOnceAnimationAsksToGoOneFrameBeforeItsLast) {
  FixedFrameDrawing& d = DrawingFor(30002);
  // Kind 3 with four frames: three passes draw frames 2, 3 and 4, the third also sets
  // removeWhenDone, and the fourth takes the object out of the list.
  d.kind = 3;
  d.walkFrames = 4;
  Add(1, 30002, 1, 1);
  std::vector<std::array<int32_t, 2>> seen;  // frame drawn, removeWhenDone after
  for (int k = 0; k < 3; ++k) {
    d.drawn.clear();
    Draw();
    ASSERT_EQ(d.drawn.size(), 1u);
    // Looked up anew each time because the object is destroyed once it is removed, and a kept
    // reference would dangle.
    seen.push_back({d.drawn[0].frame + 1, Find(1)->removeWhenDone});
    EXPECT_EQ(d.drawn[0].animState, 2);  // an effect in its walking pose
  }
  EXPECT_EQ(seen, (std::vector<std::array<int32_t, 2>>{{2, 0}, {3, 0}, {4, 1}}));
  Draw();
  EXPECT_EQ(Find(1), nullptr);
}

TEST_F(DrawObjectsTest, ACorpseIsDrawnInItsPlaceWhileItFallsAndUnderEverythingOnceStill) {
  FixedFrameDrawing& d = DrawingFor(20001);
  d.corpseFrames = 3;
  Add(1, 20001, 0, -2);
  Add(2, 20001, 0, 2);
  VisualObject& body = *Find(2);
  body.type = 25001;  // the form the type change puts on it
  // The value before the first step; the first corpse frame drawn is then 0.
  body.overlayFrame = 255;
  std::vector<std::vector<std::string>> passes;
  std::vector<int32_t> corpseFrames;
  for (int k = 0; k < 4; ++k) {
    d.drawn.clear();
    Draw();
    passes.push_back(sequence_);
    for (const Drawn& c : d.drawn)
      if (c.kind == 'C') corpseFrames.push_back(c.frame);
  }
  // Frames 0 and 1 are drawn in the body's own place by row, after object 1. From the pass that
  // reaches the last frame, 2, the body counts as still and is drawn before object 1.
  EXPECT_EQ(passes, (std::vector<std::vector<std::string>>{
                        {"D1", "C2"}, {"D1", "C2"}, {"C2", "D1"}, {"C2", "D1"}}));
  EXPECT_EQ(corpseFrames, (std::vector<int32_t>{0, 1, 2, 2}));
}

TEST_F(DrawObjectsTest, DoorsAndAnimatedItemsStepThroughTheirSprites) {
  struct Case {
    uint16_t type;
    // Put into walkFrames. For a door it is the steps left to play and runs down to 0; for an
    // animated item it counts up.
    uint8_t counter;
    uint8_t itemFrames;  // 0: the type's own
    std::vector<std::string> sprites;
    uint32_t flags;
    int32_t shiftX;
    // How often the tile map's save was called over the passes of the case: once a pass for
    // animated items and for a door in motion, not at all for a door at rest or a plain item.
    int saves;
  };
  // A door of type 15 or 130 shows entry 18 + counter, so 2 gives S20, S19 and then S15 at rest.
  // Type 131 runs the other way with 26 - counter, from S18 up to S25, and rests on S16. Items
  // 190, 214 and 215 keep a frame for two passes: counter 40 on 214 gives 214 + 20 = S234 twice,
  // then starts over at S214. 297 changes on each pass.
  const Case cases[] = {
      {131,
       8,
       0,
       {"S18", "S19", "S20", "S21", "S22", "S23", "S24", "S25", "S16", "S16"},
       DrawOptions::kMirror,
       0,
       8},
      {130,
       8,
       0,
       {"S26", "S25", "S24", "S23", "S22", "S21", "S20", "S19", "S15", "S15"},
       DrawOptions::kMirror,
       0,
       8},
      {15, 2, 0, {"S20", "S19", "S15"}, 0, 0, 2},
      {16, 0, 0, {"S16", "S16"}, 0, 0, 0},
      {190, 0, 0, {"S190", "S190", "S191", "S191", "S192"}, 0, 0, 5},
      {214, 40, 0, {"S234", "S234", "S214", "S214"}, 0, -10, 4},
      {215, 0, 0, {"S214", "S214", "S215"}, DrawOptions::kMirror, 10, 3},
      {297, 0, 0, {"S297", "S298", "S299"}, 0, -10, 3},
      // A creature turned into an animated item has no frames: its first.
      {190, 0, 255, {"S190", "S190", "S190"}, 0, 0, 3},
      {18, 0, 0, {"S41"}, DrawOptions::kMirror, 0, 0},
      {40, 0, 0, {"S40"}, 0, 0, 0},
  };
  for (const Case& c : cases) {
    Add(1, c.type, 2, 1);
    VisualObject& obj = *Find(1);
    obj.walkFrames = c.counter;
    // 255 is a marker in the table, since 0 already means that the type's own count is kept.
    if (c.itemFrames == 255) obj.itemFrames = 0;
    tiles_.saves = 0;
    std::vector<std::string> names;
    for (size_t k = 0; k < c.sprites.size(); ++k) {
      Draw();
      ASSERT_EQ(sprites_.drawn.size(), 1u) << c.type;
      names.push_back(sprites_.drawn[0].name);
      EXPECT_EQ(sprites_.drawn[0].flags, c.flags) << c.type;
      EXPECT_EQ(sprites_.drawn[0].x, ScreenX(2) + c.shiftX) << c.type;
      EXPECT_EQ(sprites_.drawn[0].y, ScreenY(1)) << c.type;
    }
    EXPECT_EQ(names, c.sprites) << c.type;
    EXPECT_EQ(tiles_.saves, c.saves) << c.type;
    list_.RemoveObject(1);
  }
}

TEST_F(DrawObjectsTest, OutlinesFollowTheHoverAndThePressedObjectAndThePlayersHealth) {
  FixedFrameDrawing& d = DrawingFor(20001);
  FixedFrameDrawing& player = PlayerDrawing();
  Add(1, 20001, 1, -1);
  Find(1)->health = 60;
  Add(2, 40, 2, -1);
  Find(2)->health = 30;
  struct Case {
    int32_t hover, pressed;
    std::array<int32_t, 2> creature;  // outline, value
    uint32_t itemFlags;
  };
  // Hovering wins over pressing: object 1 shows its health of 60 whether or not it is pressed too.
  // Pressed while the hover is elsewhere, it gets the fixed value 150. The item's health of 30
  // plays no part; its outline colour is 255.
  const Case cases[] = {
      {1, 0, {1, 60}, 0},
      {1, 1, {1, 60}, 0},
      {2, 1, {1, 150}, DrawOptions::kOutline},
      {0, 0, {0, 0}, 0},
  };
  for (const Case& c : cases) {
    HoverObjectId = c.hover;
    PressedObjectId = c.pressed;
    d.drawn.clear();
    Draw();
    ASSERT_EQ(d.drawn.size(), 1u);
    EXPECT_EQ((std::array<int32_t, 2>{d.drawn[0].outline, d.drawn[0].outlineValue}), c.creature)
        << c.hover << " " << c.pressed;
    EXPECT_EQ(sprites_.drawn[0].flags, c.itemFlags);
    EXPECT_EQ(sprites_.drawn[0].outlineColor, c.itemFlags ? 255 : 0);
  }

  // The player's: hit points in percent of the maximum, whatever the server sent.
  HoverObjectId = kPlayerId;
  PressedObjectId = 0;
  struct Health {
    int32_t hitPoints, maximum, value;
  };
  // 30 of 60 gives 50. A maximum of 0 or below gives 0 instead of a division, and the result is
  // held within 0 to 100, so 500 of 100 gives 100 and -5 gives 0.
  for (const Health& h : {Health{30, 60, 50}, Health{10, 0, 0}, Health{500, 100, 100},
                          Health{-5, 100, 0}, Health{7, -3, 0}}) {
    ThePlayer.hitPoints = h.hitPoints;
    ThePlayer.maxHitPoints = h.maximum;
    Draw();
    EXPECT_EQ(player.drawn.back().outline, 1);
    EXPECT_EQ(player.drawn.back().outlineValue, h.value) << h.hitPoints << "/" << h.maximum;
  }
}

TEST_F(DrawObjectsTest, EffectsFollowTheirOwnerOrThePlayer) {
  DrawingFor(20001);
  FixedFrameDrawing& effect = DrawingFor(30001);
  Add(1, 20001, 2, -1);
  VisualObject& owner = *Find(1);
  owner.offsetX = 8;
  owner.offsetY = -4;
  // Without steps the pass leaves the offsets at 8 and -4, so the expected point can be written
  // down exactly.
  owner.stepX = owner.stepY = 0;
  Add(2, 30001, -3, 0, 0, 1);
  Add(3, 30001, 4, 4, 0, kPlayerId);
  Add(4, 30001, 1, 2);
  Draw();
  std::vector<std::array<int32_t, 3>> points;  // id, x, y
  for (const Drawn& c : effect.drawn) points.push_back({c.id, c.x, c.y});
  // Effect 2 takes its owner's tile and slide, (368 + 8, 253 - 4) = (376, 249), and not its own
  // tile (-3, 0). The order still follows the effects' own rows 0, 2 and 4, which is why 4 comes
  // before 3.
  EXPECT_EQ(points, (std::vector<std::array<int32_t, 3>>{{2, ScreenX(2) + 8, ScreenY(-1) - 4},
                                                         {4, ScreenX(1), ScreenY(2)},
                                                         {3, kPlayerPointX, kPlayerPointY}}));
}

TEST_F(DrawObjectsTest, LabelsWaitTheirDelayAndTextsHideThem) {
  DrawingFor(20001);
  Add(1, 20001, 1, -1);
  Add(2, 20001, 3, 2);
  list_.SetObjectName(1, "Grendel");
  const int32_t tx = ScreenX(1) + 16, ty = ScreenY(-1) + Find(1)->textOffsetY;
  using Text = TextRecordingList::Text;
  // The delay has to be exceeded: at exactly 300 nothing is shown, one millisecond later the label
  // is.
  clock_->Advance(300);
  Draw();
  EXPECT_TRUE(list_.texts.empty());
  clock_->Advance(1);
  Draw();
  // Two black copies, shifted a pixel up-left and down-right, must come before the coloured one,
  // or they would cover it.
  EXPECT_EQ(list_.texts, (std::vector<Text>{{tx - 1, ty - 1, 0, "Grendel", 0},
                                            {tx + 1, ty + 1, 0, "Grendel", 0},
                                            {tx, ty, 0x0000FF, "Grendel", 0}}));

  // A text hides the label; only the talk partner's rest is kept.
  list_.SetObjectText(1, "Hail, traveller", 0x00FF00, 0);
  Find(1)->textScroll = 6;
  list_.SetObjectText(2, "Begone", 0xFFFFFF, 0);
  TalkPartnerId = 2;
  // A value that no text answers, so the 17 read afterwards must have come from this pass.
  TalkTextNextOffset = 99;
  list_.restAt = 17;
  Draw();
  // Three copies for each of the two speeches and none for the name; indices 2 and 5 are the
  // coloured copies. The start of the first is its textScroll.
  ASSERT_EQ(list_.texts.size(), 6u);
  EXPECT_EQ(list_.texts[2], (Text{tx, ty, 0x00FF00, "Hail, traveller", 6}));
  EXPECT_EQ(list_.texts[5].text, "Begone");
  EXPECT_EQ(TalkTextNextOffset.load(), 17);
  // Object 5 is not in the view, so the new answer of 3 belongs to no partner and the stored 17
  // stays.
  TalkPartnerId = 5;
  list_.restAt = 3;
  Draw();
  EXPECT_EQ(TalkTextNextOffset.load(), 17);
}

// The current target's text position is where the draw pass found its shown
// speech to end, so a request for its next text (34) asks from there.
TEST_F(DrawObjectsTest, TheCurrentTargetPagesFromWhereItsShownSpeechEnds) {
  DrawingFor(20001);
  Add(2, 20001, 3, 2);
  list_.SetObjectText(2, "A long tale of the old days", 0xFFFFFF, 0);
  // The position is kept by object id, so the target has to be selected before the pass that draws
  // its speech.
  CurrentTarget.Select(2, kPlayerX + 3, kPlayerY + 2, 500);
  list_.restAt = 17;
  Draw();
  TargetRecord target = CurrentTarget.Get();
  EXPECT_EQ(target.textPosition, 17);
  EXPECT_TRUE(target.HasTile());
  MVNPacket request = BuildPacket(client_packets::NextTextRequest{
      static_cast<uint32_t>(target.id), static_cast<uint16_t>(target.textPosition)});
  // After the first four bytes, which are not compared, the fields follow with the high byte
  // first: 0x0022 is 34, then the id 2 in four bytes, then 0x0011, the position 17.
  EXPECT_EQ(std::vector<uint8_t>(request.Data().begin() + 4, request.Data().end()),
            (std::vector<uint8_t>{0x00, 0x22, 0x00, 0x00, 0x00, 0x02, 0x00, 0x11}));

  // Forgotten, it has no id the draw pass could keep a position for.
  CurrentTarget.Forget();
  // Differs from the earlier 17 and from 0, so a position written after the target was forgotten
  // would show up.
  list_.restAt = 3;
  Draw();
  target = CurrentTarget.Get();
  EXPECT_EQ(target.id, 0);
  EXPECT_EQ(target.textPosition, 0);
  EXPECT_FALSE(target.HasTile());
}

TEST_F(DrawObjectsTest, OffScreenNothingIsDrawnButTheGridsAndThePlayersWalkMoveOn) {
  DrawingFor(20001);
  FixedFrameDrawing& player = PlayerDrawing();
  player.kind = 0;
  player.walkFrames = 6;
  Add(1, 20001, 2, 2);
  list_.SetObjectName(1, "Grendel");
  // Well past the label delay, so the missing texts are due to the pass being off screen and not
  // to the clock.
  clock_->Advance(1000);
  // Emptied first, so that the id found afterwards was written by this pass.
  ClearHitGrids();
  Draw(false, true);
  EXPECT_TRUE(sequence_.empty());
  EXPECT_TRUE(list_.texts.empty());
  EXPECT_TRUE(InIdGrid(1));
  EXPECT_EQ(list_.Own.playerObject.frame, 2);
  EXPECT_EQ(list_.Own.playerObject.animState, 2);
  Draw(false, true);
  EXPECT_EQ(list_.Own.playerObject.frame, 3);
  Draw(true, true);
  // The two passes off screen took the walk to frames 2 and 3, and the visible one carries on from
  // there instead of starting again.
  EXPECT_EQ(player.drawn.back().frame, 3);  // frame 4, from 0
  EXPECT_EQ(list_.texts.size(), 3u);
}

TEST_F(DrawObjectsTest, AFailureTracesItsStagesOutwardsAndReleasesTheBackSurface) {
  Add(1, 40, 1, 1);
  sprites_.failingName = "S40";
  {
    TraceCapture trace;
    EXPECT_ANY_THROW(Draw());
    const std::string text = trace.Text();
    // The innermost stage comes first and carries the type, 40; the exception then passes through
    // each outer stage, which adds its own line.
    const std::string chain = "* ERR = x5-2-2-6, 40\r\n* ERR = x5-2-2\r\n* ERR = x5-2\r\n";
    EXPECT_EQ(text.substr(0, chain.size()), chain) << text;
    // The dump that follows starts with the object's address written as a decimal number, then its
    // type.
    const std::string dump =
        "* ERR = x5, " + std::to_string(reinterpret_cast<uintptr_t>(Find(1))) + ", 40, 2, ";
    EXPECT_EQ(text.substr(chain.size(), dump.size()), dump) << text;
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
  }
  sprites_.failingName.clear();

  list_.SetObjectName(1, "Grendel");
  // Past the delay, so that the label is due and the failure comes from the text stage this time,
  // after the sprites have been drawn.
  clock_->Advance(301);
  list_.failTexts = true;
  {
    TraceCapture trace;
    EXPECT_ANY_THROW(Draw());
    const std::string text = trace.Text();
    const std::string chain = "* Err = x5-4-1-1\r\n* Err = x5-4-1\r\n* Err = x5-4\r\n* ERR = x5, ";
    EXPECT_EQ(text.substr(0, chain.size()), chain) << text;
  }
  platform::SurfaceDesc desc;
  const platform::SurfacePtr back = BackSurface.Use();
  // The surface can be locked again only if the failed passes gave back what they held on it.
  ASSERT_EQ(back->Lock(desc, 0), platform::DD_OK);
  back->Unlock();

  // A drawing that cannot be loaded draws nothing for its object, and the pass goes on.
  list_.failTexts = false;
  DrawingFor(20001);
  Add(2, 20001, 0, 2);
  list_.drawingTable.drawings[2].reset();
  // Both have to be cleared: with the mark at 0 the pass tries to load drawing 2 again, and the
  // test's pack holds nothing but the "S<n>" sprites. Unlike a direct LoadDrawing, the pass keeps
  // that failure to itself after the trace line, and object 1 is still drawn.
  list_.drawingTable.drawingLoaded[2] = 0;
  TraceCapture trace;
  EXPECT_NO_THROW(Draw());
  EXPECT_NE(trace.Text().find("* ERR = x10, 2\r\n"), std::string::npos);
  EXPECT_EQ(SpriteNames(), (std::vector<std::string>{"S40"}));
}

}  // namespace
