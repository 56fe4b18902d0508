/*
 * Records what game code asks of its boxes, its walking and its world view, so that a test can
 * compare the calls as lines of text. Each recorder implements one interface and inherits a log;
 * an override turns its arguments into a line, and those that must answer do so from public fields
 * the test sets beforehand. The position view also counts its two locks, marks its lines with
 * those held and keeps breaches of their order as faults. A scope object installs a recorder and
 * takes it out again at its end. Only the log's lines are guarded by a mutex: the answer fields,
 * the object map and the lock counts are not.
 */
#pragma once

#include <array>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "client/cases/PacketBoxes.h"
#include "client/cases/PositionView.h"
#include "client/state/WalkingHooks.h"
#include "net/MVNPacket.h"
#include "tilemap/TileSet.h"
#include "world/Player.h"

namespace testing_support {

// What a handler asked of a seam, one line per call ("FindBox 2",
// "CancelWalk text"), kept under a lock for tests that read it from
// another thread.
class CallLog {
 public:
  // The text is taken by value so that it can be moved into the list; the lock keeps a reader from
  // copying the list while it grows.
  void Add(std::string call) {
    std::lock_guard<std::mutex> lock(mutex_);
    calls_.push_back(std::move(call));
  }
  // Returns a copy made under the lock. A reference would let the caller read the list after the
  // lock is released, while another thread may still append.
  std::vector<std::string> Calls() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return calls_;
  }

 private:
  // Mutable because the const Calls must lock it too.
  mutable std::mutex mutex_;
  std::vector<std::string> calls_;
};

// Boxes that record every call; the framework boxes in `open` are found, a
// new box is open from then on, and the chat box's channel is `channel`.
class RecordingPacketBoxes : public PacketBoxes, public CallLog {
 public:
  // A set, so a box opened twice is held once and a single RemoveBox closes it. With {2} in it,
  // FindBox(2) answers true and FindBox(3) false.
  std::set<BoxId> open;
  std::string channel;
  // What BoxKeyDown answers.
  int32_t boxTakesKeys = 0;
  // What RootKeyPress answers: a modal popup holds the keys.
  bool popupHoldsKeys = false;
  // What RootEscape answers: a box of the widget tree showed.
  bool treeBoxShown = false;

  void EnterWorld() override { Add("EnterWorld"); }
  void UpdateInventory() override { Add("UpdateInventory"); }
  void UpdateEquipment() override { Add("UpdateEquipment"); }
  void UpdateItemName(uint32_t itemId, const std::string& name) override {
    Add("UpdateItemName " + std::to_string(itemId) + " " + name);
  }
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
  // Only the number of entries goes into the line, here and for the channels, so the names and
  // flags themselves cannot be checked from the log.
  void SetChatUsers(const std::vector<game_packets::NamedFlag>& users) override {
    Add("SetChatUsers " + std::to_string(users.size()));
  }
  void SetChatChannels(const std::vector<game_packets::NamedFlag>& channels) override {
    Add("SetChatChannels " + std::to_string(channels.size()));
  }
  // The member count comes first, then the flag as 1 or 0: three members with sharing on give
  // "UpdateGroupMembers 3 1".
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

