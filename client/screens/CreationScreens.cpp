/*
 * Runs the making of a new character as a chain of screens, with the game flow's ScreenMode as the
 * one state that picks what Draw shows and what React does with a key or click. Start resets the
 * questions, then the modes lead through name, figure and questions. The last answer sends the
 * creation request, and the server's reply, taken by OnCreationAnswer, opens the statistics or an
 * error. There the player rerolls, deletes or accepts the character. SetUp has to run before the
 * screens are shown, since it loads and wraps their texts.
 */
#include "client/screens/CreationScreens.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "client/screens/ScreenKey.h"
#include "client/screens/ScreenText.h"
#include "client/state/GameLoopState.h"
#include "client/state/MainPictures.h"
#include "client/state/ScreenModes.h"
#include "core/BoundedText.h"
#include "core/LanguageText.h"
#include "core/Random.h"
#include "core/ScopedLock.h"
#include "graphics/DirectDrawDisplay.h"
#include "graphics/text/TextFont.h"
#include "graphics/text/TextLines.h"
#include "net/ClientPackets.h"
#include "net/LoginPackets.h"
#include "net/SendToServer.h"
#include "platform/time/Clock.h"
#include "platform/video/VideoSurface.h"
#include "ui/GameArt.h"
#include "ui/WarningBox.h"
#include "world/Player.h"
#include "world/PlayerBarsLock.h"
#include "world/VisualObjectList.h"

CreationQuestionState CreationQuestions;
CreationScreens TheCreationScreens;
std::atomic<uint8_t> PlayNewCharacterFlag{0};

namespace {

constexpr uint8_t kFirstTyped = 32;
constexpr uint8_t kLastTyped = 126;

// Language texts: the slots' own, then what the screens draw beside them.
constexpr std::array<int, 3> kSlotTexts = {22, 21, 23};
// Slot finds a text by its number in these three tables, so a number drawn through it must stand
// in one of them: 20, the "next" label, is here, while 21 and 22 are in kSlotTexts.
constexpr std::array<int, 9> kSlotLabels = {20, 31, 32, 33, 34, 35, 36, 37, 38};
constexpr std::array<int, 4> kSlotPages = {27, 28, 29, 30};
constexpr int kNext = 20, kBack = 21, kAccept = 22, kReroll = 23;
constexpr int kNamePrompt = 19, kFigurePrompt = 177, kFirstFigureLabel = 178,
              kSecondFigureLabel = 179;
constexpr int kNewCharacter = 180;
constexpr int kFirstQuestionText = 106;  // then its five answers; six texts a question
constexpr int kQuestionWrap = 550;
constexpr int kPageWrap = 360;
constexpr const char* kWaiting = "Creating Character... Please Wait";

// The statistics block: a label's text and the value beside it.
struct StatRow {
  int y;
  int label;
  // Counted from 1 as in Player::BaseAttribute, so DrawStats takes one off to index its array.
  int attribute;  // 1 to 7, or 0 for the hit points
};
constexpr std::array<StatRow, 6> kStatRows = {{
    {260, 31, 1},
    {280, 32, 2},
    {300, 33, 3},
    {320, 35, 5},
    {340, 36, 6},
    {360, 38, 0},
}};

// The questions' rows: "1." to "5." and their answers from these lines.
constexpr int kFirstRowY = 175;
// Row r starts at 175 + 50 * (r - 1), so the fifth is at 375. DrawQuestion and the click test in
// ReactQuestion both use this, which keeps a click on the row that is seen.
constexpr int kRowStep = 50;
// The counters as packet 25 carries them: answer positions 4, 3, 1, 2, 5.
constexpr std::array<size_t, CreationQuestionState::kAnswers> kSentCounters = {3, 2, 0, 1, 4};

// The server's refusals of a creation, by result.
struct Refusal {
  uint8_t result;
  const char* first;
  const char* second;
};
constexpr std::array<Refusal, 6> kRefusals = {{
    {1, "Account in Game.", ""},
    {4, "Sorry, you cannot create", "more than 3 Characters."},
    {5, "The name of your Character", "already exists."},
    {6, "Player dont exist.", ""},
    {7, "Player already game", ""},
    {8, "Invalid Name", "Specification"},
}};

// The own figure lives in the world's object list, so it is changed under that list's lock.
void SetOwnFigure(uint16_t type) {
  TheVisualObjectList.Lock(0);
  TheVisualObjectList.Own.playerObject.type = type;
  TheVisualObjectList.Unlock(0);
}

uint16_t ChosenFigure() {
  // The comparison adds 0 or 1: choice 0 is the first figure, and any other value is the one after
  // it.
  return static_cast<uint16_t>(CreationScreens::kFirstFigure + (ThePlayer.creationChoice != 0));
}

void DrawLines(TextFont& font, platform::DeviceContext& dc, const TextLines& lines, int x, int y,
               uint32_t colour) {
  // The font's own height is the line step, so wrapped lines follow each other without a fixed
  // spacing.
  const int height = font.GetTextHeight(dc);
  for (int i = 0; i < lines.GetLineCount(); ++i)
    font.DrawText(dc, x, y + i * height, colour, 0, lines.GetLine(i), 0);
}

void DrawSprite(Sprite& sprite, int x, int y) {
  // The pointer is held for the whole draw, and a missing back surface or an unloaded sprite draws
  // nothing.
  const platform::SurfacePtr back = BackSurface.Get();
  if (!back || !sprite.GetSurface()) return;
  const platform::Rect screen{0, 0, 640, 480};
  sprite.Draw(x, y, &screen, 0, nullptr, back.get(), false, 0, 0);
}

// The world lock's site tag of the rolled values.
constexpr int32_t kRolledTag = 83;

// The values both server answers carry: the seven base values and the hit
// points; the caller holds PlayerBarsLock.
template <class Rolled>
void StoreRolled(const Rolled& rolled) {
  // Attributes count from 1 in the player and from 0 in the packet, hence the shift by one.
  for (int n = 1; n <= Player::kAttributeCount; ++n)
    ThePlayer.BaseAttribute(n) = rolled.base[size_t(n - 1)];
  ThePlayer.maxHitPoints = int32_t(rolled.maxHitPoints);
  ThePlayer.hitPoints = int32_t(rolled.hitPoints);
}

// Draws from `random` until it gives a value none of `taken` holds.
template <size_t N>
uint8_t DrawUntaken(Random& random, const std::array<uint8_t, N>& taken, size_t count) {
  // Only the first `count` entries are searched, so values left from an earlier shuffle do not
  // matter. The loop ends only if the generator's range still holds a value outside those entries.
  for (;;) {
    const auto value = static_cast<uint8_t>(random.Draw());
    if (std::find(taken.begin(), taken.begin() + long(count), value) == taken.begin() + long(count))
      return value;
  }
}

}  // namespace

