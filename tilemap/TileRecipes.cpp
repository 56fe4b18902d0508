/*
 * Builds the table that leads from a tile id to the recipe for drawing it. The recipes are kept as
 * text, and the constructor turns them into TileRecipe values in three passes: the plain recipes,
 * the 5 x 5 floor patterns and the blended terrain transitions. Each pass appends the sprite names
 * it needs to one shared slot list, and a draw remembers where its own names begin there. The
 * passes note ids against positions in the recipe list, and these become pointers at the very end,
 * when the list has stopped growing. Unreadable text or an id given twice throws, so a mistake in
 * the tables shows at the first call of Get.
 */
#include "tilemap/TileRecipes.h"

#include <charconv>
#include <stdexcept>

#include "tilemap/TerrainTransitions.h"
#include "tilemap/TileCatalogue.h"

namespace {

// Both fields are text that the constructor reads at run time. The compiler checks neither, so a
// mistyped entry compiles and then throws std::invalid_argument while the table is being built.
struct RecipeEntry {
  // A single id such as "5" or a range such as "3-4" with both ends included. An id may be covered
  // once over all the tables of recipes, or the constructor throws.
  const char* ids;
  // After a sprite may come an offset "(dx, dy)" and then m for mirrored, in that order; " + "
  // joins several draws into one recipe, and T after a grid makes it translucent. As an example,
  // "Border1" (55, -158) m gives dx 55, dy -158 and mirror true. The raw literals keep a backslash
  // as it is, so "Cemetery Gates \v" holds a backslash followed by the letter v.
  const char* recipe;
};

// The recipes by id; a range shares one recipe.
constexpr RecipeEntry
    kRecipes
        [] =
            {
                {"1", R"~(GreenGrass grid)~"},
                {"2", R"~(EarthTile grid)~"},
                {"3-4", R"~(Water grid T)~"},
                {"5", R"~(Grass grid)~"},
                {"6", R"~(HardRock grid)~"},
                {"7", R"~(DGrass grid)~"},
                {"8", R"~("DesertTile 1" to "DesertTile 10" by rand mod 10 + 1)~"},
                {"9", R"~(DungeonRockFloor grid)~"},
                {"10", R"~("Lava 1" to "Lava 10" by rand mod 10 + 1)~"},
                {"11", R"~(EarthTile grid)~"},
                {"12",
                 R"~(by (c + 15) mod 2, (r + 10) mod 2: 0,0 "Town Road: Dale 1"; 0,1 "Town Road: Dale 3"; 1,0 "Town Road: Dale 2"; 1,1 "Town Road: Dale 4")~"},
                {"13",
                 R"~(by (c + 15) mod 3, (r + 10) mod 3: 0,0 "Rockflor 1"; 0,1 "Rockflor 4"; 0,2 "Rockflor 7"; 1,0 "Rockflor 2"; 1,1 "Rockflor 5"; 1,2 "Rockflor 8"; 2,0 "Rockflor 3"; 2,1 "Rockflor 6"; 2,2 "Rockflor 9")~"},
                {"14",
                 R"~(by H: 1-2 "Floor: Wooden Separation"; 3-11 "Floor: Wooden 1" to "Floor: Wooden 5" by rand mod 5 + 1)~"},
                {"15", R"~("Ice 1" to "Ice 10" by rand mod 10 + 1)~"},
                {"17", R"~(CavernFloor grid)~"},
                {"18", R"~(a 5 x 5 table, given below.)~"},
                {"20", R"~(black tile)~"},
                {"41", R"~(a 5 x 5 table, given below.)~"},
                {"42", R"~(a 5 x 5 table, given below.)~"},
                {"43", R"~(DungeonFloorOverHeadLight1 grid)~"},
                {"44", R"~(DungeonFloorOverHead2 grid)~"},
                {"256-259", R"~(GreenGrass grid)~"},
                {"260", R"~("Town Road 4")~"},
                {"261", R"~("Town Road 2")~"},
                {"262", R"~("Town Road 1")~"},
                {"263", R"~("Town Road 3")~"},
                {"276", R"~("srf 1")~"},
                {"277", R"~("srf 4")~"},
                {"278", R"~("srf 2")~"},
                {"279", R"~("srf 3")~"},
                {"500-503", R"~(GreenGrass grid)~"},
                {"504", R"~("Townrsmo 4")~"},
                {"505", R"~("Townrsmo 1")~"},
                {"506", R"~("Townrsmo 2")~"},
                {"507", R"~("Townrsmo 3")~"},
                {"652", R"~("ShaWat 1")~"},
                {"653", R"~("ShaWat 2")~"},
                {"654", R"~("ShaWat 3")~"},
                {"655", R"~("ShaWat 4")~"},
                {"656", R"~("ShaWat 5")~"},
                {"657", R"~("ShaWat 6")~"},
                {"1501", R"~("Tapisall 1")~"},
                {"1502", R"~("Tapisall 1" m)~"},
                {"1503", R"~(by H: 1-6 "Tapisall 2"; 7-11 "Tapisall 2" m)~"},
                {"1504", R"~("TapisRouge 2" m)~"},
                {"1505", R"~("TapisRouge 1")~"},
                {"1506", R"~("TapisRouge 3")~"},
                {"1507", R"~("TapisRouge 2")~"},
                {"1508", R"~("TapisRouge 1" m)~"},
                {"1509", R"~("TapisRouge 3" m)~"},
                {"1510", R"~(by H: 1-3 "Blood1"; 4-6 "Blood1" m; 7-9 "Blood2" m; 10-11 "Blood2")~"},
                {"1511",
                 R"~(by H: 1-3 "SkeletonCorpse2"; 4 "SkeletonCorpse2" m; 5-7 "SkeletonCorpsePile1"; 8 "SkeletonCorpsePile1" m; 9-10 "SkeletonCorpse2" m; 11 "SkeletonCorpsePile1" m)~"},
                {"1512", R"~(by H: 1-3 "Head"; 4-6 "Head" m; 7-9 "Heads"; 10-11 "Heads" m)~"},
                {"1513",
                 R"~(by H: 1-4 "Manacle 1"; 5-8 "Manacle 2"; 9-10 "Manacle 1"; 11 "Manacle 2")~"},
                {"1514",
                 R"~(by H: 1-4 "Manacle 1" m; 5-8 "Manacle 2" m; 9-10 "Manacle 1" m; 11 "Manacle 2" m)~"},
                {"1515", R"~(by H: 1-4 "Painting1"; 5-8 "Painting2"; 9-11 "Painting3")~"},
                {"1516", R"~(by H: 1-4 "Painting1" m; 5-8 "Painting2" m; 9-11 "Painting3" m)~"},
                {"1517", R"~("Bridge1")~"},
                {"1518", R"~("Bridge2")~"},
                {"1519", R"~("Bridge1" m)~"},
                {"1520", R"~("Bridge2" m)~"},
                {"1521", R"~("Bridge3")~"},
                {"1522", R"~("Bridge3" m)~"},
                {"1523", R"~("Border1" (-93, -158))~"},
                {"1524", R"~("Border1" (55, -158) m)~"},
                {"1525", R"~("Border2" (-87, -182))~"},
                {"1526", R"~("Border2" (10, -182) m)~"},
                {"2001", R"~("BarCounter" m)~"},
                {"2002",
                 R"~(by H: 1-2 "Grande Table Rectangle Bois"; 3 "LongTable2"; 4 "Table2"; 5 "Grande Table Rectangle Bois"; 6-7 "LongTable2"; 8 "Table2"; 9 "Grande Table Rectangle Bois"; 10 "Table2"; 11 "LongTable2")~"},
                {"2003", R"~("ShopTable1" m)~"},
                {"2004", R"~("Banquet" m)~"},
                {"2005-2008", R"~("Mount2" m)~"},
                {"2009", R"~("WeaponRacks 2" m, nothing in no-shadow mode)~"},
                {"2010", R"~("WeaponRacks 1" m, nothing in no-shadow mode)~"},
                {"2011", R"~("Golden Mirror" (-17, 0), nothing in no-shadow mode)~"},
                {"2012", R"~("Display2")~"},
                {"2013", R"~("Display3")~"},
                {"2014",
                 R"~("CavernWall 1" to "CavernWall 9" by (c - 32) mod 9 + 1 (0, -118) + "CavernInternEntrance" (32, 0) m)~"},
                {"2501",
                 R"~(by H: 1-2 "Grande Table Rectangle Bois" m; 3 "LongTable2" m; 4 "Table2" m; 5 "Grande Table Rectangle Bois" m; 6-7 "LongTable2" m; 8 "Table2" m; 9 "Grande Table Rectangle Bois" m; 10 "Table2" m; 11 "LongTable2" m)~"},
                {"2502", R"~("ShopTable1")~"},
                {"2503", R"~("BarCounter")~"},
                {"2504", R"~("Banquet")~"},
                {"2505-2508", R"~("Mount2")~"},
                {"2509", R"~("WeaponRacks 2", nothing in no-shadow mode)~"},
                {"2510", R"~("WeaponRacks 1", nothing in no-shadow mode)~"},
                {"2511", R"~("Golden Mirror" (-17, 0) m, nothing in no-shadow mode)~"},
                {"2512", R"~("Display2" m)~"},
                {"2513", R"~("Display3" m)~"},
                {"2514",
                 R"~("CavernTopWall 1" to "CavernTopWall 9" by (c - 28) mod 9 + 1 (0, -118) + "CavernInternEntrance" (-32, 0))~"},
                {"3001", R"~("Wooden Armoir SW")~"},
                {"3002", R"~("Wooden Armoir SW" (30, -15) m)~"},
                {"3003", R"~("Wooden Armoir SW" m)~"},
                {"3004", R"~("Wooden Armoir SW")~"},
                {"3005", R"~("Red-Wooden Armoir SW")~"},
                {"3006", R"~("Red-Wooden Armoir SW" (30, -15) m)~"},
                {"3007", R"~("Red-Wooden Armoir SW" m)~"},
                {"3008", R"~("Red-Wooden Armoir SW")~"},
                {"3009", R"~("Etagere SW")~"},
                {"3010", R"~("Etagere SW" m)~"},
                {"3011", R"~("Etagere SW" (30, -15) m)~"},
                {"3012", R"~("Etagere SW")~"},
                {"3013", R"~("Bureau SW")~"},
                {"3014", R"~("Bureau SW" m)~"},
                {"3015", R"~("Bureau SW" (30, -15) m)~"},
                {"3016", R"~("Bureau SW")~"},
                {"3017", R"~("Colonne Cercle Bas")~"},
                {"3018", R"~("Colonne Cercle Bas-Haut")~"},
                {"3019", R"~("Colonne Carrer Bas-Haut")~"},
                {"3020", R"~("Colonne Greque")~"},
                {"3021",
                 R"~(by H: 1-3 "Tomb Carrer"; 4-6 "Tomb Hemisphere"; 7-9 "Tomb Croix"; 10-11 "Tomb Plaque")~"},
                {"3022",
                 R"~(by H: 1-3 "Tomb Carrer" m; 4-6 "Tomb Hemisphere" m; 7-9 "Tomb Croix" m; 10-11 "Tomb Plaque" m)~"},
                {"3023", R"~("Knight")~"},
                {"3024", R"~("Display")~"},
                {"3025", R"~("InnerCornerN" (-128, 4))~"},
                {"3026", R"~("InnerCorner" at (x + 128 - the width of "InnerCorner", y + 4))~"},
                {"3027", R"~("InnerCorner2" (-128, 4))~"},
                {"3028", R"~("InnerCornerV" (-128, 4))~"},
                {"3029", R"~("Horloge Grand Pere")~"},
                {"3030", R"~("Horloge Grand Pere" m)~"},
                {"3031", R"~("Horloge Grand Pere" (30, -15) m)~"},
                {"3032", R"~("Horloge Grand Pere")~"},
                {"3034", R"~(by H: 1-6 "Roche 1"; 7-11 "Roche 1" m)~"},
                {"3035", R"~("Menhir de Roche")~"},
                {"3036", R"~("Menhir Noir")~"},
                {"3037", R"~("Moyenne Table Ronde Bois")~"},
                {"3038", R"~("Petite Table Bois Rectangle")~"},
                {"3039", R"~("Petite Table Bois Rectangle" m)~"},
                {"3040", R"~("Petite Table Ronde Bois")~"},
                {"3041", R"~("Table Carre Moyenne Bois")~"},
                {"3042", R"~(by H: 1-6 "Obelisk 1"; 7-11 "Obelisk 1" m)~"},
                {"3043",
                 R"~(by H: 1-4 "SmallTreeInBowl" m; 5-8 "SmallTreeInBowl"; 9-10 "SmallTreeInBowl" m; 11 "SmallTreeInBowl")~"},
                {"3044", R"~("Stone2H" m)~"},
                {"3045", R"~("Bed Simple")~"},
                {"3046", R"~("Bed Double Type 1")~"},
                {"3047", R"~("Bed Double Type 2")~"},
                {"3048", R"~("Bed Simple" (2, -1) m)~"},
                {"3049", R"~("Bed Double Type 1" (-30, -13) m)~"},
                {"3050", R"~("Bed Double Type 2" (-20, -16) m)~"},
                {"3051", R"~("StuccoDarkSmallWallB" (0, -95))~"},
                {"3052", R"~("StuccoMainSmallWallB" (0, -95))~"},
                {"3053",
                 R"~(by H: 1-3 "StuccoDarkWindowA" (0, -95); 4-6 "StuccoDarkWindowB" (0, -95); 7-9 "StuccoDarkWindowC" (0, -95); 10 "StuccoDarkWindowA" (0, -95); 11 "StuccoDarkWindowB" (0, -95))~"},
                {"3054",
                 R"~(by H: 1-3 "StuccoMainWindowA" (0, -95); 4-6 "StuccoMainWindowB" (0, -95); 7-9 "StuccoMainWindowC" (0, -95); 10 "StuccoMainWindowA" (0, -95); 11 "StuccoMainWindowB" (0, -95))~"},
                {"3055",
                 R"~("DungeonDarkArcTorch 5" (0, -80) + "DungeonDarkArcTorch 5" (0, -96) m)~"},
                {"3056", R"~("StuccoCornerN" (0, -87))~"},
                {"3057", R"~("StuccoCorner2" (-4, -95))~"},
                {"3058", R"~("StuccoCorner" (0, -95))~"},
                {"3059", R"~("StuccoCornerV" (0, -95))~"},
                {"3060", R"~("StuccoCornerTNE" (0, -95))~"},
                {"3061", R"~("StuccoCornerTSE" (0, -95))~"},
                {"3062", R"~("StuccoCornerTSW" (0, -95))~"},
                {"3063", R"~("StuccoCornerTNW" (0, -95))~"},
                {"3064", R"~("StuccoCornerX" (0, -95))~"},
                {"3065", R"~("DungeonDarkArcTorch 5" (0, -80))~"},
                {"3066", R"~("DungeonDarkArcTorch 5" (0, -96))~"},
                {"3067-3068", R"~("DungeonDarkArcTorch 5" (0, -80))~"},
                {"3069",
                 R"~("DungeonDarkArcTorch 5" (0, -80) + "DungeonDarkArcTorch 5" (0, -96) m)~"},
                {"3070-3071",
                 R"~("DungeonDarkArcTorch 5" (0, -80) + "DungeonDarkArcTorch 5" (0, -96))~"},
                {"3072-3073",
                 R"~("DungeonDarkArcTorch 5" (0, -80) + "DungeonDarkArcTorch 5" (0, -96) m)~"},
                {"3074", R"~("DungeonDarkArcTorch 5" (0, -80))~"},
                {"3075", R"~("StuccoDarkSmallWallB" (0, -95))~"},
                {"3076", R"~("StuccoMainSmallWallB" (0, -95))~"},
                {"3077", R"~("StuccoDarkSmallWallB" (0, -95) + "DungeonDarkArcTorch 5" (0, -96))~"},
                {"3078",
                 R"~("StuccoMainSmallWallB" (0, -95) + "DungeonDarkArcTorch 5" (0, -96) m)~"},
                {"3079", R"~("DungeonDarkArcTorch 5" (0, -96) m)~"},
                {"3080", R"~("DungeonDarkArcEnd2 2" (0, -122))~"},
                {"3081", R"~("DungeonDarkArcEnd1" (0, -122) m)~"},
                {"3082", R"~("DungeonDarkArcEnd2 1" (0, -122))~"},
                {"3083", R"~("DungeonMainArcEnd2 2" (0, -122) m)~"},
                {"3084", R"~("DungeonMainArcEnd1" (0, -122))~"},
                {"3085", R"~("DungeonMainArcEnd2 1" (0, -122) m)~"},
                {"3086", R"~("Cemetery Gates /" (0, -35) m)~"},
                {"3087", R"~("Cemetery Gates /" (0, -35))~"},
                {"3088", R"~("Gate" (4, 10))~"},
                {"3089", R"~("Gate" (-8, 4) m)~"},
                {"3090", R"~("Cemetery Gates -" (0, -20) + "Cemetery Gates .|" (0, -36) m)~"},
                {"3091", R"~("Cemetery Gates ^" (0, -27))~"},
                {"3092", R"~("Cemetery Gates >" (8, -36) m)~"},
                {"3093", R"~("Cemetery Gates >" (0, -36))~"},
                {"3094", R"~("Cemetery Gates v" (0, -35))~"},
                {"3095", R"~("Cemetery Gates \v" (0, -35))~"},
                {"3096", R"~("Cemetery Gates /^" (0, -35))~"},
                {"3097", R"~("Cemetery Gates /^" (0, -35) m)~"},
                {"3098", R"~("Cemetery Gates \v" (0, -35) m)~"},
                {"3099", R"~("Cemetery Gates X" (0, -35))~"},
                {"3100", R"~("Cemetery Gates -" (0, -20))~"},
                {"3101", R"~("Cemetery Gates .|" (0, -36))~"},
                {"3102-3103", R"~("Cemetery Gates -" (0, -20))~"},
                {"3104", R"~("Cemetery Gates -" (0, -20) + "Cemetery Gates .|" (0, -36) m)~"},
                {"3105-3106", R"~("Cemetery Gates -" (0, -20) + "Cemetery Gates .|" (0, -36))~"},
                {"3107-3108", R"~("Cemetery Gates -" (0, -20) + "Cemetery Gates .|" (0, -36) m)~"},
                {"3109", R"~("Cemetery Gates -" (0, -20))~"},
                {"3110", R"~("Cemetery Gates /" (0, -35) m)~"},
                {"3111", R"~("Cemetery Gates /" (0, -35))~"},
                {"3112", R"~("Cemetery Gates /" (0, -35) m + "Cemetery Gates .|" (0, -36))~"},
                {"3113", R"~("Cemetery Gates /" (0, -35) + "Cemetery Gates .|" (0, -36) m)~"},
                {"3114", R"~("Cemetery Gates .|" (0, -36) m)~"},
                {"3121", R"~(by H: 1-6 "TortureChair"; 7-11 "TortureChair" m)~"},
                {"3122", R"~(by H: 1-6 "Fontaine"; 7-11 "Fontaine" m)~"},
                {"3123", R"~("WoodPile")~"},
                {"3124", R"~("Motte Terre")~"},
                {"3125", R"~(by H: 1-6 "Small Rock"; 7-11 "Small Rock" m)~"},
                {"3126", R"~(by H: 1-6 "Medium Rock"; 7-11 "Medium Rock" m)~"},
                {"3130", R"~("Shop Sign")~"},
                {"3131", R"~("Plaque Wood")~"},
                {"3132", R"~("Plaque Marble")~"},
                {"3133", R"~("Small Wood Sign")~"},
                {"3134", R"~("Small Gold Sign")~"},
                {"3135", R"~("Small Marble Sign")~"},
                {"3136", R"~("Shop Sign" (34, 0) m)~"},
                {"3137", R"~("Plaque Wood" m)~"},
                {"3138", R"~("Plaque Marble" m)~"},
                {"3139", R"~("Small Wood Sign" m)~"},
                {"3140", R"~("Small Gold Sign" m)~"},
                {"3141", R"~("Small Marble Sign" m)~"},
                {"3142", R"~(by H: 1-6 "Wood Sign 1"; 7-11 "Wood Sign 1" m)~"},
                {"3143", R"~("Wood Sign 2")~"},
                {"3144", R"~("Wood Sign 2" (-1, -13) m)~"},
                {"3145", R"~("StuccoDarkSmallWallA" (0, -95))~"},
                {"3146", R"~("StuccoMainSmallWallA" (0, -95))~"},
                {"3147", R"~("StuccoDarkWall 2" (0, -95))~"},
                {"3148", R"~("StuccoMainWall 2" (0, -95))~"},
                {"3149", R"~("StuccoDarkWall 3" (0, -95))~"},
                {"3150", R"~("StuccoMainWall 1" (0, -95))~"},
                {"3151", R"~("DungeonMainWall 1" (0, -43) m)~"},
                {"3152", R"~("DungeonMainWall 1" (0, -43))~"},
                {"3153", R"~("DungeonMainWall 1" (0, -36))~"},
                {"3154", R"~("DungeonMainWall 1" (8, -36) m)~"},
                {"3155", R"~("DungeonMainWall 1" (0, -36))~"},
                {"3156-3158", R"~("DungeonMainWall 1" (0, -43))~"},
                {"3159-3160", R"~("DungeonMainWall 1" (0, -43) m)~"},
                {"3161", R"~("DungeonMainWall 1" (0, -43))~"},
                {"3162", R"~("DungeonMainWall 1" (0, -43) m)~"},
                {"3163", R"~("DungeonMainWall 1" (0, -43))~"},
                {"3164", R"~("Boulder")~"},
                {"3165", R"~("Boulder" m)~"},
                {"3166", R"~("PrisonBed" m)~"},
                {"3167", R"~("PrisonBed")~"},
                {"3168",
                 R"~(by H: 1 "SmallTree4"; 2 "SmallTree3"; 3 "SmallTree2"; 4 "SmallTree1"; 5 "SmallTree4"; 6 "SmallTree3"; 7 "SmallTree2"; 8 "SmallTree1"; 9 "SmallTree4"; 10 "SmallTree3"; 11 "SmallTree2")~"},
                {"3169", R"~("HighTree2")~"},
                {"3170",
                 R"~(by H: 1-4 "LeafLessTree2"; 5-8 "LeafLessTree1"; 9-10 "LeafLessTree2"; 11 "LeafLessTree1")~"},
                {"3171",
                 R"~(by H: 1-4 "OakTree2"; 5-8 "OakTree1"; 9-11 "LargeBasedLowLeafedTree1")~"},
                {"3172", R"~(by H: 1-6 "MultiTrunkTree2"; 7-11 "NearlyLeafLessTree1")~"},
                {"3173", R"~(by H: 1-6 "PalmTree2"; 7-11 "PalmTree1")~"},
                {"3174", R"~(by H: 1-6 "LargePine1"; 7-11 "HighPine1")~"},
                {"3175", R"~(by H: 1-6 "CityTree2"; 7-11 "CityTree1")~"},
                {"3176", R"~("AppleTree1")~"},
                {"3177", R"~(by H: 1-4 "DeadTree1"; 5-8 "LeafLessTree2"; 9-11 "LeafLessTree1")~"},
                {"3178", R"~("PinkTree1")~"},
                {"3179", R"~(by H: 1-4 "MultiTrunkTree1"; 5-8 "Bush2"; 9-11 "Bush1")~"},
                {"3180",
                 R"~(by H: 1-3 "SmallRockPack1"; 4-6 "Fougere1"; 7-9 "Fougere2"; 10-11 "PlantModel1")~"},
                {"3181",
                 R"~(by H: 1-3 "Cactus1"; 4-6 "Cactus2"; 7-9 "HighCactus1"; 10-11 "HighCactus2")~"},
                {"3182", R"~("HighTree1")~"},
                {"3183",
                 R"~(by H: 1-2 "DarkTree1"; 3 "DarkTree5"; 4-5 "DarkTree2"; 6 "DarkTree5"; 7-8 "DarkTree3"; 9 "DarkTree6"; 10-11 "DarkTree4")~"},
                {"3216-3219", R"~(nothing)~"},
                {"3232", R"~("StuccoDarkSmallWallB" (0, -95))~"},
                {"3233", R"~("StuccoMainSmallWallB" (0, -95))~"},
                {"3234", R"~("Border1" (-200, -120))~"},
                {"3235", R"~("Border1" (95, -120) m)~"},
                {"3236", R"~("Border2" (-252, -115))~"},
                {"3237", R"~("Border2" (110, -115) m)~"},
                {"3238", R"~("StuccoDarkSmallWallB" (0, -95))~"},
                {"3239", R"~("StuccoMainSmallWallB" (0, -95))~"},
                {"3241", R"~("Misc 4 - Part 2 2")~"},
                {"3242", R"~("Misc 7 - All 8" m)~"},
                {"3243", R"~("Misc 7 - All 8" (-1, -13))~"},
                {"3244", R"~("Misc 8 - All 3")~"},
                {"3245", R"~("Misc 8 - All 3" (-1, -13) m)~"},
                {"3246", R"~("Misc 8 - All 4" m)~"},
                {"3247", R"~("Misc 8 - All 4" (-1, -13))~"},
                {"3248", R"~("Lights 3")~"},
                {"3249", R"~("Lights 4")~"},
                {"3250", R"~("Lights 4" (-1, -13) m)~"},
                {"3251", R"~("Lights 5")~"},
                {"3252", R"~("Lights 5" (-1, -13) m)~"},
                {"3253", R"~("Kitchen 1")~"},
                {"3254", R"~("Chairs 1" m)~"},
                {"3255", R"~("Chairs 1" (-1, -13))~"},
                {"3256", R"~("Shito 6" m)~"},
                {"3257", R"~("Shito 6" (-1, -13))~"},
                {"3264", R"~("Shito 2")~"},
                {"3265", R"~("Shito 2" m)~"},
                {"3266", R"~("Shito 1")~"},
                {"3267", R"~("Shito 1" m)~"},
                {"3276", R"~("Signs2 1")~"},
                {"3277", R"~("Signs2 1" (34, 0) m)~"},
                {"3278", R"~("Autel" m)~"},
                {"3279", R"~("Autel")~"},
                {"3280", R"~(by H: 1-6 "Well"; 7-11 "Well" m)~"},
                {"3281", R"~(by H: 1-6 "TownBoard 1"; 7-11 "TownBoard 1" m)~"},
                {"3284", R"~("Ble")~"},
                {"3285", R"~("FontaineToBeClipped")~"},
                {"3287", R"~("Mount2")~"},
                {"3288", R"~("Mount2" m)~"},
                {"3292", R"~(by H: 1-6 "BlackSmithForgery"; 7-11 "BlackSmithForgery" m)~"},
                {"3293", R"~("Archer" m)~"},
                {"3294", R"~("ArmorOnARack" m)~"},
                {"3295", R"~(by H: 1-6 "Dummy" m; 7-11 "Dummy2" m)~"},
                {"3300", R"~(by H: 1-6 "RuinedTable1"; 7-11 "RuinedTable1" m)~"},
                {"3301", R"~("RuinedMirror1")~"},
                {"3302", R"~("RuinedBed1")~"},
                {"3303", R"~("RuinedBed1" m)~"},
                {"3304", R"~("Anvil")~"},
                {"3305", R"~(by H: 1-6 "Sword"; 7-11 "AxeCross")~"},
                {"3306", R"~(by H: 1-6 "Sword" m; 7-11 "AxeCross" m)~"},
                {"3307", R"~("Archer")~"},
                {"3308", R"~("ArmorOnARack")~"},
                {"3309", R"~(by H: 1-6 "Dummy"; 7-11 "Dummy2")~"},
                {"3310", R"~("RuinedMirror1" m)~"},
                {"3311", R"~("Desk2" m)~"},
                {"3312", R"~("Desk2")~"},
                {"3313", R"~("Desk" m)~"},
                {"3314", R"~("Desk")~"},
                {"3315", R"~("Cerebus" m)~"},
                {"3316", R"~("Cerebus")~"},
                {"3317", R"~("MonkStudy")~"},
                {"3318", R"~("MonkStudy" m)~"},
                {"3319", R"~("Lutrin" m)~"},
                {"3320", R"~("Lutrin")~"},
                {"3321", R"~("Throne" m)~"},
                {"3322", R"~("Throne")~"},
                {"3323", R"~(by H: 1-6 "BigVase"; 7-11 "BigVase" m)~"},
                {"3324", R"~("Crypt")~"},
                {"3325", R"~("Crypt" m)~"},
                {"3330", R"~("Stone3")~"},
                {"3331", R"~("Stone1H")~"},
                {"3332", R"~("Shelf")~"},
                {"3333", R"~("Shelf" m)~"},
                {"3334", R"~("Bonfire")~"},
                {"3335", R"~("Bonfire" m)~"},
                {"3342", R"~("Mount1")~"},
                {"3343-3354", R"~("Mount2" m + "Mount2")~"},
                {"3355-3356",
                 R"~(by (c + 15) mod 4: 0 "Rampart 3" (0, -144); 1 "Rampart 4" (0, -144); 2 "Rampart 5" (0, -144); 3 "Rampart 2" (0, -144))~"},
                {"3357-3358",
                 R"~(by (c + 15) mod 4: 0 "Rampart 2" (0, -144) m; 1 "Rampart 5" (0, -144) m; 2 "Rampart 4" (0, -144) m; 3 "Rampart 3" (0, -144) m)~"},
                {"3359", R"~("Tour" (-56, -144))~"},
                {"3360", R"~("Tour" (-42, -144))~"},
                {"3361", R"~("FirePlace1")~"},
                {"3362", R"~("FirePlace1" m)~"},
                {"3363", R"~("Oven")~"},
                {"3364", R"~("Oven" m)~"},
                {"3365",
                 R"~("DungeonDarkWall 1" to "DungeonDarkWall 5" by (c - 35) mod 5 + 1 (0, -122))~"},
                {"3366",
                 R"~("DungeonMainWall 1" to "DungeonMainWall 5" by (c - 35) mod 5 + 1 (0, -122))~"},
                {"3370", R"~("DungeonMainCornerN" (-64, -114))~"},
                {"3371", R"~("DungeonMainCorner2" (-14, -154))~"},
                {"3372", R"~("DungeonMainCorner" (-64, -154))~"},
                {"3373", R"~("DungeonMainCornerV" (-64, -154))~"},
                {"3374", R"~("DTNE" (-64, -154))~"},
                {"3375", R"~("DTSE" (-64, -154))~"},
                {"3376", R"~("DTSW" (-64, -154))~"},
                {"3377", R"~("DTNW" (-64, -154))~"},
                {"3378", R"~("DungeonMainCornerX" (-64, -154))~"},
                {"3389",
                 R"~("DungeonDarkWall 1" to "DungeonDarkWall 5" by (c - 35) mod 5 + 1 (0, -122))~"},
                {"3390",
                 R"~("DungeonMainWall 1" to "DungeonMainWall 5" by (c - 35) mod 5 + 1 (0, -122))~"},
                {"3394-3397", R"~(nothing)~"},
                {"3399-3400", R"~(nothing)~"},
                {"3401",
                 R"~("DungeonDarkTorch1 1" to "DungeonDarkTorch1 5" by (c - 35) mod 5 + 1 (0, -122))~"},
                {"3402",
                 R"~("DungeonMainTorch1 1" to "DungeonMainTorch1 5" by (c - 35) mod 5 + 1 (0, -122))~"},
                {"3403-3410", R"~(nothing)~"},
                {"3411",
                 R"~("DungeonDarkArc 1" to "DungeonDarkArc 5" by (c - 35) mod 5 + 1 (0, -122))~"},
                {"3412",
                 R"~("DungeonMainArc 1" to "DungeonMainArc 5" by (c - 35) mod 5 + 1 (0, -122))~"},
                {"3413",
                 R"~("DungeonDarkArcTorch 1" to "DungeonDarkArcTorch 5" by (c - 35) mod 5 + 1 (0, -122))~"},
                {"3414",
                 R"~("DungeonMainArcTorch 1" to "DungeonMainArcTorch 5" by (c - 35) mod 5 + 1 (0, -122))~"},
                {"3415-3416", R"~(nothing)~"},
                {"3417", R"~("DebrisPile1")~"},
                {"3418", R"~("DebrisPile1" m)~"},
                {"3419", R"~("GiantWell")~"},
                {"3421", R"~("DungeonWell")~"},
                {"3424", R"~("StuccoDarkSmallWallC" (0, -95))~"},
                {"3425", R"~("StuccoMainSmallWallC" (0, -95))~"},
                {"3426", R"~("DungeonDoorSide3" (0, -122))~"},
                {"3427", R"~("DungeonDoorSide1" (2, -122))~"},
                {"3428", R"~("DungeonDoorSide2" (0, -107))~"},
                {"3429", R"~("DungeonDoorSide4" (0, -107))~"},
                {"3430", R"~("DungeonTomb1")~"},
                {"3431", R"~("HeadPile")~"},
                {"3433", R"~("DungeonTomb1" m)~"},
                {"3435", R"~("StuccoMainWallDoor 2" (0, -95))~"},
                {"3436", R"~("StuccoDarkWallDoor 2" (0, -95))~"},
                {"3437", R"~("StuccoDarkWallDoor 1" (0, -95))~"},
                {"3438", R"~("StuccoMainWallDoor 1" (0, -95))~"},
                {"3440",
                 R"~(by (c + 15) mod 3: 0 "BrickDarkWall 1" (0, -95); 1 "BrickDarkWall 2" (0, -95); 2 "BrickDarkWall 3" (0, -95))~"},
                {"3441",
                 R"~(by (c + 15) mod 3: 0 "BrickWall 1" (0, -95); 1 "BrickWall 2" (0, -95); 2 "BrickWall 3" (0, -95))~"},
                {"3442", R"~("BrickDarkWallWindow 2" (0, -95))~"},
                {"3443", R"~("BrickWallWindow 2" (0, -95))~"},
                {"3444",
                 R"~("DungeonDarkArcTorch 5" (0, -80) + "DungeonDarkArcTorch 5" (0, -96) m)~"},
                {"3445", R"~("BrickWallCornerN" (0, -87))~"},
                {"3446", R"~("BrickWallCorner2" (4, -95))~"},
                {"3447", R"~("BrickWallCorner" (0, -95))~"},
                {"3448", R"~("BrickWallCornerV" (0, -95))~"},
                {"3449", R"~("BrickWallCornerTNE" (0, -95))~"},
                {"3450", R"~("BrickWallCornerTSE" (0, -95))~"},
                {"3451", R"~("BrickWallCornerTSW" (0, -95))~"},
                {"3452", R"~("BrickWallCornerTNW" (0, -95))~"},
                {"3453", R"~("BrickWallCornerX" (0, -95))~"},
                {"3454", R"~("DungeonDarkArcTorch 5" (0, -80))~"},
                {"3455", R"~("DungeonDarkArcTorch 5" (0, -96))~"},
                {"3456-3457", R"~("DungeonDarkArcTorch 5" (0, -80))~"},
                {"3458",
                 R"~("DungeonDarkArcTorch 5" (0, -80) + "DungeonDarkArcTorch 5" (0, -96) m)~"},
                {"3459-3460",
                 R"~("DungeonDarkArcTorch 5" (0, -80) + "DungeonDarkArcTorch 5" (0, -96))~"},
                {"3461-3462",
                 R"~("DungeonDarkArcTorch 5" (0, -80) + "DungeonDarkArcTorch 5" (0, -96) m)~"},
                {"3463", R"~("DungeonDarkArcTorch 5" (0, -80))~"},
                {"3464",
                 R"~(by (c + 15) mod 3: 0 "BrickDarkWall 1" (0, -95); 1 "BrickDarkWall 2" (0, -95); 2 "BrickDarkWall 3" (0, -95))~"},
                {"3465",
                 R"~(by (c + 15) mod 3: 0 "BrickWall 1" (0, -95); 1 "BrickWall 2" (0, -95); 2 "BrickWall 3" (0, -95))~"},
                {"3466",
                 R"~(by (c + 15) mod 3: 0 "BrickDarkWall 1" (0, -95) + "DungeonDarkArcTorch 5" (0, -96); 1 "BrickDarkWall 2" (0, -95) + "DungeonDarkArcTorch 5" (0, -96); 2 "BrickDarkWall 3" (0, -95) + "DungeonDarkArcTorch 5" (0, -96))~"},
                {"3467",
                 R"~(by (c + 15) mod 3: 0 "BrickWall 1" (0, -95) + "DungeonDarkArcTorch 5" (0, -96) m; 1 "BrickWall 2" (0, -95) + "DungeonDarkArcTorch 5" (0, -96) m; 2 "BrickWall 3" (0, -95) + "DungeonDarkArcTorch 5" (0, -96) m)~"},
                {"3468", R"~("DungeonDarkArcTorch 5" (0, -96) m)~"},
                {"3469", R"~("BrickWallDoor 2" (0, -89))~"},
                {"3470", R"~("BrickDarkWallDoor 2" (0, -95))~"},
                {"3471", R"~("BrickDarkWallDoor 1" (0, -89))~"},
                {"3472", R"~("BrickWallDoor 1" (0, -95))~"},
                {"3473", R"~("BrickDarkWallWindow 1" (0, -95))~"},
                {"3474", R"~("BrickWallWindow 3" (0, -95))~"},
                {"3475", R"~("BrickDarkWallWindow 3" (0, -95))~"},
                {"3476", R"~("BrickWallWindow 1" (0, -95))~"},
                {"3477", R"~("BrickWall 3" (0, -95))~"},
                {"3478", R"~("BrickWallWindow 3" (0, -95))~"},
                {"3481",
                 R"~(by (c + 15) mod 3: 0 "BrickDarkWall 1" (0, -95); 1 "BrickDarkWall 2" (0, -95); 2 "BrickDarkWall 3" (0, -95))~"},
                {"3482",
                 R"~(by (c + 15) mod 3: 0 "BrickWall 1" (0, -95); 1 "BrickWall 2" (0, -95); 2 "BrickWall 3" (0, -95))~"},
                {"3483",
                 R"~(by (c + 15) mod 3: 0 "BrickDarkWall 1" (0, -95); 1 "BrickDarkWall 2" (0, -95); 2 "BrickDarkWall 3" (0, -95))~"},
                {"3484",
                 R"~(by (c + 15) mod 3: 0 "BrickWall 1" (0, -95); 1 "BrickWall 2" (0, -95); 2 "BrickWall 3" (0, -95))~"},
                {"3485", R"~("HeadPile" m)~"},
                {"3486", R"~("Anvil" m)~"},
                {"3487", R"~("DebrisPile2")~"},
                {"3488", R"~("DebrisPile2" m)~"},
                {"3489", R"~("DebrisPile3")~"},
                {"3490", R"~("DebrisPile3" m)~"},
                {"3491", R"~("DebrisPile4")~"},
                {"3492", R"~("DebrisPile4" m)~"},
                {"3493", R"~("DebrisPile5")~"},
                {"3494", R"~("DebrisPile5" m)~"},
                {"3495", R"~("Rock1")~"},
                {"3496", R"~("Rock2")~"},
                {"3497", R"~("Rock3")~"},
                {"3498", R"~("Rock4")~"},
                {"3499", R"~("Stairs" m)~"},
                {"3500", R"~("Stairs")~"},
                {"3501", R"~("Stair2" m)~"},
                {"3502", R"~("Stair2")~"},
                {"3503", R"~("StairUp" m)~"},
                {"3504", R"~("StairUp")~"},
                {"3505", R"~("Stair2Up" m)~"},
                {"3506", R"~("Stair2Up")~"},
                {"3507", R"~(by H: 1-4 "Trunk1"; 5-8 "Trunk2"; 9-11 "Trunk3")~"},
                {"3508", R"~("Web1")~"},
                {"3509", R"~("Web1" m)~"},
                {"3510", R"~("Web2")~"},
                {"3511", R"~("Web2" m)~"},
                {"3512", R"~("Web3")~"},
                {"3513", R"~("Web3" m)~"},
                {"3514", R"~("Web4")~"},
                {"3515", R"~("Web4" m)~"},
                {"3516", R"~("Web5")~"},
                {"3517", R"~("Web5" m)~"},
                {"3518", R"~("Web6")~"},
                {"3519", R"~("Web6" m)~"},
                {"3520", R"~("Web7")~"},
                {"3521", R"~("Web7" m)~"},
                {"3522", R"~("Web8")~"},
                {"3523", R"~("Web8" m)~"},
                {"3524", R"~("Web9")~"},
                {"3525", R"~("Web9" m)~"},
                {"3526", R"~("Web10")~"},
                {"3527", R"~("Web10" m)~"},
                {"3528", R"~(a sprite slot that no loader fills)~"},
                {"3529",
                 R"~("CavernTopWall 1" to "CavernTopWall 9" by (c - 28) mod 9 + 1 (0, -118))~"},
                {"3530", R"~("CavernWall 1" to "CavernWall 9" by (c - 32) mod 9 + 1 (0, -118))~"},
                {"3534", R"~("CavernCornerN" (-128, -86))~"},
                {"3535", R"~("CavernCorner" (-87, -168))~"},
                {"3536", R"~("CavernCorner2" (-128, -155))~"},
                {"3537", R"~("CavernCornerV" (-128, -102))~"},
                {"3538", R"~("DTNE" (-64, -154))~"},
                {"3539", R"~("DTSE" (-64, -154))~"},
                {"3540", R"~("DTSW" (-64, -154))~"},
                {"3541", R"~("DTNW" (-64, -154))~"},
                {"3542", R"~("DungeonMainCornerX" (-64, -154))~"},
                {"3553",
                 R"~("CavernTopWall 1" to "CavernTopWall 9" by (c - 28) mod 9 + 1 (0, -118))~"},
                {"3554", R"~("CavernWall 1" to "CavernWall 9" by (c - 32) mod 9 + 1 (0, -118))~"},
                {"3558",
                 R"~("CavernLowWall 1" to "CavernLowWall 9" by (c - 33) mod 9 + 1 (0, -42))~"},
                {"3559",
                 R"~("CavernRightWall 1" to "CavernRightWall 9" by (c - 33) mod 9 + 1 (0, -42))~"},
                {"3560",
                 R"~("DungeonDarkArc 1" to "DungeonDarkArc 5" by (c - 35) mod 5 + 1 (0, -122))~"},
                {"3561",
                 R"~("DungeonMainArc 1" to "DungeonMainArc 5" by (c - 35) mod 5 + 1 (0, -122))~"},
                {"3562",
                 R"~("DungeonDarkArcTorch 1" to "DungeonDarkArcTorch 5" by (c - 35) mod 5 + 1 (0, -122))~"},
                {"3563",
                 R"~("DungeonMainArcTorch 1" to "DungeonMainArcTorch 5" by (c - 35) mod 5 + 1 (0, -122))~"},
                {"3564-3567", R"~(CavernFloor grid)~"},
                {"3568-3571", R"~(nothing)~"},
                {"3572", R"~("DungeonEnd3" (0, -122))~"},
                {"3573", R"~("DungeonEnd1" (-41, -122))~"},
                {"3574", R"~("DungeonEnd2" (0, -110))~"},
                {"3575", R"~("DungeonEnd4" (-49, -110))~"},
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
                {"3586", R"~("Cent" m)~"},
                {"3587", R"~("Cent")~"},
                {"3588", R"~("Mount1" m)~"},
                {"3589", R"~("DungeonEnd3" (0, -122))~"},
                {"3590", R"~("DungeonEnd1" (-41, -122))~"},
                {"3591", R"~("DungeonEnd2" (0, -110))~"},
                {"3592", R"~("DungeonEnd4" (-49, -110))~"},
                {"3593",
                 R"~(one of "DungeonRockWall 2", "DungeonRockWall 3", "DungeonRockWall 4", "DungeonRockWall 5", "DungeonRockWall 1" by (c - 35) mod 5 (0, -127))~"},
                {"3594",
                 R"~(one of "DungeonDarkRockWall 2", "DungeonDarkRockWall 3", "DungeonDarkRockWall 4", "DungeonDarkRockWall 5", "DungeonDarkRockWall 1" by (c - 35) mod 5 (0, -127))~"},
                {"3598", R"~("DungeonRockCornerN" (-64, -119))~"},
                {"3599", R"~("DungeonRockCorner2" (-13, -156))~"},
                {"3601", R"~("DungeonRockCorner" (-64, -155))~"},
                {"3602", R"~("DungeonRockCornerV" (-64, -156))~"},
                {"3603", R"~("DungeonRockCornerNE" (-64, -159))~"},
                {"3604", R"~("DungeonRockCornerSE" (-64, -159))~"},
                {"3605", R"~("DungeonRockCornerSW" (-64, -157))~"},
                {"3606", R"~("DungeonRockCornerNW" (-64, -159))~"},
                {"3607", R"~("DungeonRockCornerX" (-64, -159))~"},
                {"3618",
                 R"~(one of "DungeonRockWall 2", "DungeonRockWall 3", "DungeonRockWall 4", "DungeonRockWall 5", "DungeonRockWall 1" by (c - 35) mod 5 (0, -127))~"},
                {"3619",
                 R"~(one of "DungeonDarkRockWall 2", "DungeonDarkRockWall 3", "DungeonDarkRockWall 4", "DungeonDarkRockWall 5", "DungeonDarkRockWall 1" by (c - 35) mod 5 (0, -127))~"},
                {"3623-3626", R"~(nothing)~"},
                {"3628-3629", R"~(nothing)~"},
                {"3630",
                 R"~(one of "DungeonRockArc 2", "DungeonRockArc 3", "DungeonRockArc 4", "DungeonRockArc 5", "DungeonRockArc 1" by (c - 35) mod 5 (0, -127))~"},
                {"3631",
                 R"~(one of "DungeonRockArcDark 2", "DungeonRockArcDark 3", "DungeonRockArcDark 4", "DungeonRockArcDark 5", "DungeonRockArcDark 1" by (c - 35) mod 5 (0, -127))~"},
                {"3632-3639", R"~(nothing)~"},
                {"3640",
                 R"~("DungeonDarkArc 1" to "DungeonDarkArc 5" by (c - 35) mod 5 + 1 (0, -127))~"},
                {"3641",
                 R"~("DungeonMainArc 1" to "DungeonMainArc 5" by (c - 35) mod 5 + 1 (0, -127))~"},
                {"3642",
                 R"~("DungeonDarkArcTorch 1" to "DungeonDarkArcTorch 5" by (c - 35) mod 5 + 1 (0, -127))~"},
                {"3643",
                 R"~("DungeonMainArcTorch 1" to "DungeonMainArcTorch 5" by (c - 35) mod 5 + 1 (0, -127))~"},
                {"3644-3645", R"~(nothing)~"},
                {"3646", R"~("DungeonRockWallEnd3" (0, -127))~"},
                {"3647", R"~("DungeonRockWallEnd1" (0, -127))~"},
                {"3648", R"~("DungeonRockWallEnd2" (0, -112))~"},
                {"3649", R"~("DungeonRockWallEnd4" (0, -112))~"},
                {"3650", R"~("DungeonRockWallEnd3" (0, -127))~"},
                {"3651", R"~("DungeonRockWallEnd1" (-41, -127))~"},
                {"3652", R"~("DungeonRockWallEnd2" (0, -115))~"},
                {"3653", R"~("DungeonRockWallEnd4" (-49, -115))~"},
                {"3654", R"~("DungeonRockArcEnd1 5" (0, -127))~"},
                {"3655", R"~("DungeonRockArcEnd1 4" (0, -127))~"},
                {"3656", R"~("DungeonRockArcEnd1 3" (0, -127))~"},
                {"3657", R"~("DungeonRockArcEnd1 2" (0, -127))~"},
                {"3658", R"~("DungeonRockArcEnd1 1" (0, -127))~"},
                {"3659", R"~("DungeonRockArcEnd2 1" (0, -127))~"},
                {"3660", R"~("DungeonRockArcEnd2 2" (0, -127))~"},
                {"3661", R"~("DungeonRockArcEnd2 3" (0, -127))~"},
                {"3662", R"~("DungeonRockArcEnd2 4" (0, -127))~"},
                {"3663", R"~("DungeonRockArcEnd2 5" (0, -127))~"},
                {"3664", R"~("DungeonRockArcDarkEnd1 1" (0, -127))~"},
                {"3665", R"~("DungeonRockArcDarkEnd1 2" (0, -127))~"},
                {"3666", R"~("DungeonRockArcDarkEnd1 3" (0, -127))~"},
                {"3667", R"~("DungeonRockArcDarkEnd1 4" (0, -127))~"},
                {"3668", R"~("DungeonRockArcDarkEnd1 5" (0, -127))~"},
                {"3669", R"~("DungeonRockArcDarkEnd2 5" (0, -127))~"},
                {"3670", R"~("DungeonRockArcDarkEnd2 4" (0, -127))~"},
                {"3671", R"~("DungeonRockArcDarkEnd2 3" (0, -127))~"},
                {"3672", R"~("DungeonRockArcDarkEnd2 2" (0, -127))~"},
                {"3673", R"~("DungeonRockArcDarkEnd2 1" (0, -127))~"},
                {"3674", R"~("CastleWall 1" to "CastleWall 5" by (c - 34) mod 5 + 1 (0, -127))~"},
                {"3675",
                 R"~("CastleDarkWall 1" to "CastleDarkWall 5" by (c - 34) mod 5 + 1 (0, -127))~"},
                {"3679", R"~("CastleWallCornerN" (-64, -120))~"},
                {"3680", R"~("CastleWallCorner2" (0, -159))~"},
                {"3681", R"~("CastleWallCorner" (-64, -159))~"},
                {"3682", R"~("CastleWallCornerV" (-64, -159))~"},
                {"3683", R"~("CastleWallCornerNE" (-64, -159))~"},
                {"3684", R"~("CastleWallCornerSE" (-64, -159))~"},
                {"3685", R"~("CastleWallCornerSW" (-64, -159))~"},
                {"3686", R"~("CastleWallCornerNW" (-64, -159))~"},
                {"3687", R"~("CastleWallCornerX" (-64, -159))~"},
                {"3698", R"~("CastleWall 1" to "CastleWall 5" by (c - 34) mod 5 + 1 (0, -127))~"},
                {"3699",
                 R"~("CastleDarkWall 1" to "CastleDarkWall 5" by (c - 34) mod 5 + 1 (0, -127))~"},
                {"3703-3706", R"~(nothing)~"},
                {"3708-3709", R"~(nothing)~"},
                {"3710",
                 R"~("DungeonDarkTorch1 1" to "DungeonDarkTorch1 5" by (c - 35) mod 5 + 1 (0, -127))~"},
                {"3711",
                 R"~("DungeonMainTorch1 1" to "DungeonMainTorch1 5" by (c - 35) mod 5 + 1 (0, -127))~"},
                {"3712-3719", R"~(nothing)~"},
                {"3720",
                 R"~("DungeonDarkArc 1" to "DungeonDarkArc 5" by (c - 35) mod 5 + 1 (0, -127))~"},
                {"3721",
                 R"~("DungeonMainArc 1" to "DungeonMainArc 5" by (c - 35) mod 5 + 1 (0, -127))~"},
                {"3722",
                 R"~("DungeonDarkArcTorch 1" to "DungeonDarkArcTorch 5" by (c - 35) mod 5 + 1 (0, -127))~"},
                {"3723",
                 R"~("DungeonMainArcTorch 1" to "DungeonMainArcTorch 5" by (c - 35) mod 5 + 1 (0, -127))~"},
                {"3724-3725", R"~(nothing)~"},
                {"3726", R"~("CastleEnd3" (0, -120))~"},
                {"3727", R"~("CastleEnd1" (0, -125))~"},
                {"3728", R"~("CastleEnd2" (0, -111))~"},
                {"3729", R"~("CastleEnd4" (0, -117))~"},
                {"3734", R"~("DungeonEnd1" (0, -127))~"},
                {"3735", R"~("DungeonEnd2" (0, -127))~"},
                {"3736", R"~("DungeonEnd3" (0, -127))~"},
                {"3737", R"~("DungeonEnd4" (0, -127))~"},
                {"3738", R"~("DungeonDoorSide1" (0, -127))~"},
                {"3739", R"~("DungeonDoorSide2" (0, -127))~"},
                {"3740", R"~("DungeonDoorSide3" (0, -127))~"},
                {"3741", R"~("DungeonDoorSide4" (0, -127))~"},
                {"3742", R"~("DungeonMainArcEnd1" (0, -127))~"},
                {"3743", R"~("DungeonMainArcEnd2 1" (0, -127))~"},
                {"3744", R"~("DungeonMainArcEnd2 2" (0, -127))~"},
                {"3745", R"~("DungeonDarkArcEnd1" (0, -127))~"},
                {"3746", R"~("DungeonDarkArcEnd2 1" (0, -127))~"},
                {"3747", R"~("DungeonDarkArcEnd2 2" (0, -127))~"},
                {"3748", R"~("DungeonMainTorch1 1" (0, -127))~"},
                {"3749", R"~("DungeonMainTorch1 2" (0, -127))~"},
                {"3750", R"~("DungeonMainTorch1 3" (0, -127))~"},
                {"3751", R"~("DungeonMainTorch1 4" (0, -127))~"},
                {"3752", R"~("DungeonMainTorch1 5" (0, -127))~"},
                {"3753", R"~("DungeonDarkWall 1" (0, -127))~"},
};

// The three 5 x 5 floor patterns: the row by (r + k) mod 5, the column by
// (c + 15) mod 5.
struct FloorTable {
  // The same id also stands in kRecipes with kFloorTableRecipe as its text. The constructor passes
  // over that entry and takes the pattern from here, so the id is still placed once.
  const char* ids;
  // Added to the cell's row before the mod 5, so it shifts the pattern down or up the map. With k
  // = 8 the map row 0 uses pattern row 3, and with k = 10 it uses pattern row 0.
  int32_t rowK;
  // One text for each pattern row, with the names for columns 0 to 4 from left to right. A text
  // that does not yield exactly five names makes the constructor throw.
  const char* rows[5];
};
// For id 18, the cell c = 0, r = 0 has column (0 + 15) mod 5 = 0 and row (0 + 10) mod 5 = 0, which
// is "Dtm4 1". For id 41 the same cell has row (0 + 8) mod 5 = 3, which is "DungeonFloorTorch4 1".
// In names such as "DungeonFloorTorchLeft (5, 1)" the parentheses stand inside the quotes, so they
// belong to the name and are not an offset.
constexpr FloorTable kFloorTables[] = {
    {"18",
     10,
     {R"~("Dtm4 1", "Dtm4 2", "Dtm4 3", "Dtm4 4", "Dtm4 5")~",
      R"~("Dtm5 1", "Dtm5 2", "Dtm5 3", "Dtm5 4", "Dtm5 5")~",
      R"~("Dtm1 1", "Dtm1 2", "Dtm1 3", "Dtm1 4", "Dtm1 5")~",
      R"~("Dtm2 1", "Dtm2 2", "Dtm2 3", "Dtm2 4", "Dtm2 5")~",
      R"~("Dtm3 1", "Dtm3 2", "Dtm3 3", "Dtm3 4", "Dtm3 5")~"}},
    {"41",
     8,
     {R"~("DungeonFloorTorch1 1", "Dtm1 2", "Dtm1 3", "Dtm1 4", "Dtm1 5")~",
      R"~("DungeonFloorTorch2 1", "DungeonFloorTorch2 2", "Dtm2 3", "Dtm2 4", "Dtm2 5")~",
      R"~("DungeonFloorTorch3 1", "DungeonFloorTorch3 2", "DungeonFloorTorch3 3", "Dtm3 4", "Dtm3 5")~",
      R"~("DungeonFloorTorch4 1", "DungeonFloorTorch4 2", "DungeonFloorTorch4 3", "DungeonFloorTorch4 4", "Dtm4 5")~",
      R"~("DungeonFloorTorch5 1", "DungeonFloorTorch5 2", "DungeonFloorTorch5 3", "DungeonFloorTorch5 4", "DungeonFloorTorch5 5")~"}},
    {"42",
     10,
     {R"~("Dtm1 1", "Dtm1 2", "Dtm1 3", "Dtm1 4", "DungeonFloorTorchLeft (5, 1)")~",
      R"~("Dtm2 1", "Dtm2 2", "Dtm2 3", "DungeonFloorTorchLeft (4, 2)", "DungeonFloorTorchLeft (5, 2)")~",
      R"~("Dtm3 1", "Dtm3 2", "DungeonFloorTorchLeft (3, 3)", "DungeonFloorTorchLeft (4, 3)", "DungeonFloorTorchLeft (5, 3)")~",
      R"~("Dtm4 1", "DungeonFloorTorchLeft (2, 4)", "DungeonFloorTorchLeft (3, 4)", "DungeonFloorTorchLeft (4, 4)", "DungeonFloorTorchLeft (5, 4)")~",
      R"~("DungeonFloorTorchLeft (1, 5)", "DungeonFloorTorchLeft (2, 5)", "DungeonFloorTorchLeft (3, 5)", "DungeonFloorTorchLeft (4, 5)", "DungeonFloorTorchLeft (5, 5)")~"}},
};
// Compared letter for letter with the recipe texts in kRecipes. If the two wordings drift apart,
// the entry goes to Parse, which finds neither a quoted name nor a grid in it and throws.
constexpr const char* kFloorTableRecipe = "a 5 x 5 table, given below.";

// Reads the catalogue's recipe notation, left to right.
class RecipeReader {
 public:
  // Holds a view of the text and a reference to the slot list and copies neither, so both must
  // outlive the reader. Parse meets this by using a temporary reader within a single expression.
  RecipeReader(std::string_view text, std::vector<std::string>& slots)
      : text_(text), slots_(slots) {}

