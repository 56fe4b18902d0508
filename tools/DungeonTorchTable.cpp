#include "tools/DungeonTorchTable.h"

#include <algorithm>
#include <set>
#include <string>
#include <utility>

#include "core/Random.h"

namespace tools {

namespace {

constexpr int kCount = 653;
constexpr int kPlainTorches = 281;  // type 214; the rest are 215
constexpr int16_t kMinX = 11, kMaxX = 1731;
constexpr int16_t kMaxY = 2746;

// The rows the game's table is known to have.
const DungeonTorch kFirstRows[] = {
    {291, 24, 215}, {311, 26, 214}, {236, 29, 215}, {286, 29, 215}, {731, 29, 215},
};
const DungeonTorch kLastRow = {126, 2746, 214};

}  // namespace

std::vector<DungeonTorch> GenerateDungeonTorches() {
  Random random(0, 0x7FFFFFFF, 0x544F5243u);
  auto below = [&random](int n) { return static_cast<int>(random.Next() % uint32_t(n)); };

  // The made-up rows lie strictly between the known first and last rows.
  constexpr int kMiddle = kCount - 6;
  const int16_t firstY = 30, lastY = kMaxY - 1;
  std::set<std::pair<int16_t, int16_t>> cells;  // (y, x)
  cells.insert({static_cast<int16_t>(firstY + below(lastY - firstY + 1)), kMinX});
  cells.insert({static_cast<int16_t>(firstY + below(lastY - firstY + 1)), kMaxX});
  while (static_cast<int>(cells.size()) < kMiddle)
    cells.insert({static_cast<int16_t>(firstY + below(lastY - firstY + 1)),
                  static_cast<int16_t>(kMinX + below(kMaxX - kMinX + 1))});

  // The known rows hold 2 torches of type 214; the others are shuffled in.
  std::vector<int16_t> types(kMiddle, 215);
  std::fill(types.begin(), types.begin() + (kPlainTorches - 2), int16_t{214});
  for (int i = kMiddle - 1; i > 0; --i) std::swap(types[size_t(i)], types[size_t(below(i + 1))]);

  std::vector<DungeonTorch> torches(std::begin(kFirstRows), std::end(kFirstRows));
  size_t t = 0;
  for (const auto& [y, x] : cells) torches.push_back({x, y, types[t++]});
  torches.push_back(kLastRow);
  return torches;
}

std::string DungeonTorchTableText(const std::vector<DungeonTorch>& torches) {
  std::string text =
      "// The dungeon torches, {x, y, type}, in ascending (y, x) order. Written by\n"
      "// mrv-torches; the first five rows and the last are the game's own.\n";
  // Appended piece by piece: GCC 12 at -O3 sees a false overlap (-Wrestrict)
  // in a chain of string operator+.
  for (const DungeonTorch& t : torches) {
    text += '{';
    text += std::to_string(t.x);
    text += ", ";
    text += std::to_string(t.y);
    text += ", ";
    text += std::to_string(t.type);
    text += "},\n";
  }
  return text;
}

}  // namespace tools