void ShuffleCreationQuestions() {
  // The clock's milliseconds serve as the seed; the overload below takes a given one.
  ShuffleCreationQuestions(platform::NowMs());
}

void ShuffleCreationQuestions(uint32_t seed) {
  CreationQuestionState& q = CreationQuestions;
  Random questions(0, CreationQuestionState::kQuestions - 1, seed);
  Random answers(0, CreationQuestionState::kAnswers - 1, seed);
  // Entry i is compared with the i entries before it, so no question comes twice.
  for (size_t i = 0; i < q.order.size(); ++i) q.order[i] = DrawUntaken(questions, q.order, i);
  // Each row becomes a permutation of the answer numbers 0 to kAnswers - 1. These numbers later
  // pick both the answer's text and its counter, so shuffling moves an answer on the screen but
  // does not change what it counts for.
  for (auto& row : q.answerOrder)
    for (size_t j = 0; j < row.size(); ++j) row[j] = DrawUntaken(answers, row, j);
}

CreationScreens::CreationScreens() {
  // Every entry gets an empty text, so that DrawQuestion can follow the pointers even before SetUp
  // has filled them.
  for (auto& question : questionTexts_)
    for (auto& text : question) text = std::make_unique<TextLines>();
}

CreationScreens::~CreationScreens() = default;

void CreationScreens::LoadTexts() {
  for (size_t i = 0; i < kSlotTexts.size(); ++i)
    CopyBoundedText(texts_[i], TheLanguageText.GetText(kSlotTexts[i]));
  for (size_t i = 0; i < kSlotLabels.size(); ++i)
    CopyBoundedText(labels_[i], TheLanguageText.GetText(kSlotLabels[i]));
  for (size_t i = 0; i < kSlotPages.size(); ++i)
    CopyBoundedText(pages_[i], TheLanguageText.GetText(kSlotPages[i]));
}

