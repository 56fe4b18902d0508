/*
 * Turns the constant tables of tile ids and sprite names into the loader records that the rest of
 * the tile set looks up. The constructor reads each table through ParseTileIds and
 * ParseSpriteNames and appends the records with Add, whose returned index is how one record refers
 * to another. Transitions are built from such indices, so the named lists, mask sets and grids
 * have to be added before them. Malformed table text throws std::invalid_argument out of the first
 * TileCatalogue::Get; the catalogue then stays unbuilt, and the next call tries again.
 */
#include "tilemap/TileCatalogue.h"

#include <cctype>
#include <charconv>
#include <stdexcept>

#include "tilemap/TerrainTransitions.h"

namespace {

// The terrains and the ids whose own loader is their grid.
struct GridEntry {
  // Written as name, columns, rows: Water with 10 and 9 stands for 90 sprites, from "Water (1, 1)"
  // to "Water (10, 9)".
  TerrainGrid grid;
  // Ids in the notation of ParseTileIds, so "2, 11" gives two separate ids that share one grid
  // loader.
  const char* ids;
};
// A row's position is the grid's index, shared by Grids, FindGrid, gridLoaders_ and
// TileLoader::grid, so reordering rows renumbers the grids. The size is fixed at kGridCount: an
// extra row doesn't compile, while a row too few leaves a null name that FindGrid would then
// compare with. Change the count and the table together.
constexpr GridEntry kGridEntries[TileCatalogue::kGridCount] = {
    {{"GreenGrass", 11, 11}, "1"},
    {{"EarthTile", 11, 10}, "2, 11"},
    {{"Water", 10, 9}, "3, 4"},
    {{"Grass", 11, 11}, "5"},
    {{"HardRock", 10, 9}, "6"},
    {{"DGrass", 11, 10}, "7"},
    {{"DungeonRockFloor", 7, 6}, "9"},
    {{"CavernFloor", 14, 14}, "17"},
    {{"DungeonFloorOverHeadLight1", 10, 10}, "43"},
    {{"DungeonFloorOverHead2", 15, 15}, "44"},
};

// One row becomes one loader record, however many ids it lists. The texts are raw string literals,
// so the quotes around names and a backslash inside one stand as written, without escapes.
struct ListEntry {
  // Empty in the mask set rows, whose ids the constructor doesn't read.
  const char* ids;
  // Quoted names in the notation of ParseSpriteNames; their order is kept in the record, so moving
  // a name changes the position of the sprites after it.
  const char* names;
};

// The named lists: the ids that share a loader and the names it loads, in order.
constexpr ListEntry kNamedLists[] = {
    {"8", R"~("DesertTile 1" to "DesertTile 10")~"},
    {"10", R"~("Lava 1" to "Lava 10")~"},
    {"12", R"~("Town Road: Dale 1" to "Town Road: Dale 4")~"},
    {"13", R"~("Rockflor 1" to "Rockflor 9")~"},
    {"14", R"~("Floor: Wooden 1" to "Floor: Wooden 5", "Floor: Wooden Separation")~"},
    {"15", R"~("Ice 1" to "Ice 10")~"},
    {"18",
     R"~("Dtm4 1" to "Dtm4 5", "Dtm5 1" to "Dtm5 5", "Dtm1 1" to "Dtm1 5", "Dtm2 1" to "Dtm2 5", "Dtm3 1" to "Dtm3 5")~"},
    {"41",
     R"~("DungeonFloorTorch1 1", "Dtm1 2" to "Dtm1 5", "DungeonFloorTorch2 1", "DungeonFloorTorch2 2", "Dtm2 3" to "Dtm2 5", "DungeonFloorTorch3 1" to "DungeonFloorTorch3 3", "Dtm3 4", "Dtm3 5", "DungeonFloorTorch4 1" to "DungeonFloorTorch4 4", "Dtm4 5", "DungeonFloorTorch5 1" to "DungeonFloorTorch5 5")~"},
    {"42",
     R"~("Dtm1 1" to "Dtm1 4", "DungeonFloorTorchLeft (5, 1)", "Dtm2 1" to "Dtm2 3", "DungeonFloorTorchLeft (4, 2)", "DungeonFloorTorchLeft (5, 2)", "Dtm3 1", "Dtm3 2", "DungeonFloorTorchLeft (3, 3)", "DungeonFloorTorchLeft (4, 3)", "DungeonFloorTorchLeft (5, 3)", "Dtm4 1", "DungeonFloorTorchLeft (2, 4)", "DungeonFloorTorchLeft (3, 4)", "DungeonFloorTorchLeft (4, 4)", "DungeonFloorTorchLeft (5, 4)", "DungeonFloorTorchLeft (1, 5)", "DungeonFloorTorchLeft (2, 5)", "DungeonFloorTorchLeft (3, 5)", "DungeonFloorTorchLeft (4, 5)", "DungeonFloorTorchLeft (5, 5)")~"},
    {"256-263", R"~("Town Road 4", "Town Road 2", "Town Road 1", "Town Road 3")~"},
    {"276-279", R"~("srf 1" to "srf 4")~"},
    {"500-507", R"~("Townrsmo 4", "Townrsmo 1" to "Townrsmo 3")~"},
    {"652-657", R"~("ShaWat 1" to "ShaWat 6")~"},
    {"1501-1502", R"~("Tapisall 1")~"},
    {"1503", R"~("Tapisall 2")~"},
    {"1504, 1507", R"~("TapisRouge 2")~"},
    {"1505, 1508", R"~("TapisRouge 1")~"},
    {"1506, 1509", R"~("TapisRouge 3")~"},
    {"1510", R"~("Blood1", "Blood2")~"},
    {"1511", R"~("SkeletonCorpse2", "SkeletonCorpsePile1")~"},
    {"1512", R"~("Head", "Heads")~"},
    {"1513-1514", R"~("Manacle 1", "Manacle 2")~"},
    {"1515-1516", R"~("Painting1" to "Painting3")~"},
    {"1517, 1519", R"~("Bridge1")~"},
    {"1518, 1520", R"~("Bridge2")~"},
    {"1521-1522", R"~("Bridge3")~"},
    {"1523-1524, 3234-3235", R"~("Border1")~"},
    {"1525-1526, 3236-3237", R"~("Border2")~"},
    {"2001, 2503", R"~("BarCounter")~"},
    {"2002, 2501", R"~("Grande Table Rectangle Bois", "LongTable2", "Table2")~"},
    {"2003, 2502", R"~("ShopTable1")~"},
    {"2004, 2504", R"~("Banquet")~"},
    {"2005-2008, 2505-2508, 3287-3288, 3342-3354, 3586-3588", R"~("Mount1", "Mount2", "Cent")~"},
    {"2009, 2509", R"~("WeaponRacks 2")~"},
    {"2010, 2510", R"~("WeaponRacks 1")~"},
    {"2011, 2511", R"~("Golden Mirror")~"},
    {"2012, 2512", R"~("Display2")~"},
    {"2013, 2513", R"~("Display3")~"},
    {"2014, 2514, 3025-3028, 3216-3219, 3529-3530, 3534-3543, 3553-3554, 3558-3575",
     R"~("CavernCornerN", "CavernTopWall 1" to "CavernTopWall 9", "CavernWall 1" to "CavernWall 9", "CavernLowWall 1" to "CavernLowWall 9", "CavernRightWall 1" to "CavernRightWall 9", "CavernCornerV", "CavernCorner", "CavernCorner2", "InnerCornerN", "InnerCornerV", "InnerCorner", "InnerCorner2", "CavernInternEntrance")~"},
    {"3001-3004", R"~("Wooden Armoir SW")~"},
    {"3005-3008", R"~("Red-Wooden Armoir SW")~"},
    {"3009-3012", R"~("Etagere SW")~"},
    {"3013-3016", R"~("Bureau SW")~"},
    {"3017", R"~("Colonne Cercle Bas")~"},
    {"3018", R"~("Colonne Cercle Bas-Haut")~"},
    {"3019", R"~("Colonne Carrer Bas-Haut")~"},
    {"3020", R"~("Colonne Greque")~"},
    {"3021-3022", R"~("Tomb Carrer", "Tomb Hemisphere", "Tomb Croix", "Tomb Plaque")~"},
    {"3023", R"~("Knight")~"},
    {"3024", R"~("Display")~"},
    {"3029-3032", R"~("Horloge Grand Pere")~"},
    {"3034", R"~("Roche 1")~"},
    {"3035", R"~("Menhir de Roche")~"},
    {"3036", R"~("Menhir Noir")~"},
    {"3037", R"~("Moyenne Table Ronde Bois")~"},
    {"3038-3039", R"~("Petite Table Bois Rectangle")~"},
    {"3040", R"~("Petite Table Ronde Bois")~"},
    {"3041", R"~("Table Carre Moyenne Bois")~"},
    {"3042", R"~("Obelisk 1")~"},
    {"3043", R"~("SmallTreeInBowl")~"},
    {"3044", R"~("Stone2H")~"},
    {"3045, 3048", R"~("Bed Simple")~"},
    {"3046, 3049", R"~("Bed Double Type 1")~"},
    {"3047, 3050", R"~("Bed Double Type 2")~"},
    {"3051-3079, 3145-3150, 3232-3233, 3238-3239, 3424-3425, 3435-3438",
     R"~("StuccoMainSmallWallB", "StuccoDarkSmallWallB", "StuccoCornerN", "StuccoCorner", "StuccoCorner2", "StuccoCornerV", "StuccoCornerTNE", "StuccoCornerTSE", "DungeonDarkArcTorch 5", "StuccoCornerX", "StuccoMainWindowA", "StuccoDarkSmallWallA", "StuccoDarkWall 2", "StuccoDarkWall 3", "StuccoMainWall 2", "StuccoDarkWindowA", "StuccoMainWall 1", "StuccoMainSmallWallA", "StuccoMainWindowB", "StuccoMainWindowC", "StuccoDarkWindowB", "StuccoDarkWindowC", "StuccoCornerTNW", "StuccoCornerTSW", "StuccoDarkWallDoor 1", "StuccoDarkWallDoor 2", "StuccoMainWallDoor 2", "StuccoMainWallDoor 1", "StuccoMainSmallWallC", "StuccoDarkSmallWallC")~"},
    {"3080-3085, 3365-3366, 3370-3378, 3389-3390, 3401-3402, 3411-3414, 3426-3429, 3589-3592",
     R"~("DungeonMainArcEnd1", "DungeonMainArcEnd2 1", "DungeonMainArcEnd2 2", "DungeonDarkArcEnd1", "DungeonDarkArcEnd2 1", "DungeonDarkArcEnd2 2", "DungeonEnd1" to "DungeonEnd4", "DungeonDoorSide1" to "DungeonDoorSide4", "DungeonMainTorch1 1" to "DungeonMainTorch1 5", "DungeonDarkTorch1 1" to "DungeonDarkTorch1 5", "DungeonMainArc 1" to "DungeonMainArc 5", "DungeonDarkArc 1" to "DungeonDarkArc 5", "DungeonMainArcTorch 1" to "DungeonMainArcTorch 5", "DungeonDarkArcTorch 1" to "DungeonDarkArcTorch 5", "DungeonMainWall 1" to "DungeonMainWall 5", "DungeonMainCornerV", "DungeonMainCornerN", "DungeonMainCorner", "DungeonMainCornerX", "DungeonMainCorner2", "DTNE", "DTNW", "DTSE", "DTSW", "DungeonDarkWall 1" to "DungeonDarkWall 5")~"},
    {"3086-3114",
     R"~("Cemetery Gates /", "Cemetery Gates -", "Cemetery Gates .|", "Cemetery Gates ^", "Cemetery Gates >", "Cemetery Gates v", "Cemetery Gates \v", "Cemetery Gates /^", "Cemetery Gates X", "Gate")~"},
    {"3121", R"~("TortureChair")~"},
    {"3122", R"~("Fontaine")~"},
    {"3123", R"~("WoodPile")~"},
    {"3124", R"~("Motte Terre")~"},
    {"3125", R"~("Small Rock")~"},
    {"3126", R"~("Medium Rock")~"},
    {"3130, 3136", R"~("Shop Sign")~"},
    {"3131, 3137", R"~("Plaque Wood")~"},
    {"3132, 3138", R"~("Plaque Marble")~"},
    {"3133, 3139", R"~("Small Wood Sign")~"},
    {"3134, 3140", R"~("Small Gold Sign")~"},
    {"3135, 3141", R"~("Small Marble Sign")~"},
    {"3142", R"~("Wood Sign 1")~"},
    {"3143-3144", R"~("Wood Sign 2")~"},
    {"3151-3163", R"~("DungeonMainWall 1")~"},
    {"3164-3165", R"~("Boulder")~"},
    {"3166-3167", R"~("PrisonBed")~"},
    {"3168", R"~("SmallTree4", "SmallTree3", "SmallTree2", "SmallTree1")~"},
    {"3169", R"~("HighTree2")~"},
    {"3170", R"~("LeafLessTree2", "LeafLessTree1")~"},
    {"3171", R"~("OakTree2", "OakTree1", "LargeBasedLowLeafedTree1")~"},
    {"3172", R"~("NearlyLeafLessTree1", "MultiTrunkTree2")~"},
    {"3173", R"~("PalmTree2", "PalmTree1")~"},
    {"3174", R"~("LargePine1", "HighPine1")~"},
    {"3175", R"~("CityTree2", "CityTree1")~"},
    {"3176", R"~("AppleTree1")~"},
    {"3177", R"~("LeafLessTree2", "LeafLessTree1", "DeadTree1")~"},
    {"3178", R"~("PinkTree1")~"},
    {"3179", R"~("MultiTrunkTree1", "Bush2", "Bush1")~"},
    {"3180", R"~("Fougere1", "Fougere2", "PlantModel1", "SmallRockPack1")~"},
    {"3181", R"~("Cactus1", "Cactus2", "HighCactus1", "HighCactus2")~"},
    {"3182", R"~("HighTree1")~"},
    {"3183", R"~("DarkTree1" to "DarkTree6")~"},
    {"3241", R"~("Misc 4 - Part 2 2")~"},
    {"3242-3243", R"~("Misc 7 - All 8")~"},
    {"3244-3245", R"~("Misc 8 - All 3")~"},
    {"3246-3247", R"~("Misc 8 - All 4")~"},
    {"3248", R"~("Lights 3")~"},
    {"3249-3250", R"~("Lights 4")~"},
    {"3251-3252", R"~("Lights 5")~"},
    {"3253", R"~("Kitchen 1")~"},
    {"3254-3255", R"~("Chairs 1")~"},
    {"3256-3257", R"~("Shito 6")~"},
    {"3264-3265", R"~("Shito 2")~"},
    {"3266-3267", R"~("Shito 1")~"},
    {"3276-3277", R"~("Signs2 1")~"},
    {"3278-3279", R"~("Autel")~"},
    {"3280", R"~("Well")~"},
    {"3281", R"~("TownBoard 1")~"},
    {"3284", R"~("Ble")~"},
    {"3285", R"~("FontaineToBeClipped")~"},
    {"3292", R"~("BlackSmithForgery")~"},
    {"3293, 3307", R"~("Archer")~"},
    {"3294, 3308", R"~("ArmorOnARack")~"},
    {"3295, 3309", R"~("Dummy", "Dummy2")~"},
    {"3300", R"~("RuinedTable1")~"},
    {"3301, 3310", R"~("RuinedMirror1")~"},
    {"3302-3303", R"~("RuinedBed1")~"},
    {"3304, 3486", R"~("Anvil")~"},
    {"3305-3306", R"~("Sword", "AxeCross")~"},
    {"3311-3312", R"~("Desk2")~"},
    {"3313-3314", R"~("Desk")~"},
    {"3315-3316", R"~("Cerebus")~"},
    {"3317-3318", R"~("MonkStudy")~"},
    {"3319-3320", R"~("Lutrin")~"},
    {"3321-3322", R"~("Throne")~"},
    {"3323", R"~("BigVase")~"},
    {"3324-3325", R"~("Crypt")~"},
    {"3330", R"~("Stone3")~"},
    {"3331", R"~("Stone1H")~"},
    {"3332-3333", R"~("Shelf")~"},
    {"3334-3335", R"~("Bonfire")~"},
    {"3355-3360", R"~("Rampart 2", "Tour", "Rampart 5", "Rampart 4", "Rampart 3")~"},
    {"3361-3362", R"~("FirePlace1")~"},
    {"3363-3364", R"~("Oven")~"},
    {"3417-3418", R"~("DebrisPile1")~"},
    {"3419", R"~("GiantWell")~"},
    {"3421", R"~("DungeonWell")~"},
    {"3430, 3433", R"~("DungeonTomb1")~"},
    {"3431, 3485", R"~("HeadPile")~"},
    {"3440-3478, 3481-3484",
     R"~("BrickDarkWall 1", "DungeonDarkArcTorch 5", "BrickWallCornerN", "BrickWallCorner", "BrickWallCornerV", "BrickWallCornerTNE", "BrickWallCornerTSE", "BrickWallCornerX", "BrickWallWindow 2", "BrickDarkWall 2", "BrickDarkWall 3", "BrickWall 1", "BrickWall 2", "BrickWallCorner2", "BrickWallCornerTNW", "BrickWallCornerTSW", "BrickWall 3", "BrickDarkWallWindow 2", "BrickWallWindow 1", "BrickDarkWallWindow 3", "BrickWallWindow 3", "BrickDarkWallWindow 1", "BrickDarkWallDoor 1", "BrickDarkWallDoor 2", "BrickWallDoor 2", "BrickWallDoor 1")~"},
    {"3487-3488", R"~("DebrisPile2")~"},
    {"3489-3490", R"~("DebrisPile3")~"},
    {"3491-3492", R"~("DebrisPile4")~"},
    {"3493-3494", R"~("DebrisPile5")~"},
    {"3495", R"~("Rock1")~"},
    {"3496", R"~("Rock2")~"},
    {"3497", R"~("Rock3")~"},
    {"3498", R"~("Rock4")~"},
    {"3499-3500", R"~("Stairs")~"},
    {"3501-3502", R"~("Stair2")~"},
    {"3503-3504", R"~("StairUp")~"},
    {"3505-3506", R"~("Stair2Up")~"},
    {"3507", R"~("Trunk1" to "Trunk3")~"},
    {"3508-3509", R"~("Web1")~"},
    {"3510-3511", R"~("Web2")~"},
    {"3512-3513", R"~("Web3")~"},
    {"3514-3515", R"~("Web4")~"},
    {"3516-3517", R"~("Web5")~"},
    {"3518-3519", R"~("Web6")~"},
    {"3520-3521", R"~("Web7")~"},
    {"3522-3523", R"~("Web8")~"},
    {"3524-3525", R"~("Web9")~"},
    {"3526-3527", R"~("Web10")~"},
    {"3576", R"~("Stal1")~"},
    {"3577", R"~("Stal2")~"},
    {"3578", R"~("Stal3")~"},
    {"3579", R"~("Stal4")~"},
    {"3580", R"~("Stal5")~"},
    {"3581", R"~("Stal6")~"},
    {"3582", R"~("Stal7")~"},
    {"3583", R"~("LargeC1")~"},
    {"3584", R"~("LargeC2")~"},
    {"3585", R"~("LargeC3")~"},
    {"3593-3594, 3598-3599, 3601-3607, 3618-3619, 3630-3631, 3640-3643, 3646-3653",
     R"~("DungeonMainArc 1" to "DungeonMainArc 5", "DungeonDarkArc 1" to "DungeonDarkArc 5", "DungeonMainArcTorch 1" to "DungeonMainArcTorch 5", "DungeonDarkArcTorch 1" to "DungeonDarkArcTorch 5", "DungeonRockArcEnd1 5", "DungeonRockArcEnd1 4", "DungeonRockArcEnd1 3", "DungeonRockArcEnd1 2", "DungeonRockArcEnd1 1", "DungeonRockArcEnd2 1" to "DungeonRockArcEnd2 5", "DungeonRockArcDarkEnd1 1" to "DungeonRockArcDarkEnd1 5", "DungeonRockArcDarkEnd2 5", "DungeonRockArcDarkEnd2 4", "DungeonRockArcDarkEnd2 3", "DungeonRockArcDarkEnd2 2", "DungeonRockArcDarkEnd2 1", "DungeonRockWallEnd1" to "DungeonRockWallEnd4", "DungeonRockArcDark 2" to "DungeonRockArcDark 5", "DungeonRockArcDark 1", "DungeonRockArc 2" to "DungeonRockArc 5", "DungeonRockArc 1", "DungeonDarkRockWall 2" to "DungeonDarkRockWall 5", "DungeonDarkRockWall 1", "DungeonRockCornerV", "DungeonRockCornerN", "DungeonRockCorner", "DungeonRockCornerX", "DungeonRockCorner2", "DungeonRockCornerNE", "DungeonRockCornerNW", "DungeonRockCornerSE", "DungeonRockCornerSW", "DungeonRockWall 2" to "DungeonRockWall 5", "DungeonRockWall 1")~"},
    {"3674-3753",
     R"~("CastleWall 1" to "CastleWall 5", "CastleWallCornerV", "CastleWallCornerN", "CastleWallCorner", "CastleWallCornerX", "CastleWallCorner2", "CastleWallCornerNE", "CastleWallCornerNW", "CastleWallCornerSE", "CastleWallCornerSW", "CastleEnd1" to "CastleEnd4", "CastleDarkWall 1" to "CastleDarkWall 5")~"},
};

// The mask sets, run only by the transitions.
constexpr ListEntry kMaskSets[] = {
    {"", R"~("tmpl1 1" to "tmpl1 32")~"},
    {"", R"~("tmpl3 1" to "tmpl3 32")~"},
};

// Ids whose graphics are missing from the packs: the loader only asks the
// debugger "Y'a des NAME dans la map ?".
struct MissingEntry {
  // Read twice by the constructor: once to keep these ids away from the transitions, once for the
  // record's own ranges.
  const char* ids;
  // Plain text without inner quotes. It goes into the record as it is and doesn't pass through
  // ParseSpriteNames, which would reject it.
  const char* name;
};
// Listing an id here also takes it from any transition that has it as a member, so a row has to go
// once the graphics of its ids are to come from a transition.
constexpr MissingEntry kMissingGraphics[] = {
    {"23-25", "ponts pas bon"},
    {"26", "couleur 26"},
    {"27", "couleur 27"},
    {"28", "couleur 28"},
    {"31", "RAMPART"},
    {"32", "CASTLEWALL"},
    {"34", "GRAVEYARD"},
    {"35", "WHITE_WALL"},
    {"36", "ROCK_WALL"},
    {"37", "DUNGEONROCK_WALL"},
    {"38", "CAVERNWALL_2"},
    {"39", "DUNGEON_WALL"},
    {"40", "CAVERN_WALL"},
    {"51", "WALLSPEC1"},
    {"52", "WALLSPEC2"},
    {"53", "WALLSPEC3"},
    {"54", "WALLSPEC4"},
    {"55", "WALLSPEC5"},
    {"64", "COULEUR 64"},
    {"66", "COULEUR 66"},
    {"74", "COULEUR 74"},
    {"86", "BED_PAUVRE"},
    {"87", "BED_RICHE"},
    {"143", "CHAUDRON"},
    {"148", "AUTEL"},
    {"153", "COULEUR 153"},
    {"156", "COULEUR 156"},
    {"184", "DUNGEON_WELL"},
    {"191", "COULEUR 191"},
    {"194", "BIG_DUNGEON_WELL"},
    {"199", "CAVERN_ENTRANCE"},
    {"206", "COULEUR 206"},
    {"255", "COULEUR 255"},
    {"283", "COULEUR 283"},
    {"284", "COULEUR 284"},
    {"575", "COULEUR 575"},
    {"2560", "COULEUR 2560"},
    {"3291", "mountain 1"},
    {"4005", "COULEUR 4005"},
    {"3394-3400, 3403-3410, 3415-3416, 3623-3629, 3632-3639, 3644-3645, 3654-3673", "DUNGEON_TOP"},
};

// Kept as text so that it goes through the same parser and the same range check as the other ids.
constexpr const char* kBlackTileIds = "20";

// Both views are copied into the message, so the exception doesn't depend on the text it quotes.
// Being noreturn, it lets callers use it as the last step of a failed check with no return value
// after it.
[[noreturn]] void Malformed(std::string_view what, std::string_view text) {
  throw std::invalid_argument("tile catalogue: bad " + std::string(what) + " \"" +
                              std::string(text) + "\"");
}

// Reads one id and accepts it only if the whole of `text` is a decimal number from 0 to 4095.
// `whole` is the complete list and serves only the error message, so that a bad number is shown in
// its context.
int32_t ReadNumber(std::string_view text, std::string_view whole) {
  int32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // std::from_chars skips no blanks and stops at the first character that isn't a digit, so the
  // test on `end` rejects "12 " and "12x", and an empty text fails with an error code. The upper
  // bound matters beyond this function: the constructor and WithoutIds use ids as indices into a
  // vector of kTileIds flags without checking again.
  if (error != std::errc() || end != text.data() + text.size() || value < 0 ||
      value >= TileCatalogue::kTileIds)
    Malformed("tile ids", whole);
  return value;
}

// The ranges less the ids marked in `taken`.
std::vector<TileIdRange> WithoutIds(const std::vector<TileIdRange>& ranges,
                                    const std::vector<bool>& taken) {
  // The ranges are taken apart id by id and put together again from the ids that remain. With 12
  // taken, 10-14 becomes 10-11 and 13-14; if all ids are taken, the result is empty.
  std::vector<TileIdRange> kept;
  for (const TileIdRange& range : ranges)
    for (int32_t id = range.first; id <= range.last; ++id) {
      // `taken` needs a flag for each id in the ranges, as the access isn't checked.
      if (taken[id]) continue;
      // An id that directly follows the last one kept extends that range, even across two input
      // ranges: 5-6 and 7 come out as 5-7. After a gap, a new range of one id starts.
      if (!kept.empty() && kept.back().last == id - 1)
        kept.back().last = id;
      else
        kept.push_back({id, id});
    }
  return kept;
}

// Splits a name into its text and trailing decimal number ("Ice 10": "Ice ", 10).
bool SplitTrailingNumber(const std::string& name, std::string& stem, int32_t& number) {
  // Walks back from the end, leaving `digits` at the first character of the trailing number. For
  // "Dtm4 5" that is index 5, so the 4 stays in the text: "Dtm4 " and 5. The cast is needed
  // because std::isdigit is undefined for negative char values.
  size_t digits = name.size();
  while (digits > 0 && std::isdigit(static_cast<unsigned char>(name[digits - 1]))) --digits;
  // Fails when there is no trailing number or when it has more than six digits. The limit keeps
  // std::stoi below from overflowing: 999999 is the largest value it can get. On failure `stem`
  // and `number` are left untouched.
  if (digits == name.size() || name.size() - digits > 6) return false;
  stem = name.substr(0, digits);
  number = std::stoi(name.substr(digits));
  return true;
}

}  // namespace

