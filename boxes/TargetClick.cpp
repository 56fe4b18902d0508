/*
 * Turns an aiming click into a use or cast packet. Arm stores a context and hooks the left button;
 * the callback gets the record's address back and trades it for a copy through Context. The picks
 * then read the mouse position, settle on a target id and tile, and pass both to Send. World data
 * is read in short locked scopes that end before a packet goes out.
 */
#include "boxes/TargetClick.h"

#include <mutex>

#include "input/MouseDevice.h"
#include "net/ClientPackets.h"
#include "net/MVNPacket.h"
#include "net/PacketCodec.h"
#include "net/SendToServer.h"
#include "world/GameViewState.h"
#include "world/HitGrid.h"
#include "world/Player.h"
#include "world/SpellRecord.h"
#include "world/VisualObjectList.h"
#include "world/WorldLock.h"

namespace {

// The one context every arm points at; the mouse's slot owns nothing, so
// nothing is ever freed.
struct ArmedRecord {
  std::mutex lock;
  TargetContext context;
};
ArmedRecord Armed;

struct ClassTags {
  int32_t highlight;  // ending the highlight
  int32_t object;     // reading the hovered object's tile
};
// Plain has no highlight tag because CastOnUnit skips the highlight step for it, so its 0 is never
// used for a lock.
constexpr ClassTags TagsOf(TargetClick::SpellClass kind) {
  switch (kind) {
    case TargetClick::SpellClass::Class1:
      return {102, 103};
    case TargetClick::SpellClass::Class2:
      return {104, 105};
    case TargetClick::SpellClass::Plain:
      break;
  }
  return {0, 101};
}

struct Aim {
  int32_t x = 0;
  int32_t y = 0;
  int32_t tileX = 0;
  int32_t tileY = 0;
};
// Pixel and tile come from one mouse reading, so the figure test and the tile that is sent agree
// even if the mouse moves on.
Aim AimAtMouse() {
  Aim aim;
  MouseDevice::GetPosition(aim.x, aim.y);
  ThePlayer.ScreenToTile(aim.x, aim.y, aim.tileX, aim.tileY);
  return aim;
}

template <class Packet>
void Send(uint16_t action, int32_t tileX, int32_t tileY, int32_t target) {
  Packet record;
  record.action = action;
  record.x = static_cast<uint16_t>(tileX);
  record.y = static_cast<uint16_t>(tileY);
  record.targetId = static_cast<uint32_t>(target);
  SendToServer(record);
}

// The hovered object's world tile, while it is in the world list.
bool HoveredTile(int32_t id, int32_t tag, int32_t& tileX, int32_t& tileY) {
  int32_t dx = 0, dy = 0;
  {
    WorldLockGuard world(TheVisualObjectList.worldLock, tag);
    if (!TheVisualObjectList.GetObjectTile(id, dx, dy)) return false;
  }
  tileX = ThePlayer.x + dx;
  tileY = ThePlayer.y + dy;
  return true;
}

}  // namespace

void TargetClick::Arm(const TargetContext& context, MouseButtonCallback callback) {
  // Context takes this same non-recursive mutex, so a callback that calls it must not run from
  // inside SetButtonCallback.
  const std::lock_guard<std::mutex> guard(Armed.lock);
  Armed.context = context;
  MouseDevice::SetButtonCallback(MouseButtonState::Click, &Armed, callback, 0);
}

TargetContext TargetClick::Context(void* data) {
  // The pointer is only compared, never dereferenced, so foreign data is harmless here.
  if (data != &Armed) return {};
  const std::lock_guard<std::mutex> guard(Armed.lock);
  return Armed.context;
}

void TargetClick::UseSkillOnTile(const TargetContext& context) {
  const Aim aim = AimAtMouse();
  Send<client_packets::UseSkill>(context.skillId, aim.tileX, aim.tileY, 0);
}

void TargetClick::UseSkillOnUnit(const TargetContext& context) {
  const Aim aim = AimAtMouse();
  const int32_t target =
      OwnSpriteArea.Contains(aim.x, aim.y) ? ThePlayer.id : UnitInCell(aim.x, aim.y);
  if (target != 0) Send<client_packets::UseSkill>(context.skillId, aim.tileX, aim.tileY, target);
}

int32_t TargetClick::UnitInCell(int32_t x, int32_t y) {
  WorldLockGuard world(TheVisualObjectList.worldLock, kUnitCellTag);
  // The point (300, 240) gives cell (348 / 32, 232 / 16) = (10, 14). Truncation towards zero also
  // puts y from 0 to 7 in row 0.
  return IdGrid.Get((x + 48) / 32, (y - 8) / 16);
}

void TargetClick::CastOnUnit(const TargetContext& context, const SpellRecord& spell,
                             SpellClass kind) {
  const ClassTags tags = TagsOf(kind);
  // This comes before the pick, so the highlight ends even when no cast follows.
  if (kind != SpellClass::Plain && spell.highlightReset != 0) {
    WorldLockGuard world(TheVisualObjectList.worldLock, tags.highlight);
    TheVisualObjectList.SetHighlightMode(0);
  }
  const Aim aim = AimAtMouse();
  if (OwnSpriteArea.Contains(aim.x, aim.y) && context.selfAllowed != 0) {
    Send<client_packets::CastSpell>(spell.spellId, aim.tileX, aim.tileY, ThePlayer.id);
    return;
  }
  // Loaded once, so the id tested, looked up and sent is the same one even if the hover changes
  // meanwhile.
  const int32_t hovered = HoverObjectId.load();
  int32_t tileX = 0, tileY = 0;
  if (hovered != 0 && HoveredTile(hovered, tags.object, tileX, tileY))
    Send<client_packets::CastSpell>(spell.spellId, tileX, tileY, hovered);
}

void TargetClick::CastOnTile(const SpellRecord& spell) {
  const Aim aim = AimAtMouse();
  const int32_t hovered = HoverObjectId.load();
  int32_t tileX = 0, tileY = 0;
  // An object that has left the world list falls back to the ground cast here, where CastOnUnit
  // would send nothing.
  if (hovered != 0 && HoveredTile(hovered, kSpellTileTag, tileX, tileY))
    Send<client_packets::CastSpell>(spell.spellId, tileX, tileY, hovered);
  else
    Send<client_packets::CastSpell>(spell.spellId, aim.tileX, aim.tileY, 0);
}
