/*
 * Checks the recipe table against the loader catalogue: what a recipe draws must be something a
 * loader loads, and the transition families must match the transition loaders one to one. Names
 * are compared in lower case, and ids are spread out from the loaders' ranges into sets and maps.
 * Further tests cover the text notation that recipes are parsed from, including the forms it
 * refuses, and whether the demo packs hold the sprites these tables name.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>

#include "graphics/SpriteHeader.h"
#include "platform/AsciiCase.h"
#include "tests/support/demo/DemoFiles.h"
#include "tests/tilemap/TileSetFixture.h"

namespace {

// Every name some loader loads.
std::set<std::string> LoadedNames() {
  // Names are lowered so that a difference in case between a recipe and a loader does not count.
  // Transition loaders add nothing here, as they refer to other loaders by index.
  std::set<std::string> names;
  for (const TileLoader& loader : TileCatalogue::Get().Loaders()) {
    if (loader.kind == TileLoader::Kind::NamedList)
      for (const std::string& n : loader.names) names.insert(platform::AsciiLowered(n));
    if (loader.kind == TileLoader::Kind::TerrainGrid) {
      const TerrainGrid& g = TileCatalogue::Grids()[loader.grid];
      for (int r = 1; r <= g.rows; ++r)
        for (int c = 1; c <= g.columns; ++c)
          names.insert(platform::AsciiLowered(g.SpriteName(c, r)));
    }
  }
  return names;
}

TEST(TileRecipesTest, TheRecipeTableCountsAndTheNamesItDraws) {
  const TileRecipes& recipes = TileRecipes::Get();
  // Holds each id served by some loader, to find recipes that none serves.
  std::set<int32_t> registered;
  for (const TileLoader& loader : TileCatalogue::Get().Loaders())
    for (const TileIdRange& range : loader.ids)
      for (int32_t id = range.first; id <= range.last; ++id) registered.insert(id);
  int withRecipe = 0, blends = 0, nothing = 0;
  std::vector<int32_t> withoutLoader;
  for (int32_t id = 0; id < 4096; ++id) {
    const TileRecipe* recipe = recipes.Find(id);
    if (!recipe) continue;
    ++withRecipe;
    blends += recipe->choice == TileRecipe::Choice::Blend;
    nothing += recipe->choice == TileRecipe::Choice::Nothing;
    if (!registered.count(id)) withoutLoader.push_back(id);
  }
  EXPECT_EQ(withRecipe, 1358);
  EXPECT_EQ(blends, 672);
  EXPECT_EQ(nothing, 56);
  // 3528 is the one id with a recipe but no loader; other tests use it as the id whose draw fails.
  EXPECT_EQ(withoutLoader, std::vector<int32_t>{3528});
  EXPECT_EQ(recipes.Find(0), nullptr);
  EXPECT_EQ(recipes.Find(3754), nullptr);

  const std::set<std::string> loaded = LoadedNames();
  // A misspelt name in a recipe shows up here and not only when its tile is drawn.
  for (const std::string& name : recipes.SlotNames())
    EXPECT_TRUE(loaded.count(platform::AsciiLowered(name))) << name;
  EXPECT_EQ(recipes.Families().size(), 21u);
}

TEST(TileRecipesTest, TransitionsUseTheMaskOfTheirMember) {
  const TileRecipes& recipes = TileRecipes::Get();
  // The order table counts masks from 1 and the name list from 0, hence the - 1: for id 283 the
  // table gives 3, and names[2] is "tmpl1 3". Call it only with blend ids, as the recipe is used
  // without a null check.
  auto mask = [&](int32_t id) {
    const TileRecipe* r = recipes.Find(id);
    const TransitionFamily& f = recipes.Families()[r->family];
    return f.masks.names[TransitionFamily::kMaskOrder[r->member] - 1];
  };
  EXPECT_EQ(mask(283), "tmpl1 3");
  EXPECT_EQ(mask(510), "tmpl1 29");
  EXPECT_EQ(mask(308), "tmpl3 2");
  EXPECT_EQ(mask(1192), "tmpl1 32");
}

// Whether catalogue loader `part` loads the terrain `draw` blends.
bool LoadsTerrain(int32_t part, const TileRecipeDraw& draw) {
  // A grid must be the same grid. For a named list, the draw's names must be the first names of
  // the loader, in order. The empty check matters because std::equal holds for an empty range, and
  // the size check keeps it from reading past the loader's names.
  const TileLoader& loader = TileCatalogue::Get().Loaders()[part];
  if (draw.kind == TileRecipeDraw::Kind::Grid)
    return loader.kind == TileLoader::Kind::TerrainGrid && loader.grid == draw.grid;
  return loader.kind == TileLoader::Kind::NamedList && !draw.names.empty() &&
         loader.names.size() >= draw.names.size() &&
         std::equal(draw.names.begin(), draw.names.end(), loader.names.begin());
}

TEST(TileRecipesTest, EveryTransitionIdHasOneFamilyOverWhatItsLoaderLoads) {
  const TileCatalogue& catalogue = TileCatalogue::Get();
  const TileRecipes& recipes = TileRecipes::Get();
  // Counts how many families claim an id. An id in no family reads as 0 through operator[], so the
  // check for exactly 1 catches both gaps and overlaps.
  std::map<int32_t, int> familiesOf;
  for (const TransitionFamily& f : recipes.Families())
    for (int32_t id : f.members) ++familiesOf[id];
  // One loader per id is enough here, since the catalogue tests check that the ranges do not
  // overlap.
  std::map<int32_t, const TileLoader*> loaderOf;
  for (const TileLoader& loader : catalogue.Loaders())
    for (const TileIdRange& range : loader.ids)
      for (int32_t id = range.first; id <= range.last; ++id) loaderOf[id] = &loader;

  std::set<int32_t> familiesWithALoader;
  for (const TileLoader& loader : catalogue.Loaders()) {
    if (loader.kind != TileLoader::Kind::Transition) continue;
    std::set<int32_t> families;
    for (const TileIdRange& range : loader.ids)
      for (int32_t id = range.first; id <= range.last; ++id) {
        EXPECT_EQ(familiesOf[id], 1) << id;
        const TileRecipe* recipe = recipes.Find(id);
        ASSERT_NE(recipe, nullptr) << id;
        ASSERT_EQ(recipe->choice, TileRecipe::Choice::Blend) << id;
        families.insert(recipe->family);
      }
    // The ids of one loader must all lead to the same family; only then does taking the first
    // element below stand for the whole set.
    ASSERT_EQ(families.size(), 1u) << loader.ids.front().first;
    const int32_t index = *families.begin();
    // The insert reports false when an earlier loader already had this family, so two loaders
    // cannot share one.
    EXPECT_TRUE(familiesWithALoader.insert(index).second) << index;
    const TransitionFamily& family = recipes.Families()[index];
    // The loader loads both terrains the family blends (in either order) and its masks.
    EXPECT_TRUE((LoadsTerrain(loader.parts[0], family.first) &&
                 LoadsTerrain(loader.parts[1], family.second)) ||
                (LoadsTerrain(loader.parts[0], family.second) &&
                 LoadsTerrain(loader.parts[1], family.first)))
        << family.members.front();
    // Parts 0 and 1 are the terrains, and part 2 is the index of the loader for the family's mask
    // set.
    EXPECT_EQ(loader.parts[2], catalogue.MaskSetLoader(family.maskSet)) << family.members.front();
    // The members it does not serve say their graphics are missing.
    for (int32_t id : family.members)
      if (loaderOf[id] != &loader) {
        // Looking up an id without a loader puts a null pointer into the map, so this must come
        // before the kind is read.
        ASSERT_NE(loaderOf[id], nullptr) << id;
        EXPECT_EQ(loaderOf[id]->kind, TileLoader::Kind::MissingGraphics) << id;
      }
  }
  // With no family repeated, equal sizes mean that each family has its own loader.
  EXPECT_EQ(familiesWithALoader.size(), recipes.Families().size());
  // 283 is a hole inside a served stretch: 282 and 285 share one transition loader while 283 only
  // reports missing graphics, though it does have a recipe.
  EXPECT_EQ(loaderOf[283]->kind, TileLoader::Kind::MissingGraphics);
  EXPECT_EQ(loaderOf[282]->kind, TileLoader::Kind::Transition);
  EXPECT_EQ(loaderOf[282], loaderOf[285]);
}

TEST(TileRecipesTest, TheNotationIsReadWholeOrRefused) {
  std::vector<std::string> slots;
  const TileRecipe r = TileRecipes::Parse(
      R"~(by H: 1-6 "Dummy" (3, -4) m + "Dummy2"; 7-11 "Tour", nothing in no-shadow mode)~", slots);
  EXPECT_EQ(r.choice, TileRecipe::Choice::Noise);
  EXPECT_TRUE(r.nothingInNoShadow);
  ASSERT_EQ(r.options.size(), 2u);
  ASSERT_EQ(r.options[0].size(), 2u);
  // The offset and the m belong only to the draw they follow, so "Dummy2" after the plus sign is
  // not mirrored.
  EXPECT_EQ(r.options[0][0].dx, 3);
  EXPECT_EQ(r.options[0][0].dy, -4);
  EXPECT_TRUE(r.options[0][0].mirror);
  EXPECT_FALSE(r.options[0][1].mirror);
  // H counts from 1 and the array from 0: H 6 is entry 5 and picks the first option, H 7 is entry
  // 6 and picks the second.
  EXPECT_EQ(r.noiseOption[5], 0);
  EXPECT_EQ(r.noiseOption[6], 1);
  // The slot list collects the names in the order the text first uses them.
  EXPECT_EQ(slots, (std::vector<std::string>{"Dummy", "Dummy2", "Tour"}));
  for (const char* bad : {
           R"~(by H: 1-6 "A"; 8-11 "B")~",               // H 7 missing
           R"~(by (c + 15) mod 3: 0 "A"; 1 "B")~",       // value 2 missing
           R"~("A" to "A 3" by (c - 35) mod 3 + 1)~",    // not a run
           R"~("A 1" to "A 3" by (c - 35) mod 5 + 1)~",  // run of 3 by mod 5
           R"~(Sand grid)~",                             // no such terrain
           R"~("A" (1, 2)x)~",                           // trailing text
       }) {
    std::vector<std::string> unused;
    EXPECT_THROW(TileRecipes::Parse(bad, unused), std::invalid_argument) << bad;
  }
}

class DemoTileArtTest : public testing_support::TileSetFixture {};

TEST_F(DemoTileArtTest, TheDemoPacksHoldEveryNameALoaderLoads) {
  ASSERT_TRUE(testing_support::WriteDemoSpritePacks());
  // Comes after the write, so that the lookups below start from the new packs.
  TheSpritePack.Reset();
  std::set<std::string> names = LoadedNames();
  // The fence pieces get their names from CustomWallSet and not from the catalogue's lists, so
  // they are added separately.
  for (const CustomWallSet::Piece& piece :
       CustomWallSet::Pieces(TileSet::kFenceName, TileSet::kFenceVariants, TileSet::kFenceKinds))
    names.insert(platform::AsciiLowered(piece.name));
  for (const char* set : {"tmpl1 ", "tmpl3 "})
    for (int m = 1; m <= 32; ++m) names.insert(set + std::to_string(m));
  for (const std::string& name : names) {
    SpriteHandle sprite;
    ASSERT_NO_THROW(sprite.Load(name.c_str())) << name;
    // rfind with position 0 tests for a prefix. The prefixes are in lower case because the names
    // were lowered. These names are cell-sized ground tiles and masks, which must be raw and 32 by
    // 16; a run-length terrain sprite makes a load fail.
    const bool mustBeRaw = name.find(" (") != std::string::npos || name.rfind("tmpl", 0) == 0 ||
                           name.rfind("deserttile", 0) == 0 || name.rfind("floor: wooden", 0) == 0;
    if (mustBeRaw) {
      EXPECT_EQ(sprite.GetKind(), SpriteHeader::kRaw) << name;
      EXPECT_EQ(sprite.GetWidth(), 32) << name;
      EXPECT_EQ(sprite.GetHeight(), 16) << name;
    }
  }
}

}  // namespace
