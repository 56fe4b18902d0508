// The game frame's layers over the tile view: the chat line, the own speech,
// "Level Up!", the timed messages, the boxes, the widget tree and the
// network icon, seen through a recording device context, a recording frame
// lock and spies in the box framework and the widget tree; and the whole
// frame against a golden picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "boxes/GroupPlayUI.h"
#include "client/loop/DrawingThread.h"
#include "client/loop/TimedMessageList.h"
#include "core/CAutoLock.h"
#include "core/ClientConfig.h"
#include "core/TimedMessage.h"
#include "graphics/ActivityIcons.h"
#include "graphics/text/FontManager.h"
#include "graphics/text/TextFont.h"
#include "graphics/text/TextObject.h"
#include "platform/text/FontLibrary.h"
#include "platform/video/PngImage.h"
#include "platform/video/VideoPalette.h"
#include "tests/client/DemoTownFixture.h"
#include "tests/client/SteppedDrawingThread.h"
#include "tests/graphics/TextCanvas.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/TreePaths.h"
#include "tests/support/demo/DemoFiles.h"
#include "tests/ui/BoxFixture.h"
#include "ui/BoxManager.h"
#include "ui/GameArt.h"
#include "ui/TextPopupBox.h"
#include "ui/widgets/ButtonUI.h"
#include "ui/widgets/RootBoxUI.h"
#include "world/GameClock.h"

namespace {

using testing_support::RecordingDC;
using testing_support::SteppedDrawingThread;
using Strings = std::vector<std::string>;
using Texts = std::vector<RecordingDC::Text>;

// Checks one frame at a time, drawn on the test's own thread by a SteppedDrawingThread that notes
// its steps. A test fills layers through shared globals such as TheGameFlow(), TheVisualObjectList
// and BoxManager, moves the clock where age matters, and draws. It then compares the steps, the
// lock and device context entries of the full log, or the places and colours of the texts. That
// state outlives a test, so the fixtures' destructors and some of the tests put it back. The last
// fixture adds demo sprites and a palette and compares the pixels.
constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kShoutGreen = 0x32FF32;
constexpr uint32_t kMoneyOrange = 0xFF6400;
// Cells of the fixed-metrics fonts: 22 high and 11 wide, 32 high and 16 wide.
constexpr int32_t kGameAdvance = 11;
constexpr int32_t kLargeAdvance = 16;

// A text drawn black one pixel up and left, black one down and right, then
// in its colour.
Texts Shadowed(int32_t x, int32_t y, uint32_t colour, const std::string& text) {
  // Position (8, 454) gives (7, 453), (9, 455) and (8, 454); the coloured text comes last so that
  // it lies over its shadows.
  return {{x - 1, y - 1, kBlack, text}, {x + 1, y + 1, kBlack, text}, {x, y, colour, text}};
}

// The texts in their own colour, without the shadows.
Texts Coloured(const Texts& texts) {
  Texts out;
  // Black is taken to mean shadow, so a text whose own colour is black would be dropped as well.
  for (const RecordingDC::Text& t : texts)
    if (t.colour != kBlack) out.push_back(t);
  return out;
}

// A box of the framework that notes its drawing, taking the world lock as
// the list and item controls do while they draw.
class SpyBox : public testing_support::TestBox {
 public:
  explicit SpyBox(SteppedDrawingThread& thread) : TestBox({20, 20, 60, 60}), thread_(thread) {}
  void Draw() override {
    // The frame takes the world lock before the frame lock. A box drawn under the frame lock would
    // take the two the other way round here, which can deadlock with another thread.
    const WorldLockGuard world(TheVisualObjectList.worldLock, 0);
    // The lock state goes into the note itself, so a box drawn under the frame lock changes the
    // log and fails the comparison.
    thread_.Note(thread_.HoldsFrameLock() ? "box drawn under frame lock" : "box drawn");
  }

