/*
 * Loads a drawing's frames by name, picks the one that fits a facing, a frame number and an
 * animation state, and hands it to the sprite store to paint. The four loaders share one path:
 * BeginLoad checks the counts and marks the drawing loaded, the arrays are created, LoadAll fills
 * them, and FinishLoad settles colour key and box. The counts and stance frames a loader stores
 * steer every later selection. Draw and GetCurrentVSF both go through Select, so the frame
 * measured is the frame painted. A loaded drawing ignores further loads until Release.
 */
#include "world/Sprite3D.h"

#include <algorithm>

#include "core/TraceLog.h"
#include "platform/process/DebugOutput.h"
#include "platform/time/WallClock.h"
#include "world/DrawingError.h"
#include "world/FrameBox.h"

Random CorpseRandom(0, 1, platform::WallClockSeconds());

namespace {

struct Direction {
  int index;  // into the stored directions; -1: none
  bool mirrored;
};

// Numeric-keypad facing to stored direction.
Direction DirectionOf(int32_t facing) {
  // Facing 9 gives index 3 mirrored, the frames of facing 7 flipped. The middle key 5 and numbers
  // off the keypad give -1, which must be tested before it is used as an index.
  switch (facing) {
    case 2:
      return {0, false};
    case 1:
      return {1, false};
    case 3:
      return {1, true};
    case 4:
      return {2, false};
    case 6:
      return {2, true};
    case 7:
      return {3, false};
    case 9:
      return {3, true};
    case 8:
      return {4, false};
    default:
      return {-1, false};
  }
}

// Index 0 gives "a" and 25 gives "z"; the limit in BeginLoad keeps larger indexes away.
std::string Letter(size_t i) {
  return std::string(1, static_cast<char>('a' + i));
}

// Pads with zeros to at least the given digits: 7 with 3 digits ends in "007", while 100 with 2
// digits stays "100". The size test also keeps the unsigned subtraction from wrapping.
std::string Numbered(const std::string& prefix, size_t number, int digits) {
  std::string text = std::to_string(number);
  if (text.size() < size_t(digits)) text.insert(0, size_t(digits) - text.size(), '0');
  return prefix + text;
}

}  // namespace

Sprite3D::Sprite3D(DrawingSprites& sprites) : sprites_(sprites) {}

Sprite3D::~Sprite3D() {
  Sprite3D::Release();
}

uint8_t Sprite3D::OutlineColor(int32_t outlineValue) const {
  // Tested before the bands, because 150 would otherwise be clamped into the top one.
  if (outlineValue == 150) return 252;
  // Integer division makes the bands: 16 gives 48 / 50 = 0, 17 gives 1, 50 gives 3, and only 100
  // and above reach 6. The 64-bit product cannot overflow for extreme values.
  const int64_t band = std::clamp<int64_t>(int64_t(outlineValue) * 3 / 50, 0, 6);
  return static_cast<uint8_t>(outlineColors[static_cast<size_t>(band)]);
}

// A bad facing leaves the frame null as well, so callers that test only the frame draw nothing,
// while GetCurrentVSF can tell it from a missing frame.
Sprite3D::Selection Sprite3D::FromSet(DirectionalSet& set, int32_t facing, int32_t frame) {
  const Direction d = DirectionOf(facing);
  Selection s;
  if (d.index < 0) {
    s.badFacing = true;
    return s;
  }
  s.frame = set[static_cast<size_t>(d.index)].Loaded(frame);
  s.mirrored = d.mirrored;
  return s;
}

Sprite3D::Selection Sprite3D::Select(int32_t facing, int32_t frame, int32_t animState) {
  // With one direction the facing is never looked up, so no facing counts as bad here, and the
  // animation state is ignored too.
  if (!Directional()) return {walk_[0].Loaded(frame), false, false};
  // Without attack frames the combat states fall through to the walk set at the end.
  if ((animState == 3 || animState == 4) && attackFrames > 0) {
    // A stance frame of 0 or more holds one fixed frame of the attack set and ignores the caller's
    // frame; -1 means the stance has a set of its own, through which the caller's frame runs.
    if (stAttFrame >= 0) return FromSet(attack_, facing, stAttFrame);
    return FromSet(stAtt_, facing, frame);
  }
  if (animState == 1) {
    // Same rule for the standing pose, with the fixed frame taken from the walk set.
    if (stMovFrame >= 0) return FromSet(walk_, facing, stMovFrame);
    return FromSet(stMov_, facing, frame);
  }
  return FromSet(walk_, facing, frame);
}

