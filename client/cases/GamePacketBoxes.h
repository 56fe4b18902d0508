#pragma once

#include <map>

#include "boxes/HeldBox.h"
#include "client/cases/PacketBoxes.h"

// The game's boxes behind the packet handlers' seam; the game initialisation
// installs them. The framework boxes a handler finds or opens stay held, by
// id, until it unlocks them; handlers run on the packet thread only.
class GamePacketBoxes : public PacketBoxes {
 public:
  // The widget tree enters the world under the UI lock; the chat box is made
  // when there is none.
  void EnterWorld() override;
  void OpenTradeOffer(const game_packets::MerchantOffer& offer) override;
  void OpenTradeOffer(const game_packets::PurchaseOffer& offer) override;

  // The chat box, built on the first (which loads the account's chat
  // settings).
  void AddChatMessage(const std::string& name, const std::string& line) override;
  std::string CurrentChatChannel() override;
  void SetChatUsers(const std::vector<game_packets::NamedFlag>& users) override;
  void SetChatChannels(const std::vector<game_packets::NamedFlag>& channels) override;
  bool IsChatIgnored(const std::string& name) override;

  // The character sheet, built hidden on the first.
  void UpdateCharacterStats() override;
  void UpdateCharacterSkills() override;

  // The inventory box, built hidden on the first: the backpack (after the
  // list was merged), the equipment, the names of carried items and the
  // attributes.
  void UpdateInventory() override;
  void ChangeCarriedItems(const std::function<void()>& change) override;
  void UpdateEquipment() override;
  void UpdateItemName(uint32_t itemId, const std::string& name) override;
  void UpdateInventoryStats() override;

  // The group box, built hidden on the first.
  void UpdateGroupMembers(const std::vector<game_packets::GroupMember>& members,
                          bool autoShare) override;
  void GroupJoinRequest(uint32_t inviterId, const std::string& inviterName) override;
  void UpdateGroupMemberValue(uint32_t memberId, uint16_t hitPointPercent) override;
  void SetGroupAutoShare(bool on) override;

  // The skill box and the spellbook.
  void OpenSkillOffer(const game_packets::TrainerSkills& offer) override;
  void OpenSkillOffer(const game_packets::SkillsToLearn& offer) override;
  void RefreshSkillBox(const game_packets::SkillList& list) override;
  void OpenSpellList(const game_packets::SpellList& list) override;
  void CastQuickSpell() override;
  void HighlightSpellTargets() override;
  void EndSpellTargetHighlight() override;

  // The root under the UI lock; the box manager's key routing.
  bool RootKeyPress(int32_t key) override;
  bool RootEscape() override;
  int32_t BoxKeyDown(int32_t key) override;

  bool FindBox(BoxId id) override;
  void UnlockBox(BoxId id) override;
  // For a handler that found none: the box of the id, new or opened by
  // another thread meanwhile, held. Backpack and statistics sheet.
  void OpenNewBox(BoxId id, int32_t mode) override;
  // The held box shows the player's backpack list or statistics.
  void FillBox(BoxId id) override;
  // The backpack's money.
  void UpdateBoxTitle(BoxId id) override;
  void ShowPlayerList(const game_packets::PlayerList& list) override;
  // The welcome page, a text page box.
  void OpenWelcomePage(const std::vector<std::string>& lines) override;

 private:
  GameBox* Held(BoxId id);

  std::map<BoxId, HeldBox> held_;
};

// Installs the one GamePacketBoxes as ThePacketBoxes().
void InstallGamePacketBoxes();
