#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "client/screens/ScreenClick.h"

class TextLines;
namespace login_packets {
struct CreationAnswer;
struct RerolledAttributes;
}  // namespace login_packets

// The questions of a creation: four of the eight asked, each with its five
// answers in an order of its own. The answer shown on row r of the n-th
// question is answer answerOrder[n][r - 1] of question order[n]; choosing it
// counts on that answer's position in the texts, not on the row.
struct CreationQuestionState {
  static constexpr int kQuestions = 8;
  static constexpr int kAnswers = 5;
  static constexpr int kAsked = 4;

  int position = 0;  // the questions answered; kAsked when all are
  std::array<uint8_t, kAnswers> counters{};
  std::array<uint8_t, kQuestions> order{};
  std::array<std::array<uint8_t, kAnswers>, kQuestions> answerOrder{};
};
extern CreationQuestionState CreationQuestions;

// Draws the order of the questions and of each one's answers, by two Random
// generators over 0 to 7 and 0 to 4 seeded alike; each position draws until
// it finds a value the earlier ones did not take (the generators' steps run
// through every value, so the draws end). Without a seed, the clock's
// milliseconds.
void ShuffleCreationQuestions();
void ShuffleCreationQuestions(uint32_t seed);

// Character creation inside the login screens' loop: the name entry (mode
// 6), the choice of two figures (7), the questions (8) and the statistics
// the server rolled (9), started by mode 20. The client only counts the
// answers; the server rolls the statistics from the counts (packet 25) and
// rolls them again on request (31). The texts live in fixed slots, a text
// longer than its slot cut to it.
class CreationScreens {
 public:
  static constexpr size_t kTextSize = 50;
  static constexpr size_t kPageSize = 2500;
  static constexpr size_t kNameLength = 15;
  static constexpr int kFirstPage = 10001;
  static constexpr int kLastPage = 10004;
  static constexpr uint16_t kFirstFigure = 10011;  // and 10012, the second

  // The values the statistics screen is given: attributes 1 to 7, the hit
  // points and their maximum, the mana.
  struct Statistics {
    std::array<int32_t, 7> attributes{};
    int32_t hitPoints = 0;
    int32_t maxHitPoints = 0;
    int32_t mana = 0;
  };

  CreationScreens();
  virtual ~CreationScreens();
  CreationScreens(const CreationScreens&) = delete;
  CreationScreens& operator=(const CreationScreens&) = delete;

  // Copies the language texts into their slots: the texts 22, 21 and 23,
  // the labels 20 and 31 to 38, the pages 27 to 30.
  void LoadTexts();
  // The slot that holds language text n; null for a text without one.
  const char* Slot(int n) const;
  // The statistics block: six rows of a grey label and a white value, in
  // PageTextFont, on BackSurface.
  void DrawStats(const Statistics& values);
  // For the kinds kFirstPage to kLastPage and a nonzero draw, the page of
  // that kind on BackSurface, which the next pass paints over.
  void ShowPage(int kind, int draw);

  // For a run of the screens: the texts, the questions wrapped to the
  // menu font, the first row selected.
  void SetUp();
  // From the character list: the questions shuffled and counted afresh,
  // ScreenMode 20; the next pass opens the name entry.
  void Start();
  // Start, then the name entry at once.
  void StartAtNameEntry();
  // The screen of a creation mode, over the menu background.
  void Draw(int32_t mode);
  // The key and the click in a creation mode; true when the key is taken.
  bool React(int32_t mode, uint8_t key, const ScreenClick& click);
  // The server's answers: the creation (25) and a new roll (31).
  void OnCreationAnswer(const login_packets::CreationAnswer& answer);
  void OnRerolled(const login_packets::RerolledAttributes& rolled);

  int32_t Row() const { return row_; }
  int32_t FigureSelection() const { return figure_; }

 private:
  void OpenNameEntry();
  void DrawNameEntry();
  void DrawChoice();
  void DrawQuestion();
  void DrawNewStatistics();
  bool ReactNameEntry(uint8_t key);
  bool ReactChoice(uint8_t key, const ScreenClick& click);
  bool ReactQuestion(uint8_t key, const ScreenClick& click);
  bool ReactNewStatistics(uint8_t key, const ScreenClick& click);
  void Answer();

  char texts_[3][kTextSize] = {};
  char labels_[9][kTextSize] = {};
  char pages_[4][kPageSize] = {};
  int32_t row_ = 1;     // the questions' selected row, 1 to 5
  int32_t figure_ = 1;  // the selected figure, 1 or 2
  // Each question's text and its five answers, wrapped.
  std::array<std::array<std::unique_ptr<TextLines>, 1 + CreationQuestionState::kAnswers>,
             CreationQuestionState::kQuestions>
      questionTexts_;
};

extern CreationScreens TheCreationScreens;

// Set by the creation screens once a new character is made: the next list
// answer plays it.
extern std::atomic<uint8_t> PlayNewCharacterFlag;
