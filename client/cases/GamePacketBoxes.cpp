/*
 * Carries what the packet cases report over to the game's boxes: most calls pass straight to the
 * box concerned, reached through its GetInstance or its static functions. Three of them take the
 * root's UI lock here because they work on the root or on data the boxes show. The backpack and
 * the large statistics box are instead handled through held_, which keeps a HeldBox by id: FindBox
 * or OpenNewBox puts one there, FillBox works on it and UnlockBox gives it up.
 */
#include "client/cases/GamePacketBoxes.h"

#include <algorithm>
#include <deque>

#include "boxes/BackpackBox.h"
#include "boxes/CharacterUI.h"
#include "boxes/ChatterUI.h"
#include "boxes/GroupPlayUI.h"
#include "boxes/InventoryUI.h"
#include "boxes/LargeStatBox.h"
#include "boxes/PlayerListBox.h"
#include "boxes/SkillBox.h"
#include "boxes/SpellbookBox.h"
#include "boxes/TextPageBox.h"
#include "boxes/TradeBox.h"
#include "core/CAutoLock.h"
#include "ui/BoxEvent.h"
#include "ui/BoxManager.h"
#include "ui/widgets/RootBoxUI.h"
#include "world/Player.h"

namespace {

constexpr int32_t kEscape = 27;

}  // namespace

void GamePacketBoxes::EnterWorld() {
  RootBoxUI* root = RootBoxUI::GetInstance();
  {
    // The inner block ends the UI lock before the chat box is fetched below, so the chat box is
    // not built under this guard.
    CAutoLock guard(root->GetUILock());
    root->OnEnterWorld();
  }
  (void)ChatterUI::GetInstance();  // made on its first call
}

void GamePacketBoxes::OpenTradeOffer(const game_packets::MerchantOffer& offer) {
  (void)TradeBox::OpenOffer(offer);  // an offer while the box is open is ignored
}

void GamePacketBoxes::OpenTradeOffer(const game_packets::PurchaseOffer& offer) {
  (void)TradeBox::OpenOffer(offer);
}

void GamePacketBoxes::AddChatMessage(const std::string& name, const std::string& line) {
  ChatterUI::GetInstance()->AddMessage(name, line);
}

std::string GamePacketBoxes::CurrentChatChannel() {
  return ChatterUI::GetInstance()->GetCurrentChannel();
}

void GamePacketBoxes::SetChatUsers(const std::vector<game_packets::NamedFlag>& users) {
  ChatterUI::GetInstance()->SetUserList(users);
}

void GamePacketBoxes::SetChatChannels(const std::vector<game_packets::NamedFlag>& channels) {
  ChatterUI::GetInstance()->SetChannelList(channels);
}

bool GamePacketBoxes::IsChatIgnored(const std::string& name) {
  return ChatterUI::GetInstance()->IsIgnored(name);
}

void GamePacketBoxes::UpdateCharacterStats() {
  CharacterUI::GetInstance()->UpdateStats();
}

void GamePacketBoxes::UpdateCharacterSkills() {
  CharacterUI::GetInstance()->UpdateSkills();
}

void GamePacketBoxes::UpdateInventory() {
  InventoryUI::GetInstance()->UpdateInventory(ThePlayer.inventory);
}

// Runs the change at once, on the calling thread and under the UI lock, so box code that holds
// this lock never meets half-changed items. The function must not wait for a thread that needs the
// same lock.
void GamePacketBoxes::ChangeCarriedItems(const std::function<void()>& change) {
  CAutoLock ui(RootBoxUI::GetInstance()->GetUILock());
  change();
}

void GamePacketBoxes::UpdateEquipment() {
  InventoryUI::GetInstance()->UpdateEquipment();
}

void GamePacketBoxes::UpdateItemName(uint32_t itemId, const std::string& name) {
  InventoryUI::GetInstance()->UpdateItemName(itemId, name);
}

void GamePacketBoxes::UpdateInventoryStats() {
  InventoryUI::GetInstance()->UpdateStats();
}

void GamePacketBoxes::UpdateGroupMembers(const std::vector<game_packets::GroupMember>& members,
                                         bool autoShare) {
  // The packet's members are copied into the box's own row type in the order they came; an empty
  // list gives no rows, and the box is still updated with it.
  std::vector<GroupPlayUI::GroupMember> rows;
  rows.reserve(members.size());
  for (const game_packets::GroupMember& m : members)
    rows.push_back({m.id, m.number, m.hitPointPercent, m.leader, m.name});
  GroupPlayUI::GetInstance()->UpdateMembers(rows, autoShare ? 1 : 0);
}

void GamePacketBoxes::GroupJoinRequest(uint32_t inviterId, const std::string& inviterName) {
  GroupPlayUI::GetInstance()->OnJoinRequest(inviterId, inviterName);
}

void GamePacketBoxes::UpdateGroupMemberValue(uint32_t memberId, uint16_t hitPointPercent) {
  GroupPlayUI::GetInstance()->UpdateMemberValue(memberId, hitPointPercent);
}

void GamePacketBoxes::SetGroupAutoShare(bool on) {
  GroupPlayUI::GetInstance()->SetAutoShare(on ? 1 : 0);
}

