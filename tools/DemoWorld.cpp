#include "tools/DemoWorld.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>

#include "platform/files/GameFiles.h"
#include "tilemap/CustomWallSet.h"
#include "tilemap/TileCatalogue.h"
#include "tilemap/TileRecipes.h"
#include "tilemap/TileSet.h"
#include "tools/TransitionMasks.h"

namespace tools {

namespace {

constexpr uint16_t kBlack = 20;
constexpr uint16_t kWater = 3;
constexpr int kCenter = 1600;
constexpr int kIslandRadius = 330;

// The terrains a transition may join, by the name the families use.
const std::map<std::string, uint16_t>& PlainIds() {
  static const std::map<std::string, uint16_t> ids = {
      {"GreenGrass", 1},     {"EarthTile", 2},    {"Water", 3},      {"Grass", 5},
      {"HardRock", 6},       {"DGrass", 7},       {"DesertTile", 8}, {"DungeonRockFloor", 9},
      {"Floor: Wooden", 14}, {"CavernFloor", 17},
  };
  return ids;
}

std::string TerrainName(const TileRecipeDraw& terrain) {
  if (terrain.kind == TileRecipeDraw::Kind::Grid) return TileCatalogue::Grids()[terrain.grid].name;
  return terrain.select.term == TileSelector::Term::R ? "DesertTile" : "Floor: Wooden";
}

// The id of a cell whose corners (top-left, top-right, bottom-right,
// bottom-left) lie on these terrains: the terrain's own id, a transition of
// two terrains by the mask convention, or the terrain of most corners where
// no family joins them.
uint16_t CellOfCorners(const std::array<std::string, 4>& corners, bool ragged) {
  std::map<std::string, int> count;
  for (const std::string& t : corners) ++count[t];
  const auto most = std::max_element(
      count.begin(), count.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
  if (count.size() == 2) {
    const std::string a = count.begin()->first, b = std::next(count.begin())->first;
    for (const TransitionFamily& family : TileRecipes::Get().Families()) {
      const std::string first = TerrainName(family.first), second = TerrainName(family.second);
      if (!((first == a && second == b) || (first == b && second == a))) continue;
      uint8_t set = 0;
      for (int k = 0; k < 4; ++k)
        if (corners[k] == first) set |= static_cast<uint8_t>(1 << k);
      const int member = TransitionMemberOfMask(TransitionMask::NumberOf(set, ragged));
      return static_cast<uint16_t>(family.members[member]);
    }
  }
  return PlainIds().at(most->first);
}

// Paints cells x0 <= x < x1, y0 <= y < y1 from a terrain given per corner point.
template <class TerrainAt>
void PaintTerrain(WorldMapWriter& world, int x0, int y0, int x1, int y1, TerrainAt terrain) {
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const std::array<std::string, 4> corners = {terrain(x, y), terrain(x + 1, y),
                                                  terrain(x + 1, y + 1), terrain(x, y + 1)};
      world.Set(x, y, CellOfCorners(corners, (x * 7 + y * 3) % 5 == 0));
    }
}

bool InCircle(int x, int y, int cx, int cy, double radius) {
  return std::hypot(x - cx, y - cy) <= radius;
}

// The walls round x0..x1, y0..y1 (inclusive) with a door in the front
// (bottom) one, and a floor inside.
struct RoomWalls {
  uint16_t back, front, left, right, topLeft, topRight, bottomLeft, bottomRight, door;
};
void Room(WorldMapWriter& w, int x0, int y0, int x1, int y1, uint16_t floor,
          const RoomWalls& walls) {
  w.Fill(x0 + 1, y0 + 1, x1, y1, floor);
  for (int x = x0 + 1; x < x1; ++x) {
    w.Set(x, y0, walls.back);
    w.Set(x, y1, walls.front);
  }
  for (int y = y0 + 1; y < y1; ++y) {
    w.Set(x0, y, walls.left);
    w.Set(x1, y, walls.right);
  }
  w.Set(x0, y0, walls.topLeft);
  w.Set(x1, y0, walls.topRight);
  w.Set(x0, y1, walls.bottomLeft);
  w.Set(x1, y1, walls.bottomRight);
  w.Set((x0 + x1) / 2, y1, walls.door);
}

// The walls of the demo's rooms: the town's houses, the dungeons' halls and
// the caverns' hall. What the walls hold but the doors blocks the walkers.
constexpr RoomWalls kBrick{3441, 3482, 3440, 3440, 3447, 3446, 3445, 3448, 3472};
constexpr RoomWalls kBrickDark{3465, 3484, 3464, 3464, 3447, 3446, 3445, 3448, 3470};
constexpr RoomWalls kStucco{3148, 3150, 3147, 3147, 3058, 3057, 3056, 3059, 3438};
constexpr RoomWalls kStuccoDark{3146, 3076, 3145, 3145, 3058, 3057, 3056, 3059, 3435};
constexpr uint16_t kWindows[] = {3443, 3054, 3053, 3476};
constexpr RoomWalls kDungeonHalls[] = {
    {3365, 3366, 3389, 3390, 3372, 3371, 3370, 3373, 3426},
    {3593, 3594, 3618, 3619, 3601, 3599, 3598, 3602, 3427},
    {3674, 3675, 3698, 3699, 3681, 3680, 3679, 3682, 3428},
    {3411, 3412, 3413, 3414, 3374, 3375, 3376, 3377, 3429},
};
constexpr RoomWalls kCavernHall{3529, 3558, 3530, 3559, 3535, 3536, 3534, 3537, 3553};
// The pieces set into the caverns' back wall (the stucco house has them as furniture).
constexpr uint16_t kWallPieces[] = {2014, 2514};
constexpr uint16_t kFirstTree = 3168, kTrees = 16;
// The fence's gates, which the fenced field's front has.
constexpr int kFenceGates[] = {14, 15, 16, 17};
constexpr uint16_t kLava = 10;
constexpr uint16_t kLavaDamage = 10;
constexpr uint16_t kStairDown = 3499, kStairUp = 3503, kCaveMouth = 3501, kCaveWayUp = 3505;

// A house: a room of wooden floor with windows in its front wall and furniture.
void House(WorldMapWriter& w, int x0, int y0, int x1, int y1, const RoomWalls& walls,
           uint16_t window, const std::vector<uint16_t>& furniture) {
  Room(w, x0, y0, x1, y1, 14, walls);
  for (int x = x0 + 2; x < x1; x += 4)
    if (x != (x0 + x1) / 2) w.Set(x, y1, window);
  size_t k = 0;
  for (int y = y0 + 2; y < y1 - 1 && k < furniture.size(); y += 2)
    for (int x = x0 + 2; x < x1 - 1 && k < furniture.size(); x += 3) w.Set(x, y, furniture[k++]);
}

std::vector<uint16_t> Ids(int first, int last) {
  std::vector<uint16_t> ids;
  for (int id = first; id <= last; ++id) ids.push_back(static_cast<uint16_t>(id));
  return ids;
}

// Lays ids out in rows, one every `step` cells, from (x0, y0) within width cells.
void Row(WorldMapWriter& w, int x0, int y0, int width, int step, const std::vector<uint16_t>& ids) {
  for (size_t k = 0; k < ids.size(); ++k) {
    const int along = static_cast<int>(k) * step;
    w.Set(x0 + along % width, y0 + (along / width) * 2, ids[k]);
  }
}

// A fenced field: corner pieces, plain and dark runs along the top and
// bottom, borders down the sides, the exception pieces as gates.
void FencedField(WorldMapWriter& w, int x0, int y0, int x1, int y1) {
  const int base = TileSet::kFenceBaseId;
  w.Fill(x0 + 1, y0 + 1, x1, y1, 7);
  for (int y = y0 + 2; y < y1; y += 3)
    for (int x = x0 + 2; x < x1; x += 3) w.Set(x, y, 3284);
  for (int x = x0 + 1; x < x1; ++x) {
    w.Set(x, y0, static_cast<uint16_t>(base + ((x - x0) % 2 ? 5 : 4)));
    w.Set(x, y1, static_cast<uint16_t>(base + ((x - x0) % 2 ? 4 : 5)));
  }
  for (int y = y0 + 1; y < y1; ++y) {
    w.Set(x0, y, static_cast<uint16_t>(base + 6 + (y - y0) % 2));
    w.Set(x1, y, static_cast<uint16_t>(base + 8 + (y - y0) % 2));
  }
  w.Set(x0, y0, static_cast<uint16_t>(base + 1));
  w.Set(x1, y0, static_cast<uint16_t>(base + 2));
  w.Set(x0, y1, static_cast<uint16_t>(base + 0));
  w.Set(x1, y1, static_cast<uint16_t>(base + 3));
  for (int k = 0; k < 4; ++k) w.Set(x0 + 2 + k, y1, static_cast<uint16_t>(base + kFenceGates[k]));
}

std::vector<uint16_t> Concat(std::initializer_list<std::vector<uint16_t>> parts) {
  std::vector<uint16_t> all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

}  // namespace

std::vector<DemoStart> DemoTransitionSquares() {
  std::vector<DemoStart> squares;
  for (size_t f = 0; f < TileRecipes::Get().Families().size(); ++f)
    squares.push_back({1430 + static_cast<int32_t>(f % 7) * 36 + 14,
                       1360 + static_cast<int32_t>(f / 7) * 36 + 14});
  return squares;
}

WorldMapWriter DemoSurfaceWorld() {
  WorldMapWriter w(kWater);
  const std::vector<DemoStart> squares = DemoTransitionSquares();
  const auto& families = TileRecipes::Get().Families();
  auto terrain = [&](int x, int y) -> std::string {
    if (!InCircle(x, y, kCenter, kCenter, kIslandRadius)) return "Water";
    for (size_t f = 0; f < families.size(); ++f) {
      const DemoStart s = squares[f];
      if (std::abs(x - s.x) <= 14 && std::abs(y - s.y) <= 14)
        return InCircle(x, y, s.x, s.y, 8.5) ? TerrainName(families[f].first)
                                             : TerrainName(families[f].second);
    }
    // Patches of earth, grass and rock between the town and the shore.
    if (InCircle(x, y, 1588, 1621, 4.5)) return "EarthTile";
    if (InCircle(x, y, 1460, 1560, 18)) return "EarthTile";
    if (InCircle(x, y, 1740, 1560, 18)) return "Grass";
    if (InCircle(x, y, 1740, 1700, 15)) return "HardRock";
    if (InCircle(x, y, 1460, 1700, 15)) return "DesertTile";
    return "GreenGrass";
  };
  PaintTerrain(w, kCenter - kIslandRadius - 2, kCenter - kIslandRadius - 2,
               kCenter + kIslandRadius + 2, kCenter + kIslandRadius + 2, terrain);

  // Roads: a street of "Town Road", one of "Townrsmo", a square of "Dale".
  // A road's four pieces are the quarters of one block, laid two by two.
  const uint16_t townRoad[4] = {262, 261, 263, 260};  // "Town Road 1" to "Town Road 4"
  const uint16_t townrsmo[4] = {505, 506, 507, 504};  // "Townrsmo 1" to "Townrsmo 4"
  for (int x = 1540; x < 1660; ++x)
    for (int y = 1604; y < 1607; ++y) w.Set(x, y, townRoad[x % 2 + 2 * (y % 2)]);
  for (int y = 1570; y < 1650; ++y)
    for (int x = 1576; x < 1579; ++x) w.Set(x, y, townrsmo[x % 2 + 2 * (y % 2)]);
  w.Fill(1602, 1598, 1612, 1604, 12);

  // Houses of brick and of stucco, furnished, facing the street.
  House(w, 1580, 1590, 1589, 1602, kBrick, kWindows[0],
        Concat({Ids(3001, 3016), Ids(3029, 3032), Ids(3037, 3041), Ids(3045, 3050)}));
  House(w, 1591, 1590, 1600, 1602, kStucco, kWindows[1],
        Concat({Ids(2001, 2014), Ids(2501, 2514), {3017, 3018, 3019, 3020, 3023, 3024}}));
  House(w, 1550, 1588, 1572, 1602, kStuccoDark, kWindows[2],
        Concat({Ids(3121, 3126), Ids(3253, 3257), Ids(3264, 3267), Ids(3311, 3322)}));
  House(w, 1614, 1588, 1636, 1602, kBrickDark, kWindows[3],
        Concat(
            {Ids(3241, 3252), Ids(3276, 3279), Ids(3300, 3310), Ids(3323, 3325), Ids(3330, 3335)}));
  // A fenced field across the street, a patch of earth below it.
  FencedField(w, 1581, 1609, 1599, 1616);
  // Signs, statues and other standing pieces, and trees, round the town.
  Row(w, 1540, 1630, 40, 2,
      Concat({Ids(3130, 3144),
              Ids(3164, 3167),
              {3021, 3022, 3034, 3035, 3036, 3042, 3043, 3044},
              {3280, 3281, 3285, 3292, 3293, 3294, 3295, 3342, 3361, 3362, 3363, 3364}}));
  for (int k = 0; k < 48; ++k)
    w.Set(1544 + k * 3, 1582 - (k % 2) * 3, static_cast<uint16_t>(kFirstTree + k % kTrees));
  // The street's wall, the stair down at its foot and a cave mouth beyond.
  for (int y = kDemoStreetRows[0]; y <= kDemoStreetRows[1]; ++y)
    w.Set(kDemoStreetWallX, y, kBrick.left);
  w.Set(kDemoTownStair.x, kDemoTownStair.y, kStairDown);
  w.Set(kDemoCaveMouth.x, kDemoCaveMouth.y, kCaveMouth);
  // Every floor in a strip, three by three.
  std::vector<uint16_t> floors;
  for (int32_t id = 1; id < 1500; ++id) {
    const TileRecipe* recipe = TileRecipes::Get().Find(id);
    if (recipe && recipe->choice != TileRecipe::Choice::Blend && id != kBlack) floors.push_back(id);
  }
  for (size_t k = 0; k < floors.size(); ++k)
    w.Fill(1460 + static_cast<int>(k) * 4, 1780, 1463 + static_cast<int>(k) * 4, 1783, floors[k]);
  // Flat pieces on the grass.
  Row(w, 1480, 1740, 60, 3, Ids(1501, 1526));
  return w;
}

WorldMapWriter DemoDungeonWorld() {
  WorldMapWriter w(kBlack);
  Room(w, 1500, 1500, 1540, 1530, 9, kDungeonHalls[0]);
  Room(w, 1544, 1500, 1570, 1530, 18, kDungeonHalls[1]);
  Room(w, 1500, 1534, 1540, 1560, 41, kDungeonHalls[2]);
  Room(w, 1544, 1534, 1570, 1560, 42, kDungeonHalls[3]);
  w.Fill(1505, 1508, 1515, 1512, 43);
  w.Fill(1525, 1508, 1535, 1512, 44);
  w.Fill(1505, 1520, 1515, 1524, 13);
  Row(w, 1502, 1514, 36, 2,
      Concat({Ids(3401, 3402),
              Ids(3560, 3563),
              Ids(3640, 3643),
              Ids(3710, 3711),
              Ids(3720, 3723),
              {3378, 3603, 3604, 3605, 3606, 3607, 3630, 3631, 3683, 3684, 3685, 3686, 3687}}));
  Row(w, 1546, 1508, 22, 2,
      Concat(
          {Ids(3572, 3575), Ids(3589, 3592), Ids(3646, 3673), Ids(3726, 3729), Ids(3734, 3753)}));
  Row(w, 1502, 1540, 36, 2,
      Concat({Ids(3417, 3419),
              {3421, 3430, 3431, 3433},
              Ids(3485, 3527),
              Ids(3080, 3085),
              Ids(3151, 3163)}));
  w.Set(kDemoDungeonStair.x, kDemoDungeonStair.y, kStairUp);
  return w;
}

WorldMapWriter DemoCavernWorld() {
  WorldMapWriter w(kBlack);
  auto terrain = [](int x, int y) -> std::string {
    return InCircle(x, y, 1540, 1540, 7.5) ? "Water" : "CavernFloor";
  };
  Room(w, 1500, 1500, 1580, 1570, 17, kCavernHall);
  PaintTerrain(w, 1501, 1501, 1580, 1570, terrain);
  for (int x = 1510; x < 1570; x += 9) w.Set(x, 1500, kWallPieces[0]);
  for (int x = 1514; x < 1570; x += 9) w.Set(x, 1500, kWallPieces[1]);
  w.Fill(kDemoLava.x0, kDemoLava.y0, kDemoLava.x1, kDemoLava.y1, kLava);
  w.Set(kDemoCavernStair.x, kDemoCavernStair.y, kCaveWayUp);
  Row(w, 1506, 1506, 60, 3,
      Concat({Ids(3576, 3585),
              Ids(3564, 3571),
              Ids(3025, 3028),
              Ids(3216, 3219),
              Ids(3538, 3542),
              {3554}}));
  return w;
}

std::vector<uint16_t> TileListOf(const WorldMapWriter& world) {
  const TileCatalogue& catalogue = TileCatalogue::Get();
  // Which loader each id has, and which names each loader loads.
  std::vector<int32_t> loaderOf(TileCatalogue::kTileIds, -1);
  for (size_t l = 0; l < catalogue.Loaders().size(); ++l)
    for (const TileIdRange& r : catalogue.Loaders()[l].ids)
      for (int32_t id = r.first; id <= r.last; ++id) loaderOf[id] = static_cast<int32_t>(l);
  std::function<void(int32_t, std::set<std::string>&)> namesOf = [&](int32_t l,
                                                                     std::set<std::string>& out) {
    const TileLoader& loader = catalogue.Loaders()[l];
    for (const std::string& n : loader.names) out.insert(n);
    if (loader.kind == TileLoader::Kind::TerrainGrid) {
      const TerrainGrid& g = TileCatalogue::Grids()[loader.grid];
      for (int r = 1; r <= g.rows; ++r)
        for (int c = 1; c <= g.columns; ++c) out.insert(g.SpriteName(c, r));
    }
    if (loader.kind == TileLoader::Kind::Transition)
      for (int32_t part : loader.parts) namesOf(part, out);
  };
  std::vector<std::set<std::string>> loads(catalogue.Loaders().size());
  for (size_t l = 0; l < loads.size(); ++l) namesOf(static_cast<int32_t>(l), loads[l]);
  std::set<int32_t> wallIds;
  for (int32_t role : CustomWallSet::Roles(TileSet::kFenceKinds))
    wallIds.insert(TileSet::kFenceBaseId + role);

  std::vector<bool> used(TileCatalogue::kTileIds, false);
  for (int y = 0; y < WorldMapWriter::kSize; ++y)
    for (int x = 0; x < WorldMapWriter::kSize; ++x) {
      const uint16_t id = world.Get(x, y);
      if (id < TileCatalogue::kTileIds) used[id] = true;
    }
  std::vector<uint16_t> list;
  std::set<int32_t> listed;
  auto add = [&](int32_t id) {
    if (listed.insert(id).second) list.push_back(static_cast<uint16_t>(id));
  };
  for (int32_t id = 0; id < TileCatalogue::kTileIds; ++id) {
    if (!used[id]) continue;
    if (loaderOf[id] >= 0 || wallIds.count(id)) add(id);
    const TileRecipe* recipe = TileRecipes::Get().Find(id);
    if (!recipe) continue;
    std::vector<const TileRecipeDraw*> draws;
    for (const TileRecipeDraws& option : recipe->options)
      for (const TileRecipeDraw& d : option) draws.push_back(&d);
    if (recipe->choice == TileRecipe::Choice::Blend) {
      const TransitionFamily& f = TileRecipes::Get().Families()[recipe->family];
      draws = {&f.first, &f.second, &f.masks};
    }
    const std::set<std::string> own =
        loaderOf[id] >= 0 ? loads[loaderOf[id]] : std::set<std::string>{};
    for (const TileRecipeDraw* d : draws)
      for (const std::string& name : d->names) {
        if (own.count(name)) continue;
        // The first id whose loader loads the name provides it.
        for (int32_t other = 1; other < TileCatalogue::kTileIds; ++other)
          if (loaderOf[other] >= 0 && loads[loaderOf[other]].count(name)) {
            add(other);
            break;
          }
      }
  }
  return list;
}

server_world::Ground DemoGround() {
  server_world::Ground ground;
  std::set<uint16_t> blocking = {kWater, kBlack};
  auto walls = [&](const RoomWalls& r) {
    blocking.insert(
        {r.back, r.front, r.left, r.right, r.topLeft, r.topRight, r.bottomLeft, r.bottomRight});
  };
  for (const RoomWalls& r : {kBrick, kBrickDark, kStucco, kStuccoDark, kCavernHall}) walls(r);
  for (const RoomWalls& r : kDungeonHalls) walls(r);
  blocking.insert(std::begin(kWindows), std::end(kWindows));
  blocking.insert(std::begin(kWallPieces), std::end(kWallPieces));
  for (uint16_t k = 0; k < kTrees; ++k) blocking.insert(static_cast<uint16_t>(kFirstTree + k));
  for (int32_t role : CustomWallSet::Roles(TileSet::kFenceKinds))
    if (std::find(std::begin(kFenceGates), std::end(kFenceGates), role) == std::end(kFenceGates))
      blocking.insert(static_cast<uint16_t>(TileSet::kFenceBaseId + role));
  ground.blocking.assign(blocking.begin(), blocking.end());
  ground.hazards = {{kLava, kLavaDamage}};
  ground.portals = {{kDemoTownStair, kDemoDungeonArrival},
                    {kDemoDungeonStair, kDemoTownArrival},
                    {kDemoCaveMouth, kDemoCavernArrival},
                    {kDemoCavernStair, kDemoCaveArrival}};
  ground.spawns = {
      // In the fenced field, east of the town's objects: the mouse picks
      // those where no creature's figure stands in front of them.
      {20001, {0, 1594, 1612}, 2}, {20003, {0, 1620, 1622}, 5}, {20011, {1, 1512, 1520}, 4},
      {20012, {1, 1530, 1522}, 4}, {20013, {2, 1550, 1515}, 5},
  };
  ground.objects = {kDemoDoor, kDemoBag, kDemoStander, kDemoSheep};
  return ground;
}

void ConfigureAsStartUp(TileSet& tiles) {
  tiles.SetTileSize(32, 16);
  tiles.SetViewSize(20, 30);
  tiles.SetBufferSize(256, 256);
  tiles.SetMapSize(3072, 3072);
  tiles.SetWorldFileCount(3);
  // Three names for the three files just made room for.
  (void)tiles.AddWorldFile("Game Files\\WorldMap.Map");
  (void)tiles.AddWorldFile("Game Files\\DungeonMap.Map");
  (void)tiles.AddWorldFile("Game Files\\CavernMap.Map");
}

bool WriteDemoWorlds() {
  if (!platform::CreateGameFolder("Game Files")) return false;
  const char* const files[3] = {"Game Files\\WorldMap.Map", "Game Files\\DungeonMap.Map",
                                "Game Files\\CavernMap.Map"};
  const WorldMapWriter worlds[3] = {DemoSurfaceWorld(), DemoDungeonWorld(), DemoCavernWorld()};
  for (int w = 0; w < 3; ++w) {
    if (!worlds[w].Write(files[w])) return false;
    if (!WriteTileList("Game Files\\Map" + std::to_string(w + 1) + ".Dat", TileListOf(worlds[w])))
      return false;
  }
  return server_world::WriteGround(DemoGround());
}

}  // namespace tools
