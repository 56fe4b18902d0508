/*
 * Turns the server's spell list into rows on two facing pages, and a chosen row into a cast.
 * ReadSpellList replaces the player's spell records and FillPages lays out the current spread,
 * each row keeping a pointer to its record. A choice is copied into QuickCastSpell before Dispatch
 * looks up its target type in AimOf and sends the cast, picks a target at the mouse, or arms a
 * click whose callback reads QuickCastSpell back. Locks nest in one order: BookOpener, the box,
 * the player, the spell list, then the bars lock.
 */
#include "boxes/SpellbookBox.h"

#include <memory>
#include <mutex>
#include <string>

#include "boxes/HeldBox.h"
#include "boxes/PlacedControls.h"
#include "boxes/QuickCastSpell.h"
#include "boxes/TargetClick.h"
#include "core/LanguageText.h"
#include "core/ScopedLock.h"
#include "net/ClientPackets.h"
#include "net/SendToServer.h"
#include "platform/process/DebugOutput.h"
#include "ui/BoxIds.h"
#include "ui/BoxManager.h"
#include "ui/BoxPainter.h"
#include "ui/BoxSprites.h"
#include "world/Player.h"
#include "world/PlayerBarsLock.h"
#include "world/VisualObjectList.h"
#include "world/WorldLock.h"

namespace {

using SpellListLock = ScopedLock<CursorList<SpellRecord>>;

// Both pages share this vertical span, 205 high, from which LinesPerPage derives the rows that
// fit.
constexpr int32_t kPageTop = 60;
constexpr int32_t kPageBottom = 265;
// The value column gets what the name column leaves: 269 - 82 - 150 = 37 on the left page and 481
// - 286 - 150 = 45 on the right.
constexpr uint16_t kNameWidth = 150;
// The world lock's site tag of the mana the spell list brings.
constexpr int32_t kSpellListManaTag = 82;

// One caller at a time finds or makes the book: two books would share the
// player's spell list, and the first to go would free the other's rows.
std::mutex BookOpener;

// How a spell of a target type is cast.
struct SpellAim {
  enum Pick : uint8_t { kNothing, kAtOnce, kTile, kUnit, kUnitClass1, kUnitClass2 };
  Pick pick = kNothing;
  uint8_t bookSelf = 0;    // the self flag of the double click and the quick cast
  uint8_t buttonSelf = 0;  // the self flag of the cast button
  int32_t highlight = 0;   // the world highlight switched on before aiming
};

// Dispatch and GetTargetClass both read this table, so the Ctrl highlight and the cast agree on a
// type's highlight. Type 7, for example, aims at a Class2 unit under highlight 2, with the self
// flag 0 from a double click or quick cast and 1 from the cast button. An unlisted type yields
// kNothing with highlight 0, so nothing is lit, armed or sent.
constexpr SpellAim AimOf(uint8_t targetType) {
  switch (targetType) {
    case 0:
    case 4:
      return {SpellAim::kUnitClass1, 1, 0, 1};
    case 1:
    case 2:
    case 10:
      return {SpellAim::kUnit, 1, 1, 0};
    case 3:
    case 12:
    case 13:
      return {SpellAim::kUnitClass2, 1, 1, 2};
    case 5:
      return {SpellAim::kAtOnce, 0, 0, 0};
    case 6:
      return {SpellAim::kTile, 0, 0, 0};
    case 7:
      return {SpellAim::kUnitClass2, 0, 1, 2};
    case 8:
    case 9:
      return {SpellAim::kUnitClass1, 0, 0, 1};
    case 11:
      return {SpellAim::kUnit, 0, 0, 0};
    default:
      return {};
  }
}

// The world lock's site tag of switching highlight mode 1 or 2 on.
constexpr int32_t HighlightTag(SpellbookBox::CastFrom from, int32_t mode) {
  switch (from) {
    case SpellbookBox::CastFrom::kQuickCast:
      return mode == 1 ? 97 : 96;
    case SpellbookBox::CastFrom::kDoubleClick:
      return mode == 1 ? 99 : 98;
    case SpellbookBox::CastFrom::kCastButton:
      break;
  }
  return mode == 1 ? 107 : 106;
}

// Mode 0 switches the highlight off. The world lock is held for this one change and is free again
// before any aiming or sending starts.
void SetHighlight(int32_t mode, int32_t tag) {
  WorldLockGuard world(TheVisualObjectList.worldLock, tag);
  TheVisualObjectList.SetHighlightMode(mode);
}

void Cast(uint16_t spellId, uint16_t x, uint16_t y, uint32_t target) {
  client_packets::CastSpell cast;
  cast.action = spellId;
  cast.x = x;
  cast.y = y;
  cast.targetId = target;
  SendToServer(cast);
}

// Dispatch asks this for unit picks alone, having dealt with the others first, so Plain here
// stands for kUnit.
TargetClick::SpellClass ClassOf(SpellAim::Pick pick) {
  return pick == SpellAim::kUnitClass1   ? TargetClick::SpellClass::Class1
         : pick == SpellAim::kUnitClass2 ? TargetClick::SpellClass::Class2
                                         : TargetClick::SpellClass::Plain;
}

// The default covers kUnit: Dispatch returns on kNothing and kAtOnce before it arms anything.
MouseButtonCallback CallbackOf(SpellAim::Pick pick) {
  switch (pick) {
    case SpellAim::kTile:
      return &SpellbookBox::OnTargetTile;
    case SpellAim::kUnitClass1:
      return &SpellbookBox::OnTargetUnitClass1;
    case SpellAim::kUnitClass2:
      return &SpellbookBox::OnTargetUnitClass2;
    default:
      return &SpellbookBox::OnTargetUnit;
  }
}

// The caller holds the player's lock and the list's. Page rows still point at these records, so
// they must be refilled, or go with the box, before anyone reads their data.
void DeleteSpells() {
  ThePlayer.spells.First();
  while (ThePlayer.spells.Current()) ThePlayer.spells.DeleteCurrent();
}

}  // namespace