  // The word after the name tells the two overloads apart in the log: "train" for a trainer's
  // skills, "learn" for the other. The trade offers do the same with "buy" and "sell".
  void OpenSkillOffer(const game_packets::TrainerSkills& offer) override {
    Add("OpenSkillOffer train " + std::to_string(offer.skills.size()));
  }
  void OpenSkillOffer(const game_packets::SkillsToLearn& offer) override {
    Add("OpenSkillOffer learn " + std::to_string(offer.skills.size()));
  }
  // Each name is put after a space, in list order, so an empty list leaves the bare
  // "RefreshSkillBox".
  void RefreshSkillBox(const game_packets::SkillList& list) override {
    std::string names;
    for (const game_packets::SkillEntry& skill : list.skills) names += " " + skill.name;
    Add("RefreshSkillBox" + names);
  }
  void OpenSpellList(const game_packets::SpellList& list) override {
    Add("OpenSpellList " + std::to_string(list.open) + " " + std::to_string(list.spells.size()));
  }
  void CastQuickSpell() override { Add("CastQuickSpell"); }
  void HighlightSpellTargets() override { Add("HighlightSpellTargets"); }
  void EndSpellTargetHighlight() override { Add("EndSpellTargetHighlight"); }
  void OpenTradeOffer(const game_packets::MerchantOffer& offer) override {
    Add("OpenTradeOffer buy " + std::to_string(offer.items.size()));
  }
  void OpenTradeOffer(const game_packets::PurchaseOffer& offer) override {
    Add("OpenTradeOffer sell " + std::to_string(offer.items.size()));
  }
  bool RootKeyPress(int32_t key) override {
    Add("RootKeyPress " + std::to_string(key));
    return popupHoldsKeys;
  }
  bool RootEscape() override {
    Add("RootEscape");
    return treeBoxShown;
  }
  int32_t BoxKeyDown(int32_t key) override {
    Add("BoxKeyDown " + std::to_string(key));
    return boxTakesKeys;
  }
  void ShowPlayerList(const game_packets::PlayerList& list) override {
    Add("ShowPlayerList " + std::to_string(list.players.size()));
  }

  bool FindBox(BoxId id) override {
    Add("FindBox " + std::to_string(id));
    return open.count(id) != 0;
  }
  void UnlockBox(BoxId id) override { Add("UnlockBox " + std::to_string(id)); }
  // From here on FindBox finds the id, so code that looks for a box before opening it takes its
  // other branch the second time. The mode is only logged.
  void OpenNewBox(BoxId id, int32_t boxMode) override {
    Add("OpenNewBox " + std::to_string(id) + " " + std::to_string(boxMode));
    open.insert(id);
  }
  // Removing a box that is not open is still logged and leaves the set as it was.
  void RemoveBox(BoxId id) override {
    Add("RemoveBox " + std::to_string(id));
    open.erase(id);
  }
  void FillBox(BoxId id) override { Add("FillBox " + std::to_string(id)); }
  void SetBoxText(BoxId id, const std::vector<std::string>& lines) override {
    Add("SetBoxText " + std::to_string(id) + " " + std::to_string(lines.size()));
  }
  // Joins the lines into one log entry with "|" between them: "a", "" and "b" give "a||b". The bar
  // is added only once some text has been gathered, so the entry never begins with a separator of
  // its own.
  void OpenWelcomePage(const std::vector<std::string>& lines) override {
    std::string all;
    for (const std::string& line : lines) all += (all.empty() ? "" : "|") + line;
    Add("OpenWelcomePage " + all);
  }
  void UpdateBoxTitle(BoxId id) override { Add("UpdateBoxTitle " + std::to_string(id)); }
};

// Walking that records every call and answers with `done` and `direction`.
class RecordingWalkingHooks : public WalkingHooks, public CallLog {
 public:
  // By default a walk counts as finished at the first question; a test that needs one still under
  // way sets this to false.
  bool done = true;
  uint16_t direction = 0;

  // The view is copied into a string, so the log does not depend on the caller's text living on.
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

// A view that records every call but the locks and the world list's
// queries, each with the locks it runs under: " [TW]" inside the tile-map
// and the world lock, " [T]", " [W]", or nothing. The queries answer from
// `objects`, which the calls that change an object keep up to date. A lock out of order (the tile
// map inside the world lock, a world lock inside the tile map's with a tag other than 0, an unlock
// of a lock not held) is kept as a fault. The outer lock's tag of every site is kept. Move moves
// the player's stored position as the tile map's does and returns the step's keypad code.
class RecordingPositionView : public PositionView, public CallLog {
 public:
  // An object of the world list as the queries see it.
  struct Known {
    uint16_t type = 0;
    int32_t viewX = 0;
    int32_t viewY = 0;
    bool plain = true;
    bool finished = false;
    // Raised by CountHit; a test may preset it to start nearer the limit.
    int hits = 0;
  };
  // Filled by the test: AddObject and MoveObject only log, so an object they name is not found
  // here unless the test has put it in. The map is ordered by signed id, which decides
  // FindIdByType's answer.
  std::map<int32_t, Known> objects;

