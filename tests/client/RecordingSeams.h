#pragma once

#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "client/PacketBoxes.h"
#include "client/WalkingHooks.h"
#include "net/MVNPacket.h"

namespace testing_support {

// What a handler asked of a seam, one line per call ("FindBox 2",
// "CancelWalk text"), kept under a lock for tests that read it from
// another thread.
class CallLog {
 public:
  void Add(std::string call) {
    std::lock_guard<std::mutex> lock(mutex_);
    calls_.push_back(std::move(call));
  }
  std::vector<std::string> Calls() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return calls_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> calls_;
};

// Boxes that record every call; the framework boxes in `open` are found, a
// new box is open from then on, and the chat box's channel is `channel`.
class RecordingPacketBoxes : public PacketBoxes, public CallLog {
 public:
  std::set<BoxId> open;
  std::string channel;
  int32_t mode = 0;

  void EnterWorld() override { Add("EnterWorld"); }
  void UpdateInventory() override { Add("UpdateInventory"); }
  void UpdateEquipment() override { Add("UpdateEquipment"); }
  void UpdateInventoryStats() override { Add("UpdateInventoryStats"); }
  void UpdateCharacterStats() override { Add("UpdateCharacterStats"); }
  void UpdateCharacterSkills() override { Add("UpdateCharacterSkills"); }
  void AddChatMessage(const std::string& name, const std::string& line) override {
    Add("AddChatMessage " + name + ": " + line);
  }
  std::string CurrentChatChannel() override {
    Add("CurrentChatChannel");
    return channel;
  }
  void SetChatUsers(const std::vector<game_packets::NamedFlag>& users) override {
    Add("SetChatUsers " + std::to_string(users.size()));
  }
  void SetChatChannels(const std::vector<game_packets::NamedFlag>& channels) override {
    Add("SetChatChannels " + std::to_string(channels.size()));
  }
  void UpdateGroupMembers(const std::vector<game_packets::GroupMember>& members,
                          bool autoShare) override {
    Add("UpdateGroupMembers " + std::to_string(members.size()) + " " + std::to_string(autoShare));
  }
  void GroupJoinRequest(uint32_t inviterId, const std::string& inviterName) override {
    Add("GroupJoinRequest " + std::to_string(inviterId) + " " + inviterName);
  }
  void UpdateGroupMemberValue(uint32_t memberId, uint16_t hitPointPercent) override {
    Add("UpdateGroupMemberValue " + std::to_string(memberId) + " " +
        std::to_string(hitPointPercent));
  }
  void SetGroupAutoShare(bool on) override { Add("SetGroupAutoShare " + std::to_string(on)); }

  void OpenSkillOffer(const game_packets::TrainerSkills& offer) override {
    Add("OpenSkillOffer train " + std::to_string(offer.skills.size()));
  }
  void OpenSkillOffer(const game_packets::SkillsToLearn& offer) override {
    Add("OpenSkillOffer learn " + std::to_string(offer.skills.size()));
  }
  void RefreshSkillBox(const game_packets::SkillList& list) override {
    Add("RefreshSkillBox " + std::to_string(list.skills.size()));
  }
  void OpenSpellList(const game_packets::SpellList& list) override {
    Add("OpenSpellList " + std::to_string(list.open) + " " + std::to_string(list.spells.size()));
  }
  void CastQuickSpell() override { Add("CastQuickSpell"); }
  void HighlightSpellTargets() override { Add("HighlightSpellTargets"); }
  void EndSpellTargetHighlight() override { Add("EndSpellTargetHighlight"); }

  bool FindBox(BoxId id) override {
    Add("FindBox " + std::to_string(id));
    return open.count(id) != 0;
  }
  void UnlockBox(BoxId id) override { Add("UnlockBox " + std::to_string(id)); }
  void OpenNewBox(BoxId id, int32_t boxMode) override {
    Add("OpenNewBox " + std::to_string(id) + " " + std::to_string(boxMode));
    open.insert(id);
  }
  void RemoveBox(BoxId id) override {
    Add("RemoveBox " + std::to_string(id));
    open.erase(id);
  }
  int32_t BoxMode(BoxId id) override {
    Add("BoxMode " + std::to_string(id));
    return mode;
  }
  // With the packet's read position, where the box starts reading.
  void FillBox(BoxId id, MVNPacket& packet) override {
    Add("FillBox " + std::to_string(id) + " at " + std::to_string(packet.Cursor()));
  }
  void SetBoxText(BoxId id, const std::vector<std::string>& lines) override {
    Add("SetBoxText " + std::to_string(id) + " " + std::to_string(lines.size()));
  }
  void OpenWelcomePage(const std::vector<std::string>& lines) override {
    Add("OpenWelcomePage " + std::to_string(lines.size()));
  }
  void ShowBox(BoxId id) override { Add("ShowBox " + std::to_string(id)); }
  void UpdateBoxTitle(BoxId id) override { Add("UpdateBoxTitle " + std::to_string(id)); }
};

// Walking that records every call and answers with `done` and `direction`.
class RecordingWalkingHooks : public WalkingHooks, public CallLog {
 public:
  bool done = true;
  uint16_t direction = 0;

  void CancelWalk(std::string_view trace) override { Add("CancelWalk " + std::string(trace)); }
  bool IsWalkDone() override {
    Add("IsWalkDone");
    return done;
  }
  uint16_t GetWalkDirection() override {
    Add("GetWalkDirection");
    return direction;
  }
  void ClearPendingActions() override { Add("ClearPendingActions"); }
};

// Installs a seam for the length of a scope.
template <class Seam, void (*Install)(Seam*)>
class ScopedSeam {
 public:
  explicit ScopedSeam(Seam& seam) { Install(&seam); }
  ~ScopedSeam() { Install(nullptr); }
  ScopedSeam(const ScopedSeam&) = delete;
  ScopedSeam& operator=(const ScopedSeam&) = delete;
};
using ScopedPacketBoxes = ScopedSeam<PacketBoxes, &SetPacketBoxes>;
using ScopedWalkingHooks = ScopedSeam<WalkingHooks, &SetWalkingHooks>;

}  // namespace testing_support