 private:
  SteppedDrawingThread& thread_;
};

// A box of the widget tree that notes both passes of the root.
class SpyWidget : public BoxUI {
 public:
  // Joins the root's children under the UI lock. The destructor has to undo this, since the tests
  // keep the widget on the stack and the root would be left with a dangling pointer.
  explicit SpyWidget(SteppedDrawingThread& thread) : thread_(thread) {
    SetFrame(0, 0, 10, 10);
    RootBoxUI* root = RootBoxUI::GetInstance();
    CAutoLock guard(root->GetUILock());
    root->AddChild(this);
    Show();
  }
  ~SpyWidget() override {
    RootBoxUI* root = RootBoxUI::GetInstance();
    CAutoLock guard(root->GetUILock());
    root->RemoveChild(this);
  }
  void Draw(DrawOptions*) override { thread_.Note(Held("widget drawn")); }
  void DrawOverlay(DrawOptions*) override { thread_.Note(Held("widget overlay")); }

 private:
  std::string Held(std::string what) const {
    return thread_.HoldsFrameLock() ? what + " under frame lock" : what;
  }
  SteppedDrawingThread& thread_;
};

// The frame drawn on the test's thread over the demo town, with the
// fixed-metrics fonts: GameTextFont 22 high, LargeTextFont 32 high.
class GameFrameTest : public testing_support::DemoTownFixture {
 protected:
  GameFrameTest() {
    game_.Create();
    large_.Create();
    GameTextFont = &game_;
    LargeTextFont = &large_;
    TheVisualObjectList.worldTextFont = &game_;
    // Swallows the light requests during the test; the destructor puts an empty hook back.
    TheGameClock.SetLightRequestHook([](int32_t, int32_t, int32_t, std::string_view, int32_t) {});
  }
  ~GameFrameTest() override {
    // Done in the destructor's body, while drawing_ still exists: an open SpyBox holds a reference
    // to it.
    for (GameBox* box : BoxManager::OpenBoxes()) BoxManager::RemoveBox(box, 1);
    TheGameClock.SetLightRequestHook({});
    {
      const WorldLockGuard world(TheVisualObjectList.worldLock, 0);
      TheVisualObjectList.Own.playerObject.overheadText.clear();
      TheVisualObjectList.worldTextFont = nullptr;
    }
    // These globals point at members that are destroyed after this body, so they are cleared
    // first.
    GameTextFont = LargeTextFont = nullptr;
  }

  // One frame; the log it leaves.
  Strings Frame() {
    // Starts an empty log, so that what is returned belongs to this frame alone. The full log also
    // holds the lock and "dc" entries, which Steps() leaves out.
    drawing_.ClearSteps();
    drawing_.DrawFrame();
    return drawing_.Log();
  }
  Strings FrameSteps() {
    (void)Frame();  // its steps are what is looked at
    return drawing_.Steps();
  }
  static void Speak(const std::string& text) {
    // The speech is part of the world's objects, so it is written under the world lock, which the
    // frame also holds while drawing it.
    const WorldLockGuard world(TheVisualObjectList.worldLock, 0);
    TheVisualObjectList.Own.playerObject.overheadText = text;
  }
  // Every layer of the frame has something to show.
  void FillEveryLayer() {
    TheGameFlow().ChatLine.Publish("hello");
    Speak("Well met");
    TheGameFlow().levelUp.Show(0);
    ShowTimedMessage("Aldo shouts: hi", kShoutGreen, 7500);
    BoxManager::OpenBox(new SpyBox(drawing_));
    // Good for one frame: drawing clears it, so a test that draws several frames has to raise it
    // again.
    TheGameFlow().StepTimeoutIconPending = 1;
  }