  // Tells the kinds of recipe apart by their opening words and hands the rest to the matching
  // reader. The order of the tests matters: "by " also begins "by H: ", so the noise form is tried
  // first. If it were tried second, TermCases would take the text and fail on the H, which starts
  // no term.
  TileRecipe Recipe() {
    TileRecipe recipe;
    if (Eat("nothing")) {
      // The options stay empty here, so code that uses a recipe has to look at the choice before
      // it reaches for an option.
      recipe.choice = TileRecipe::Choice::Nothing;
    } else if (Eat("a sprite slot that no loader fills")) {
      // One option with one draw in it, the same shape as a plain recipe. The draw names no sprite
      // and adds nothing to the slot list; its kind alone tells what it is.
      recipe.options.push_back({Special(TileRecipeDraw::Kind::Unfilled)});
    } else if (Eat("black tile")) {
      // Shaped like the case above, and also without a slot, since the recipe gives no sprite name
      // to load.
      recipe.options.push_back({Special(TileRecipeDraw::Kind::BlackTile)});
    } else if (Eat("by H: ")) {
      // Fills both the options and the table that leads from H to an option.
      NoiseCases(recipe);
    } else if (Eat("by ")) {
      // Reached for a choice by one term, as in "by (c + 15) mod 4: ", or by a pair of terms.
      TermCases(recipe);
    } else {
      // A text with none of these openings is an unconditional list of draws and becomes the
      // single option. The choice keeps its default value. A misspelt opening also ends up here
      // and fails inside Draw.
      recipe.options.push_back(Draws());
    }
    // The suffix belongs to the whole recipe and not to one draw, so it is read after the last
    // draw is finished. In "Golden Mirror" (-17, 0), nothing in no-shadow mode, the offset goes to
    // the draw and the rest sets this flag.
    if (Eat(", nothing in no-shadow mode")) recipe.nothingInNoShadow = true;
    // The whole text must be used up. This catches parts in the wrong order: with m written before
    // an offset, the mirror is read, the offset is left over and the recipe is refused instead of
    // being drawn in the wrong place.
    if (pos_ != text_.size()) Fail();
    return recipe;
  }

