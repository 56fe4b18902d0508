#pragma once

#include "client/PacketBoxes.h"

// The game's boxes behind the packet handlers' seam; the game initialisation
// installs them.
class GamePacketBoxes : public PacketBoxes {
 public:
  void OpenTradeOffer(const game_packets::MerchantOffer& offer) override;
  void OpenTradeOffer(const game_packets::PurchaseOffer& offer) override;

  // The character sheet, built hidden on the first.
  void UpdateCharacterStats() override;
  void UpdateCharacterSkills() override;

  // The inventory box, built hidden on the first: the backpack (after the
  // list was merged), the equipment and the attributes.
  void UpdateInventory() override;
  void UpdateEquipment() override;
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

  // The welcome page, a text page box.
  void OpenWelcomePage(const std::vector<std::string>& lines) override;
};

// Installs the one GamePacketBoxes as ThePacketBoxes().
void InstallGamePacketBoxes();