// Cuts the text at its commas and turns each part into one range; a single id becomes a range
// whose ends are equal. "2014, 3025-3028" gives 2014-2014 and 3025-3028. Ranges stay in the order
// written and are neither merged nor checked for overlap.
std::vector<TileIdRange> ParseTileIds(std::string_view text) {
  std::vector<TileIdRange> ranges;
  // An empty text means no ids. Without this return the loop would see one empty part and
  // ReadNumber would throw.
  if (text.empty()) return ranges;
  size_t start = 0;
  // The test includes start == size so that a trailing comma is caught: for "5," the second pass
  // starts at 2, finds an empty part, and ReadNumber rejects it. After the last part, start is
  // size + 1 and the loop ends.
  while (start <= text.size()) {
    size_t comma = text.find(',', start);
    if (comma == std::string_view::npos) comma = text.size();
    std::string_view part = text.substr(start, comma - start);
    while (!part.empty() && part.front() == ' ') part.remove_prefix(1);
    // Blanks are dropped only before a part, so "5 - 7" is rejected while "5-7" is read. A leading
    // minus counts as a dash with nothing before it and fails in ReadNumber.
    const size_t dash = part.find('-');
    TileIdRange range;
    range.first = ReadNumber(part.substr(0, dash), text);
    range.last =
        dash == std::string_view::npos ? range.first : ReadNumber(part.substr(dash + 1), text);
    // Equal ends are accepted; a descending range such as 9-7 throws, since loops over it would
    // run zero times and its ids would silently have no loader.
    if (range.last < range.first) Malformed("tile ids", text);
    ranges.push_back(range);
    start = comma + 1;
  }
  return ranges;
}