 private:
  // The position in the message is the reading position at the moment of failure. As a failed Eat
  // does not move it, it mostly points at the first character that did not fit. The noreturn mark
  // tells the compiler that a branch ending in Fail does not continue.
  [[noreturn]] void Fail() const {
    throw std::invalid_argument("tile recipe: cannot read \"" + std::string(text_) + "\" at " +
                                std::to_string(pos_));
  }
  // Moves forward on a full match and otherwise leaves the position alone, which lets callers try
  // one wording after another. Near the end of the text substr returns a shorter piece, so a word
  // that would run past the end is an ordinary mismatch. The position stays within the text's
  // length, so substr does not throw.
  bool Eat(std::string_view s) {
    if (text_.substr(pos_, s.size()) != s) return false;
    pos_ += s.size();
    return true;
  }
  // For parts that the notation requires once a form has been recognised; Eat alone is for parts
  // that may be absent.
  void Expect(std::string_view s) {
    if (!Eat(s)) Fail();
  }
  // The length is tested first because indexing a string_view at or past its end is undefined, and
  // callers may ask at the end of the text.
  bool AtQuote() const { return pos_ < text_.size() && text_[pos_] == '"'; }
  // Takes everything up to the next quote. There is no escape character, so a name cannot contain
  // a quote, while spaces, commas, parentheses and backslashes are kept as part of it.
  std::string Quoted() {
    Expect("\"");
    const size_t close = text_.find('"', pos_);
    // Without this test, npos would enter the arithmetic below and the name would swallow the rest
    // of the recipe.
    if (close == std::string_view::npos) Fail();
    std::string name(text_.substr(pos_, close - pos_));
    pos_ = close + 1;
    return name;
  }
  // Reads a decimal number with an optional minus directly before the digits; from_chars skips no
  // spaces and accepts no plus. It stops at the first character that is not a digit, so in "1-3"
  // it returns 1 and leaves "-3", whose dash NoiseCases then eats before it reads the 3.
  int32_t Number() {
    int32_t value = 0;
    const char* begin = text_.data() + pos_;
    const auto [end, error] = std::from_chars(begin, text_.data() + text_.size(), value);
    // Covers both a missing number and one too large for 32 bits. The position has not moved yet,
    // so the message points at the start of the number.
    if (error != std::errc()) Fail();
    // The result's end pointer marks the first unread character, and the difference is the number
    // of characters used, the minus included.
    pos_ += static_cast<size_t>(end - begin);
    return value;
  }

