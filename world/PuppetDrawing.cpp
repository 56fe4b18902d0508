/*
 * Draws a clothed character as a stack of layers, each showing one sprite part. Dress turns the
 * object's appearance bytes into part numbers and a mask of shown layers, both stored in the
 * object's dressArea, and loads the parts it picks. Draw and DrawAttack then walk a back-to-front
 * order chosen by facing, and for attacks also by frame, and draw the part of each shown layer.
 * The parts are shared by the objects drawn, so what one object wears lives in that object alone,
 * and an object has to be dressed before its drawing matches its appearance.
 */
#include "world/PuppetDrawing.h"

#include <bit>
#include <initializer_list>

#include "core/TraceLog.h"
#include "net/ClientPackets.h"
#include "net/PacketCodec.h"
#include "net/SendToServer.h"
#include "platform/time/Clock.h"
#include "world/VisualObject.h"

// The shift is done on an unsigned 1 so that bit 31 can be formed too; users cast back to uint32_t
// before masking.
const std::array<int32_t, 32> LayerBit = [] {
  std::array<int32_t, 32> bits{};
  for (uint32_t i = 0; i < 32; ++i) bits[i] = static_cast<int32_t>(1u << i);
  return bits;
}();

namespace {

using Order = std::array<uint8_t, PuppetDrawing::kLayers>;

// The layer at each draw position while walking or standing, by facing; the
// frame does not change it.
const Order* WalkOrder(int32_t facing) {
  // Each order names layers 0 to 16 once, and a later entry covers an earlier one. Facing 2 ends
  // with 8 and 9, so weapon and shield lie over the body; facing 8 starts with the weapon and ends
  // with the cape's lower part (12). A layer left out of an order would never be drawn for that
  // facing.
  static const Order k1 = {8, 12, 13, 6, 7, 2, 3, 10, 16, 4, 14, 0, 1, 5, 15, 11, 9};
  static const Order k2 = {12, 13, 2, 3, 10, 16, 4, 14, 6, 0, 7, 1, 5, 15, 11, 8, 9};
  static const Order k4 = {8, 6, 7, 2, 3, 10, 16, 14, 4, 5, 15, 11, 12, 0, 1, 13, 9};
  static const Order k6 = {8, 6, 7, 2, 3, 10, 16, 14, 4, 5, 15, 11, 13, 12, 0, 1, 9};
  static const Order k7 = {8, 6, 7, 2, 3, 10, 16, 14, 4, 5, 15, 11, 0, 1, 13, 12, 9};
  static const Order k8 = {8, 6, 0, 2, 3, 10, 16, 7, 1, 9, 14, 4, 5, 15, 11, 13, 12};
  switch (facing) {
    case 1:
    case 3:
      return &k1;
    case 2:
      return &k2;
    case 4:
      return &k4;
    case 6:
      return &k6;
    case 7:
    case 9:
      return &k7;
    case 8:
      return &k8;
    default:
      return nullptr;
  }
}

// The layer at each draw position of attack frame `frame`, by facing.
const Order* AttackOrder(int32_t facing, int32_t frame) {
  // These orders differ mainly in where the shield (9), the weapon (8) and the right hand (6)
  // fall. For facing 2 the shield is drawn last up to frame 4 and first from frame 5 on; for
  // facings 7 and 9 it is the other way round. For facing 8 the weapon and the right hand come
  // last in frames 2 to 4 and near the start in the other frames.
  static const Order kSide = {12, 13, 8, 6, 7, 2, 3, 10, 16, 4, 14, 0, 1, 5, 15, 11, 9};
  static const Order kFrontEarly = {12, 13, 2, 3, 10, 16, 8, 6, 0, 7, 1, 4, 14, 5, 15, 11, 9};
  static const Order kFrontLate = {9, 12, 13, 2, 3, 10, 16, 8, 6, 0, 7, 1, 4, 14, 5, 15, 11};
  static const Order kAcross = {8, 6, 7, 2, 3, 10, 16, 14, 4, 5, 15, 11, 0, 1, 13, 12, 9};
  static const Order kBackEarly = {9, 8, 6, 7, 2, 3, 10, 16, 14, 4, 5, 15, 11, 0, 1, 13, 12};
  static const Order kBack = {9, 8, 6, 0, 2, 3, 10, 16, 7, 1, 14, 4, 5, 15, 11, 13, 12};
  static const Order kBackSwing = {9, 0, 2, 3, 10, 16, 7, 1, 14, 4, 5, 15, 11, 13, 12, 8, 6};
  // Refusing the frame here spares DrawAttack a check of its own: a null order means nothing is
  // drawn, as it does for a facing without an order, such as 5.
  if (frame < 0 || frame >= PuppetDrawing::kAttackFrames) return nullptr;
  const bool early = frame <= 4;
  switch (facing) {
    case 1:
    case 3:
      return &kSide;
    case 2:
      return early ? &kFrontEarly : &kFrontLate;
    case 4:
    case 6:
      return &kAcross;
    case 7:
    case 9:
      return early ? &kBackEarly : &kAcross;
    case 8:
      return (frame >= 2 && frame <= 4) ? &kBackSwing : &kBack;
    default:
      return nullptr;
  }
}

// The index is the part number used by kPartChoices, PartGroups and dressArea.layerParts, so
// inserting or moving a name shifts what all of them refer to. The null entries at the end are
// part numbers without a sprite; they must not reach LoadPart.
const char* const kPartNames[PuppetDrawing::kParts] = {
    "PupNakedHandL",
    "PupLeatherGloveL",
    "PupPlateGloveL",
    "PupNakedArmL",
    "PupPlateArmL",
    "PupNakedFoot",
    "PupNakedLegs",
    "PupLeatherPants",
    "PupPlateLegs",
    "PupChainMailLegs",
    "PupLegsClothSet1",
    "PupStuddedLegs",
    "PupNakedBody",
    "PupLeatherBody",
    "PupPlateBody",
    "PupChainMailBody",
    "PupNecromanRobe",
    "PupStuddedBodyArmor",
    "PupBodyClothSet1",
    "PupWhiteRobe",
    "PupArmoredRobeTop",
    "PupMageRobeTop",
    "PupNakedHead",
    "PupPlateHelm",
    "PupChainMailCoif",
    "PupHornedHelmet",
    "PupNakedHandR",
    "PupLeatherGloveR",
    "PupPlateGloveR",
    "PupNakedArmR",
    "PupPlateArmR",
    "PupBattleAxe",
    "PupDarkSword",
    "PupFlail",
    "PupNormalSword",
    "PupBattleSword",
    "PupRealDarkSword",
    "PupMorningStar",
    "PupGoldenMorningStar",
    "PupBattleDagger",
    "PupWarHammer",
    "PupMace",
    "PupRomanShield",
    "PupOstrelleShield",
    "PupOrcShield",
    "PupLeatherBoots",
    "PupPlateFoot",
    "PupBlackLeatherBoots",
    "PupGoldenCrown",
    "PupElvenHat",
    "PupRedCapeBottom",
    "PupArmoredRobeBottom",
    "PupMageRobeBottom",
    "WoNakedHead",
    "WoNakedBody",
    "WoNakedLegs",
    "WoNakedFeet",
    "WoNakedHandR",
    "WoNakedHandL",
    "WoNakedArmR",
    "WoNakedArmL",
    "WoPlateHelm",
    "WoLeatherLegs",
    "WoLeatherBody",
    "WoStuddedLegs",
    "WoStuddedBody",
    "WoChainLegs",
    "WoChainBody",
    "WoPlateBody",
    "WoPlateLegs",
    "WoClothRobe",
    "WoClothBody",
    "WoHairPonyTail",
    "WoLeatherArms",
    "WoLeatherBoots",
    "WoLeatherGloveL",
    "WoLeatherGloveR",
    "PupRedCapeTop",
    "WoHairPonyTail",
    "PupWoodenStaff",
    "PupLichStaff",
    "PupGemStaff",
    "PupSimpleStaff",
    "WoPlateBoots",
    "WoPlateGloveR",
    "WoPlateGloveL",
    "WoBlackLeatherBoots",
    "WoChainMailCoif",
    "PupNormalHair",
    "WoSuperHair",
    "PupLeatherHelm",
    "WoLeatherHelm",
    "WoNecromanRobe",
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
};

constexpr int32_t kHidden = -1;
constexpr int32_t kKeep = -2;  // a value the layer's row lacks: shown, part unchanged

// The appearance values of a row, as bits: values 0 to 31.
constexpr uint32_t Values(std::initializer_list<int> values) {
  // A value must lie in 0 to 31, the width of the mask. Values({1, 3}) gives binary 1010, which is
  // 10.
  uint32_t bits = 0;
  for (int v : values) bits |= 1u << v;
  return bits;
}

// One row of a layer: its values choose the male part and the female part
// (kHidden: the layer is hidden). A counted row gives each value after its
// lowest the part after.
struct PartChoice {
  int8_t layer;
  uint32_t values;
  int16_t male;
  int16_t female;
  bool counted = false;
};
// ChoosePart takes the first row that matches layer and value. No value stands in two rows of the
// same layer, so the row order does not matter now; a new row has to keep to that or it may be
// shadowed. A value found in no row of its layer is treated as kKeep, which differs from listing
// it with kHidden.
constexpr PartChoice kPartChoices[] = {
    {0, Values({0}), 0, 58},  // left hand
    {0, Values({1, 3}), 1, 75},
    {0, Values({2}), 2, 85},
    {1, Values({0}), 3, 60},  // left arm
    {1, Values({2}), 4, kHidden},
    {1, Values({9}), 3, kHidden},
    {1, Values({1, 3, 5, 8, 12, 13, 14}), kHidden, kHidden},
    {2, Values({0}), 5, 56},  // feet
    {2, Values({1, 2, 3, 5, 10}), kHidden, kHidden},
    {3, Values({0}), 6, 55},  // legs
    {3, Values({1}), 7, 62},
    {3, Values({2}), 8, 69},
    {3, Values({3}), 9, 66},
    {3, Values({8}), 11, 64},
    {3, Values({9}), 10, kHidden},
    {3, Values({5, 12}), kHidden, kHidden},
    {4, Values({0}), 12, 54},  // body
    {4, Values({1}), 13, 73},
    {4, Values({2}), 14, 68},
    {4, Values({3}), 15, 67},
    {4, Values({5}), 16, 92},
    {4, Values({8}), 17, 65},
    {4, Values({9}), 18, 71},
    {4, Values({12}), 19, 19},
    {4, Values({13}), 21, 21},
    {4, Values({14}), 20, 20},
    {5, Values({0}), 22, 53},  // head
    {5, Values({1, 2, 3, 4}), kHidden, kHidden},
    {6, Values({0}), 26, 57},  // right hand
    {6, Values({1, 3}), 27, 76},
    {6, Values({2}), 28, 84},
    {7, Values({0}), 29, 59},  // right arm
    {7, Values({2}), 30, kHidden},
    {7, Values({9}), 29, kHidden},
    {7, Values({1, 3, 5, 8, 12, 13, 14}), kHidden, kHidden},
    {8, Values({0}), kHidden, kHidden},  // weapon
    {8, Values({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}), 31, 31, true},
    {8, Values({12, 13, 14, 15}), 79, 79, true},
    {9, Values({0}), kHidden, kHidden},  // shield
    {9, Values({1}), 42, 42},
    {9, Values({2}), 43, 43},
    {9, Values({3}), 44, 44},
    {10, Values({0, 5}), kHidden, kHidden},  // boots
    {10, Values({1}), 45, 74},
    {10, Values({2}), 46, 83},
    {10, Values({10}), 47, 86},
    {11, Values({0}), kHidden, kHidden},  // helmet
    {11, Values({1}), 90, 91},
    {11, Values({2}), 23, 61},
    {11, Values({3}), 24, 87},
    {11, Values({4}), 25, 25},
    {11, Values({6}), 48, 48},
    {11, Values({7}), 49, 49},
    {12, Values({0}), kHidden, kHidden},  // cape, lower part
    {12, Values({11}), 50, 50},
    {13, Values({0}), kHidden, kHidden},  // robe, lower part
    {13, Values({1}), kHidden, 63},
    {13, Values({13}), 52, 52},
    {13, Values({14}), 51, 51},
    {14, Values({0}), kHidden, kHidden},  // cape, upper part
    {14, Values({11}), 77, 77},
    {15, Values({0, 1}), 88, 72},         // hair, hidden under most helmets (below)
    {16, Values({0}), kHidden, kHidden},  // robe
    {16, Values({9}), kHidden, 70},
};
constexpr int32_t kHairLayer = 15;
constexpr int32_t kHelmetLayer = 11;
// Helmet values 6 and 7 are not here, so the hair stays visible with them. Value 8 has no row in
// the helmet layer, yet it still hides the hair.
constexpr uint32_t kHelmetsOverHair = Values({1, 2, 3, 4, 8});

// The part layer `layer` shows for appearance byte `value`, kHidden or kKeep.
// `a` is the whole appearance (the hair looks at the helmet).
int32_t ChoosePart(int32_t layer, uint8_t value, bool male, const std::array<uint8_t, 32>& a) {
  // A shift by 32 or more is undefined, so larger bytes are turned away before the mask test. The
  // helmet byte gets the same check below, since it comes from the same array.
  if (value >= 32) return kKeep;
  for (const PartChoice& row : kPartChoices) {
    if (row.layer != layer || !(row.values & (1u << value))) continue;
    if (layer == kHairLayer && a[kHelmetLayer] < 32 && (kHelmetsOverHair & (1u << a[kHelmetLayer])))
      return kHidden;
    const int32_t part = male ? row.male : row.female;
    // The lowest set bit of the row is its first value. Weapon 5 in the row 1 to 11 gives 31 + 5 -
    // 1 = 35, and weapon 14 in the row 12 to 15 gives 79 + 14 - 12 = 81. A counted row therefore
    // needs consecutive part numbers and a real part in both columns, since kHidden would be
    // counted up as well.
    return row.counted ? part + value - std::countr_zero(row.values) : part;
  }
  return kKeep;
}

bool ValidFrame(int32_t frame, int32_t count) {
  return frame >= 0 && frame < count;
}

}  // namespace

