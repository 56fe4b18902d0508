#pragma once

#include <cstdint>

#include "core/CursorList.h"
#include "graphics/SpriteHandle.h"
#include "net/BoxListPackets.h"
#include "ui/GameBox.h"
#include "ui/ListControl.h"
#include "ui/TextControl.h"
#include "ui/TimedControl.h"
#include "world/SpellRecord.h"

// The spellbook, box 6: an open book of two pages listing the player's
// spells, a spread at a time, with page areas, a cast button and casting by
// double click. Casting sends 32 at once or arms the aiming click, after
// switching on the world highlight the spell's target needs. The spell
// chosen last is copied into QuickCastSpell, which F5, the game view's quick
// cast and the Ctrl highlight use without the book being shown.
//
// The book is made by the first spell list that asks for it (or by a quick
// cast, hidden), refilled and shown by each later one, hidden by each cast
// from it. It shows the records of the player's spell list, which only the
// book changes, under its box lock; its destructor empties that list. One
// caller at a time finds or makes the book, so two never exist.
class SpellbookBox : public GameBox {
 public:
  static constexpr uint32_t kTextColour = 0x000000;
  static constexpr uint32_t kSelectedColour = 0xFFFFFF;
  static constexpr int kUnusedText = 71;
  static constexpr int kCloseText = 77;
  static constexpr int kCastText = 97;
  // World lock site tags of the Ctrl highlight.
  static constexpr int32_t kHighlightOffTag = 25;
  static constexpr int32_t kHighlightClass1Tag = 26;
  static constexpr int32_t kHighlightClass2Tag = 27;

  // Who casts: the quick cast (CastSpell), a double click on a page, or the
  // cast button. They differ in the self flag of types 0, 4 and 7 and in the
  // highlight's site tags.
  enum class CastFrom { kQuickCast, kDoubleClick, kCastButton };

  SpellbookBox();
  ~SpellbookBox() override;

  // The spell list (62): an open book reads it and shows again; without one
  // a list whose open byte is 1 opens a new book with it, any other changes
  // nothing.
  static void OpenSpellList(const game_packets::SpellList& list);
  // Ctrl+P: asks for the spell list (62 with 1).
  static void RequestSpellList();
  // F5: the book found or made (open, hidden), the quick-cast spell cast
  // again with its highlight reset on, aimed by the next click.
  static void CastAgain();
  // The game view's quick cast under the cursor (and an attack with Ctrl):
  // the book found or made (open, hidden); cast at the mouse at once when it
  // was open, else aimed by the next click; the highlight reset off.
  static void CastAtCursor();
  // Ctrl down: with the book open, the world highlight of the quick-cast
  // spell's target class. Ctrl up: with the book open and a class, off.
  static void HighlightTargets();
  static void EndTargetHighlight();

  // The rest of 62 after its open byte: the mana, then the spells (an id-0
  // entry stores nothing) into the player's spell list, under the player's
  // lock and then the list's; the first spread shown.
  void ReadSpellList(const game_packets::SpellList& list);
  // Both pages from the player's spell list at the current spread.
  void FillPages();
  // Rows a page: the page list's height over the text height + 3.
  uint32_t LinesPerPage() const;
  // The world highlight the quick-cast spell's target needs: 1 for target
  // types 0, 4, 8, 9; 2 for 3, 7, 12, 13; else 0.
  static int32_t GetTargetClass();
  // Casts QuickCastSpell again with the given highlight reset: nothing
  // before a spell was chosen; `immediate` picks the target at the mouse now
  // instead of arming the click. The caller holds the book's lock.
  void CastSpell(uint32_t highlightReset, int32_t immediate);

  ListControl& LeftPage() { return left_; }
  ListControl& RightPage() { return right_; }
  uint16_t PageNumber() const { return pageNumber_; }
  uint16_t FirstIndex() const { return firstIndex_; }
  // What the page numbers show.
  std::string LeftNumber() { return leftNumber_.GetRecord()->style.text; }
  std::string RightNumber() { return rightNumber_.GetRecord()->style.text; }

  // The aiming callbacks; each casts QuickCastSpell.
  static int OnTargetTile(void* data);
  static int OnTargetUnit(void* data);
  static int OnTargetUnitClass1(void* data);
  static int OnTargetUnitClass2(void* data);

 private:
  static void OnListEvent(uint32_t type, int32_t a, void* b, BoxPoint* point, GameBox* box,
                          BoxControl* control);
  static void OnCast(uint32_t type, int32_t a, void* b, BoxPoint* point, GameBox* box,
                     BoxControl* control);
  static void OnPreviousPage(uint32_t type, int32_t a, void* b, BoxPoint* point, GameBox* box,
                             BoxControl* control);
  static void OnNextPage(uint32_t type, int32_t a, void* b, BoxPoint* point, GameBox* box,
                         BoxControl* control);
  static void OnClose(uint32_t type, int32_t a, void* b, BoxPoint* point, GameBox* box,
                      BoxControl* control);
  static void OnUnusedButton(uint32_t type, int32_t a, void* b, BoxPoint* point, GameBox* box,
                             BoxControl* control);

  // Finds or makes the book, hides it and casts, under its lock.
  static void QuickCast(uint32_t highlightReset, bool immediateWhenOpen);
  // The page's selected spell becomes the quick-cast spell, with its
  // highlight reset on, and is cast; the book hides. Nothing without one.
  void CastChosen(ListControl& page, CastFrom from);
  // Sends, arms or picks at once by the spell's target type.
  static void Dispatch(const SpellRecord& spell, CastFrom from, bool immediate);
  void AddSpell(ListControl& page, SpellRecord& spell);
  void SetUpPage(ListControl& page, int32_t left, int32_t right);

  ListControl left_{2};
  ListControl right_{2};
  TimedControl previous_;
  TimedControl next_;
  TextControl leftNumber_;
  TextControl rightNumber_;
  TimedControl close_;
  TimedControl unused_;
  TimedControl cast_;
  uint16_t textHeight_ = 0;
  uint16_t firstIndex_ = 0;
  uint16_t pageNumber_ = 1;
  SpriteHandle book_;
  SpriteHandle outline_;
  CursorList<SpellRecord>* spells_;
};