  // Makes a draw without names for the kinds that take no sprite from the packs. Its firstSlot is
  // the current end of the list, and nothing is appended there, so the next draw that does have
  // names starts at the same number. The kind must therefore be tested before the slot is used.
  TileRecipeDraw Special(TileRecipeDraw::Kind kind) {
    TileRecipeDraw draw;
    draw.kind = kind;
    draw.firstSlot = static_cast<uint32_t>(slots_.size());
    return draw;
  }

  // "(c - 32) mod 9", "(r + 10) mod 2", "rand mod 10", with " + 1" when given.
  TileSelector Expression() {
    // Reads a selector into its term, shift k, modulus n and addend. "(c - 32) mod 9 + 1" becomes
    // the column term with k = -32, n = 9 and add = 1; for column 40 that is (40 - 32) mod 9 + 1 =
    // 9.
    TileSelector select;
    if (Eat("rand mod ")) {
      // The random form has no cell coordinate and no shift, so k keeps its default and reading
      // goes straight on to the modulus.
      select.term = TileSelector::Term::RandomMod;
    } else {
      if (Eat("(c "))
        select.term = TileSelector::Term::Column;
      else if (Eat("(r "))
        select.term = TileSelector::Term::Row;
      else
        Fail();
      // The comma expression demands the minus when there was no plus and then yields -1, so any
      // other character fails here.
      const int32_t sign = Eat("+ ") ? 1 : (Expect("- "), -1);
      // The sign is read apart from the number because the notation puts a space between them,
      // which Number would not accept.
      select.k = sign * Number();
      Expect(") mod ");
    }
    select.n = Number();
    // A modulus of zero would be a division by zero when the recipe is used, and TermCases
    // multiplies the moduli to size its option list.
    if (select.n <= 0) Fail();
    // Some lists count from 1 and others from 0; Draw checks that the addend suits the form it is
    // reading. A later " + " before a quote is not taken for this, because the digit must follow
    // at once. It is left for Draws, as in id 2014.
    if (Eat(" + 1")) select.add = 1;
    return select;
  }