void GamePacketBoxes::OpenSkillOffer(const game_packets::TrainerSkills& offer) {
  SkillBox::OpenOffer(offer);
}

void GamePacketBoxes::OpenSkillOffer(const game_packets::SkillsToLearn& offer) {
  SkillBox::OpenOffer(offer);
}

void GamePacketBoxes::RefreshSkillBox(const game_packets::SkillList& list) {
  SkillBox::RefreshOpenBox(list);
}

void GamePacketBoxes::OpenSpellList(const game_packets::SpellList& list) {
  SpellbookBox::OpenSpellList(list);
}

void GamePacketBoxes::CastQuickSpell() {
  SpellbookBox::CastAgain();
}

void GamePacketBoxes::HighlightSpellTargets() {
  SpellbookBox::HighlightTargets();
}

void GamePacketBoxes::EndSpellTargetHighlight() {
  SpellbookBox::EndTargetHighlight();
}

// Returns whether a popup or the chat box held the keyboard before the key was handled, not after.
// If Enter closes the popup, the answer is still true, and the caller can tell that the key was
// used up.
bool GamePacketBoxes::RootKeyPress(int32_t key) {
  RootBoxUI* root = RootBoxUI::GetInstance();
  CAutoLock ui(root->GetUILock());
  ChatterUI* chat = ChatterUI::GetInstance();  // built at the entry
  // Asked before the key: Enter or Escape ends the popup's hold. What the
  // chat box's line takes is its own: said aloud too, a channel's line
  // would reach everyone near.
  const bool held = GameUI::HasModal() || chat->IsVisible();
  (void)root->KeyPress(key, 0);
  return held;
}

bool GamePacketBoxes::RootEscape() {
  RootBoxUI* root = RootBoxUI::GetInstance();
  CAutoLock ui(root->GetUILock());
  // A reference to the root's live list, not a copy, so it may be walked only while the UI lock
  // above is held.
  const std::deque<GameUI*>& boxes = root->GetChildren();
  // Noted before Escape is passed on, because the key may hide the very box that was showing: with
  // one visible box that closes, the answer is still true. With no boxes at all it is false.
  const bool shown =
      std::any_of(boxes.begin(), boxes.end(), [](const GameUI* box) { return box->IsVisible(); });
  (void)root->KeyPress(kEscape, 0);
  return shown;
}

int32_t GamePacketBoxes::BoxKeyDown(int32_t key) {
  return BoxManager::HandleEvent(BoxEventKeyDown, key, nullptr, nullptr);
}

// Gives null both when nothing is kept for the id and when the kept HeldBox is empty. The pointer
// is only borrowed: use it while the entry stays in held_, not after UnlockBox.
GameBox* GamePacketBoxes::Held(BoxId id) {
  const auto held = held_.find(id);
  return held == held_.end() ? nullptr : held->second.Get();
}

bool GamePacketBoxes::FindBox(BoxId id) {
  // The new lookup finishes before an earlier entry for the id is replaced. A failed one is stored
  // as well, as an empty HeldBox, which Held reports as null.
  held_[id] = HeldBox::Find(id);
  return Held(id) != nullptr;
}

void GamePacketBoxes::UnlockBox(BoxId id) {
  // Erasing an id that is not there does nothing, so this may follow a failed FindBox or come
  // twice.
  held_.erase(id);
}

void GamePacketBoxes::OpenNewBox(BoxId id, int32_t) {
  switch (id) {
    case BoxIdBackpack:
      // FindOrOpen is given the builder for the case that no such box is open; the result replaces
      // the entry in held_, ready for FillBox.
      held_[id] = HeldBox::FindOrOpen(id, &BackpackBox::Build);
      break;
    case BoxIdLargeStat:
      held_[id] = HeldBox::FindOrOpen(id, &LargeStatBox::Build);
      break;
    // Other ids have no builder here: nothing opens and held_ stays as it was.
    default:
      break;
  }
}

void GamePacketBoxes::FillBox(BoxId id) {
  switch (id) {
    case BoxIdBackpack:
      // A dynamic_cast of null gives null, so a box that was not found, or is of another class, is
      // passed over. FindBox or OpenNewBox must therefore have come first for the items to arrive.
      if (auto* box = dynamic_cast<BackpackBox*>(Held(id))) box->SetItems(ThePlayer.inventory);
      break;
    case BoxIdLargeStat:
      if (auto* box = dynamic_cast<LargeStatBox*>(Held(id))) box->FillStats();
      break;
    default:
      break;
  }
}

void GamePacketBoxes::UpdateBoxTitle(BoxId id) {
  if (id == BoxIdBackpack) BackpackBox::UpdateTitle();
}

void GamePacketBoxes::ShowPlayerList(const game_packets::PlayerList& list) {
  PlayerListBox::ShowList(list);
}

void GamePacketBoxes::OpenWelcomePage(const std::vector<std::string>& lines) {
  TextPageBox::OpenPage(lines);
}

// The static object is built on the first call and lives to the program's end, so the pointer
// handed over stays good; a second call installs the same object again.
void InstallGamePacketBoxes() {
  static GamePacketBoxes boxes;
  SetPacketBoxes(&boxes);
}