SpellbookBox::SpellbookBox() : spells_(&ThePlayer.spells) {
  box_sprites::LoadOrLeaveEmpty(book_, "Spellbook");
  box_sprites::LoadOrLeaveEmpty(outline_, "SpellBookOutline");
  // The book is centred on the point 320, 240 from its sprite's size, so the sprite must be loaded
  // first. A 540 by 320 sprite would put the corner at 50, 80.
  const int32_t w = box_sprites::WidthOf(book_);
  const int32_t h = box_sprites::HeightOf(book_);
  BoxLayout* l = SetPlacedLayout(BoxIdSpellbook, 320 - w / 2, 240 - h / 2, w, h);
  l->style.sprite = book_.IsLoaded() ? &book_ : nullptr;
  l->style.frameSprite = outline_.IsLoaded() ? &outline_ : nullptr;
  // Measured before the pages are set up, since SetUpPage copies it into each list and
  // LinesPerPage divides by it.
  textHeight_ = static_cast<uint16_t>(box_painter::TextHeight());

  SetUpPage(right_, 286, 481);
  AddControl(&right_);
  placed_controls::Label(leftNumber_, 163, 260);
  leftNumber_.GetRecord()->style.textColor = kTextColour;
  AddControl(&leftNumber_);
  placed_controls::Label(rightNumber_, 380, 260);
  rightNumber_.GetRecord()->style.textColor = kTextColour;
  AddControl(&rightNumber_);
  placed_controls::Button(previous_, &OnPreviousPage, 58, 271, 87, 303);
  AddControl(&previous_);
  placed_controls::Button(next_, &OnNextPage, 464, 271, 493, 303);
  AddControl(&next_);
  placed_controls::Button(close_, &OnClose, 237, 11, 301, 27);
  close_.GetRecord()->style.text = TheLanguageText.GetText(kCloseText);
  AddControl(&close_);
  placed_controls::Button(cast_, &OnCast, 145, 11, 209, 27);
  cast_.GetRecord()->style.text = TheLanguageText.GetText(kCastText);
  AddControl(&cast_);
  placed_controls::Button(unused_, &OnUnusedButton, 340, 11, 404, 27);
  unused_.GetRecord()->style.text = TheLanguageText.GetText(kUnusedText);
  AddControl(&unused_);
  SetUpPage(left_, 82, 269);
  AddControl(&left_);
  // Shows whatever the player's list holds already; a book made by a quick cast has had no spell
  // list read into it yet.
  FillPages();
}

