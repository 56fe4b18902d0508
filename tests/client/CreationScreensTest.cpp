// The creation of a character inside the login screens, pass by pass: the
// shuffled questions, the name entry, the choice of a figure, the answers
// and packet 25 they make, the server's answers, the statistics with
// reroll, discard and play, the fixed text slots and the screens' frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "client/screens/CreationScreens.h"
#include "graphics/text/TextFont.h"
#include "net/LoginPackets.h"
#include "tests/client/LoginScreensFixture.h"
#include "tools/LanguageTextWriter.h"
#include "ui/GameArt.h"
#include "world/Player.h"
#include "world/VisualObjectList.h"

namespace {

using testing_support::LoginScreensFixture;

// A seed whose first answer row is (3, 0, 4, 1, 2).
constexpr uint32_t kSeed = 29;

bool IsPermutation(const uint8_t* values, size_t n) {
  std::vector<uint8_t> sorted(values, values + n);
  std::sort(sorted.begin(), sorted.end());
  for (size_t i = 0; i < n; ++i)
    if (sorted[i] != i) return false;
  return true;
}

TEST(ShuffleCreationQuestionsTest, EverySeedGivesPermutationsOfTheQuestionsAndOfEachRow) {
  for (uint32_t i = 0; i < 1000; ++i) {
    const uint32_t seed = i < 500 ? i : i * 0x9E3779B9u;
    ShuffleCreationQuestions(seed);
    const CreationQuestionState& q = CreationQuestions;
    ASSERT_TRUE(IsPermutation(q.order.data(), q.order.size())) << "seed " << seed;
    for (const auto& row : q.answerOrder)
      ASSERT_TRUE(IsPermutation(row.data(), row.size())) << "seed " << seed;
  }
  ShuffleCreationQuestions(kSeed);
  EXPECT_EQ(CreationQuestions.answerOrder[0], (std::array<uint8_t, 5>{3, 0, 4, 1, 2}));
}

// The screens up to the list of one character, then on into creation.
class CreationScreensTest : public LoginScreensFixture {
 protected:
  CreationScreensTest() {
    page_.Create();
    PageTextFont = &page_;
    ThePlayer.creationChoice = 0;
    ThePlayer.SetCharacterName("");
  }
  ~CreationScreensTest() override {
    PageTextFont = nullptr;
    ThePlayer.creationChoice = 0;
    ThePlayer.SetCharacterName("");
    ThePlayer.attributes.fill(0);
  }