  // Locks nest, so a count is kept. The tag is stored only when neither lock was held before:
  // LockTiles(5), then LockWorld(0) inside it, leaves the single site tag 5 and no fault. The
  // increment must stay the left operand, since it has to happen even when the world lock is held.
  void LockTiles(int32_t tag) override {
    if (world_ > 0) faults_.push_back("tile map locked inside the world lock");
    if (tiles_++ == 0 && world_ == 0) tags_.push_back(tag);
  }
  // The test sees the count before the decrement. An unlock without a lock takes it to -1, and
  // Faults then also reports an unbalanced lock unless a later lock evens it out.
  void UnlockTiles(int32_t) override {
    if (tiles_-- == 0) faults_.push_back("tile map unlocked while not held");
  }
  // The tag is checked only when the world lock is first taken inside the tile map's: LockTiles(3)
  // then LockWorld(7) is a fault, while a nested second LockWorld may carry another tag. This
  // check must come before the increment below.
  void LockWorld(int32_t tag) override {
    if (tiles_ > 0 && world_ == 0 && tag != 0) faults_.push_back("world tag inside the tile map");
    if (world_++ == 0 && tiles_ == 0) tags_.push_back(tag);
  }
  void UnlockWorld(int32_t) override {
    if (world_-- == 0) faults_.push_back("world unlocked while not held");
  }