SpellbookBox::~SpellbookBox() {
  {
    // The same order as in ReadSpellList, player before list, so the two cannot deadlock against
    // each other.
    ScopedLock<Player> player(ThePlayer);
    SpellListLock list(*spells_);
    DeleteSpells();
  }
  book_.Release();
  outline_.Release();
}

void SpellbookBox::SetUpPage(ListControl& page, int32_t left, int32_t right) {
  placed_controls::List(page, &OnListEvent, left, kPageTop, right, kPageBottom);
  page.GetRecord()->style.textHeight = textHeight_;
  page.SetColumnWidth(0, kNameWidth);
  page.SetColumnWidth(1, static_cast<uint16_t>(right - left - kNameWidth));
  // Pages are turned, not scrolled, so the scroll bar goes. The highlight stays off until
  // OnListEvent gives it to one page.
  page.ClearOptions(ListControl::kOptionScrollBar | ListControl::kOptionHighlight);
}

void SpellbookBox::OpenSpellList(const game_packets::SpellList& list) {
  const std::lock_guard<std::mutex> opening(BookOpener);
  if (GameBox* open = BoxManager::FindBox(BoxIdSpellbook)) {
    const HeldBox found(open);
    auto* book = found.As<SpellbookBox>();
    book->ReadSpellList(list);
    book->Show();
    return;
  }
  // The whole list is dropped here, its mana values included, as ReadSpellList is what stores
  // them.
  if (list.open != 1) return;
  auto book = std::make_unique<SpellbookBox>();
  {
    // ReadSpellList rewrites the rows and expects the box's lock even on a book that no manager
    // knows yet.
    ScopedLock<GameBox> hold(*book);
    book->ReadSpellList(list);
  }
  // Not in the manager's list yet: opened with no box lock held.
  BoxManager::OpenBox(book.release());
}

void SpellbookBox::RequestSpellList() {
  SendToServer(client_packets::SpellListRequest{});
}

void SpellbookBox::CastAgain() {
  QuickCast(1, false);
}

void SpellbookBox::CastAtCursor() {
  QuickCast(0, true);
}

void SpellbookBox::QuickCast(uint32_t highlightReset, bool immediateWhenOpen) {
  const std::lock_guard<std::mutex> opening(BookOpener);
  GameBox* open = BoxManager::FindBox(BoxIdSpellbook);
  const bool existed = open != nullptr;
  if (!existed) {
    auto* book = new SpellbookBox;
    // Hidden before it is opened, so a quick cast does not flash the book on the screen.
    book->Hide();
    BoxManager::OpenBox(book);
    // Looked up again because the manager has the pointer now; null means the book did not get in,
    // and there is nothing to cast from.
    open = BoxManager::FindBox(BoxIdSpellbook);
    if (!open) return;
  }
  const HeldBox found(open);
  auto* book = found.As<SpellbookBox>();
  // A book that was already open and showing is hidden too.
  book->Hide();
  // A book made just now arms the click even for CastAtCursor: existed is false, so immediate is
  // 0. CastAgain passes false and arms in either case.
  book->CastSpell(highlightReset, existed && immediateWhenOpen ? 1 : 0);
}