const char* CreationScreens::Slot(int n) const {
  for (size_t i = 0; i < kSlotTexts.size(); ++i)
    if (kSlotTexts[i] == n) return texts_[i];
  for (size_t i = 0; i < kSlotLabels.size(); ++i)
    if (kSlotLabels[i] == n) return labels_[i];
  for (size_t i = 0; i < kSlotPages.size(); ++i)
    if (kSlotPages[i] == n) return pages_[i];
  // A number in none of the tables gives null, which the drawing code does not test for.
  return nullptr;
}

void CreationScreens::DrawStats(const Statistics& values) {
  // Without the font or a back surface nothing is drawn.
  if (!PageTextFont || !BackSurface.Get()) return;
  platform::SurfaceDC dc = ScreenDC();
  for (const StatRow& row : kStatRows) {
    // The values come from the caller's copy, so no player lock is needed here. Attribute 5, for
    // example, is read from attributes[4].
    const int32_t value =
        row.attribute == 0 ? values.hitPoints : values.attributes[size_t(row.attribute - 1)];
    PageTextFont->DrawText(dc, 50, row.y, kScreenGrey, 0, Slot(row.label), 0);
    PageTextFont->DrawText(dc, 200, row.y, kScreenWhite, 0, std::to_string(value), 0);
  }
}

void CreationScreens::ShowPage(int kind, int draw) {
  // The kind is checked before it indexes pages_, and a `draw` of 0 turns the call into nothing.
  if (kind < kFirstPage || kind > kLastPage || draw == 0) return;
  if (!BackSurface.Get()) return;
  // The device context lives only inside this block and the next, so both are gone before the
  // sprites draw on the back surface.
  if (PageTextFont) {
    TextLines page;
    page.Append(std::string_view(pages_[kind - kFirstPage]));
    page.WrapToWidth(kPageWrap, *PageTextFont);
    platform::SurfaceDC dc = ScreenDC();
    DrawLines(*PageTextFont, dc, page, 30, 160, kScreenWhite);
  }
  if (LargeTextFont) {
    platform::SurfaceDC dc = ScreenDC();
    LargeTextFont->DrawText(dc, 50, 430, kScreenWhite, 0, Slot(kNext), 0);
    LargeTextFont->DrawText(dc, 220, 430, kScreenWhite, 0, Slot(kBack), 0);
  }
  DrawSprite(CreationPictureP, 420, 350);
  DrawSprite(CreationPictureM, 480, 350);
}

void CreationScreens::SetUp() {
  LoadTexts();
  for (size_t q = 0; q < questionTexts_.size(); ++q) {
    for (size_t k = 0; k < questionTexts_[q].size(); ++k) {
      auto text = std::make_unique<TextLines>();
      // Each question takes six texts in a row, itself and then its answers: question 2 with k = 3
      // is text 106 + 12 + 3 = 121.
      text->Append(TheLanguageText.GetText(kFirstQuestionText + int(6 * q + k)));
      // The wrap is made once here and not on each draw, so a text set up while there is no menu
      // font stays unwrapped until SetUp runs again.
      if (MenuTextFont) text->WrapToWidth(kQuestionWrap, *MenuTextFont);
      questionTexts_[q][k] = std::move(text);
    }
  }
  // Rows count from 1; Answer relies on that when it indexes with row_ - 1.
  row_ = 1;
}

void CreationScreens::Start() {
  // The counters and position are cleared and the order drawn before the mode changes, so the
  // screens never start on the last character's answers.
  CreationQuestions.position = 0;
  CreationQuestions.counters.fill(0);
  ShuffleCreationQuestions();
  TheGameFlow().ScreenMode = kScreenCreationStart;
}

void CreationScreens::StartAtNameEntry() {
  // Start leaves the mode at kScreenCreationStart, which React would turn into the name entry on
  // its next call; opening it here saves that pass.
  Start();
  OpenNameEntry();
}

