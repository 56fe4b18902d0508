#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "net/BoxListPackets.h"
#include "net/GamePackets.h"
#include "ui/BoxIds.h"

// The packet handlers' one way to the boxes: one call per box operation they
// make. The widget-tree boxes take the UI lock inside their calls. A
// framework box that FindBox finds, or that OpenNewBox makes, stays locked
// for the handler until UnlockBox. No world or tile-map lock is held across
// a call. This default does nothing and knows no open box; the boxes install
// their own.
class PacketBoxes {
 public:
  virtual ~PacketBoxes() = default;

  // The widget tree: the root's entry into the world, with the chat box made
  // when there is none yet.
  virtual void EnterWorld() {}
  // The inventory box from the player's backpack list, equipment and statistics.
  virtual void UpdateInventory() {}
  // Runs `change` to the carried or worn items, which brings the inventory
  // box's pictures up to date before it returns, in one hold of the UI lock:
  // a picture names its item, and none may be read while the item it names
  // is one the change freed. The boxes' locks come inside it.
  virtual void ChangeCarriedItems(const std::function<void()>& change) { change(); }
  virtual void UpdateEquipment() {}
  // The inventory box's widgets of the backpack entries with the item id
  // show the name the server gave them (UI lock, then the list).
  virtual void UpdateItemName(uint32_t /*itemId*/, const std::string& /*name*/) {}
  virtual void UpdateInventoryStats() {}
  // The character sheet from the player's statistics and skills.
  virtual void UpdateCharacterStats() {}
  virtual void UpdateCharacterSkills() {}
  // The chat box.
  virtual void AddChatMessage(const std::string& /*name*/, const std::string& /*line*/) {}
  virtual std::string CurrentChatChannel() { return {}; }
  virtual void SetChatUsers(const std::vector<game_packets::NamedFlag>& /*users*/) {}
  virtual void SetChatChannels(const std::vector<game_packets::NamedFlag>& /*channels*/) {}
  // Whether the chat box's ignore set holds the name, in any case.
  virtual bool IsChatIgnored(const std::string& /*name*/) { return false; }
  // The group box.
  virtual void UpdateGroupMembers(const std::vector<game_packets::GroupMember>& /*members*/,
                                  bool /*autoShare*/) {}
  virtual void GroupJoinRequest(uint32_t /*inviterId*/, const std::string& /*inviterName*/) {}
  virtual void UpdateGroupMemberValue(uint32_t /*memberId*/, uint16_t /*hitPointPercent*/) {}
  virtual void SetGroupAutoShare(bool /*on*/) {}

  // The merchant's offers: the trade box in buy mode (41) or sell mode (56),
  // unless one is open already.
  virtual void OpenTradeOffer(const game_packets::MerchantOffer& /*offer*/) {}
  virtual void OpenTradeOffer(const game_packets::PurchaseOffer& /*offer*/) {}

  // The skill box: a trainer's offer replaces an open one (40 train, 55
  // learn); the player's skill list refills an open use box and shows an
  // open box of any mode (39).
  virtual void OpenSkillOffer(const game_packets::TrainerSkills& /*offer*/) {}
  virtual void OpenSkillOffer(const game_packets::SkillsToLearn& /*offer*/) {}
  virtual void RefreshSkillBox(const game_packets::SkillList& /*list*/) {}
  // The spellbook: the spell list refills and shows an open book, or opens
  // one when its open byte is 1 (62); F5 casts the quick-cast spell again;
  // Ctrl down and up switch its targets' world highlight on and off.
  virtual void OpenSpellList(const game_packets::SpellList& /*list*/) {}
  virtual void CastQuickSpell() {}
  virtual void HighlightSpellTargets() {}
  virtual void EndSpellTargetHighlight() {}

  // The player list (51): the open one, or a new one, shows the list.
  virtual void ShowPlayerList(const game_packets::PlayerList& /*list*/) {}

  // A key of the game: the widget tree's root gets a typed character (its
  // answer is not used), and the call tells whether the characters are the
  // tree's alone: a modal popup held them, or the chat box's line takes
  // them. Escape goes to the root as it hides its boxes, and the call tells
  // whether one of them showed. The box framework routes a key down and
  // answers whether a box took it.
  virtual bool RootKeyPress(int32_t /*key*/) { return false; }
  virtual bool RootEscape() { return false; }
  virtual int32_t BoxKeyDown(int32_t /*key*/) { return 0; }

  // The framework boxes, by id. True when one is open: it is then locked.
  virtual bool FindBox(BoxId /*id*/) { return false; }
  virtual void UnlockBox(BoxId /*id*/) {}
  // Makes a box of the id in the mode (the skill box's train or learn, the
  // trade box's buy or sell; 0 for the others), opens it and keeps it locked.
  virtual void OpenNewBox(BoxId /*id*/, int32_t /*mode*/) {}
  // Closes and deletes the box FindBox found (its lock goes with it).
  virtual void RemoveBox(BoxId /*id*/) {}
  // The found or new box shows what it shows of the player (the backpack,
  // the statistics); the boxes with lists take their records above.
  virtual void FillBox(BoxId /*id*/) {}
  // The text page box's lines, wrapped.
  virtual void SetBoxText(BoxId /*id*/, const std::vector<std::string>& /*lines*/) {}
  // A new text page box with the welcome page's lines, wrapped and opened;
  // the handler found no text page box open.
  virtual void OpenWelcomePage(const std::vector<std::string>& /*lines*/) {}
  // The open box's title again (the backpack's shows the money).
  virtual void UpdateBoxTitle(BoxId /*id*/) {}
};

// The boxes in force; null installs the default again. The installed object
// must outlive its use.
PacketBoxes& ThePacketBoxes();
void SetPacketBoxes(PacketBoxes* boxes);

// A framework box found or made through ThePacketBoxes(): unlocked when the
// scope ends, also by an exception.
class HeldPacketBox {
 public:
  explicit HeldPacketBox(BoxId id) : id_(id) {}
  ~HeldPacketBox() { Release(); }
  HeldPacketBox(const HeldPacketBox&) = delete;
  HeldPacketBox& operator=(const HeldPacketBox&) = delete;

  // True when the box is open; it is held from then on.
  bool Find() { return held_ = ThePacketBoxes().FindBox(id_); }
  // A new box of the id in the mode, opened and held.
  void OpenNew(int32_t mode) {
    ThePacketBoxes().OpenNewBox(id_, mode);
    held_ = true;
  }
  bool Held() const { return held_; }
  void Release() {
    if (!held_) return;
    held_ = false;
    ThePacketBoxes().UnlockBox(id_);
  }

 private:
  BoxId id_;
  bool held_ = false;
};