// Scans left to right with one piece of state: runPending is set between a "to" and the name that
// closes the run. The name that opens a run has by then been stored as an ordinary name, so a run
// continues from the last entry of `names`.
std::vector<std::string> ParseSpriteNames(std::string_view text) {
  std::vector<std::string> names;
  bool runPending = false;
  size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    // Blanks and commas just separate the items; how many there are makes no difference.
    if (c == ' ' || c == ',') {
      ++i;
    } else if (c == '"') {
      const size_t close = text.find('"', i + 1);
      if (close == std::string_view::npos) Malformed("names", text);
      // Whatever stands between the quotes is taken as it is, including commas, brackets and
      // blanks, as in "DungeonFloorTorchLeft (5, 1)". A name can't contain a quote.
      std::string name(text.substr(i + 1, close - i - 1));
      i = close + 1;
      if (!runPending) {
        names.push_back(std::move(name));
        continue;
      }
      runPending = false;
      std::string fromStem, toStem;
      int32_t from = 0, to = 0;
      // A run needs a name before it, a trailing number on both ends, the same text before the
      // numbers, and an end not below the start. "Ice 1" to "Lava 3" therefore throws, as does
      // "Ice 5" to "Ice 2".
      if (names.empty() || !SplitTrailingNumber(names.back(), fromStem, from) ||
          !SplitTrailingNumber(name, toStem, to) || fromStem != toStem || to < from)
        Malformed("run", text);
      // Starts at from + 1 because the first name is stored already: "Ice 1" to "Ice 10" adds "Ice
      // 2" up to "Ice 10", ten names together. Numbers are written without leading zeros. Equal
      // ends add nothing.
      for (int32_t n = from + 1; n <= to; ++n) names.push_back(fromStem + std::to_string(n));
    } else if (text.substr(i, 3) == "to " && !runPending) {
      // Reached only when no run is open, so "to to" falls through to the error branch. The match
      // includes the blank after the word.
      runPending = true;
      i += 3;
    } else {
      Malformed("names", text);
    }
  }
  // The text ended after a "to" whose closing name never came.
  if (runPending) Malformed("run", text);
  return names;
}