void SpellbookBox::HighlightTargets() {
  const HeldBox found(BoxManager::FindBox(BoxIdSpellbook));
  if (!found.As<SpellbookBox>()) return;
  // The class comes from the quick-cast spell, not from the row selected in the book. Type 3 gives
  // mode 2 and so the Class2 tag; type 5 gives 0 and leaves the world as it is.
  const int32_t mode = GetTargetClass();
  if (mode != 0) SetHighlight(mode, mode == 1 ? kHighlightClass1Tag : kHighlightClass2Tag);
}

void SpellbookBox::EndTargetHighlight() {
  const HeldBox found(BoxManager::FindBox(BoxIdSpellbook));
  // The class is asked for again here, so a quick-cast spell changed to one without a class while
  // Ctrl was down leaves the highlight on.
  if (found.As<SpellbookBox>() && GetTargetClass() != 0) SetHighlight(0, kHighlightOffTag);
}

void SpellbookBox::ReadSpellList(const game_packets::SpellList& list) {
  {
    ScopedLock<Player> player(ThePlayer);
    SpellListLock guard(ThePlayer.spells);
    // From here until FillPages runs, the page rows point at deleted records. The box's lock, held
    // by the caller, has to cover the whole method.
    DeleteSpells();
    {
      // Both mana values change under one hold of the bars lock, so a reader under that lock does
      // not see a new value beside an old maximum.
      const PlayerBarsLock bars(kSpellListManaTag);
      ThePlayer.mana = list.mana;
      ThePlayer.maxMana = list.maxMana;
    }
    for (const game_packets::SpellEntry& entry : list.spells) {
      if (entry.spellId == 0) continue;
      auto spell = std::make_unique<SpellRecord>();
      spell->name = entry.name;
      spell->spellId = entry.spellId;
      spell->targetType = entry.targetType;
      spell->value = entry.value;
      ThePlayer.spells.AddTail(spell.release());
    }
    spells_ = &ThePlayer.spells;
    // Back to the first spread, since the new list may be too short for the old one. The page
    // number and the first index must change together.
    pageNumber_ = 1;
    firstIndex_ = 0;
  }
  // Runs after both locks are released, because FillPages takes the list's lock itself.
  FillPages();
}

uint32_t SpellbookBox::LinesPerPage() const {
  // The 3 is the gap added to each row. With a text height of 12 this gives 205 / 15 = 13 rows,
  // the remaining 10 staying blank; the gap also keeps the divisor above zero.
  return static_cast<uint32_t>(kPageBottom - kPageTop) / (uint32_t{textHeight_} + 3);
}

void SpellbookBox::AddSpell(ListControl& page, SpellRecord& spell) {
  // Both cells carry the record's address, and CastChosen reads it back from column 0. It is valid
  // only as long as the record stays in the list.
  const auto data = reinterpret_cast<uintptr_t>(&spell);
  page.AddItem(spell.name.c_str(), nullptr, data, 0, kTextColour, kSelectedColour);
  page.AddItem(std::to_string(spell.value).c_str(), nullptr, data, 1, kTextColour, kSelectedColour);
}

void SpellbookBox::FillPages() {
  SpellListLock guard(*spells_);
  left_.Clear();
  right_.Clear();
  leftNumber_.GetRecord()->style.text = std::to_string(pageNumber_);
  rightNumber_.GetRecord()->style.text = std::to_string(pageNumber_ + 1);
  const uint32_t lines = LinesPerPage();
  uint32_t i = 0;
  spells_->First();
  while (spells_->Next()) {
    // With 13 lines and a first index of 26, records 26 to 38 go left and 39 to 51 go right. The
    // rest are walked past, as i has to count them too.
    if (i >= firstIndex_ && i < firstIndex_ + lines)
      AddSpell(left_, *spells_->Current());
    else if (i >= firstIndex_ + lines && i < firstIndex_ + 2 * lines)
      AddSpell(right_, *spells_->Current());
    ++i;
  }
}