void CreationScreens::OpenNameEntry() {
  TheGameFlow().ScreenMode = kScreenNameEntry;
  SetOwnFigure(kFirstFigure);
  // The name typed for an earlier character is dropped here, since ReactNameEntry goes on from
  // whatever the player object holds.
  ThePlayer.SetCharacterName("");
  ShowPage(kFirstPage, 1);
}

void CreationScreens::Draw(int32_t mode) {
  switch (mode) {
    case kScreenNameEntry:
      DrawNameEntry();
      break;
    case kScreenChoice:
      DrawChoice();
      break;
    case kScreenQuestions:
      DrawQuestion();
      break;
    case kScreenNewStatistics:
      DrawNewStatistics();
      break;
    // kScreenCreationStart ends here too: it has no picture of its own.
    default:
      break;
  }
}

void CreationScreens::DrawNameEntry() {
  if (!LargeTextFont || !MenuTextFont || !BackSurface.Get()) return;
  platform::SurfaceDC dc = ScreenDC();
  LargeTextFont->DrawText(dc, 50, 300, kScreenWhite, 0, TheLanguageText.GetText(kNamePrompt), 0);
  // The underscore marks where the next character goes and is not part of the name.
  MenuTextFont->DrawText(dc, 50, 340, kScreenWhite, 0, std::string(ThePlayer.characterName) + "_",
                         0);
}

void CreationScreens::DrawChoice() {
  DrawScreenLabel(kScreenLargeFont, 50, 300, kFigurePrompt, false);
  DrawScreenLabel(kScreenMenuFont, 50, 340, kFirstFigureLabel, figure_ == 1);
  DrawScreenLabel(kScreenMenuFont, 50, 380, kSecondFigureLabel, figure_ == 2);
  DrawScreenLabel(kScreenLargeFont, 80, 440, kNext, false);
  DrawScreenLabel(kScreenLargeFont, 220, 440, kBack, false);
}

void CreationScreens::DrawQuestion() {
  if (!MenuTextFont || !BackSurface.Get()) return;
  const CreationQuestionState& q = CreationQuestions;
  // This test also guards the indexing below, because after the last answer the position lies past
  // the questions that are asked.
  if (q.position >= CreationQuestionState::kAsked) {
    platform::SurfaceDC dc = ScreenDC();
    MenuTextFont->DrawText(dc, 70, 300, kScreenWhite, 0, kWaiting, 0);
    return;
  }
  const auto& texts = questionTexts_[q.order[size_t(q.position)]];
  {
    platform::SurfaceDC dc = ScreenDC();
    DrawLines(*MenuTextFont, dc, *texts[0], 50, 120, kScreenWhite);
    for (int r = 1; r <= CreationQuestionState::kAnswers; ++r) {
      const int y = kFirstRowY + (r - 1) * kRowStep;
      MenuTextFont->DrawText(dc, 50, y, kScreenWhite, 0, std::to_string(r) + ".", 0);
      // With an answer order of 2, 0, 4, 1, 3, row 1 shows answer 2, which is texts[3] because
      // texts[0] is the question. Choosing that row raises counters[2] in Answer.
      const uint8_t answer = q.answerOrder[size_t(q.position)][size_t(r - 1)];
      DrawLines(*MenuTextFont, dc, *texts[1 + answer], 70, y,
                r == row_ ? kScreenWhite : kScreenGrey);
    }
  }
  DrawScreenLabel(kScreenLargeFont, 80, 440, kNext, false);
  DrawScreenLabel(kScreenLargeFont, 220, 440, kBack, false);
}

void CreationScreens::DrawNewStatistics() {
  Statistics values;
  {
    // The values are copied under the player's lock and drawn after it is released, so slow text
    // drawing does not hold up the code that stores them.
    const ScopedLock<Player> player(ThePlayer);
    for (int n = 1; n <= Player::kAttributeCount; ++n)
      values.attributes[size_t(n - 1)] = ThePlayer.BaseAttribute(n);
    values.hitPoints = ThePlayer.hitPoints;
    values.maxHitPoints = ThePlayer.maxHitPoints;
    values.mana = ThePlayer.mana;
  }
  DrawStats(values);
  DrawScreenLabel(kScreenLargeFont, 50, 200, kNewCharacter, false);
  DrawScreenLabel(kScreenLargeFont, 80, 440, kAccept, false);
  DrawScreenLabel(kScreenLargeFont, 220, 440, kBack, false);
  DrawScreenLabel(kScreenLargeFont, 360, 440, kReroll, false);
}