// The result has to match the sprite's name in the pack exactly, with one blank before the bracket
// and one after the comma. The position isn't checked against columns and rows; the caller keeps c
// and r in range.
std::string TerrainGrid::SpriteName(int32_t column, int32_t row) const {
  return std::string(name) + " (" + std::to_string(column) + ", " + std::to_string(row) + ")";
}

// Copies the grid part of kGridEntries once, on the first call, and returns the same array from
// then on. It doesn't need the catalogue itself, so it works without Get.
const std::array<TerrainGrid, TileCatalogue::kGridCount>& TileCatalogue::Grids() {
  static const std::array<TerrainGrid, kGridCount> grids = [] {
    std::array<TerrainGrid, kGridCount> out{};
    for (int32_t g = 0; g < kGridCount; ++g) out[g] = kGridEntries[g].grid;
    return out;
  }();
  return grids;
}

// The name must match in full and in case: "Grass" finds index 3, not "GreenGrass" or "DGrass".
int32_t TileCatalogue::FindGrid(std::string_view name) {
  for (int32_t g = 0; g < kGridCount; ++g)
    if (name == kGridEntries[g].grid.name) return g;
  return -1;
}

// The static is built on the first call, and the language makes other threads wait until that is
// done. The reference stays valid until the program's static objects are destroyed.
const TileCatalogue& TileCatalogue::Get() {
  static const TileCatalogue catalogue;
  return catalogue;
}