// Creates an object for every part number, named or not, so parts_ can be indexed by any number
// below kParts. The pictures come later, through LoadPart.
PuppetDrawing::PuppetDrawing(DrawingSprites& sprites, ServerConnection& connection)
    : connection_(connection) {
  parts_.reserve(kParts);
  for (int32_t n = 0; n < kParts; ++n) parts_.push_back(std::make_unique<Sprite3D>(sprites));
}

PuppetDrawing::~PuppetDrawing() {
  PuppetDrawing::Release();
}

std::string PuppetDrawing::PartName(int32_t n) {
  if (n < 0 || n >= kParts || !kPartNames[n]) return {};
  return kPartNames[n];
}

// The batches in which LoadParts loads the parts, with a chance to send a keep-alive after each
// but the last. Parts 19 to 21, 51 and 52 are in no batch; Dress loads them when an appearance
// first calls for them. The list is built once, on the first call, and the reference stays valid
// afterwards.
const std::vector<std::vector<int32_t>>& PuppetDrawing::PartGroups() {
  static const std::vector<std::vector<int32_t>> groups = [] {
    auto range = [](int32_t first, int32_t last) {
      std::vector<int32_t> parts;
      for (int32_t n = first; n <= last; ++n) parts.push_back(n);
      return parts;
    };
    std::vector<std::vector<int32_t>> g = {
        range(0, 4),      range(5, 9),   range(10, 14), range(15, 18), range(22, 24),
        range(25, 29),    range(30, 34), range(35, 39), range(40, 44), range(45, 49),
        {50, 53, 54, 55}, range(56, 60), range(61, 65), range(66, 70), range(71, 75),
        range(76, 80),    range(81, 85), range(86, 90), {91, 92}};
    return g;
  }();
  return groups;
}