int32_t SpellbookBox::GetTargetClass() {
  return AimOf(QuickCastSpell.Get().targetType).highlight;
}

void SpellbookBox::CastSpell(uint32_t highlightReset, int32_t immediate) {
  // Set before the copy is taken, and even when no spell has been chosen yet.
  QuickCastSpell.SetHighlightReset(highlightReset);
  const SpellRecord spell = QuickCastSpell.Get();
  platform::OutputDebugText("CastSpell " + std::to_string(spell.spellId) + " " +
                            std::to_string(spell.value) + " " + std::to_string(spell.targetType) +
                            "\r\n");
  // Id 0 marks an empty quick-cast spell; ReadSpellList keeps such entries out of the list.
  if (spell.spellId == 0) return;
  Dispatch(spell, CastFrom::kQuickCast, immediate != 0);
}

void SpellbookBox::CastChosen(ListControl& page, CastFrom from) {
  // Row -1 stands for the selected row. Without one the book stays open and the quick-cast spell
  // is unchanged.
  auto* chosen = reinterpret_cast<SpellRecord*>(page.GetItemData(-1, 0));
  if (!chosen) return;
  SpellRecord spell;
  {
    SpellListLock guard(*spells_);
    // Marked in the record before the copy, so the list's record and the quick-cast spell both
    // carry it. The copy is what the rest works on, as the record can be deleted once the lock is
    // gone.
    chosen->highlightReset = 1;
    spell = *chosen;
  }
  // Must come before Dispatch: an armed click casts QuickCastSpell, not the copy passed along
  // here.
  QuickCastSpell.Set(spell);
  Dispatch(spell, from, false);
  Hide();
}

void SpellbookBox::Dispatch(const SpellRecord& spell, CastFrom from, bool immediate) {
  const SpellAim aim = AimOf(spell.targetType);
  // Switched on before aiming starts, so suitable targets are already lit when the player looks
  // for one.
  if (aim.highlight != 0) SetHighlight(aim.highlight, HighlightTag(from, aim.highlight));
  // For type 0 the self flag is 0 from the cast button but 1 from a double click or quick cast;
  // for type 7 it is the other way round.
  const TargetContext context{0, from == CastFrom::kCastButton ? aim.buttonSelf : aim.bookSelf};
  switch (aim.pick) {
    case SpellAim::kNothing:
      return;
    case SpellAim::kAtOnce:
      // Needs no target, so tile and target id go out as 0 and immediate makes no difference.
      Cast(spell.spellId, 0, 0, 0);
      return;
    default:
      break;
  }
  if (!immediate) {
    // The context travels with the click and comes back as the callback's data.
    TargetClick::Arm(context, CallbackOf(aim.pick));
  } else if (aim.pick == SpellAim::kTile) {
    TargetClick::CastOnTile(spell);
  } else {
    // Picked now, with this context rather than the armed one.
    TargetClick::CastOnUnit(context, spell, ClassOf(aim.pick));
  }
}

int SpellbookBox::OnTargetTile(void*) {
  // The spell is read at the click, not at the arming, so a spell chosen in between is the one
  // cast. A tile has no use for the armed context.
  TargetClick::CastOnTile(QuickCastSpell.Get());
  return 0;
}

int SpellbookBox::OnTargetUnit(void* data) {
  // The self flag comes from the armed context, while the spell is the current quick-cast one.
  TargetClick::CastOnUnit(TargetClick::Context(data), QuickCastSpell.Get(),
                          TargetClick::SpellClass::Plain);
  return 0;
}

int SpellbookBox::OnTargetUnitClass1(void* data) {
  TargetClick::CastOnUnit(TargetClick::Context(data), QuickCastSpell.Get(),
                          TargetClick::SpellClass::Class1);
  return 0;
}

