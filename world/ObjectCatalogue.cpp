/*
 * Answers questions about an object's type number from constant tables: its sprite name, the type
 * whose sprite it borrows, its highlight value, its item parameters and its drawing number. The
 * lookups are linear searches that share no changing state. Item types lie between 1 and 328; the
 * character, creature and effect types start at 10005 and have a drawing number instead of a name.
 * To name the sprite of an item, its type goes through SpriteType first and the result through
 * SpriteName.
 */
#include "world/ObjectCatalogue.h"

#include <initializer_list>
#include <span>

// Starts all 0, the value HighlightDefault gives a type that is on none of its lists; the lookups
// below neither read nor write it.
std::array<int8_t, ObjectCatalogue::kSpriteCount> ObjectHighlightDefaults{};

namespace ObjectCatalogue {

namespace {

// Both ends belong to the range, so a single type n is written {n, n}.
struct Range {
  int32_t first;
  int32_t last;
};

// Stops at the first hit, and an empty list matches nothing. The ranges need not be sorted, since
// the answer is a plain yes or no.
bool InAny(int32_t type, std::initializer_list<Range> ranges) {
  for (const Range& r : ranges)
    if (type >= r.first && type <= r.last) return true;
  return false;
}

// One name, or a run of types whose names count up from `start`: a number
// ("RockDoor2" .. "RockDoor10") or, with a letter start, a letter
// ("DungeonTorch-a" .. "DungeonTorch-u").
struct NameRun {
  int32_t first;
  int32_t last;
  // Stored as a pointer, so it must be a literal or live as long as the table. A space before the
  // number is part of it, as in "Crates 1" for type 107.
  const char* prefix;
  int32_t start;  // -1: the prefix is the whole name
  // Read only when start is not -1; it decides whether the count is appended as a character or as
  // decimal digits.
  bool letters;
};

// The -1 makes SpriteName return the name untouched, so the 11 in "RockDoor11" is plain text and
// not a count.
constexpr NameRun Single(int32_t type, const char* name) {
  return {type, type, name, -1, false};
}
// Type 20, in the run from 18 with start 2, gives 2 + (20 - 18) = 4 and so "RockDoor4".
constexpr NameRun Counted(int32_t first, int32_t last, const char* prefix, int32_t start) {
  return {first, last, prefix, start, false};
}
// The start is kept as the letter's character code: type 216, in the run from 214, gives 'a' + 2 =
// 'c'. A run from 'a' can hold 26 types before it passes 'z', and the one from 297 to 322 uses
// them all.
constexpr NameRun Lettered(int32_t first, int32_t last, const char* prefix, char start) {
  return {first, last, prefix, start, true};
}

// Names repeat (types 10 and 238 are both "Chest"), so a name does not lead back to one type.
// Types 131 to 134, 138 to 140 and 327 have no entry; SpriteType sends each of them to a type that
// has one. A jump in the numbers breaks a run, which is why 70 to 72 are spelled out with 1, 3 and
// 4.
const NameRun kNames[] = {
    Single(1, "ShortSword"),
    Single(2, "NormalSword"),
    Single(3, "Flail"),
    Single(4, "MorningStar"),
    Single(5, "Warhammer"),
    Single(6, "Weapons 7"),
    Single(7, "BattleAxe"),
    Single(8, "LeatherArmorBody"),
    Single(9, "DungeonWell"),
    Single(10, "Chest"),
    Single(11, "LeatherArmorHelm"),
    Single(12, "Misc1 4"),
    Single(13, "Misc1 4"),
    Single(14, "Misc1 3"),
    Single(15, "RockDoor1"),
    Single(16, "RockDoor11"),
    Single(17, "Chairs 3"),
    Counted(18, 26, "RockDoor", 2),
    Counted(27, 33, "Misc 1 - Part 1 ", 1),
    Counted(34, 40, "Misc 1 - Part 2 ", 1),
    Counted(41, 44, "Misc 2 - All ", 1),
    Counted(45, 53, "Misc 3 - Part 1 ", 1),
    Counted(54, 59, "Misc 3 - Part 2 ", 1),
    Counted(60, 69, "Misc 4 - Part 1 ", 1),
    Single(70, "Misc 4 - Part 2 1"),
    Single(71, "Misc 4 - Part 2 3"),
    Single(72, "Misc 4 - Part 2 4"),
    Counted(73, 80, "Misc 6 - All ", 1),
    Counted(81, 87, "Misc 7 - All ", 1),
    Single(88, "Misc 7 - All 9"),
    Single(89, "Misc 7 - All 10"),
    Single(90, "Misc 8 - All 1"),
    Single(91, "Misc 8 - All 2"),
    Counted(92, 95, "Misc 8 - All ", 5),
    Counted(96, 103, "Misc 9 - All ", 1),
    Single(104, "Chairs 2"),
    Single(105, "Chairs 4"),
    Single(106, "Chairs 5"),
    Counted(107, 109, "Crates ", 1),
    Counted(110, 114, "Kitchen ", 2),
    Single(115, "Lights 1"),
    Single(116, "Lights 2"),
    Single(117, "Mirrors 1"),
    Single(118, "WoodenStaff"),
    Single(119, "Mace"),
    Single(120, "Spiked Mace"),
    Single(121, "Maul"),
    Single(122, "Double Axe"),
    Single(123, "Single Axe"),
    Single(124, "Weapons 15"),
    Single(125, "Spear Axe"),
    Single(126, "Misc1 1"),
    Single(127, "Misc1 2"),
    Single(128, "Misc1 5"),
    Single(129, "Misc1 6"),
    Single(130, "BrickFrame2"),
    Counted(135, 137, "Shito ", 3),
    Single(141, "Pouch"),
    Single(142, "Rope"),
    Counted(143, 145, "StuffedBaskets ", 1),
    Counted(146, 159, "Fruits ", 1),
    Counted(160, 162, "Coins ", 1),
    Single(163, "DecayingBatWings"),
    Counted(164, 170, "Gems ", 1),
    Single(171, "KoboldHairs"),
    Counted(172, 174, "Necklace ", 1),
    Single(175, "OrcFeet"),
    Counted(176, 180, "Rings ", 1),
    Single(181, "SkeletonBone"),
    Single(182, "SpiderEyes"),
    Counted(183, 187, "Padded ", 1),
    Single(188, "Scale"),
    Single(189, "Lever"),
    Counted(190, 200, "Camp", 1),
    Single(201, "CampFireBurnt"),
    Single(202, "Glinting Sword"),
    Single(203, "DestinyGem"),
    Single(204, "VolcanoRock"),
    Single(205, "RingMail 1"),
    Single(206, "RingMail 4"),
    Single(207, "RingMail 2"),
    Single(208, "RingMail 3"),
    Single(209, "Feather"),
    Single(210, "IceShard"),
    Single(211, "LifeGem"),
    Single(212, "OakTreeLeaf"),
    Single(213, "Padded 6"),
    Lettered(214, 234, "DungeonTorch-", 'a'),
    Single(235, "Belt"),
    Single(236, "BlueFlask"),
    Single(237, "Bracelet"),
    Single(238, "Chest"),
    Single(239, "PinkLeaf"),
    Single(240, "Potion 1"),
    Single(241, "Potion 2"),
    Single(242, "Shield"),
    Single(243, "StoneLife"),
    Single(244, "Torch"),
    Single(245, "Tooth"),
    Single(246, "GodlyPotion Blue"),
    Single(247, "GodlyPotion Green"),
    Single(248, "GodlyPotion Red"),
    Single(249, "GodlyPotion Yellow"),
    Single(250, "Large Potion Green"),
    Single(251, "Large Potion Red"),
    Single(252, "Potion Blue"),
    Single(253, "Potion Orange"),
    Single(254, "Potion Turquoise"),
    Single(255, "Potion Violet"),
    Single(256, "Potion Yellow"),
    Single(257, "Small Flask Green"),
    Single(258, "Small Flask Red"),
    Single(259, "LeatherArmorGloves"),
    Single(260, "LeatherArmorBoots"),
    Single(261, "LeatherArmorLegs"),
    Single(262, "PlateArmorBody"),
    Single(263, "PlateGlove"),
    Single(264, "PlateArmorSleeves"),
    Single(265, "PlateArmorFeet"),
    Single(266, "PlateArmorLegs"),
    Single(267, "PlateArmorHelm"),
    Single(268, "ChainMailLegs"),
    Single(269, "ChainMailBody"),
    Single(270, "ChainMailHelm"),
    Single(271, "DarkSword"),
    Single(272, "RomanShield"),
    Single(273, "OstrelleShield"),
    Single(274, "BattleDagger"),
    Single(275, "RealDarkSword"),
    Single(276, "HornedHelmet"),
    Single(277, "BattleSword"),
    Single(278, "NecromanRobe"),
    Single(279, "GoldenCrown"),
    Single(280, "GoldenMorningStar"),
    Single(281, "ElvenHat"),
    Single(282, "OrcShield"),
    Single(283, "StuddedLeatherBody"),
    Single(284, "ClothSet1Legs"),
    Single(285, "ClothSet1Body"),
    Single(286, "StuddedLeatherLegs"),
    Single(287, "RedCape"),
    Single(288, "BlackLeatherBoots"),
    Single(289, "Head"),
    Single(290, "Horloge Solaire"),
    Counted(291, 293, "Sign", 1),
    Single(294, "LichStaff"),
    Single(295, "GemStaff"),
    Single(296, "SimpleStaff"),
    Lettered(297, 322, "SimplePortal-", 'a'),
    Single(323, "Vault"),
    Single(324, "SmallTree1"),
    Single(325, "SkellithEgg"),
    Single(326, "WolfPelt"),
    Single(328, "HumanFoot"),
};

struct ParameterRow {
  ItemParameters parameters;
  // The list does not own its ranges. They live as long as kParameters because its rows are
  // initialised in place, so a row must not be built in a function and returned.
  std::initializer_list<Range> types;
};

// Every type not listed keeps the first row's values, the item defaults.
const ParameterRow kParameters[] = {
    {{0, 1, 1, 1, -20, 0, nullptr},
     {{10, 10},
      {21, 26},
      {147, 159},
      {170, 170},
      {171, 171},
      {175, 175},
      {184, 184},
      {186, 186},
      {191, 200},
      {206, 208},
      {216, 234},
      {250, 258},
      {289, 289},
      {291, 293},
      {298, 326},
      {328, 328}}},
    {{1, 1, 1, 0, -20, 0, nullptr},
     {{4, 4},     {6, 6},     {11, 11},   {12, 12},   {27, 27},   {28, 28},   {33, 33},
      {48, 48},   {49, 49},   {51, 51},   {55, 55},   {57, 57},   {59, 59},   {61, 61},
      {64, 64},   {69, 69},   {70, 70},   {74, 81},   {83, 92},   {114, 114}, {119, 119},
      {128, 128}, {129, 129}, {142, 145}, {161, 161}, {163, 168}, {172, 174}, {182, 182},
      {202, 205}, {211, 211}, {212, 212}, {236, 236}, {237, 237}, {239, 239}, {242, 242},
      {243, 243}, {259, 259}, {261, 267}, {271, 271}, {275, 275}, {277, 277}, {280, 286}}},
    {{1, 1, 1, -1, -20, 0, nullptr},
     {{14, 14},   {34, 40},   {50, 50},   {52, 54},   {56, 56},   {58, 58},
      {66, 66},   {73, 73},   {93, 95},   {97, 103},  {110, 110}, {115, 115},
      {124, 124}, {126, 126}, {127, 127}, {141, 141}, {245, 245}, {260, 260},
      {274, 274}, {276, 276}, {279, 279}, {288, 288}}},
    {{2, 1, 1, 0, -20, 0, nullptr},
     {{1, 3},
      {5, 5},
      {7, 7},
      {8, 8},
      {43, 43},
      {44, 44},
      {71, 71},
      {72, 72},
      {96, 96},
      {108, 108},
      {188, 188},
      {201, 201},
      {235, 235},
      {268, 268},
      {269, 269},
      {272, 272},
      {273, 273},
      {287, 287}}},
    {{1, 1, 0, -1, -20, 0, nullptr}, {{29, 32}, {45, 47}, {82, 82}, {111, 113}, {176, 180}}},
    {{1, 1, 2, 0, -20, 0, nullptr},
     {{65, 65},
      {67, 67},
      {68, 68},
      {120, 120},
      {121, 121},
      {209, 209},
      {210, 210},
      {213, 213},
      {244, 244}}},
    {{1, 1, 2, 1, -20, 0, nullptr}, {{118, 118}, {122, 122}, {123, 123}, {125, 125}, {294, 296}}},
    {{3, 1, 1, -1, -20, 0, nullptr}, {{132, 132}, {135, 140}}},
    {{1, 1, 2, 0, -26, 0, nullptr}, {{18, 20}, {41, 41}, {42, 42}, {238, 238}}},
    {{3, 1, 1, 0, -20, 0, nullptr}, {{62, 62}, {104, 104}, {109, 109}, {116, 116}, {117, 117}}},
    {{4, 1, 1, 0, -20, 0, nullptr}, {{17, 17}, {105, 105}, {107, 107}, {133, 133}}},
    {{1, 1, 1, 1, -26, 0, nullptr}, {{246, 249}}},
    {{1, 2, 1, 0, -20, 0, nullptr}, {{13, 13}, {181, 181}}},
    {{5, 1, 1, 0, -20, 0, nullptr}, {{106, 106}, {134, 134}}},
    {{1, 1, 0, 0, -20, 0, nullptr}, {{146, 146}, {270, 270}}},
    {{1, 1, 1, 1, -20, 0, nullptr}, {{183, 183}, {187, 187}}},
    {{0, 1, 0, 1, -20, 21, nullptr}, {{214, 214}, {215, 215}}},
    {{2, 1, 2, -1, -20, 0, nullptr}, {{240, 240}, {241, 241}}},
    {{7, 2, 2, 1, -80, 0, nullptr}, {{9, 9}}},
    {{7, 1, 0, 0, -96, 0, "Close Wooden Door"}, {{15, 15}}},
    {{8, 1, -1, 0, -96, 0, "Open Wooden Door"}, {{16, 16}}},
    {{4, 1, 1, -1, -20, 0, nullptr}, {{60, 60}}},
    {{0, 1, 1, 0, -20, 0, nullptr}, {{63, 63}}},
    {{7, 2, 0, 1, -96, 0, "Close Wooden Door"}, {{130, 130}}},
    {{8, 1, -1, 1, -96, 0, "Open Wooden Door"}, {{131, 131}}},
    {{1, 2, 0, 0, -20, 0, nullptr}, {{160, 160}}},
    {{3, 2, 2, 1, -20, 0, nullptr}, {{162, 162}}},
    {{1, 2, 1, 1, -20, 0, nullptr}, {{169, 169}}},
    {{2, 1, 1, 1, -20, 0, nullptr}, {{185, 185}}},
    {{1, 1, 3, 1, -20, 0, nullptr}, {{189, 189}}},
    {{2, 1, 1, 0, -20, 11, nullptr}, {{190, 190}}},
    {{2, 2, 1, 0, -20, 0, nullptr}, {{278, 278}}},
    {{5, 1, 1, 0, -80, 0, nullptr}, {{290, 290}}},
    {{7, 2, 1, 0, -20, 26, nullptr}, {{297, 297}}},
    {{1, 1, 3, 0, -20, 0, nullptr}, {{327, 327}}},
};

// The drawings of the creature and effect types, a run of consecutive
// types from `first` each; types outside the runs have none.
constexpr int8_t kCharacterDrawings[] = {13, 14, 15, 16, 17, 23, 71, 71};  // 10005..10012
// The position stands for the type: entry i belongs to 20001 + i, so 20003 reads index 2 and gets
// drawing 7. An insertion in the middle shifts every type after it. When entries are added at the
// end, the bound 25045 in DrawingNumberOf has to grow with them.
constexpr int8_t kCreatureDrawings[] = {
    2,  8,  7,  18, 19, 24, 9,  20, 21, 22, 3,  10, 4,  5,  0,  25,  // 20001..20016
    26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38,              // 20017..20029
    67, 68, 69, 70, 65, 66, 72, 73, 74, 1,  75, 76, 6,  11, 12, 77,  // 20030..20045
};
// Laid out the same way from 30001: type 30017 reads index 16 and gets 40. Unlike the other two
// runs, this one has no transient forms.
constexpr int8_t kEffectDrawings[] = {
    39, 55,                                                  // 30001, 30002
    41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54,  // 30003..30016
    40, 59, 60, 61, 62, 63, 57, 56, 58, 64,                  // 30017..30026
};
// The span carries the length of its array, so the last type follows from the table: 8 entries
// from 10005 end at 10012.
struct DrawingRun {
  int32_t first;
  std::span<const int8_t> drawings;
};
// The runs must not overlap, since the first one that contains a type decides.
constexpr DrawingRun kDrawingRuns[] = {
    {10005, kCharacterDrawings},
    {20001, kCreatureDrawings},
    {30001, kEffectDrawings},
};

}  // namespace

// Finds the run that holds the type and counts from its start: type 95, in the run from 92 with
// start 5, gives 5 + 3 = 8 and so "Misc 8 - All 8". A type without an entry, such as 131, gives an
// empty string.
std::string SpriteName(int32_t type) {
  for (const NameRun& run : kNames) {
    if (type < run.first || type > run.last) continue;
    // This has to come before the count is computed, because -1 is a marker and not a number to
    // start from.
    if (run.start < 0) return run.prefix;
    const int32_t n = run.start + (type - run.first);
    // Here n is a character code, so the cast turns 99 into 'c' where to_string would append the
    // digits.
    if (run.letters) return std::string(run.prefix) + static_cast<char>(n);
    return std::string(run.prefix) + std::to_string(n);
  }
  return {};
}

// Redirects the types that show another type's sprite; the rest stand for themselves. One step is
// enough: no type returned by a case is itself redirected, and each has an entry in kNames.
int32_t SpriteType(int32_t type) {
  switch (type) {
    // A redirect wins over a type's own name only if it is applied first: SpriteName(18) is
    // "RockDoor2", while 41 gives "Misc 2 - All 1".
    case 18:
      return 41;
    case 19:
      return 42;
    case 20:
      return 238;
    // Types 130 and 131 borrow the sprites of 15 and 16 but have parameter rows of their own.
    case 130:
      return 15;
    case 131:
      return 16;
    case 132:
      return 17;
    case 133:
      return 105;
    case 134:
      return 106;
    case 138:
      return 135;
    case 139:
      return 136;
    case 140:
      return 137;
    case 327:
      return 323;
    default:
      return type;
  }
}

// Expects a type that has been through SpriteType: 18 itself is on no list and would give 0, while
// its sprite type 41 gives 4. The three lists have no type in common, so the order of the tests
// does not change the result.
int8_t HighlightDefault(int32_t spriteType) {
  if (InAny(spriteType, {{1, 8},
                         {11, 14},
                         {28, 34},
                         {37, 37},
                         {39, 40},
                         {48, 103},
                         {109, 129},
                         {141, 188},
                         {202, 213},
                         {235, 237},
                         {239, 289},
                         {294, 296},
                         {325, 326},
                         {328, 328}}))
    return 5;
  // The value goes by type and not by name: of the two types named "Chest", 238 gets 4 here and 10
  // gets 3 below.
  if (InAny(spriteType, {{15, 16},
                         {27, 27},
                         {35, 36},
                         {38, 38},
                         {41, 44},
                         {130, 131},
                         {189, 190},
                         {201, 201},
                         {214, 215},
                         {238, 238},
                         {324, 324}}))
    return 4;
  if (InAny(spriteType, {{9, 10}, {290, 293}, {297, 297}, {323, 323}, {327, 327}})) return 3;
  // Types on no list end here, such as 17, 45 to 47 and 298 to 322, as does a number outside the
  // catalogue.
  return 0;
}

// Takes the object's own type and not its sprite type: 130 shows the sprite of 15, but its row
// differs in the second and fourth values. The last value is null in the rows without a text, so
// test it before use.
ItemParameters ItemParametersOf(int32_t type) {
  // The first row that lists the type wins, so adding a type to a later row has no effect while an
  // earlier one still names it.
  for (const ParameterRow& row : kParameters)
    if (InAny(type, row.types)) return row.parameters;
  // The fallback goes by position, so the default row has to stay first when rows are added or
  // reordered.
  return kParameters[0].parameters;
}

// Returns -1 for a type without a shared drawing, item types included, so check the result before
// using it as a DrawingTable slot. Type 15010 becomes 10010, which is index 5 of the character run
// and gives drawing 23.
int8_t DrawingNumberOf(int32_t type) {
  // Transient forms take the drawing of the type they stand for.
  if ((type >= 15005 && type <= 15012) || (type >= 25001 && type <= 25045)) type -= 5000;
  // Testing the lower bound first keeps the difference from being negative, and the cast keeps the
  // comparison with the size signed.
  for (const DrawingRun& run : kDrawingRuns)
    if (type >= run.first && type - run.first < static_cast<int32_t>(run.drawings.size()))
      return run.drawings[static_cast<size_t>(type - run.first)];
  return -1;
}

}  // namespace ObjectCatalogue