  int32_t Move(int32_t x, int32_t y) override {
    Call("Move " + Str(x) + " " + Str(y));
    // Worked out before the position is overwritten; afterwards both differences would be 0. From
    // (10, 10), Move(11, 10) asks for the code of (1, 0). The position is the global player's, so
    // it outlasts this view.
    const int32_t code = TileSet::DirectionCode(x - ThePlayer.x, y - ThePlayer.y);
    ThePlayer.x = static_cast<int16_t>(x);
    ThePlayer.y = static_cast<int16_t>(y);
    return code;
  }
  // Unlike Move, this leaves the player's stored position alone.
  void Teleport(int32_t x, int32_t y, int32_t world, int32_t fade) override {
    Call("Teleport " + Str(x) + " " + Str(y) + " " + Str(world) + " " + Str(fade));
  }
  void SwapViewSurfaces() override { Call("SwapViewSurfaces"); }
  void SetRedrawFlag() override { Call("SetRedrawFlag"); }
  void StartFadeIn() override { Call("StartFadeIn"); }
  // A record's fields as the world list takes them: a signed id, position,
  // light and (for a move) status.
  void AddObject(const ObjectRecord& r, int32_t ownerId) override {
    // The casts decide how the numbers read: a light of 200 is logged as -56. The status is last
    // and is not cast here.
    Call("AddObject " + Str(int32_t(r.id)) + " " + Str(r.type) + " " + Str(SignedWord(r.x)) + " " +
         Str(SignedWord(r.y)) + " " + Str(int8_t(r.light)) + " " + Str(r.kind) + " " +
         Str(ownerId) + " " + Str(r.status));
  }
  void MoveObject(const ObjectRecord& r, int32_t removeWhenDone, int32_t followUpType) override {
    // The field order differs from AddObject's: the status follows the follow-up type, before
    // type, light and kind, and is cast to a signed byte, so 255 reads -1.
    Call("MoveObject " + Str(int32_t(r.id)) + " " + Str(SignedWord(r.x)) + " " +
         Str(SignedWord(r.y)) + " " + Str(removeWhenDone) + " " + Str(followUpType) + " " +
         Str(int8_t(r.status)) + " " + Str(r.type) + " " + Str(int8_t(r.light)) + " " +
         Str(r.kind));
  }
  void RemoveObject(int32_t id) override {
    Call("RemoveObject " + Str(id));
    objects.erase(id);
  }
  void SetObjectType(int32_t id, uint16_t type) override {
    Call("SetObjectType " + Str(id) + " " + Str(type));
    // The check matters because indexing a map creates a missing entry, and HasObject would then
    // answer true for an id nobody put there.
    if (objects.count(id)) objects[id].type = type;
  }
  void SetPlayerType(uint16_t type) override { Call("SetPlayerType " + Str(type)); }
  int32_t FindIdByType(uint16_t type) override {
    // Goes through the ids in ascending order, so with two objects of the type the lowest id wins;
    // 0 means none was found.
    for (const auto& [id, o] : objects)
      if (o.type == type) return id;
    return 0;
  }
  uint16_t GetObjectType(int32_t id) override {
    return objects.count(id) ? objects[id].type : uint16_t{0};
  }
  bool HasObject(int32_t id) override { return objects.count(id) != 0; }
  bool IsPlainObject(int32_t id) override { return objects.count(id) && objects[id].plain; }
  // An unknown id counts as finished, though IsPlainObject answers false for it, so code waiting
  // for an object's end goes on once it is removed.
  bool IsObjectFinished(int32_t id) override { return !objects.count(id) || objects[id].finished; }
  // For an unknown id the two outputs keep whatever the caller had in them.
  bool GetObjectTile(int32_t id, int32_t& viewX, int32_t& viewY) override {
    if (!objects.count(id)) return false;
    viewX = objects[id].viewX;
    viewY = objects[id].viewY;
    return true;
  }
  // The answer is a fixed 2, whichever objects are named.
  int32_t FaceObject(int32_t id, int32_t otherId, bool store) override {
    Call("FaceObject " + Str(id) + " " + Str(otherId) + " " + Str(store));
    return 2;
  }
  void SetObjectText(int32_t id, std::string_view text, uint32_t colour, uint8_t facing) override {
    Call("SetObjectText " + Str(id) + " " + std::string(text) + " " + Str(colour) + " " +
         Str(facing));
  }
  void SetObjectName(int32_t id, std::string_view name) override {
    Call("SetObjectName " + Str(id) + " " + std::string(name));
  }
  void UpdateObjectText(int32_t id) override { Call("UpdateObjectText " + Str(id)); }
  // Zero entries are written too, so the line has eight numbers after the id.
  void SetObjectEquipment(int32_t id, const std::array<uint16_t, 8>& items) override {
    std::string call = "SetObjectEquipment " + Str(id);
    for (uint16_t item : items) call += " " + Str(item);
    Call(call);
  }
  void SetObjectLight(int32_t id, uint8_t light, uint8_t status) override {
    Call("SetObjectLight " + Str(id) + " " + Str(light) + " " + Str(status));
  }
  void AddSwingEffect(int32_t id, int8_t status) override {
    Call("AddSwingEffect " + Str(id) + " " + Str(status));
  }
  // Counts as the world list does: true from the third hit on.
  bool CountHit(int32_t id, bool askOnly) override {
    Call("CountHit " + Str(id) + " " + Str(askOnly));
    if (!objects.count(id)) return false;
    // The hit is counted whether or not askOnly is set, but only a call with askOnly can answer
    // true. Two calls without it and then one with it bring the count to 3, and the last answers
    // true.
    return ++objects[id].hits > 2 && askOnly;
  }
  void QueueAction(int32_t attackerId, int32_t targetId, uint8_t unused, bool playFirstSound,
                   int8_t status) override {
    Call("QueueAction " + Str(attackerId) + " " + Str(targetId) + " " + Str(unused) + " " +
         Str(playFirstSound) + " " + Str(status));
  }
  void SetOwnText(std::string_view text, uint32_t timeMs) override {
    Call("SetOwnText " + std::string(text) + " " + Str(timeMs));
  }
  void SetOwnFacing(uint8_t facing) override { Call("SetOwnFacing " + Str(facing)); }
  void StartOwnStrike(bool clearSecondAction) override {
    Call("StartOwnStrike " + Str(clearSecondAction));
  }
  void ScrollView(int8_t dx, int8_t dy) override { Call("ScrollView " + Str(dx) + " " + Str(dy)); }
  void SpawnFixedObjects() override { Call("SpawnFixedObjects"); }
  // Logged only; the entries in the object map stay.
  void RemoveAll() override { Call("RemoveAll"); }
  void SelectPlayerDrawing(int32_t unused) override { Call("SelectPlayerDrawing " + Str(unused)); }
  void SetObjectTextOffset(int32_t id, int16_t offset) override {
    Call("SetObjectTextOffset " + Str(id) + " " + Str(offset));
  }
  void SetFacing(uint8_t facing) override { Call("SetFacing " + Str(facing)); }
  void SelectMusic(int32_t play) override { Call("SelectMusic " + Str(play)); }
  void ResumeMusic() override { Call("ResumeMusic"); }
  void ResetMusic() override { Call("ResetMusic"); }
  void FadeOut() override { Call("FadeOut"); }
  // The text argument is left out of the line, so the scale comes straight after evenWhenBusy.
  void UpdateLight(int32_t apply, int32_t force, int32_t evenWhenBusy, std::string_view,
                   int32_t scale) override {
    Call("UpdateLight " + Str(apply) + " " + Str(force) + " " + Str(evenWhenBusy) + " " +
         Str(scale));
  }
  void SetSoundVolume(size_t sound, int32_t volume) override {
    Call("SetSoundVolume " + Str(sound) + " " + Str(volume));
  }
  void PlaySound(size_t sound) override { Call("PlaySound " + Str(sound)); }