  // Reads one of four forms: a run of names, a single name, a "one of" list or a terrain grid. The
  // offset and the mirror mark may follow any of them and apply to the draw as a whole, whichever
  // name gets picked. The slots come last, when the list of names is complete.
  TileRecipeDraw Draw() {
    TileRecipeDraw draw;
    if (AtQuote()) {
      const std::string name = Quoted();
      if (Eat(" to ")) {
        const std::string last = Quoted();
        draw.kind = TileRecipeDraw::Kind::Run;
        // The run is put back into its quoted form because ParseSpriteNames does the expansion and
        // reads that notation. "CavernWall 1" to "CavernWall 9" must come out as nine names to
        // pass the check below against mod 9.
        draw.names = ParseSpriteNames("\"" + name + "\" to \"" + last + "\"");
        Expect(" by ");
        draw.select = Expression();
        // A run is selected by a number from 1 to n, so the text must carry the + 1, and n must
        // equal the number of names. Ten DesertTile names go with "rand mod 10 + 1", which gives 1
        // to 10. A larger n could select past the last name and a smaller one would leave names
        // undrawn.
        if (draw.select.add != 1 || draw.select.n != static_cast<int32_t>(draw.names.size()))
          Fail();
      } else if (Eat(" at (x + ")) {
        // This form places the sprite by its right edge, as id 3026 does. Its text gives dx = 128
        // and dy = 4, and the flag says that the sprite's width is still to be taken off x. The
        // width is not known while the text is read: a sprite 50 wide would be drawn at x + 78.
        draw.names = {name};
        draw.dx = Number();
        draw.fromRightEdge = true;
        Expect(" - the width of ");
        // The draw stores one name, so a width taken from another sprite could not be expressed
        // and is refused.
        if (Quoted() != name) Fail();
        Expect(", y + ");
        draw.dy = Number();
        Expect(")");
      } else {
        // A single name needs no selector, and the draw keeps its default kind.
        draw.names = {name};
      }
    } else if (Eat("one of ")) {
      // A list written out name by name, for series whose order does not follow the numbers in the
      // names. The selector's value is the position in the list, counted from 0. For id 3593,
      // column 39 gives (39 - 35) mod 5 = 4, which is the last name, "DungeonRockWall 1", while
      // column 35 gives "DungeonRockWall 2".
      draw.kind = TileRecipeDraw::Kind::OneOf;
      // Reads at least one name and goes on as long as a comma follows. The order is kept because
      // the selector counts along it.
      do draw.names.push_back(Quoted());
      while (Eat(", "));
      Expect(" by ");
      draw.select = Expression();
      // The opposite rule to the run above: no + 1, since positions 0 to n - 1 are meant, and
      // again one name for each value of the selector.
      if (draw.select.add != 0 || draw.select.n != static_cast<int32_t>(draw.names.size())) Fail();
    } else {
      // What lies between the reading position and the next " grid" is taken as the terrain's
      // name. Text that fits no other form also comes here, and it fails either for want of the
      // word or because the catalogue does not know the name.
      const size_t end = text_.find(" grid", pos_);
      if (end == std::string_view::npos) Fail();
      draw.kind = TileRecipeDraw::Kind::Grid;
      // Kept as an index into TileCatalogue::Grids, so the drawing can get back to the grid's row
      // and column counts. A negative result means that the name was not found.
      draw.grid = TileCatalogue::FindGrid(text_.substr(pos_, end - pos_));
      if (draw.grid < 0) Fail();
      // Five characters are skipped, the length of " grid" with its leading space.
      pos_ = end + 5;
      const TerrainGrid& grid = TileCatalogue::Grids()[draw.grid];
      // The names go in row by row, with the column running fastest, so column c of row r, both
      // counted from 1, lies at (r - 1) * columns + (c - 1). In a grid of 10 columns, column 3 of
      // row 2 is name 12. Anything that works out a slot from a cell depends on this order, so the
      // two loops cannot be swapped alone.
      for (int32_t r = 1; r <= grid.rows; ++r)
        for (int32_t c = 1; c <= grid.columns; ++c) draw.names.push_back(grid.SpriteName(c, r));
      // The mark is read for grids, as in "Water grid T". After any other form it stays unread and
      // the recipe is refused.
      if (Eat(" T")) draw.translucent = true;
    }
    if (Eat(" (")) {
      // Both numbers may be negative, and the pair is required in full once the parenthesis is
      // open. Without an offset, dx and dy keep the values they had.
      draw.dx = Number();
      Expect(", ");
      draw.dy = Number();
      Expect(")");
    }
    // Tested after the offset, so the mark has to stand last in a draw.
    if (Eat(" m")) draw.mirror = true;
    // Taken before the names are appended, so that name i of this draw has slot firstSlot + i.
    // With 40 names already in the list, a run of nine gets slots 40 to 48 and the next draw
    // starts at 49. Equal names are not merged: two recipes that use the same sprite have a slot
    // each.
    draw.firstSlot = static_cast<uint32_t>(slots_.size());
    slots_.insert(slots_.end(), draw.names.begin(), draw.names.end());
    return draw;
  }