// The caller gets a default FrameInfo of its own whatever it asks for, because a figure made of
// many parts has no single frame to describe.
std::unique_ptr<FrameInfo> PuppetDrawing::GetCurrentVSF(int32_t, int32_t, int32_t) {
  Stamp();
  return std::make_unique<FrameInfo>();
}

int32_t PuppetDrawing::Touch() {
  Stamp();
  return -20;
}

// Does not check n: it has to be a part number with a name. The batches and the parts picked by
// ChoosePart meet this, once kHidden and kKeep have been sorted out.
void PuppetDrawing::LoadPart(int32_t n) {
  parts_[size_t(n)]->LoadSprite2(kWalkFrames, kAttackFrames, 0, 0, 0, kPartNames[n], 0, 0, 0);
}

// Blocks the calling thread for 50 ms after sending, so it adds to the loading time each time it
// is used.
void PuppetDrawing::SendKeepAlive() {
  SendToServer(client_packets::KeepAliveAnswer{}, connection_);
  connection_.StampKeepAlive();
  platform::TheClock().Sleep(50);
}

void PuppetDrawing::LoadParts() {
  uint32_t reference = platform::NowMs();
  const std::vector<std::vector<int32_t>>& groups = PartGroups();
  for (size_t g = 0; g < groups.size(); ++g) {
    for (int32_t n : groups[g]) LoadPart(n);
    // The last group needs no keep-alive: the load ends right after it.
    if (g + 1 == groups.size()) break;
    const uint32_t now = platform::NowMs();
    // The reference moves only when a keep-alive goes out, so the time of several quick batches
    // adds up until the interval is reached. The check runs between batches only; a slow batch
    // delays the keep-alive until it ends, which is why batches should stay small.
    if (!platform::HasElapsed(now, reference, kKeepAliveMs)) continue;
    reference = now;
    SendKeepAlive();
  }
}

