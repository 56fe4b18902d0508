/*
 * Checks the warning panel, the text popup, the choice box, the information box and the backdrop,
 * mostly by their edges, their reaction to events and the pixels they draw. The fixture writes a
 * sprite pack, switches the manager to a smaller font and loads numbered texts before each test.
 * Boxes are then opened through BoxManager, and the number of open boxes shows whether an event
 * closed one. Font and texts are shared global state, so the fixture undoes them after closing the
 * boxes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/LanguageText.h"
#include "tests/support/CloseAllBoxes.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/TreePaths.h"
#include "tests/ui/BoxManagerFixture.h"
#include "tools/DemoArt.h"
#include "ui/BackdropBox.h"
#include "ui/BoxIds.h"
#include "ui/ChoiceBox.h"
#include "ui/InfoBox.h"
#include "ui/TextPopupBox.h"
#include "ui/WarningBox.h"

namespace {

using namespace testing_support;

// The demo art of the boxes ("Backdrop" 320 x 240 and the rest) with a
// "Warning Box" of colour 60, the framework font 14 high, and the texts
// "Text 1" to "Text 200".
class GenericBoxTest : public BoxManagerTest {
 protected:
  GenericBoxTest() {
    SpritePackWriter pack;
    tools::AddDemoBoxArt(pack);
    SpritePackWriter::Sprite warning;
    warning.width = 320;
    warning.height = 120;
    // One byte per pixel, all of the same colour, so the bounds of colour 60 on the screen are the
    // panel's rectangle.
    pack.AddRaw("Warning Box", warning, std::vector<uint8_t>(320 * 120, 60), 0);
    EXPECT_TRUE(pack.Write(SpritePack::kFileNames[0]));
    TheSpritePack.Reset();
    small_.Create();
    BoxManager::SetFont(&small_);
    std::string texts;
    // Counting starts at 1 so that each text carries its own number, which lets a test see from
    // the text which entry a box has fetched.
    for (int i = 1; i <= 200; ++i) texts += "Text " + std::to_string(i) + "\r\n";
    TheLanguageText.ReadAll(texts);
  }
  // The manager holds a pointer to small_, a member that is destroyed after this body, so the font
  // must be switched back here. The boxes are closed first, while their font and texts still
  // exist.
  ~GenericBoxTest() override {
    testing_support::CloseAllBoxes();
    BoxManager::SetFont(&font_);
    TheLanguageText.Free();
  }
  static std::vector<GameBox*> Open() { return BoxManager::OpenBoxes(); }
  static PixelRect Edges(GameBox& box) {
    const BoxLayout* l = box.GetLayout();
    return {l->left, l->top, l->right, l->bottom};
  }

  TextFont small_{[] {
    platform::FontDescription d;
    d.faceName = "Arial";
    d.height = 14;
    return d;
  }()};
};

// The second line keeps at most 99 of the 300 characters given. The panel covers 320 x 120 from
// (100, 200), and the second line starts 30 below the first, at 242 after 212.
TEST_F(GenericBoxTest, TheWarningPanelDrawsItsPictureAndTwoWhiteLines) {
  WarningBox warning;
  warning.Init(&font_);
  warning.SetLines("Connection lost", std::string(300, 'x'));
  EXPECT_EQ(std::string(warning.SecondLine()), std::string(99, 'x'));
  warning.SetLines("Connection lost", "Try again later");
  const auto palette = SetShadePalette();
  warning.Draw();
  EXPECT_EQ(Bounds(60), (PixelRect{100, 200, 420, 320}));
  const PixelRect white = Bounds(kWhite);
  EXPECT_EQ(white.left, 165);
  EXPECT_EQ(white.top, 212 + 4);  // glyphs start 4 below the line's top
  EXPECT_EQ(white.bottom, 242 + 4 + 8);
  EXPECT_TRUE(MatchesGolden((SourceFolderOf(__FILE__) / "golden" / "warning_box.png").string(),
                            BackImage(palette)));
}

// The size of 10 by 2 gives 80 x 32 pixels, centred on (320, 240): the left edge is 320 - 40 = 280
// and the top 240 - 16 = 224. Each type gets a new popup because the event closes it.
TEST_F(GenericBoxTest, ATextPopupClosesOnTheFirstClickKeyOrDragButNotOnItsClosing) {
  for (uint32_t type :
       {uint32_t{BoxEventLeftClick}, uint32_t{BoxEventKeyDown}, uint32_t{BoxEventDrag}}) {
    auto* popup = new TextPopupBox(10, 2);
    EXPECT_EQ(Edges(*popup), (PixelRect{280, 224, 360, 256}));
    EXPECT_EQ(popup->IsMovable(), 0);
    BoxManager::OpenBox(popup);
    popup->HandleEvent(BoxEventClosing, 0, nullptr, nullptr);
    EXPECT_EQ(Send(BoxEventPress, 300, 240), 1);  // the manager's own, not the box's
    EXPECT_EQ(Open().size(), 1u);
    if (type == BoxEventKeyDown)
      Key(40);
    else
      Send(type, 300, 240);
    EXPECT_EQ(Open().size(), 0u) << type;
  }
}

TEST_F(GenericBoxTest, ATextPopupWrapsAndCentresItsLines) {
  auto* popup = new TextPopupBox(10, 2);
  // With 10 characters to a line, "one two" cannot also take "three", while "three four" fills the
  // second line exactly, hence two lines.
  popup->AddLine("one two three four");
  popup->Wrap();
  EXPECT_EQ(popup->Lines().size(), 2u);
  BoxManager::OpenBox(popup);
  SetShadePalette();
  BoxManager::DrawAll();
  const PixelRect white = Bounds(kWhite);
  EXPECT_GE(white.left, 280);
  EXPECT_LE(white.right, 360);
}

// The callback is a lambda without captures, so it hands its value to the test through this
// static. It outlives a single test and must be reset before use.
int& Chosen() {
  static int chosen = 0;
  return chosen;
}

TEST_F(GenericBoxTest, AChoiceBoxRunsTheSelectedRowOnEnterOnly) {
  auto* choices = new ChoiceBox;
  EXPECT_EQ(Edges(*choices), (PixelRect{160, 120, 480, 360}));
  EXPECT_EQ(choices->GetLayout()->id, BoxIdOptions);
  choices->AddChoice(
      "First", [](uintptr_t data) { Chosen() = int(data); }, 7);
  choices->AddChoice(nullptr, nullptr, 0);  // a picture row without a callback
  BoxManager::OpenBox(choices);
  Chosen() = 0;
  // Character events are sent with a point here and with null for Enter, and the box must cope
  // with both.
  BoxPoint none{};
  for (int32_t c : {int32_t{'a'}, int32_t{' '}, int32_t{27}}) {
    choices->HandleEvent(BoxEventCharacter, c, nullptr, &none);
    EXPECT_EQ(Chosen(), 0);
  }
  Key(ListControl::kDownKey);  // the picture row
  choices->HandleEvent(BoxEventCharacter, ChoiceBox::kEnter, nullptr, nullptr);
  EXPECT_EQ(Chosen(), 0);
  EXPECT_EQ(Send(BoxEventLeftClick, 170, 125), 1);  // a pending close would act on it
  EXPECT_EQ(Open().size(), 1u);
  Key(ListControl::kUpKey);
  // Through the manager's broadcast: the box closes after its callback ran.
  EXPECT_EQ(BoxManager::HandleEvent(BoxEventCharacter, ChoiceBox::kEnter, nullptr, nullptr), 0);
  EXPECT_EQ(Chosen(), 7);
  EXPECT_EQ(Open().size(), 0u);
}

// The second call must not add another box. The rows run from text 162 to text 174, both included,
// which makes 13.
TEST_F(GenericBoxTest, InfoBoxOpensOnceWithTheInformationTexts) {
  InfoBox::Open();
  InfoBox::Open();
  ASSERT_EQ(Open().size(), 1u);
  auto* info = static_cast<InfoBox*>(Open()[0]);
  EXPECT_EQ(info->GetLayout()->id, BoxIdInfo);
  EXPECT_EQ(Edges(*info), (PixelRect{160, 120, 480, 360}));
  EXPECT_EQ(info->GetLayout()->style.sprite, nullptr);
  EXPECT_EQ(info->GetLayout()->style.fillMode, 1);
  ListControl& list = info->List();
  ASSERT_EQ(list.RowCount(), 13u);
  EXPECT_EQ(list.GetItem(0, 0)->text, "Text 162");
  EXPECT_EQ(list.GetItem(12, 0)->text, "Text 174");
  EXPECT_EQ(list.HasOption(ListControl::kOptionScrollBar | ListControl::kOptionHighlight), 0);
  EXPECT_EQ(box_lock_order::LooseBoxLocks(), 0);
}

TEST_F(GenericBoxTest, TheBackdropBoxSitsCentredListensToKeysAndTakesNothing) {
  auto* backdrop = new BackdropBox;
  EXPECT_EQ(Edges(*backdrop), (PixelRect{160, 120, 480, 360}));
  EXPECT_EQ(backdrop->IsKeyListener(), 1);
  EXPECT_EQ(backdrop->GetLayout()->id, BoxIdBackdrop);
  BoxPoint p{10, 10};
  EXPECT_EQ(backdrop->HandleEvent(BoxEventLeftClick, 0, nullptr, &p), 0);
  EXPECT_EQ(backdrop->HandleEvent(BoxEventKeyDown, 38, nullptr, nullptr), 0);
  // This box was never opened through the manager, so the test deletes it itself.
  delete backdrop;
}

}  // namespace