  void Step() { ASSERT_TRUE(screens_.Pass()); }
  void Key(uint8_t key) {
    LastKey = key;
    Step();
  }
  void Type(const std::string& text) {
    for (char c : text) Key(static_cast<uint8_t>(c));
  }
  // From the start (or the menu) to the name entry: the list of one
  // character, then k(4).
  void ToNameEntry() {
    if (TheGameFlow().ScreenMode.load() == kScreenSplash) screens_.SetUp();
    ShowMenu();
    Key(13);
    DeliverList({{"Ada", 10011, 3}});
    Step();
    Key(K(4));
    ASSERT_EQ(TheGameFlow().ScreenMode.load(), kScreenCreationStart);
    Step();
    ASSERT_EQ(TheGameFlow().ScreenMode.load(), kScreenNameEntry);
    TakeSent();
  }
  // On to the questions with the name and the figure (1 or 2), the
  // questions in the order of kSeed.
  void ToQuestions(const std::string& name = "Cora", int figure = 2) {
    ASSERT_NO_FATAL_FAILURE(ToNameEntry());
    Type(name);
    Key(13);
    ASSERT_EQ(TheGameFlow().ScreenMode.load(), kScreenChoice);
    if (figure == 2) Key(kKeyArrowDown);
    Key(13);
    ASSERT_EQ(TheGameFlow().ScreenMode.load(), kScreenQuestions);
    ShuffleCreationQuestions(kSeed);
  }
  // The row on which the n-th question shows the answer at `position` (0 to 4).
  static uint8_t RowOf(int n, uint8_t position) {
    const auto& row = CreationQuestions.answerOrder[size_t(n)];
    return static_cast<uint8_t>(std::find(row.begin(), row.end(), position) - row.begin() + 1);
  }
  // The four answers at these positions, each chosen by its row's digit.
  void AnswerPositions(const std::array<uint8_t, 4>& positions) {
    for (int n = 0; n < 4; ++n) {
      Key(static_cast<uint8_t>('0' + RowOf(n, positions[size_t(n)])));
      Key(13);
    }
  }
  // A server packet of these bytes (type first).
  static void DeliverBytes(std::initializer_list<uint8_t> bytes) {
    MVNPacket packet;
    for (uint8_t b : bytes) packet.AddByte(b);
    Deliver(packet);
  }
  static login_packets::CreationAnswer Accepted() {
    login_packets::CreationAnswer accepted;
    accepted.base = {12, 9, 14, 7, 10, 16, 8};
    accepted.maxHitPoints = accepted.hitPoints = 96;
    accepted.maxMana = accepted.mana = 54;
    return accepted;
  }
  // The statistics screen of a character the server accepted.
  void ToStatistics() {
    ASSERT_NO_FATAL_FAILURE(ToQuestions());
    AnswerPositions({0, 2, 2, 3});
    Deliver(BuildPacket(Accepted()));
    Step();
    ASSERT_EQ(TheGameFlow().ScreenMode.load(), kScreenNewStatistics);
    TakeSent();
  }
  static uint16_t OwnFigure() { return TheVisualObjectList.Own.playerObject.type; }

