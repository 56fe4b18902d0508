/*
 * Runs the popup that edits the chat box's ignore set. The set behind chat_->Ignored() is what
 * counts: adding and removing change it first, and Refresh then builds the rows again from it. The
 * button events and the Enter key lead to the same few methods, the events through the owner that
 * the constructor gives them.
 */
#include "boxes/IgnoreListPopupUI.h"

#include "core/CAutoLock.h"
#include "ui/widgets/ButtonUI.h"
#include "ui/widgets/EditUI.h"
#include "ui/widgets/ListUI.h"
#include "ui/widgets/RootBoxUI.h"

namespace {

constexpr int kTab = 9;
constexpr int kEnter = 13;
constexpr int kEscape = 27;

}  // namespace

void ChatterUI::IgnoreListPopupUI::RememberButtonEvent::Execute() {
  static_cast<IgnoreListPopupUI*>(GetOwner())->RemoveSelected();
}

void ChatterUI::IgnoreListPopupUI::AddButtonEvent::Execute() {
  static_cast<IgnoreListPopupUI*>(GetOwner())->AddName();
}

ChatterUI::IgnoreListPopupUI::IgnoreListPopupUI(ChatterUI* chat) : chat_(chat) {
  SetFrame(251, 92, 409, 274);
  SetSpriteName("IgnoreListPopUp");
  removeEvent_.SetOwner(this);
  addEvent_.SetOwner(this);
  remove_ = std::make_unique<ButtonUI>(&removeEvent_, "Remove");
  remove_->SetFrame(282, 217, 349, 230);
  add_ = std::make_unique<ButtonUI>(&addEvent_, "Add");
  add_->SetFrame(257, 247, 279, 260);
  nameLine_ = std::make_unique<EditUI>("", 256);
  nameLine_->SetFrame(288, 246, 397, 261);
  nameLine_->SetCaretEnabled(true);
  nameLine_->SetOwner(this);
  nameList_ = std::make_unique<ListUI>(EmptyEvent::GetInstance());
  nameList_->SetFrame(257, 124, 404, 215);
  nameList_->SetColumns(1, 12, {0, 0, 0, 3});
  nameList_->SetColumnWidth(0, 117);
  AddChild(remove_.get());
  AddChild(add_.get());
  AddChild(nameLine_.get());
  AddChild(nameList_.get());
  RootBoxUI::GetInstance()->AddChild(this);
}

ChatterUI::IgnoreListPopupUI::~IgnoreListPopupUI() {
  RootBoxUI* root = RootBoxUI::GetInstance();
  CAutoLock guard(root->GetUILock());
  root->RemoveChild(this);
  // Left set, the modal pointer would name a destroyed box.
  if (ModalBox == this) ModalBox = nullptr;
  nameList_->Clear();
}

void ChatterUI::IgnoreListPopupUI::Refresh() {
  nameList_->Clear();
  for (const std::string& name : chat_->Ignored()) {
    nameList_->AddRow(false);
    auto* row = new UserIgnoreUI(name);
    SetCellText(row, name, kWhite);
    nameList_->SetCell(0, row);
  }
  nameLine_->SetText("");
}

void ChatterUI::IgnoreListPopupUI::AddName() {
  const std::string name = nameLine_->GetText();
  if (name.empty()) return;
  // The insert reports false for a name the set already holds, so the rows and the typed line then
  // stay as they are.
  if (chat_->Ignored().insert(name).second) Refresh();
}

void ChatterUI::IgnoreListPopupUI::RemoveSelected() {
  // Refresh fills the list with UserIgnoreUI cells only, which is what makes this cast valid. With
  // no row selected the pointer is null and nothing is removed.
  auto* row = static_cast<UserIgnoreUI*>(nameList_->GetSelectedRow());
  if (!row) return;
  const std::string name = row->GetName();
  chat_->Ignored().erase(name);
  Refresh();
}

bool ChatterUI::IgnoreListPopupUI::KeyPress(int key, int flag) {
  // Only the low byte picks the case, so 0x10D counts as 13, Enter; the line gets the whole key.
  switch (key & 0xFF) {
    case kTab:
      break;
    case kEnter:
      AddName();
      break;
    case kEscape:
      Hide();
      break;
    default:
      nameLine_->KeyPress(key, flag);
      break;
  }
  return true;
}