  // Adds the check for unbalanced locks to a copy, so the stored list is unchanged. Ask once the
  // tested code has released its locks, or the held lock itself is reported.
  std::vector<std::string> Faults() const {
    std::vector<std::string> all = faults_;
    if (tiles_ != 0 || world_ != 0) all.push_back("a lock still held");
    return all;
  }
  // The outer tag of each lock site, in the order taken.
  const std::vector<int32_t>& SiteTags() const { return tags_; }

 private:
  template <class T>
  static std::string Str(T v) {
    // Widening to a signed 64-bit value gives one form for the argument types used here: a bool
    // becomes 1 or 0, and a uint32_t above the signed 32-bit range stays positive.
    return std::to_string(static_cast<int64_t>(v));
  }
  // The marks show the locks held at the moment of the call. Both are tested first, since
  // otherwise the tile map's case would hide the world lock: a Move under both reads "Move 11 10
  // [TW]".
  void Call(std::string call) {
    if (tiles_ > 0 && world_ > 0)
      call += " [TW]";
    else if (tiles_ > 0)
      call += " [T]";
    else if (world_ > 0)
      call += " [W]";
    Add(std::move(call));
  }

  int tiles_ = 0;
  int world_ = 0;
  std::vector<std::string> faults_;
  std::vector<int32_t> tags_;
};

// Installs a seam for the length of a scope.
template <class Seam, void (*Install)(Seam*)>
class ScopedSeam {
 public:
  // Only the address is handed over, so the seam must outlive this object: declare it first.
  explicit ScopedSeam(Seam& seam) { Install(&seam); }
  // Installs null rather than the seam that was there before, so after a nested scope of the same
  // kind the outer one's seam is no longer installed.
  ~ScopedSeam() { Install(nullptr); }
  // A copy's destructor would take the seam out while the first object is still in scope.
  ScopedSeam(const ScopedSeam&) = delete;
  ScopedSeam& operator=(const ScopedSeam&) = delete;
};
using ScopedPacketBoxes = ScopedSeam<PacketBoxes, &SetPacketBoxes>;
using ScopedWalkingHooks = ScopedSeam<WalkingHooks, &SetWalkingHooks>;
using ScopedPositionView = ScopedSeam<PositionView, &SetPositionView>;

}  // namespace testing_support