  TileRecipeDraws Draws() {
    // A list of draws has at least one entry. The draws keep the order of the text, so in id 2014
    // the wall comes before the entrance that is joined to it.
    TileRecipeDraws draws{Draw()};
    while (Eat(" + ")) draws.push_back(Draw());
    return draws;
  }

  // "1-2 DRAWS; 3 DRAWS; ..." covering H = 1 to 11 once each.
  void NoiseCases(TileRecipe& recipe) {
    // Fills a table with one entry for each H, holding the number of the option to draw. For "1-6
    // ...; 7-11 ..." the first six entries become 0 and the other five become 1.
    recipe.choice = TileRecipe::Choice::Noise;
    // The value -1 means that no case has covered this H yet. Both the test for overlaps and the
    // final test for gaps rely on it.
    recipe.noiseOption.fill(-1);
    do {
      const int32_t from = Number();
      // A case without a dash covers one value, so "3" is treated as the range 3 to 3.
      const int32_t to = Eat("-") ? Number() : from;
      Expect(" ");
      // Must come before the loop, which uses these bounds as array positions after taking 1 off.
      // A reversed range such as "6-4" is refused too, since it would otherwise cover nothing
      // without any notice.
      if (from < 1 || to > 11 || to < from) Fail();
      for (int32_t h = from; h <= to; ++h) {
        // A value of H that is claimed twice would make the result depend on the order of the
        // cases, so it is refused.
        if (recipe.noiseOption[h - 1] >= 0) Fail();
        // The number of options so far is the position that this case's draws will get, because
        // they are pushed after the loop. Each case claims at least one free H out of eleven, so
        // the number is at most 10 and fits in an int8_t.
        recipe.noiseOption[h - 1] = static_cast<int8_t>(recipe.options.size());
      }
      // Comes after the loop above on purpose: if the push came first, the size used there would
      // be one too high.
      recipe.options.push_back(Draws());
    } while (Eat("; "));
    // A value still at -1 has no case. Refusing it here means that a finished recipe has a valid
    // option for every H from 1 to 11.
    for (int8_t option : recipe.noiseOption)
      if (option < 0) Fail();
  }