int SpellbookBox::OnTargetUnitClass2(void* data) {
  TargetClick::CastOnUnit(TargetClick::Context(data), QuickCastSpell.Get(),
                          TargetClick::SpellClass::Class2);
  return 0;
}

// Only the page clicked last shows its selected row. A double click first
// hands the page a click, so the row under it is the one cast.
void SpellbookBox::OnListEvent(uint32_t type, int32_t a, void* b, BoxPoint* point, GameBox* box,
                               BoxControl* control) {
  auto* self = static_cast<SpellbookBox*>(box);
  // Runs for every event, not just clicks. When the left page lacks the focus the right one counts
  // as active, even if the focus is on a button.
  const bool leftFocused = self->GetFocus() == &self->left_;
  (leftFocused ? self->left_ : self->right_).SetOptions(ListControl::kOptionHighlight);
  (leftFocused ? self->right_ : self->left_).ClearOptions(ListControl::kOptionHighlight);
  if (type != BoxEventDoubleClick || !control) return;
  // A result of 0 means the page did not take the click, and then nothing is cast.
  if (control->HandleEvent(BoxEventLeftClick, a, b, point, box) == 0) return;
  // The cast to ListControl holds because SetUpPage gives this callback to the two pages alone.
  self->CastChosen(*static_cast<ListControl*>(control), CastFrom::kDoubleClick);
}

void SpellbookBox::OnCast(uint32_t type, int32_t, void*, BoxPoint*, GameBox* box, BoxControl*) {
  if (type == BoxEventClosing) return;
  auto* self = static_cast<SpellbookBox*>(box);
  // The highlight remembers the page used last, since pressing the button may move the focus.
  // Before any page event neither has it, and the right page is asked.
  ListControl& page =
      self->left_.HasOption(ListControl::kOptionHighlight) ? self->left_ : self->right_;
  self->CastChosen(page, CastFrom::kCastButton);
}

// The areas turn a spread on every event, so holding one repeats and the
// second click of a double click turns one more.
void SpellbookBox::OnPreviousPage(uint32_t, int32_t, void*, BoxPoint*, GameBox* box, BoxControl*) {
  auto* self = static_cast<SpellbookBox*>(box);
  const uint32_t spread = 2 * self->LinesPerPage();
  if (self->firstIndex_ == 0) return;
  // One spread is two numbered pages, so the number moves by 2 while the index moves by twice the
  // rows of a page.
  self->pageNumber_ = static_cast<uint16_t>(self->pageNumber_ - 2);
  self->firstIndex_ =
      static_cast<uint16_t>(self->firstIndex_ > spread ? self->firstIndex_ - spread : 0);
  self->FillPages();
}

void SpellbookBox::OnNextPage(uint32_t, int32_t, void*, BoxPoint*, GameBox* box, BoxControl*) {
  auto* self = static_cast<SpellbookBox*>(box);
  const uint32_t spread = 2 * self->LinesPerPage();
  int32_t count = 0;
  {
    SpellListLock guard(*self->spells_);
    // Copied under the lock, which is released before FillPages takes it again.
    count = self->spells_->Count;
  }
  // Turns only if a record exists beyond this spread. With 13 lines from index 0, 27 spells allow
  // a turn (26 < 27) and 26 do not, so no empty spread is shown.
  if (self->firstIndex_ + spread >= static_cast<uint32_t>(count)) return;
  self->pageNumber_ = static_cast<uint16_t>(self->pageNumber_ + 2);
  self->firstIndex_ = static_cast<uint16_t>(self->firstIndex_ + spread);
  self->FillPages();
}

void SpellbookBox::OnClose(uint32_t type, int32_t, void*, BoxPoint*, GameBox*, BoxControl*) {
  // The closing event itself is passed over, so a book on its way out does not ask to be closed
  // again.
  if (type != BoxEventClosing) BoxManager::RequestClose();
}

void SpellbookBox::OnUnusedButton(uint32_t, int32_t, void*, BoxPoint*, GameBox*, BoxControl*) {}