DrawOptions Sprite3D::Options(const DrawingCanvas& on) const {
  DrawOptions o;
  o.clip = on.clip;
  o.target = on.target;
  if (on.outline != 0) {
    o.flags |= DrawOptions::kOutline;
    o.outlineColor = OutlineColor(on.outlineValue);
  }
  return o;
}

std::unique_ptr<FrameInfo> Sprite3D::GetCurrentVSF(int32_t facing, int32_t frame,
                                                   int32_t animState) {
  Stamp();
  const Selection s = Select(facing, frame, animState);
  if (s.badFacing) {
    TheTraceLog << "Error in Sprite3D::GetCurrentVSF()\r\n";
    throw DrawingError("facing " + std::to_string(facing) + " has no direction");
  }
  auto info = std::make_unique<FrameInfo>();
  // A missing frame is no error: the caller gets the untouched record.
  if (!s.frame) return info;
  info->width = s.frame->GetWidth();
  info->height = s.frame->GetHeight();
  // A one-direction drawing reports its front frame's mirror offsets.
  const bool mirrorOffsets = s.mirrored || !Directional();
  info->offsetX = mirrorOffsets ? s.frame->GetMirrorOffsetX() : s.frame->GetOffsetX();
  info->offsetY = mirrorOffsets ? s.frame->GetMirrorOffsetY() : s.frame->GetOffsetY();
  return info;
}

int32_t Sprite3D::Touch() {
  Stamp();
  SpriteHandle* front = walk_[0].Loaded(0);
  return front ? front->GetHeight() : 0;
}

void Sprite3D::Draw(int32_t facing, int32_t frame, int32_t x, int32_t y, int32_t animState,
                    const DrawingCanvas& on, VisualObject*) {
  try {
    Stamp();
    DrawOptions o = Options(on);
    const Selection s = Select(facing, frame, animState);
    if (!s.frame) return;
    if (s.mirrored) o.flags |= DrawOptions::kMirror;
    sprites_.Draw(*s.frame, x, y, o);
  } catch (...) {
    TheTraceLog << "* ERR = x13-1\r\n";
    throw;
  }
}

void Sprite3D::DrawAttack(int32_t facing, int32_t frame, int32_t x, int32_t y,
                          const DrawingCanvas& on, VisualObject*) {
  // Returns before any array is looked at, since the loaders without an attack set store a count
  // of 0.
  if (attackFrames == 0) {
    TheTraceLog << "* ERR = x10\r\n";
    return;
  }
  Stamp();
  DrawOptions o = Options(on);
  const Selection s =
      Directional() ? FromSet(attack_, facing, frame) : Selection{attack_[0].Loaded(frame)};
  if (!s.frame) return;
  if (s.mirrored) o.flags |= DrawOptions::kMirror;
  sprites_.Draw(*s.frame, x, y, o);
}

void Sprite3D::DrawCorpse(int32_t frame, int32_t x, int32_t y, const DrawingCanvas& on,
                          int32_t worldX, int32_t worldY, VisualObject*) {
  Stamp();
  // Built by hand instead of through Options, so a corpse never gets an outline.
  DrawOptions o;
  o.clip = on.clip;
  o.target = on.target;
  // Gives each tile its own seed while worldY stays within 0 to 3071: tile (2, 5) gives 6149.
  // Unsigned arithmetic makes a wrap harmless.
  const uint32_t cell = static_cast<uint32_t>(worldX) * 3072u + static_cast<uint32_t>(worldY);
  if (CorpseRandom.SetSeed(cell) != 0) o.flags |= DrawOptions::kMirror;
  SpriteHandle* corpse = corpse_.Loaded(frame);
  if (corpse) sprites_.Draw(*corpse, x, y, o);
}

void Sprite3D::Release() {
  // Clearing this lets BeginLoad accept a new load. Name, counts and box keep their values, and
  // LoadSprite2 starts its next box from the old corner.
  loaded = 0;
  for (DirectionalSet* set : {&walk_, &attack_, &stAtt_, &stMov_})
    for (FrameArray& array : *set) array.Free();
  corpse_.Free();
}

bool Sprite3D::IsExpired(uint32_t ms) {
  return ExpireAfter(ms);
}