  // "(c + 15) mod 4: 0 DRAWS; 1 DRAWS ..." or a pair of terms "0,0 DRAWS; 0,1 ...".
  void TermCases(TileRecipe& recipe) {
    // Reads one or two selectors and then a case for each combination of their values. The options
    // end up in a flat list ordered by the first value and then by the second, whatever order the
    // text has them in.
    recipe.first = Expression();
    // A comma directly after the first term announces a second one, and from then on each case
    // must be labelled with two numbers.
    const bool pair = Eat(", ");
    if (pair) recipe.second = Expression();
    recipe.choice = pair ? TileRecipe::Choice::Pair : TileRecipe::Choice::Column;
    Expect(": ");
    // With a single term the second count is 1, so the size of the option list comes out as the
    // first modulus without a separate branch.
    const int32_t n2 = pair ? recipe.second.n : 1;
    // Made at full size at once, so that a case can be stored straight at its own position. Two
    // terms mod 3, as for id 13, give nine options.
    std::vector<TileRecipeDraws> options(static_cast<size_t>(recipe.first.n * n2));
    // Kept beside the options to tell a case that was given from a place that still holds its
    // empty starting value.
    std::vector<bool> seen(options.size());
    do {
      // For a single term this is the position itself; for a pair it is the first value, and the
      // position is worked out below.
      int32_t index = Number();
      if (pair) {
        Expect(",");
        const int32_t b = Number();
        // The second value needs its own test because the combined position can hide a mistake:
        // with two terms mod 3, the label "0,3" would give 0 * 3 + 3 = 3, which is the place of
        // "1,0".
        if (b < 0 || b >= n2) Fail();
        // For id 13 the label "2,1" gives 2 * 3 + 1 = 7, where "Rockflor 6" is stored. Whoever
        // looks up a pair must use the same formula, and the constructor does so for the floor
        // patterns.
        index = index * n2 + b;
      }
      Expect(" ");
      // Also settles the first value of a pair. As the second is known to lie within its range, a
      // first value that is negative or too large puts the position outside the list. A repeated
      // label is refused as well, and the range tests stand first so that seen is not indexed out
      // of bounds.
      if (index < 0 || index >= static_cast<int32_t>(options.size()) || seen[index]) Fail();
      seen[index] = true;
      // Reads up to the next "; " or the end of the cases. The names get their slots in the order
      // of the text, which need not be the order of the options; a draw's firstSlot is what
      // connects the two.
      options[index] = Draws();
    } while (Eat("; "));
    // A combination without a case would leave an empty list of draws, and the cell would come out
    // blank with no error. Every combination must therefore be written out.
    for (bool s : seen)
      if (!s) Fail();
    // Handed over after all the checks have passed. The list is moved, so the draws and their
    // names are not copied.
    recipe.options = std::move(options);
  }