  TextFont page_{testing_support::Face("Arial", 22)};
};

TEST_F(CreationScreensTest, TheAnswerOnRowOneCountsOnItsPositionInTheTexts) {
  ASSERT_NO_FATAL_FAILURE(ToQuestions());
  ASSERT_EQ(CreationQuestions.answerOrder[0], (std::array<uint8_t, 5>{3, 0, 4, 1, 2}));
  EXPECT_EQ(TheCreationScreens.Row(), 1);
  Key(13);
  EXPECT_EQ(CreationQuestions.counters, (std::array<uint8_t, 5>{0, 0, 0, 1, 0}));
  EXPECT_EQ(CreationQuestions.position, 1);
}

TEST_F(CreationScreensTest, FourAnswersSendTheCountsTheChoiceAndTheNameOnce) {
  ASSERT_NO_FATAL_FAILURE(ToQuestions("Cora", 2));
  EXPECT_EQ(ThePlayer.creationChoice, 1);
  // Counters (1, 0, 2, 1, 0).
  AnswerPositions({0, 2, 2, 3});
  EXPECT_EQ(CreationQuestions.counters, (std::array<uint8_t, 5>{1, 0, 2, 1, 0}));
  EXPECT_EQ(Sent(), Payloads({"001901020100000104436f7261"}));
  EXPECT_EQ(OwnFigure(), 10012);
  Step();
  EXPECT_GT(WhiteIn(70, 300, 400, 24), 0);  // "Creating Character... Please Wait"
  EXPECT_EQ(WhiteIn(50, 120, 590, 40), 0);  // no question
  TakeSent();
  Key(13);
  Key(K(20));
  Click(150, 460);
  Step();
  EXPECT_TRUE(Sent().empty());
  EXPECT_EQ(CreationQuestions.position, 4);
  EXPECT_EQ(TheGameFlow().ScreenMode.load(), kScreenQuestions);
  EXPECT_EQ(LastKey.load(), 0);
}

TEST_F(CreationScreensTest, TheNameTakesFifteenPrintableCharactersAsTyped) {
  ASSERT_NO_FATAL_FAILURE(ToNameEntry());
  EXPECT_EQ(OwnFigure(), 10011);
  for (uint8_t key : {uint8_t(8), uint8_t(13)}) {
    Key(key);
    EXPECT_EQ(TheGameFlow().ScreenMode.load(), kScreenNameEntry);
    EXPECT_STREQ(ThePlayer.characterName, "");
    EXPECT_EQ(LastKey.load(), 0);
  }
  Type("CoraLeeOfTheFen!");  // the 16th is refused
  EXPECT_STREQ(ThePlayer.characterName, "CoraLeeOfTheFen");
  Key(8);
  EXPECT_STREQ(ThePlayer.characterName, "CoraLeeOfTheFe");
  for (uint8_t key : {kKeyArrowDown, kKeyArrowUp, uint8_t(0x03), uint8_t(0x7F), uint8_t(0xE9)})
    Key(key);
  EXPECT_STREQ(ThePlayer.characterName, "CoraLeeOfTheFe");
  EXPECT_EQ(LastKey.load(), 0);
  Key(27);
  EXPECT_EQ(TheGameFlow().ScreenMode.load(), kScreenList);
}

TEST_F(CreationScreensTest, TheChoiceTogglesSelectsByLetterOrClickAndSetsTheChoiceByte) {
  ASSERT_NO_FATAL_FAILURE(ToNameEntry());
  Type("Cora");
  ThePlayer.creationChoice = 1;  // left from an earlier creation
  Key(13);
  ASSERT_EQ(TheGameFlow().ScreenMode.load(), kScreenChoice);
  EXPECT_EQ(TheCreationScreens.FigureSelection(), 1);
  EXPECT_EQ(OwnFigure(), 10012);
  std::vector<int> seen;
  for (uint8_t key : {kKeyArrowDown, kKeyArrowDown, kKeyArrowUp}) {
    Key(key);
    seen.push_back(TheCreationScreens.FigureSelection());
  }
  EXPECT_EQ(seen, (std::vector<int>{2, 1, 2}));
  // The figures' letters only select, and stay.
  Key(K(178));
  EXPECT_EQ(TheCreationScreens.FigureSelection(), 1);
  EXPECT_EQ(LastKey.load(), K(178));
  Key(K(179));
  Step();
  EXPECT_EQ(TheCreationScreens.FigureSelection(), 2);
  EXPECT_EQ(LastKey.load(), K(179));
  EXPECT_EQ(TheGameFlow().ScreenMode.load(), kScreenChoice);
  LastKey = 0;
  Click(100, 380);  // the edge of both rows is the first one's
  Step();
  EXPECT_EQ(TheCreationScreens.FigureSelection(), 1);
  Click(100, 400);
  Step();
  EXPECT_EQ(TheCreationScreens.FigureSelection(), 2);
  Key(13);
  EXPECT_EQ(TheGameFlow().ScreenMode.load(), kScreenQuestions);
  EXPECT_EQ(ThePlayer.creationChoice, 1);

  // Esc on the choice goes back to the menu.
  ASSERT_NO_FATAL_FAILURE(ToNameEntry());
  Type("Bo");
  Key(13);
  Key(kKeyArrowDown);
  Key(27);
  EXPECT_EQ(TheGameFlow().ScreenMode.load(), kScreenMenu);
  EXPECT_EQ(ThePlayer.creationChoice, 1);  // kept until a choice is confirmed
}

TEST_F(CreationScreensTest, TheRowWrapsFollowsDigitsAndClicksAndStaysForTheNextQuestion) {
  ASSERT_NO_FATAL_FAILURE(ToQuestions());
  Key(kKeyArrowUp);
  EXPECT_EQ(TheCreationScreens.Row(), 5);
  Key(kKeyArrowDown);
  EXPECT_EQ(TheCreationScreens.Row(), 1);
  Key('3');
  EXPECT_EQ(TheCreationScreens.Row(), 3);
  Key('1');
  Click(69, 300);
  Step();
  EXPECT_EQ(TheCreationScreens.Row(), 1);
  Click(70, 300);
  Step();
  EXPECT_EQ(TheCreationScreens.Row(), 3);
  Click(690, 225);  // the edge of rows 1 and 2 is row 1's
  Step();
  EXPECT_EQ(TheCreationScreens.Row(), 1);
  Key('4');
  Key(K(20));
  EXPECT_EQ(CreationQuestions.position, 1);
  EXPECT_EQ(TheCreationScreens.Row(), 4);
  EXPECT_EQ(CreationQuestions.counters[CreationQuestions.answerOrder[0][3]], 1);
  Key(27);
  EXPECT_EQ(TheGameFlow().ScreenMode.load(), kScreenMenu);

  // The next creation starts at the row the last one left.
  ASSERT_NO_FATAL_FAILURE(ToQuestions());
  EXPECT_EQ(CreationQuestions.position, 0);
  EXPECT_EQ(CreationQuestions.counters, (std::array<uint8_t, 5>{}));
  EXPECT_EQ(TheCreationScreens.Row(), 4);
}

TEST_F(CreationScreensTest, TheStatisticsRerollDiscardOrPlay) {
  ASSERT_NO_FATAL_FAILURE(ToStatistics());
  Key(kKeyArrowDown);
  Key(kKeyArrowUp);
  Key(K(23));
  Click(360, 440);  // the reroll's edge is its own
  Step();
  Click(500, 480);
  Step();
  EXPECT_EQ(Sent(), Payloads({"001f", "001f", "001f", "001f", "001f"}));
  EXPECT_EQ(TheGameFlow().ScreenMode.load(), kScreenNewStatistics);
  TakeSent();
  Key(27);
  EXPECT_EQ(Sent(), Payloads({"000f04436f7261"}));
  EXPECT_EQ(TheGameFlow().ScreenMode.load(), kScreenMenu);

  ASSERT_NO_FATAL_FAILURE(ToStatistics());
  Key(13);
  EXPECT_EQ(TheGameFlow().ScreenMode.load(), kScreenInGame);
  EXPECT_EQ(PlayNewCharacterFlag.load(), 1);
  EXPECT_EQ(Sent(), Payloads({"001a"}));
  // The list answer plays the new character with its own figure.
  DeliverList({{"Ada", 10011, 3}, {"Cora", 10012, 1}});
  EXPECT_FALSE(screens_.Pass());
  EXPECT_EQ(PlayNewCharacterFlag.load(), 0);
  ASSERT_TRUE(TheGameFlow().EnterName.Get());
  EXPECT_EQ(*TheGameFlow().EnterName.Get(), "Cora");
  EXPECT_EQ(OwnFigure(), 10012);
}

TEST_F(CreationScreensTest, TheServersAnswersStoreTheRollOrShowTheRefusal) {
  screens_.SetUp();
  ShowMenu();
  // Accepted: 03 02 06 07 01 04 05 are attributes 3, 2, 6, 7, 1, 4, 5.
  TheGameFlow().ScreenMode = kScreenQuestions;
  DeliverBytes({0x00, 0x19, 0x00, 0x03, 0x02, 0x06, 0x07, 0x01, 0x04, 0x05, 0x00,
                0x00, 0x00, 0x64, 0x00, 0x00, 0x00, 0x50, 0x00, 0x3C, 0x00, 0x28});
  Step();
  EXPECT_EQ(TheGameFlow().ScreenMode.load(), kScreenNewStatistics);
  for (int n = 1; n <= 7; ++n) EXPECT_EQ(ThePlayer.BaseAttribute(n), n);
  EXPECT_EQ(ThePlayer.attributes, (std::array<int32_t, 8>{1, 2, 6, 4, 5, 0, 7, 3}));
  EXPECT_EQ(ThePlayer.maxHitPoints, 100);
  EXPECT_EQ(ThePlayer.hitPoints, 80);
  EXPECT_EQ(ThePlayer.maxMana, 60);
  EXPECT_EQ(ThePlayer.mana, 40);

  // A new roll: the seven and the hit points, not the mana.
  DeliverBytes({0x00, 0x1F, 0x11, 0x12, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x00, 0x00, 0x00, 0xC8, 0x00,
                0x00, 0x00, 0x96});
  Step();
  EXPECT_EQ(ThePlayer.attributes, (std::array<int32_t, 8>{12, 18, 10, 13, 14, 0, 11, 17}));
  EXPECT_EQ(ThePlayer.maxHitPoints, 200);
  EXPECT_EQ(ThePlayer.hitPoints, 150);
  EXPECT_EQ(ThePlayer.maxMana, 60);
  EXPECT_EQ(ThePlayer.mana, 40);
  EXPECT_EQ(TheGameFlow().ScreenMode.load(), kScreenNewStatistics);

  // Accepted in another mode: stored, the mode kept; a cut-short one dropped.
  TheGameFlow().ScreenMode = kScreenList;
  DeliverBytes({0x00, 0x19, 0x00, 0x09, 0x09, 0x09, 0x09, 0x09, 0x09, 0x09, 0x00,
                0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x01});
  Step();
  EXPECT_EQ(ThePlayer.BaseAttribute(1), 9);
  EXPECT_EQ(TheGameFlow().ScreenMode.load(), kScreenList);
  TheGameFlow().ScreenMode = kScreenQuestions;
  DeliverBytes({0x00, 0x19, 0x00, 0x03, 0x02});
  DeliverBytes({0x00, 0x1F, 0x01});
  Step();
  Step();
  EXPECT_EQ(TheGameFlow().ScreenMode.load(), kScreenQuestions);
  EXPECT_EQ(ThePlayer.BaseAttribute(1), 9);

  struct Case {
    uint8_t result;
    const char* first;  // null: nothing happens
    const char* second;
  };
  const Case cases[] = {
      {1, "Account in Game.", ""},
      {2, nullptr, nullptr},
      {3, nullptr, nullptr},
      {9, nullptr, nullptr},
      {4, "Sorry, you cannot create", "more than 3 Characters."},
      {5, "The name of your Character", "already exists."},
      {6, "Player dont exist.", ""},
      {7, "Player already game", ""},
      {8, "Invalid Name", "Specification"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.result));
    TheGameFlow().ScreenMode = kScreenQuestions;
    TheWarningBox.SetLines("before", "before");
    DeliverBytes({0x00, 0x19, c.result});
    Step();
    if (!c.first) {
      EXPECT_EQ(TheGameFlow().ScreenMode.load(), kScreenQuestions);
      EXPECT_STREQ(TheWarningBox.FirstLine(), "before");
      continue;
    }
    EXPECT_EQ(TheGameFlow().ScreenMode.load(), kScreenError);
    EXPECT_STREQ(TheWarningBox.FirstLine(), c.first);
    EXPECT_STREQ(TheWarningBox.SecondLine(), c.second);
  }
  // Any key leaves the error box for the menu.
  Key('x');
  EXPECT_EQ(TheGameFlow().ScreenMode.load(), kScreenMenu);
}