// Has to run again whenever the appearance bytes change, since the draw calls read only dressArea.
// Type 10011 takes the male column of kPartChoices and every other type the female one.
void PuppetDrawing::Dress(VisualObject* obj) {
  Stamp();
  if (!obj) return;
  DressArea& dress = obj->dressArea;
  const bool male = obj->type == 10011;
  dress.layerMask = static_cast<uint32_t>(LayerBit[0]);
  // The layers must be taken in rising order: the arms (1 and 7) clear the bit of their hand (0
  // and 6), and a hand handled after its arm would set the bit again.
  for (int32_t layer = 0; layer < kLayers; ++layer) {
    const uint8_t value = obj->appearance[size_t(layer)];
    const uint32_t bit = static_cast<uint32_t>(LayerBit[size_t(layer)]);
    const int32_t part = ChoosePart(layer, value, male, obj->appearance);
    // Only the bit is cleared; layerParts keeps its former number, which the draw calls ignore
    // while the bit is off.
    if (part == kHidden) {
      dress.layerMask &= ~bit;
      continue;
    }
    dress.layerMask |= bit;
    // The layer is shown with the part it had before. If that number is negative, the draw calls
    // skip the layer.
    if (part == kKeep) continue;
    LoadPart(part);  // nothing when it is loaded
    dress.layerParts[size_t(layer)] = static_cast<int16_t>(part);
    // Plate arms hide the hand under them.
    if (male && value == 2 && layer == 1) dress.layerMask &= ~static_cast<uint32_t>(LayerBit[0]);
    // With value 2 on layer 7 a male shows part 30 and no right hand, whatever glove was chosen. A
    // female has no plate arm part, so her arm is hidden and the hand stays.
    if (male && value == 2 && layer == 7) dress.layerMask &= ~static_cast<uint32_t>(LayerBit[6]);
  }
  // This counts positions in the draw order, not visible layers. A smaller number would cut off
  // the end of the order, which holds the frontmost layers.
  dress.layerCount = kLayers;
  boxWidth = 115;
  boxHeight = 100;
  boxX = -50;
  boxY = -80;
  // Every part has the same layout: the first layer with a part gives it.
  for (int16_t part : dress.layerParts) {
    // A hidden layer that still holds a part number counts here too. If no layer has a part, the
    // fields keep their earlier values.
    if (part < 0) continue;
    const Sprite3D& p = *parts_[size_t(part)];
    colorKeyed = p.colorKeyed;
    colorKey = p.colorKey;
    kind = p.kind;
    walkFrames = p.walkFrames;
    attackFrames = p.attackFrames;
    corpseFrames = p.corpseFrames;
    stAttFrames = p.stAttFrames;
    stMovFrames = p.stMovFrames;
    break;
  }
}