bool Sprite3D::BeginLoad(int number, std::string_view setName,
                         std::initializer_list<int32_t> letteredCounts,
                         std::initializer_list<int32_t> numberedCounts) {
  if (loaded) return false;
  const std::string label(setName);
  // All counts are checked before any member changes, so a refused load leaves the drawing as it
  // was.
  for (int32_t count : letteredCounts)
    if (count < 0 || count > kMaxLetteredFrames)
      throw DrawingError("set " + label + ": " + std::to_string(count) +
                         " frames do not fit the letters a to z");
  // The loaders narrow the counts to uint8_t; up to 255 nothing is lost.
  for (int32_t count : numberedCounts)
    if (count < 0 || count > 255)
      throw DrawingError("set " + label + ": " + std::to_string(count) + " frames");
  name = label;
  platform::OutputDebugText("*** LOAD SPRITE " + std::to_string(number) + " [");
  platform::OutputDebugText(name);
  platform::OutputDebugText("]\r\n");
  // Set before any frame is loaded; if the loading then fails, the Release in LoadAll clears it
  // again.
  loaded = 1;
  Stamp();
  return true;
}

template <class Load>
void Sprite3D::LoadAll(Load&& load) {
  try {
    load();
  } catch (...) {
    Release();
    throw;
  }
}

void Sprite3D::LoadFrame(FrameArray& array, size_t index, const std::string& frameName) {
  // The hint is the handle of the preceding frame in the same array, so each array has to be
  // filled in ascending order.
  const uint32_t hint = index == 0 ? 0 : array[index - 1].Handle();
  sprites_.Load(array[index], frameName, hint);
}

void Sprite3D::LoadLettered(FrameArray& array, const std::string& prefix) {
  for (size_t i = 0; i < array.Size(); ++i) LoadFrame(array, i, prefix + Letter(i));
}

void Sprite3D::LoadDirectional(DirectionalSet& set, const std::string& prefix) {
  // The first array speaks for all five, because the loaders create them together with one size. A
  // set that was not created is skipped here, so the loaders can call this without asking.
  if (!set[0].Present()) return;
  // Goes frame by frame through all directions: "000-a", "045-a" up to "180-a", then "000-b". Each
  // single array still fills in ascending order, as LoadFrame needs.
  for (size_t i = 0; i < set[0].Size(); ++i)
    for (int d = 0; d < kDirections; ++d)
      LoadFrame(set[size_t(d)], i, prefix + kDirectionWords[size_t(d)] + Letter(i));
}

void Sprite3D::FinishLoad(FrameBox& box, bool evenLeftOddTop) {
  if (SpriteHandle* first = walk_[0].Loaded(0)) {
    colorKeyed = first->IsColorKeyed();
    colorKey = first->GetColorKey();
  }
  boxX = box.left;
  boxY = box.top;
  // The corner only ever moves left or up, so the box still covers every frame. Left 7, top 4
  // becomes 6, 3 with the flag set; without it only the sum must be even, giving 6, 4.
  if (evenLeftOddTop) {
    if (boxX & 1) boxX -= 1;
    if (!(boxY & 1)) boxY -= 1;
  } else if ((boxX + boxY) & 1) {
    boxX -= 1;
  }
  // Measured from the moved corner, so right and bottom edges stay put: left 7 moved to 6 with
  // right 50 gives a width of 44.
  boxWidth = box.right - boxX;
  boxHeight = box.bottom - boxY;
}

void Sprite3D::LoadSprite1(int32_t frames, std::string_view setName) {
  if (!BeginLoad(1, setName, {frames}, {})) return;
  kind = 2;
  walkFrames = static_cast<uint8_t>(frames);
  attackFrames = corpseFrames = stAttFrames = stMovFrames = 0;
  // Frame 0 makes Select show the first walk frame as the standing pose.
  stAttFrame = stMovFrame = 0;
  for (FrameArray& array : walk_) array.Create(walkFrames);
  LoadAll([&] {
    LoadDirectional(walk_, name);
    FrameBox box(1000, 1000);
    for (FrameArray& array : walk_) box.Add(array);
    FinishLoad(box, false);
  });
}