// A row of pixels of the statistics block: where the label (left of x 200)
// and the value are drawn, and whether their colours are grey and white.
struct DrawnRow {
  int labelFrom = -1, labelTo = -1, valueFrom = -1, valueTo = -1;
  bool labelGrey = true, valueWhite = true;
};
DrawnRow ReadRow(const std::vector<uint8_t>& px,
                 const std::array<platform::PaletteEntry, platform::kPaletteSize>& palette, int y) {
  DrawnRow r;
  for (int x = 0; x < 640; ++x) {
    const uint8_t index = px[size_t(y) * 640 + size_t(x)];
    if (index == 0) continue;  // the blank background
    const platform::PaletteEntry& e = palette[index];
    const bool white = e.red == 255 && e.green == 255 && e.blue == 255;
    const auto near = [](int c) { return c > 0x80 - 32 && c < 0x80 + 32; };
    const bool grey = near(e.red) && near(e.green) && near(e.blue);
    int& from = x < 200 ? r.labelFrom : r.valueFrom;
    if (from < 0) from = x;
    (x < 200 ? r.labelTo : r.valueTo) = x;
    if (x < 200) r.labelGrey = r.labelGrey && grey;
    if (x >= 200) r.valueWhite = r.valueWhite && white;
  }
  return r;
}