void PuppetDrawing::TracePartFailure(const VisualObject& obj, int32_t facing, int32_t position,
                                     int32_t frame, int32_t layer) {
  // Runs while Draw is handling an exception. If writing the trace fails as well, the new
  // exception leaves Draw in place of the first one.
  try {
    const DressArea& dress = obj.dressArea;
    TheTraceLog << "* ERR = x9-2, " << obj.id << ", " << dress.layerCount << ", " << dress.layerMask
                << ", " << facing << ", " << facing << ", " << position << ", " << frame << ", "
                << dress.layerParts[size_t(layer)] << ", " << layer << "\r\n";
    for (int32_t n = 0; n < 75; ++n)
      TheTraceLog << n << " -> " << parts_[size_t(n)]->loaded << "\r\n";
  } catch (...) {
    TheTraceLog << "* ERR = x18\r\n";
    throw;
  }
}

// Draws the walking or standing figure from back to front. In states 3 and 4 it shows the combat
// stance: the order is that of attack frame 0 and the caller's frame is ignored, so only the other
// states need a valid walking frame. A facing without an order draws nothing.
void PuppetDrawing::Draw(int32_t facing, int32_t frame, int32_t x, int32_t y, int32_t animState,
                         const DrawingCanvas& on, VisualObject* obj) {
  Stamp();
  if (!obj) return;
  const DressArea& dress = obj->dressArea;
  const bool stance = animState == 3 || animState == 4;
  const Order* order = stance ? AttackOrder(facing, 0) : WalkOrder(facing);
  if (!order || (!stance && !ValidFrame(frame, kWalkFrames))) return;
  for (int32_t p = 0; p < dress.layerCount && p < kLayers; ++p) {
    const int32_t layer = (*order)[size_t(p)];
    const int16_t part = dress.layerParts[size_t(layer)];
    // The mask decides whether a layer is shown, and the part number is tested separately because
    // a shown layer may have no part yet.
    if (!(dress.layerMask & static_cast<uint32_t>(LayerBit[size_t(layer)])) || part < 0) continue;
    try {
      // The combat stance shows each part's attack frame 0.
      parts_[size_t(part)]->Draw(facing, stance ? 0 : frame, x, y, animState, on, obj);
    } catch (...) {
      // Both branches only add trace lines; the exception always goes on to the caller, with the
      // layers drawn so far left on the canvas.
      if (stance) {
        TheTraceLog << "* ERR = x9-1\r\n";
      } else {
        TracePartFailure(*obj, facing, p, frame, layer);
      }
      throw;
    }
  }
}