  // The whole recipe, kept unshortened so that Fail can quote it in full.
  std::string_view text_;
  // The next unread character, counted from 0. It equals the text's length when everything has
  // been read, which Recipe tests at the end.
  size_t pos_ = 0;
  // The caller's list, which goes on growing from one recipe to the next, so slot numbers count
  // over all the recipes read into it. If a recipe fails halfway, the names of its finished draws
  // stay in the list.
  std::vector<std::string>& slots_;
};

// A draw over a list of names written as a run, its slots appended.
TileRecipeDraw ListDraw(TileRecipeDraw::Kind kind, const std::string& run,
                        std::vector<std::string>& slots) {
  // Builds a draw directly, for the cases where no recipe text exists: the terrains that are runs
  // of numbered tiles and the masks of a transition family. Offset and mirror keep their defaults.
  TileRecipeDraw draw;
  draw.kind = kind;
  draw.names = ParseSpriteNames(run);
  // The modulus follows from the number of names, so it cannot disagree with the list. The term
  // and the addend are left for the caller; Terrain sets them, while the masks are taken by family
  // member and need neither.
  draw.select.n = static_cast<int32_t>(draw.names.size());
  // As in RecipeReader::Draw, the start is noted before the names are appended; after the insert
  // it would point behind them.
  draw.firstSlot = static_cast<uint32_t>(slots.size());
  slots.insert(slots.end(), draw.names.begin(), draw.names.end());
  return draw;
}

// A terrain of a family as a draw: its grid by the cell, "DesertTile" by
// R + 1 or "Floor: Wooden" by R / 2 + 1, one R for both terrains of a draw.
TileRecipeDraw Terrain(std::string_view name, std::vector<std::string>& slots) {
  // These two terrains are drawn here as numbered runs picked by a random value and not by the
  // cell's position. Any other name must be a grid in the catalogue.
  if (name == "DesertTile" || name == "Floor: Wooden") {
    const bool desert = name == "DesertTile";
    TileRecipeDraw draw = ListDraw(TileRecipeDraw::Kind::Run,
                                   desert ? R"("DesertTile 1" to "DesertTile 10")"
                                          : R"("Floor: Wooden 1" to "Floor: Wooden 5")",
                                   slots);
    // The two runs differ in length, ten names against five, so the shared R is halved for the
    // shorter one. R = 7 gives "DesertTile 8" and, by 7 / 2 + 1, "Floor: Wooden 4". R = 9 gives
    // the last name of either run, so a larger R would pass the end of both.
    draw.select.term = desert ? TileSelector::Term::R : TileSelector::Term::HalfR;
    // The names count from 1, while R and its half start at 0.
    draw.select.add = 1;
    return draw;
  }
  // Goes through the ordinary notation, so a terrain of a family gets its names, slots and grid
  // index in the same way as a plain floor. A grid text yields exactly one option with one draw,
  // which makes both [0] valid; an unknown name throws before they are reached.
  return TileRecipes::Parse(std::string(name) + " grid", slots).options[0][0];
}

}  // namespace

// Adds the recipe's sprite names to the end of slotNames, and the slot numbers in the result refer
// to that list, so the two must be kept together. The text is needed during the call only, since
// the names are copied out of it. Throws std::invalid_argument when the text cannot be read.
TileRecipe TileRecipes::Parse(std::string_view text, std::vector<std::string>& slotNames) {
  return RecipeReader(text, slotNames).Recipe();
}

// The table is built at the first call, and the language makes that safe when several threads
// arrive at once. If the constructor throws, the exception reaches the caller and the next call
// tries again.
const TileRecipes& TileRecipes::Get() {
  static const TileRecipes recipes;
  return recipes;
}

TileRecipes::TileRecipes() {
  // Ids paired with positions in recipes_. A position stays right while the vector grows, whereas
  // an address taken now could be left dangling by a later push_back.
  std::vector<std::pair<std::vector<TileIdRange>, size_t>> placed;
  for (const RecipeEntry& entry : kRecipes) {
    // Ids with a floor pattern are handled by the next loop. The comparison goes through
    // string_view so that it looks at the characters and not at the addresses of the literals.
    if (std::string_view(entry.recipe) == kFloorTableRecipe) continue;
    // The size is read before the recipe is pushed, so it is the position that the recipe is about
    // to get. The two lines have to stay in this order.
    placed.push_back({ParseTileIds(entry.ids), recipes_.size()});
    recipes_.push_back(Parse(entry.recipe, slotNames_));
  }
  for (const FloorTable& table : kFloorTables) {
    TileRecipe recipe;
    // Assembles what the reader would produce for "by (c + 15) mod 5, (r + k) mod 5: " followed by
    // 25 cases. To the drawing code a floor pattern is then no different from any other pair
    // recipe.
    recipe.choice = TileRecipe::Choice::Pair;
    // The column comes first and the row second, which decides how the options are numbered below.
    recipe.first = {TileSelector::Term::Column, 15, 5, 0};
    recipe.second = {TileSelector::Term::Row, table.rowK, 5, 0};
    // One option for each of the 5 x 5 combinations, sized beforehand because the loops do not
    // reach them in rising order.
    recipe.options.resize(25);
    for (int32_t row = 0; row < 5; ++row) {
      const std::vector<std::string> names = ParseSpriteNames(table.rows[row]);
      // Protects the indexing in the loop below, which takes five names for granted.
      if (names.size() != 5) throw std::invalid_argument("tile recipe: a table row of 5");
      for (int32_t column = 0; column < 5; ++column) {
        // The texts are written row by row, but the position in a pair recipe is first * 5 +
        // second with the column as the first value. For id 42, row 1 and column 3 go to 3 * 5 + 1
        // = 16, which is "DungeonFloorTorchLeft (4, 2)". Writing row * 5 + column would mirror the
        // pattern along its diagonal. The quotes are put back round the name so that its
        // parentheses are not read as an offset.
        recipe.options[column * 5 + row] =
            Parse("\"" + names[column] + "\"", slotNames_).options[0];
      }
    }
    // Again the position is noted before the push; the move on the next line leaves the local
    // recipe empty of options.
    placed.push_back({ParseTileIds(table.ids), recipes_.size()});
    recipes_.push_back(std::move(recipe));
  }
  // Each entry becomes one family, which holds the two terrains and the masks, and one small
  // recipe for each of its members. The terrains and masks thus get their slots once per family
  // and not once per tile id.
  for (const TerrainTransition& entry : kTerrainTransitions) {
    TransitionFamily family;
    // Ranges are spread out into single ids in the order in which they are written. That order
    // carries meaning, as an id's place in the list decides which mask it draws, so the ids must
    // not be sorted or regrouped.
    for (const TileIdRange& range : ParseTileIds(entry.members))
      for (int32_t id = range.first; id <= range.last; ++id) family.members.push_back(id);
    // There must be one id for each place in kMaskOrder. One too few would make the member loop
    // below read past the end of the list, and one too many would leave an id without a recipe.
    if (family.members.size() != TransitionFamily::kMaskOrder.size())
      throw std::invalid_argument(std::string("tile recipe: family of ") + entry.members);
    // Slots are given out in the order of these calls: the first terrain, the second and then the
    // masks. When both families of a pair use the same terrain, each still gets its own slots.
    family.first = Terrain(entry.first, slotNames_);
    family.second = Terrain(entry.second, slotNames_);
    // The common part of the mask names; the masks themselves are numbered from "<set> 1" to
    // "<set> 32".
    family.maskSet = entry.masks;
    // In mask-number order; member j draws mask kMaskOrder[j].
    family.masks =
        ListDraw(TileRecipeDraw::Kind::OneOf,
                 "\"" + family.maskSet + " 1\" to \"" + family.maskSet + " 32\"", slotNames_);
    // Taken before the push, so it is the position of this family. Its recipes keep that number
    // and not an address, as families_ goes on growing with the next entries.
    const int32_t index = static_cast<int32_t>(families_.size());
    // The local family is moved from here on, which is why the loop below reads the members
    // through families_.back().
    families_.push_back(std::move(family));
    for (int32_t member = 0; member < static_cast<int32_t>(TransitionFamily::kMaskOrder.size());
         ++member) {
      // A blend recipe carries the family and the member's place and leaves its options empty.
      // Everything that is drawn comes from the family, so this choice, like Nothing, must be
      // recognised before an option is read.
      TileRecipe recipe;
      recipe.choice = TileRecipe::Choice::Blend;
      recipe.family = index;
      recipe.member = member;
      const int32_t id = families_.back().members[member];
      // A range of one id, which lets the transitions pass through the same final loop as the
      // tables above.
      placed.push_back({{TileIdRange{id, id}}, recipes_.size()});
      recipes_.push_back(std::move(recipe));
    }
  }
  // Pointers into recipes_ only once it is complete.
  for (const auto& [ranges, recipe] : placed)
    for (const TileIdRange& range : ranges)
      for (int32_t id = range.first; id <= range.last; ++id) {
        // The bounds are tested first so that byId_ is not indexed outside its range. An entry
        // that is already filled means that two tables, or two lines of one table, claim the id;
        // without the test the later one would silently replace the earlier.
        if (id < 1 || id > kLastRecipeId || byId_[id])
          throw std::invalid_argument("tile recipe: id " + std::to_string(id) + " twice");
        // The ids of a range share one recipe object: 3 and 4 both point to the same translucent
        // water grid. The pointers hold as long as recipes_ is neither extended nor reordered, so
        // nothing may be added to it after this loop has begun.
        byId_[id] = &recipes_[recipe];
      }
}