  // Declared before the fonts, so that it is in place when they are built and is destroyed after
  // them.
  platform::ScopedFontLibrary fonts_{platform::FontLibrary::Glyphs::FixedMetrics};
  TextFont game_{testing_support::Face("Vellanque", 22)};
  TextFont large_{testing_support::Face("Vellanque", 32)};
  SteppedDrawingThread drawing_{town_};
};

TEST_F(GameFrameTest, TheLayersComeInOrderAndTheHelpPageOrAWindowLeaveTheirsOut) {
  FillEveryLayer();
  const SpyWidget widget(drawing_);
  ASSERT_TRUE(testing_support::WriteDemoPictures());
  const Strings world = {"world wait",     "tile view", "chat line", "speech",      "level up",
                         "messages",       "boxes",     "box drawn", "widget tree", "widget drawn",
                         "widget overlay", "icon",      "cursor"};
  struct Case {
    bool help, windowed;
    Strings steps;
  };
  // Only a full-screen frame ends with a flip; a windowed one has the same steps without it.
  Strings flipped = world;
  flipped.push_back("flip");
  const Case cases[] = {{false, false, flipped},
                        {false, true, world},
                        {true, false, {"help", "cursor", "flip"}},
                        {true, true, {"help", "cursor"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "help " << c.help << " windowed " << c.windowed);
    TheGameFlow().StepTimeoutIconPending = 1;
    // The page keeps its state from case to case, so it is switched only where the case differs.
    // While shown it replaces the layers, leaving the help and the cursor.
    if (c.help && !TheHelpScreen.IsShown()) TheHelpScreen.Open();
    if (!c.help && TheHelpScreen.IsShown()) TheHelpScreen.Close();
    TheDisplay->SetWindowed(c.windowed);
    EXPECT_EQ(FrameSteps(), c.steps);
  }
  TheDisplay->SetWindowed(true);
}

TEST_F(GameFrameTest, TheFrameLockIsALeafNeverHeldWhileTheBoxesAndWidgetsDraw) {
  FillEveryLayer();
  const SpyWidget widget(drawing_);
  TheDisplay->SetWindowed(false);
  // The tile view, chat line and speech are drawn with the frame lock inside the world lock,
  // "Level Up!" and the messages with the frame lock alone. It is given back before the boxes,
  // whose drawing may take the world lock, and taken again for the icon, the cursor and the flip.
  // Each text layer adds one "dc".
  EXPECT_EQ(Frame(), (Strings{"world wait",
                              "frame lock in world",
                              "tile view",
                              "chat line",
                              "dc",
                              "speech",
                              "dc",
                              "frame unlock in world",
                              "frame lock",
                              "level up",
                              "dc",
                              "messages",
                              "dc",
                              "frame unlock",
                              "boxes",
                              "box drawn",
                              "widget tree",
                              "widget drawn",
                              "widget overlay",
                              "frame lock",
                              "icon",
                              "cursor",
                              "flip",
                              "frame unlock"}));
  TheDisplay->SetWindowed(true);
}

TEST_F(GameFrameTest, ATextLayerWithNothingToShowTakesNoDeviceContext) {
  const Strings bare = {"world wait", "tile view", "boxes", "widget tree", "cursor"};
  struct Case {
    const char* name;
    std::function<void()> arrange;
    Strings steps;  // beside the bare frame's
  };
  const Case cases[] = {
      {"nothing", [] {}, {}},
      {"an empty chat line", [] { TheGameFlow().ChatLine.Publish(""); }, {}},
      {"an empty speech", [] { Speak(""); }, {}},
      {"a chat line", [] { TheGameFlow().ChatLine.Publish("hi"); }, {"chat line"}},
      {"a speech", [] { Speak("hi"); }, {"speech"}},
      {"Level Up!", [] { TheGameFlow().levelUp.Show(0); }, {"level up"}},
      {"a timed message", [] { ShowTimedMessage("hi", kWhite, 0); }, {"messages"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TheGameFlow().ResetForTest();
    // The speech and the timed messages are kept outside TheGameFlow(), so they are emptied
    // separately from its reset.
    Speak("");
    TheTimedMessageList.Clear();
    c.arrange();
    const Strings log = Frame();
    Strings expected = bare;
    // The text layer goes in after the first two entries, "world wait" and "tile view", and before
    // the boxes.
    if (!c.steps.empty()) expected.insert(expected.begin() + 2, c.steps.begin(), c.steps.end());
    EXPECT_EQ(drawing_.Steps(), expected);
    // One device context for each text layer shown; the cases without steps expect 0.
    EXPECT_EQ(std::count(log.begin(), log.end(), "dc"), static_cast<long>(c.steps.size()));
  }
}

TEST_F(GameFrameTest, TheTypedLineAndTheOwnSpeechStandWhereTheViewPutsThem) {
  TheClientConfig.ChatTextColour = 0x00BEBE;
  TheGameFlow().ChatLine.Publish("hello");
  // Two lines of the 300-pixel speech width: 27 characters fit one.
  Speak("The ferry leaves at dusk, so hurry now");
  // The places below hold for this size of view, so a different one stops the test here.
  ASSERT_EQ(TheVisualObjectList.View.halfViewWidth, 11);
  ASSERT_EQ(TheVisualObjectList.View.halfViewHeight, 16);
  (void)Frame();  // its texts are what is looked at
  EXPECT_EQ(drawing_.TextsOf("chat line"), Shadowed(8, 454, 0x00BEBE, "hello"));

  const Texts speech = drawing_.TextsOf("speech");
  // Two lines times three passes. A pass draws both lines before the next begins: entries 0 and 1
  // are the upper left shadow, 2 and 3 the lower right one, 4 and 5 the coloured text.
  ASSERT_EQ(speech.size(), 6u);
  // Each line centred on 320, the last at 189, the one before a line above.
  const Texts lines = Coloured(speech);
  ASSERT_EQ(lines.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(lines[i].text);
    // Half the width is rounded down: 25 characters are 275 pixels wide, half of that is 137, and
    // the line would start at 183.
    const int32_t x = 320 - kGameAdvance * static_cast<int32_t>(lines[i].text.size()) / 2;
    EXPECT_EQ(lines[i].x, x);
    EXPECT_EQ(lines[i].y, i == 0 ? 167 : 189);
    EXPECT_EQ(lines[i].colour, 0x00BEBEu);
  }
  const RecordingDC::Text& last = speech.back();
  EXPECT_EQ(last.y, 189);
  EXPECT_EQ(last.x + kGameAdvance * static_cast<int32_t>(last.text.size()) / 2, 320);
  // The shadows' last line one pixel up and left, one down and right.
  EXPECT_EQ(speech[1].y, 188);
  EXPECT_EQ(speech[1].x, lines[1].x - 1);
  EXPECT_EQ(speech[3].y, 190);
  EXPECT_EQ(speech[3].x, lines[1].x + 1);
  // 48830 is 0x00BEBE in decimal, the same value as set at the top of the test.
  TheClientConfig.ChatTextColour = 48830;
}

TEST_F(GameFrameTest, LevelUpIsCentredOnWhatItDrawsWhateverTextEightySixSays) {
  std::string texts;
  for (int n = 1; n <= 160; ++n)
    texts += (n == 86 ? "Niveau !" : "Text " + std::to_string(n)) + "\r\n";
  TheLanguageText.ReadAll(texts);
  TheGameFlow().levelUp.Show(0);
  (void)Frame();  // its texts are what is looked at
  // Nine characters of 16 pixels are 144 wide, so the text starts at 248. Centring on the eight
  // characters of "Niveau !" would give 256 and fail the check.
  const int32_t x = 320 - 9 * kLargeAdvance / 2;
  EXPECT_EQ(drawing_.TextsOf("level up"), Shadowed(x, 200, kWhite, "Level Up!"));
}

TEST_F(GameFrameTest, TimedMessagesStackUpwardFromTheNewest) {
  ShowTimedMessage("oldest", kWhite, 7500);
  // Wider than 600 pixels (54 characters): two lines of one message.
  ShowTimedMessage("The caravan from the eastern hills reached the gate of the town at noon today",
                   kShoutGreen, 7500);
  ShowTimedMessage("newest", kMoneyOrange, 7500);
  (void)Frame();  // its texts are what is looked at
  const Texts drawn = drawing_.TextsOf("messages");
  const Texts coloured = Coloured(drawn);
  // Three messages give four lines, as the long one wraps once.
  ASSERT_EQ(coloured.size(), 4u);
  std::vector<std::array<int32_t, 3>> places;
  for (const RecordingDC::Text& t : coloured)
    places.push_back({t.x, t.y, static_cast<int32_t>(t.colour)});
  // Messages are drawn newest first, but the lines within one go top down. The newest stands at
  // 430; the two-line message starts 44 pixels higher, at 386, with its second line at 408; the
  // oldest ends up at 364.
  EXPECT_EQ(places, (std::vector<std::array<int32_t, 3>>{{10, 430, int32_t(kMoneyOrange)},
                                                         {10, 386, int32_t(kShoutGreen)},
                                                         {10, 408, int32_t(kShoutGreen)},
                                                         {10, 364, int32_t(kWhite)}}));
  // The text as drawn ends in a space that the posted one lacks.
  EXPECT_EQ(Texts(drawn.begin(), drawn.begin() + 3), Shadowed(10, 430, kMoneyOrange, "newest "));
  // Counts messages, not lines; drawing has removed none of them at this age.
  EXPECT_EQ(TheTimedMessageList.Entries().Count, 3);
}

TEST_F(GameFrameTest, AMessageOfNoDurationIsDrawnUntilFiveSecondsHavePassed) {
  const uint32_t posted = platform::NowMs();
  ShowTimedMessage("gone soon", kWhite, 0);
  // The limit itself still belongs to the message's life: at exactly 5000 ms it is drawn and stays
  // in the list.
  clock_.Set(posted + 5000);
  (void)Frame();  // what stays in the list is looked at
  EXPECT_EQ(Coloured(drawing_.TextsOf("messages")).size(), 1u);
  EXPECT_EQ(TheTimedMessageList.Entries().Count, 1);

  clock_.Set(posted + 5001);
  (void)Frame();  // drawn once more, then gone
  // Removal comes after drawing: at 5001 ms the text still shows in this frame and then leaves the
  // list.
  EXPECT_EQ(Coloured(drawing_.TextsOf("messages")), (Texts{{10, 430, kWhite, "gone soon "}}));
  EXPECT_EQ(TheTimedMessageList.Entries().Count, 0);

  const Strings next = FrameSteps();
  EXPECT_EQ(std::count(next.begin(), next.end(), "messages"), 0);
}

TEST_F(GameFrameTest, TheNetworkIconShowsAfterASilenceOrOnceForAnUnansweredStep) {
  const uint32_t heard = platform::NowMs();
  TheServerConnection.StampKeepAlive();
  struct Case {
    const char* name;
    uint32_t since;  // the last packet this long before the frame
    bool raised;
    bool icon;
  };
  const Case cases[] = {{"1500 ms after the last packet", 1500, false, false},
                        {"1501 ms after it", 1501, false, true},
                        {"the step's time-out", 0, true, true},
                        {"the frame after it", 0, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The last two cases set the clock back to the stamp, so silence cannot bring up the icon
    // there and the flag alone decides.
    clock_.Set(heard + c.since);
    if (c.raised) TheGameFlow().StepTimeoutIconPending = 1;
    const Strings steps = FrameSteps();
    EXPECT_EQ(std::count(steps.begin(), steps.end(), "icon"), c.icon ? 1 : 0);
    // Checked in each case: the frame uses the flag up, which is why the icon is gone again in the
    // last one.
    EXPECT_EQ(TheGameFlow().StepTimeoutIconPending.load(), 0);
  }
}

// The whole frame as the player sees it.
class GameFrameGoldenTest : public GameFrameTest {
 protected:
  GameFrameGoldenTest() {
    FontManager::GetInstance().Init();
    platform::FontDescription text;
    text.faceName = "Arial";
    text.height = 10;
    text.width = 6;
    FontManager::GetInstance().GetSlot(FontManager::kTextSlot)->Create(text, 1.0);
    framework_.Create();
    BoxManager::SetFont(&framework_);
    ResetWidgetState();
  }
  ~GameFrameGoldenTest() override {
    ResetWidgetState();
    BoxManager::SetFont(nullptr);
    FontManager::GetInstance().Clear();
    NetworkIndicator.Release();
    // The cursor was given the sprites of cursors_, so it drops its images before those are
    // released.
    Cursor::GetInstance().FreeImages();
    for (Sprite& sprite : cursors_) sprite.Release();
    CursorImageIndex = 0;
  }
  // These are static members that outlive a test, so the constructor clears what an earlier test
  // left and the destructor what this one did.
  static void ResetWidgetState() {
    GameUI::ModalBox = nullptr;
    GameUI::ClickState = 0;
    GameUI::LastClickTime = 0xFFFFFFFFu;
    GameUI::LastClickTimeSet = false;
    GameUI::EndDragState();
    Cursor::GetInstance().SetSprite(nullptr, 0, 0);
  }
  static std::array<platform::PaletteEntry, platform::kPaletteSize> DemoPalette() {
    const std::vector<uint8_t> rgb = tools::DemoPaletteRgb(100);
    std::array<platform::PaletteEntry, platform::kPaletteSize> palette{};
    // Three bytes make an entry: entry 10 takes bytes 30, 31 and 32.
    for (size_t i = 0; i < palette.size(); ++i)
      palette[i] = {rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2], platform::PC_NOCOLLAPSE};
    return palette;
  }

  TextFont framework_{testing_support::Face("Arial", 14)};
  CursorImages::Sprites cursors_;
};

TEST_F(GameFrameGoldenTest, TheDemoTownWithEveryLayer) {
  auto* notice = new TextPopupBox(30, 1);
  notice->AddLine("The gates close at midnight.");
  notice->Wrap();
  BoxManager::OpenBox(notice);
  // The daylight the box's opening asked for is left out: the demo palette,
  // before the widget tree's texts take their colours from it.
  const auto palette = DemoPalette();
  ASSERT_EQ(display_.Display().DisplayPalette()->SetEntries(0, 256, palette.data()),
            platform::DD_OK);

  VisualObjectList& list = TheVisualObjectList;
  {
    // Held for the whole setup of the objects and let go at the end of the block, before Speak
    // takes it again.
    const WorldLockGuard world(list.worldLock, 0);
    list.LoadObjectSprites();
    list.Own.playerObject.type = 10005;
    list.SelectPlayerDrawing(0);
    // A chest, a well and a named creature.
    list.AddObject(1, 10, kStart.x - 3, kStart.y + 4, 0, 0, 0, 100);
    list.AddObject(2, 9, kStart.x - 6, kStart.y + 2, 0, 0, 0, 100);
    list.AddObject(3, 20001, kStart.x + 5, kStart.y + 3, 0, 0, 0, 100);
    list.SetObjectName(3, "Aldric");
  }
  // Moved before the timed messages are posted, so that this step does not count towards their
  // age.
  clock_.Advance(TheClientConfig.TextShowDelay.load() + 1);

  TheGameFlow().ChatLine.Publish("Meet me at the well!");
  Speak("The ferry leaves at dusk, so hurry now");
  TheGameFlow().levelUp.Show(0);
  ShowTimedMessage("Welcome to Morvane.", kWhite, 7500);
  ShowTimedMessage("Aldric shouts: To the harbour!", kShoutGreen, 7500);
  ShowTimedMessage("You gained 25 gold.", kMoneyOrange, 0);

  GroupPlayUI::JoinPopupUI invitation;
  invitation.Text()->SetText("Aldric asked us to join his group.", GroupPlayUI::kMemberColour, 165,
                             0, 0);
  invitation.AcceptButton()->lpHelpText =
      FontManager::GetInstance().CreateTextObject("Join the group");
  {
    CAutoLock guard(RootBoxUI::GetInstance()->GetUILock());
    invitation.Show();
  }
  // A right click on the accept button asks for its tooltip; the mouse
  // stays there.
  clock_.Advance(RootBoxUI::kClickMs + 1);
  // The point has to lie on the accept button, or the tooltip is not asked for. It also places the
  // cursor in the picture, so another point would need another golden image.
  MouseDevice::SetPosition(297, 150);
  RootBoxUI::GetInstance()->RightMouseDown(297, 150);
  RootBoxUI::GetInstance()->RightMouseUp(297, 150);
  // Stops the test here if the click missed, since the picture would then differ for want of the
  // tooltip.
  ASSERT_TRUE(invitation.AcceptButton()->IsHelpShown());

  NetworkIndicator.LoadFromPack("NetworkAccess", 0);
  TheGameFlow().StepTimeoutIconPending = 1;
  CursorImages::LoadSprites(cursors_);
  Cursor::GetInstance().SetImages(cursors_);
  Cursor::GetInstance().SetClassGrid(nullptr);
  CursorImageIndex = 0;  // the move cursor of an open cell

  drawing_.DrawFrame();
  // No spies are in place, so the boxes and the widget tree leave just their own step. With this
  // check before the picture's, a missing layer is named and not merely seen as changed pixels.
  EXPECT_EQ(drawing_.Steps(), (Strings{"world wait", "tile view", "chat line", "speech", "level up",
                                       "messages", "boxes", "widget tree", "icon", "cursor"}));

  platform::PngImage image;
  image.width = 640;
  image.height = 480;
  image.pixels = BackSurface.Get()->CopyPixels();
  // The copied pixels mean nothing without their colours, so the palette given to the display
  // above goes with them.
  image.palette = palette;
  // The golden picture is looked up beside this source file. A mismatch does not end the test, so
  // the invitation is still hidden below.
  EXPECT_TRUE(testing_support::MatchesGolden(
      (testing_support::SourceFolderOf(__FILE__) / "golden" / "game_frame.png").string(), image));
  CAutoLock guard(RootBoxUI::GetInstance()->GetUILock());
  // Hidden while it still exists, as the invitation is a local that ends with the test.
  invitation.Hide();
}

}  // namespace