// Works like Draw, but the order is looked up for the given frame, so layers can change places
// during a swing. An exception from a part passes straight through without a trace.
void PuppetDrawing::DrawAttack(int32_t facing, int32_t frame, int32_t x, int32_t y,
                               const DrawingCanvas& on, VisualObject* obj) {
  Stamp();
  if (!obj) return;
  const Order* order = AttackOrder(facing, frame);
  if (!order) return;
  const DressArea& dress = obj->dressArea;
  for (int32_t p = 0; p < dress.layerCount && p < kLayers; ++p) {
    const int32_t layer = (*order)[size_t(p)];
    const int16_t part = dress.layerParts[size_t(layer)];
    if (!(dress.layerMask & static_cast<uint32_t>(LayerBit[size_t(layer)])) || part < 0) continue;
    parts_[size_t(part)]->DrawAttack(facing, frame, x, y, on, obj);
  }
}

void PuppetDrawing::DrawCorpse(int32_t, int32_t, int32_t, const DrawingCanvas&, int32_t, int32_t,
                               VisualObject*) {
  // The parts have no corpse frames: a fallen character shows nothing.
  Stamp();
}

// Only the contents of the parts are released. The Sprite3D objects stay in parts_, so part
// numbers stay usable and LoadPart can be called on them again.
void PuppetDrawing::Release() {
  for (std::unique_ptr<Sprite3D>& part : parts_) part->Release();
}

// Answers no for any time, so an expiry check on this drawing never gives a reason to release the
// shared parts.
bool PuppetDrawing::IsExpired(uint32_t) {
  return false;
}