// True means the key or click is used up; false leaves it for a later pass.
bool CreationScreens::React(int32_t mode, uint8_t key, const ScreenClick& click) {
  switch (mode) {
    case kScreenCreationStart:
      OpenNameEntry();
      return false;  // a key typed meanwhile goes to the name
    case kScreenNameEntry:
      return ReactNameEntry(key);
    case kScreenChoice:
      return ReactChoice(key, click);
    case kScreenQuestions:
      return ReactQuestion(key, click);
    case kScreenNewStatistics:
      return ReactNewStatistics(key, click);
    default:
      return false;
  }
}

bool CreationScreens::ReactNameEntry(uint8_t key) {
  if (key == 0) return false;
  // The name is edited in a copy and written back at the end, so the player object itself is the
  // entry's only store between keys.
  std::string name = ThePlayer.characterName;
  if (key == kKeyEnter) {
    // Enter on an empty name is used up but does not leave the screen, so the later screens are
    // reached with at least one character.
    if (name.empty()) return true;
    TheGameFlow().ScreenMode = kScreenChoice;
    figure_ = 1;
    SetOwnFigure(ChosenFigure());
    ShowPage(kFirstPage, 1);
  } else if (key == kKeyBackspace) {
    if (!name.empty()) name.pop_back();
  } else if (key == kKeyEscape) {
    TheGameFlow().ScreenMode = kScreenList;
  } else if (key >= kFirstTyped && key <= kLastTyped && name.size() < kNameLength) {
    // Printable characters only: the arrows' codes, control characters
    // (Ctrl reaches the name entry) and bytes past 126 are not a name's.
    name.push_back(static_cast<char>(key));
  }
  ThePlayer.SetCharacterName(name);
  return true;
}

bool CreationScreens::ReactChoice(uint8_t key, const ScreenClick& click) {
  if (key == kKeyArrowDown || key == kKeyArrowUp) {
    // There are two figures, so both arrows do the same thing.
    figure_ = figure_ == 1 ? 2 : 1;
  } else if (key == ScreenHotKey(kFirstFigureLabel) || click.In(50, 340, 300, 380)) {
    figure_ = 1;
    // The figure's letter only selects: it stays for the next pass.
    return key != ScreenHotKey(kFirstFigureLabel);
  } else if (key == ScreenHotKey(kSecondFigureLabel) || click.In(50, 380, 300, 420)) {
    figure_ = 2;
    return key != ScreenHotKey(kSecondFigureLabel);
  } else if (key == kKeyEnter || key == ScreenHotKey(kNext) || click.In(80, 440, 220, 480)) {
    TheGameFlow().ScreenMode = kScreenQuestions;
    // figure_ is 1 or 2 and the stored choice 0 or 1; ChosenFigure and the creation request both
    // read the stored one.
    ThePlayer.creationChoice = static_cast<uint8_t>(figure_ - 1);
  } else if (key == kKeyEscape || key == ScreenHotKey(kBack) || click.In(220, 440, 360, 480)) {
    TheGameFlow().ScreenMode = kScreenMenu;
  } else {
    return false;
  }
  return true;
}

bool CreationScreens::ReactQuestion(uint8_t key, const ScreenClick& click) {
  constexpr int kRows = CreationQuestionState::kAnswers;
  int clickedRow = 0;
  // The search stops at the first hit, so a click can select no more than one row. Row 3, for
  // example, reaches from 275 to 325.
  for (int r = 1; r <= kRows && clickedRow == 0; ++r) {
    const int top = kFirstRowY + (r - 1) * kRowStep;
    if (click.In(70, top, 690, top + kRowStep)) clickedRow = r;
  }
  if (key == kKeyArrowDown) {
    // Row 5 wraps to 5 % 5 + 1 = 1.
    row_ = row_ % kRows + 1;
  } else if (key == kKeyArrowUp) {
    // Adding kRows keeps the value from going negative: row 1 gives (1 + 5 - 2) % 5 + 1 = 5.
    row_ = (row_ + kRows - 2) % kRows + 1;
  } else if (key >= '1' && key < '1' + kRows) {
    row_ = key - '0';
  } else if (clickedRow != 0) {
    // Choosing a row by click or digit only marks it; the answer counts once Enter or the "next"
    // label confirms it.
    row_ = clickedRow;
  } else if (key == kKeyEnter || key == ScreenHotKey(kNext) || click.In(80, 440, 220, 480)) {
    Answer();
  } else if (key == kKeyEscape || key == ScreenHotKey(kBack) || click.In(220, 440, 360, 480)) {
    TheGameFlow().ScreenMode = kScreenMenu;
  } else {
    return false;
  }
  return true;
}

