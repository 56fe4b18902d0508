/*
 * Shows the players online in a two-column list with a count below it. RequestPlayerList only
 * sends the request; when the answer comes, ShowList finds the open box or builds one, and
 * ReadList replaces the rows and the count. The constructor attaches a record to each control
 * before it fills in the place or the text, and adds the controls to the box last. The two scroll
 * areas move the list's selection by one row.
 */
#include "boxes/PlayerListBox.h"

#include "boxes/HeldBox.h"
#include "core/LanguageText.h"
#include "core/TraceLog.h"
#include "net/ClientPackets.h"
#include "net/SendToServer.h"
#include "ui/BoxIds.h"
#include "ui/BoxPainter.h"
#include "ui/BoxSprites.h"

namespace {

constexpr uint16_t kColumnWidth = 100;

void Place(ControlRecord& r, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  r.left = left;
  r.top = top;
  r.right = right;
  r.bottom = bottom;
}

}  // namespace

PlayerListBox::PlayerListBox() {
  // The scroll picture is loaded before the layout is set, because its width and height become the
  // size of the box.
  box_sprites::LoadOrLeaveEmpty(scroll_, "Scroll");
  BoxLayout* l = SetPlacedLayout(BoxIdPlayerList, kLeft, kTop, box_sprites::WidthOf(scroll_),
                                 box_sprites::HeightOf(scroll_));
  box_sprites::LoadOrLeaveEmpty(outline_, "ScrollOutline");
  // A picture that did not load is passed as null, so the style never points to an empty handle.
  l->style.sprite = scroll_.IsLoaded() ? &scroll_ : nullptr;
  l->style.frameSprite = outline_.IsLoaded() ? &outline_ : nullptr;

  list_.Attach(nullptr, std::make_unique<ControlRecord>(), 1);
  ControlRecord* r = list_.GetRecord();
  Place(*r, 85, 30, 290, 155);
  r->style.textHeight = static_cast<uint32_t>(box_painter::TextHeight());
  list_.SetColumnWidth(0, kColumnWidth);
  list_.SetColumnWidth(1, kColumnWidth);
  // The scroll areas and the Up and Down keys move through a long list.
  list_.ClearOptions(ListControl::kOptionScrollBar);

  PlaceCaption(title_, 85, 190, 285, 555);
  title_.GetRecord()->style.text = TheLanguageText.GetText(kTitleText);
  PlaceCaption(count_, 185, 190, 385, 555);
  count_.GetRecord()->style.text = std::to_string(0);  // until the first list
  up_.Attach(&OnScrollUp, std::make_unique<ControlRecord>(), 1);
  // The two areas are 24 by 24 and share x 161 to 185, one starting above the list's top edge at
  // 30 and the other below its bottom edge at 155.
  Place(*up_.GetRecord(), 161, 8, 185, 32);
  down_.Attach(&OnScrollDown, std::make_unique<ControlRecord>(), 1);
  Place(*down_.GetRecord(), 161, 205, 185, 229);

  AddControl(&list_);
  AddControl(&title_);
  AddControl(&count_);
  AddControl(&up_);
  AddControl(&down_);
}

PlayerListBox::~PlayerListBox() {
  scroll_.Release();
  outline_.Release();
}

void PlayerListBox::PlaceCaption(TextControl& caption, int32_t left, int32_t top, int32_t right,
                                 int32_t bottom) {
  caption.Attach(nullptr, std::make_unique<ControlRecord>(), 1);
  Place(*caption.GetRecord(), left, top, right, bottom);
}

std::unique_ptr<GameBox> PlayerListBox::Build() {
  return std::make_unique<PlayerListBox>();
}

void PlayerListBox::RequestPlayerList() {
  SendToServer(client_packets::PlayerListRequest{});
}

void PlayerListBox::ShowList(const game_packets::PlayerList& list) {
  // The held box stays in scope until ReadList has returned, which meets ReadList's need for the
  // box lock. If the cast gives null, the packet is dropped.
  HeldBox held = HeldBox::FindOrOpen(BoxIdPlayerList, &Build);
  if (auto* box = dynamic_cast<PlayerListBox*>(held.Get())) box->ReadList(list);
}

void PlayerListBox::ReadList(const game_packets::PlayerList& list) {
  TheTraceLog << "Entering packet player list\r\n";
  // Each answer is a complete list, so the old rows go first; otherwise players would appear
  // twice.
  list_.Clear();
  for (const game_packets::PlayerEntry& entry : list.players) {
    // The fourth argument is the column: the second text goes to column 0 and the user to column
    // 1. Both cells are added for every entry, which keeps the columns level.
    list_.AddItem(entry.second.c_str(), nullptr, 0, 0, kRowColour, kSelectedColour);
    list_.AddItem(entry.user.c_str(), nullptr, 0, 1, kRowColour, kSelectedColour);
    TheTraceLog << "Adding " << entry.second << " on user " << entry.user << ".\r\n";
  }
  count_.GetRecord()->style.text = std::to_string(list.players.size());
  TheTraceLog << "Leaving packet player list\r\n";
}

// A held area repeats every 100 ms; the list does nothing at either end.
void PlayerListBox::OnScrollUp(uint32_t type, int32_t, void*, BoxPoint*, GameBox* box,
                               BoxControl*) {
  // The cast relies on this callback being attached only by the PlayerListBox constructor, so the
  // box passed in is of that type.
  if (type != BoxEventClosing) static_cast<PlayerListBox*>(box)->list_.SelectPrevious(box);
}

void PlayerListBox::OnScrollDown(uint32_t type, int32_t, void*, BoxPoint*, GameBox* box,
                                 BoxControl*) {
  if (type != BoxEventClosing) static_cast<PlayerListBox*>(box)->list_.SelectNext(box);
}