void Sprite3D::LoadSprite2(int32_t walk, int32_t attack, int32_t stAtt, int32_t stMov,
                           int32_t corpse, std::string_view setName, int32_t kindArg,
                           int32_t stAttFrameArg, int32_t stMovFrameArg) {
  if (!BeginLoad(2, setName, {walk, attack, stAtt, stMov, corpse}, {})) return;
  walkFrames = uint8_t(walk);
  attackFrames = uint8_t(attack);
  stAttFrames = uint8_t(stAtt);
  stMovFrames = uint8_t(stMov);
  corpseFrames = uint8_t(corpse);
  kind = uint8_t(kindArg);
  stAttFrame = int8_t(stAttFrameArg);
  stMovFrame = int8_t(stMovFrameArg);
  for (FrameArray& array : walk_) array.Create(walkFrames);
  for (FrameArray& array : attack_) array.Create(attackFrames);
  if (corpseFrames != 0) corpse_.Create(corpseFrames);
  // Only -1 creates a separate stance set; otherwise Select borrows a frame and these arrays stay
  // out of the load.
  if (stAttFrame == -1)
    for (FrameArray& array : stAtt_) array.Create(stAttFrames);
  if (stMovFrame == -1)
    for (FrameArray& array : stMov_) array.Create(stMovFrames);
  LoadAll([&] {
    LoadLettered(corpse_, name + "C-");
    LoadDirectional(walk_, name);
    // Kind 3 has no attack sprites of its own: its attack set is the walk set.
    LoadDirectional(attack_, kind == 3 ? name : name + "A");
    LoadDirectional(stAtt_, name + "StAtt");
    LoadDirectional(stMov_, name + "StMov");
    // Starting from the previous box keeps the anchor point inside it.
    FrameBox box(boxX, boxY);
    // Corpse frames are left out, so the box describes the living figure only.
    for (DirectionalSet* set : {&walk_, &attack_, &stAtt_, &stMov_})
      for (FrameArray& array : *set) box.Add(array);
    FinishLoad(box, true);
    // Kind 3 matters only during loading. The reset must follow the attack set's loading, which
    // still tests for it.
    if (kind == 3) kind = 0;
  });
}

void Sprite3D::LoadSprite3(int32_t walk, int32_t stMov, int32_t corpse, std::string_view setName,
                           int32_t kindArg, int32_t stMovFrameArg) {
  if (!BeginLoad(3, setName, {walk, stMov, corpse}, {})) return;
  walkFrames = uint8_t(walk);
  stMovFrames = uint8_t(stMov);
  corpseFrames = uint8_t(corpse);
  // No attack frames: combat states show the walk set and DrawAttack paints nothing.
  attackFrames = stAttFrames = 0;
  kind = uint8_t(kindArg);
  stAttFrame = 0;
  stMovFrame = int8_t(stMovFrameArg);
  for (FrameArray& array : walk_) array.Create(walkFrames);
  corpse_.Create(corpseFrames);
  if (stMovFrame == -1)
    for (FrameArray& array : stMov_) array.Create(stMovFrames);
  LoadAll([&] {
    LoadLettered(corpse_, name + "C-");
    LoadDirectional(walk_, name);
    LoadDirectional(stMov_, name + "StMov");
    FrameBox box(1000, 1000);
    for (DirectionalSet* set : {&walk_, &stMov_})
      for (FrameArray& array : *set) box.Add(array);
    FinishLoad(box, false);
    if (kind == 3) kind = 0;
  });
}

void Sprite3D::LoadSprite4(int32_t walk, int32_t attack, int32_t corpse, std::string_view setName) {
  // Walk and attack frames carry numbers, so they may go up to 255; the corpse is lettered and
  // stops at 26.
  if (!BeginLoad(4, setName, {corpse}, {walk, attack})) return;
  kind = 2;
  walkFrames = uint8_t(walk);
  attackFrames = uint8_t(attack);
  corpseFrames = uint8_t(corpse);
  stAttFrames = stMovFrames = 0;
  stAttFrame = stMovFrame = 0;
  // One direction: only the front arrays, frames numbered from 1.
  walk_[0].Create(walkFrames);
  attack_[0].Create(attackFrames);
  corpse_.Create(corpseFrames);
  LoadAll([&] {
    LoadLettered(corpse_, name + "C-");
    // For a set "X" the walk starts at "X001", the attack at "Xa01" and the corpse at "XC-a".
    for (size_t i = 0; i < walk_[0].Size(); ++i) LoadFrame(walk_[0], i, Numbered(name, i + 1, 3));
    for (size_t i = 0; i < attack_[0].Size(); ++i)
      LoadFrame(attack_[0], i, Numbered(name + "a", i + 1, 2));
    FrameBox box(1000, 1000);
    box.Add(walk_[0]);
    box.Add(attack_[0]);
    FinishLoad(box, false);
  });
}