void CreationScreens::Answer() {
  CreationQuestionState& q = CreationQuestions;
  // All four answered and sent: the waiting text stays until the server answers.
  if (q.position >= CreationQuestionState::kAsked) return;
  // The row on the screen is turned back into the answer's own number, undoing the shuffle. row_
  // itself is left alone, so the next question opens with the same row marked.
  const uint8_t answer = q.answerOrder[size_t(q.position)][size_t(row_ - 1)];
  ++q.counters[answer];
  // The position moves on first, so the request below is sent exactly once, by the last answer.
  if (++q.position < CreationQuestionState::kAsked) return;
  client_packets::CreateCharacter create;
  // The counters are reordered for the packet: 1, 0, 2, 1, 0 goes out as 1, 2, 1, 0, 0.
  for (size_t i = 0; i < kSentCounters.size(); ++i)
    create.answers[i] = q.counters[kSentCounters[i]];
  create.figure = ThePlayer.creationChoice;
  create.name = ThePlayer.characterName;
  SendToServer(create);
  SetOwnFigure(ChosenFigure());
}

bool CreationScreens::ReactNewStatistics(uint8_t key, const ScreenClick& click) {
  if (key == kKeyArrowDown || key == kKeyArrowUp || key == ScreenHotKey(kReroll) ||
      click.In(360, 440, 500, 480)) {
    // The mode stays as it is: the new values arrive through OnRerolled, and the next draw copies
    // them.
    SendToServer(client_packets::Reroll{});
  } else if (key == kKeyEscape || key == ScreenHotKey(kBack) || click.In(220, 440, 360, 480)) {
    // The server has already accepted the character when this screen opens, so leaving it has to
    // ask for the deletion.
    SendToServer(client_packets::DeleteCharacter{ThePlayer.characterName});
    TheGameFlow().ScreenMode = kScreenMenu;
  } else if (key == kKeyEnter || key == ScreenHotKey(kAccept) || click.In(80, 440, 220, 480)) {
    TheGameFlow().ScreenMode = kScreenInGame;
    // The flag is set before the request is sent, so it is already up when the list arrives.
    PlayNewCharacterFlag = 1;
    SendToServer(client_packets::CharacterListRequest{});
  } else {
    return false;
  }
  return true;
}

void CreationScreens::OnCreationAnswer(const login_packets::CreationAnswer& answer) {
  if (answer.result == login_packets::CreationAnswer::kAccepted) {
    {
      // The lock covers the whole set, so the base values, hit points and mana change together; it
      // ends before the mode is touched.
      const PlayerBarsLock bars(kRolledTag);
      StoreRolled(answer);
      ThePlayer.maxMana = answer.maxMana;
      ThePlayer.mana = answer.mana;
    }
    // A player who went back to the menu while waiting is not pulled out of it; the values are
    // stored all the same.
    if (TheGameFlow().ScreenMode.load() == kScreenQuestions)
      TheGameFlow().ScreenMode = kScreenNewStatistics;
    return;
  }
  // A result that is in no row changes neither the box nor the mode.
  for (const Refusal& refusal : kRefusals) {
    if (refusal.result != answer.result) continue;
    // The lines before the mode that shows them.
    TheWarningBox.SetLines(refusal.first, refusal.second);
    TheGameFlow().ScreenMode = kScreenError;
    return;
  }
}

void CreationScreens::OnRerolled(const login_packets::RerolledAttributes& rolled) {
  const PlayerBarsLock bars(kRolledTag);
  // A reroll brings base values and hit points only, so the mana from the creation answer stays.
  StoreRolled(rolled);
}