TEST_F(CreationScreensTest, TheStatisticsBlockDrawsSixGreyLabelsAndWhiteValues) {
  screens_.SetUp();
  ShowMenu();  // the menu's palette
  BlankBackSurface();
  CreationScreens::Statistics values;
  values.attributes = {1, 22, 3, 4, 55, 6, 7};
  values.hitPoints = 123;
  values.maxHitPoints = 999;
  values.mana = 888;
  TheCreationScreens.DrawStats(values);
  const std::vector<uint8_t> px = BackSurface.Get()->CopyPixels();
  const auto palette = DisplayPalette();
  struct Row {
    int y;
    const char* label;
    const char* value;
  };
  const Row rows[] = {{260, "Strength", "1"}, {280, "Dexterity", "22"}, {300, "Constitution", "3"},
                      {320, "Wisdom", "55"},  {340, "Charisma", "6"},   {360, "Hit points", "123"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    // The fixed-metrics boxes fill rows y + 5 to y + 16, 11 pixels a character.
    const DrawnRow drawn = ReadRow(px, palette, row.y + 10);
    EXPECT_EQ(drawn.labelFrom, 50);
    EXPECT_EQ(drawn.labelTo, 50 + 11 * int(std::strlen(row.label)) - 2);
    EXPECT_EQ(drawn.valueFrom, 200);
    EXPECT_EQ(drawn.valueTo, 200 + 11 * int(std::strlen(row.value)) - 2);
    EXPECT_TRUE(drawn.labelGrey);
    EXPECT_TRUE(drawn.valueWhite);
  }
  // Nothing above, between or below the rows' boxes.
  for (int y : {0, 264, 278, 382, 479}) {
    const DrawnRow empty = ReadRow(px, palette, y);
    EXPECT_EQ(empty.labelFrom + empty.valueFrom, -2) << "y " << y;
  }
}

// "Language.Txt" with text n replaced.
std::string TextsWith(int n, const std::string& text) {
  std::string all;
  for (int i = 1; i <= language_texts::kCount; ++i)
    all += (i == n ? text : language_texts::Text(i)) + "\r\n";
  return all;
}

TEST_F(CreationScreensTest, ALongTextIsCutToItsSlot) {
  struct Case {
    int text;
    size_t length;
    size_t kept;
  };
  const Case cases[] = {{27, 60, 60}, {27, 3000, 2499}, {31, 49, 49}, {31, 80, 49}, {21, 50, 49}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.text) + " of " + std::to_string(c.length));
    std::string text;
    for (size_t i = 0; i < c.length; ++i) text += char('a' + i % 26);
    TheLanguageText.ReadAll(TextsWith(c.text, text));
    TheCreationScreens.LoadTexts();
    EXPECT_EQ(std::string(TheCreationScreens.Slot(c.text)), text.substr(0, c.kept));
  }
  EXPECT_EQ(TheCreationScreens.Slot(19), nullptr);
}

// Each creation screen as the player sees it, the questions in kSeed's order.
using CreationScreensGoldenTest = CreationScreensTest;

TEST_F(CreationScreensGoldenTest, TheNameTheChoiceTheQuestionAndTheStatistics) {
  ASSERT_NO_FATAL_FAILURE(ToNameEntry());
  Type("Cora");
  Step();
  ExpectGolden("create_name.png");

  Key(13);
  Step();
  ExpectGolden("create_choice.png");

  Key(13);
  ShuffleCreationQuestions(kSeed);
  Key('2');
  Step();
  ExpectGolden("create_question.png");

  for (int n = 0; n < 4; ++n) Key(13);
  Deliver(BuildPacket(Accepted()));
  Step();
  Step();
  ASSERT_EQ(TheGameFlow().ScreenMode.load(), kScreenNewStatistics);
  ExpectGolden("create_stats.png");
}

}  // namespace