// Returns an index and not a pointer, because later calls may move the records as the vector
// grows. Only the constructor calls this, so once Get has returned, the records stay where they
// are and TileArt can hold pointers to them.
int32_t TileCatalogue::Add(TileLoader loader) {
  loaders_.push_back(std::move(loader));
  return static_cast<int32_t>(loaders_.size()) - 1;
}

// An unknown set gives -1 and no exception, so callers check the result, as the constructor does
// for each transition.
int32_t TileCatalogue::MaskSetLoader(std::string_view set) const {
  if (set == "tmpl1") return mask1_;
  if (set == "tmpl3") return mask3_;
  return -1;
}

// Turns a terrain name from the transition table into a loader index. "DesertTile" and "Floor:
// Wooden" are named lists and not grids, so they are answered before FindGrid, which would not
// know them. Any other unknown name throws. The answers are right only after the constructor has
// filled the lists and gridLoaders_.
int32_t TileCatalogue::TerrainLoader(std::string_view terrain) const {
  if (terrain == "DesertTile") return desertList_;
  if (terrain == "Floor: Wooden") return woodenList_;
  const int32_t grid = FindGrid(terrain);
  if (grid < 0) Malformed("terrain", terrain);
  return gridLoaders_[grid];
}

TileCatalogue::TileCatalogue() {
  // Gets index 0 in loaders_. It carries no names; its kind alone tells how it is loaded.
  TileLoader black;
  black.kind = TileLoader::Kind::BlackTile;
  black.ids = ParseTileIds(kBlackTileIds);
  Add(std::move(black));

  for (const ListEntry& entry : kNamedLists) {
    // The kind isn't set, as NamedList is the default of TileLoader.
    TileLoader list;
    list.ids = ParseTileIds(entry.ids);
    list.names = ParseSpriteNames(entry.names);
    const int32_t index = Add(std::move(list));
    // The row is recognised by its complete ids text. Writing "8, 9" there would leave desertList_
    // at -1, and the transitions that use the terrain would get that as a part, so change this
    // line along with the row. The same goes for "14" and woodenList_.
    if (std::string_view(entry.ids) == "8") desertList_ = index;
    if (std::string_view(entry.ids) == "14") woodenList_ = index;
  }
  // Rows are told apart by position alone: the first finds mask1_ still negative and sets it, the
  // next sets mask3_. "tmpl1" must therefore stay ahead of "tmpl3" in kMaskSets. The records get
  // no ids, so an id lookup can't reach them.
  for (const ListEntry& entry : kMaskSets) {
    TileLoader masks;
    masks.names = ParseSpriteNames(entry.names);
    const int32_t index = Add(std::move(masks));
    (mask1_ < 0 ? mask1_ : mask3_) = index;
  }
  for (int32_t g = 0; g < kGridCount; ++g) {
    TileLoader grid;
    grid.kind = TileLoader::Kind::TerrainGrid;
    grid.ids = ParseTileIds(kGridEntries[g].ids);
    // The record stores just the grid's index; its sprite names come from TerrainGrid::SpriteName
    // and `names` stays empty.
    grid.grid = g;
    gridLoaders_[g] = Add(std::move(grid));
  }
  // A transition's loader serves the members that have no loader of their own.
  std::vector<bool> graphicsMissing(kTileIds, false);
  // Marks the ids before the transitions are built, since their member lists are filtered by these
  // flags. The records for the same ids follow in the last loop.
  for (const MissingEntry& entry : kMissingGraphics)
    for (const TileIdRange& range : ParseTileIds(entry.ids))
      for (int32_t id = range.first; id <= range.last; ++id) graphicsMissing[id] = true;
  for (const TerrainTransition& entry : kTerrainTransitions) {
    TileLoader transition;
    transition.kind = TileLoader::Kind::Transition;
    // A member list 22-28 would keep only 22, because 23 to 28 are all in kMissingGraphics. The
    // list may end up empty; the record is added all the same.
    transition.ids = WithoutIds(ParseTileIds(entry.members), graphicsMissing);
    // The table states which terrain is loaded first, and the order of `parts` carries that on:
    // with FirstThenSecond they are first, second, masks, otherwise second, first, masks. So
    // parts[0] isn't necessarily the transition's first terrain.
    const bool firstFirst = entry.load == TerrainTransition::Load::FirstThenSecond;
    transition.parts = {TerrainLoader(firstFirst ? entry.first : entry.second),
                        TerrainLoader(firstFirst ? entry.second : entry.first),
                        MaskSetLoader(entry.masks)};
    // Only the mask part needs this test, as TerrainLoader throws by itself for a name it doesn't
    // know.
    if (transition.parts[2] < 0) Malformed("mask set", entry.masks);
    Add(std::move(transition));
  }
  for (const MissingEntry& entry : kMissingGraphics) {
    TileLoader missing;
    missing.kind = TileLoader::Kind::MissingGraphics;
    missing.ids = ParseTileIds(entry.ids);
    // A single name, which is what the debugger message reads as names[0].
    missing.names = {entry.name};
    Add(std::move(missing));
  }
}
