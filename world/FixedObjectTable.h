#pragma once

#include <array>
#include <cstdint>

// The objects the client places itself (the dungeon torches), with the
// negative ids they enter the view under: -1 for the first registered, -2
// for the next and so on.
struct FixedObjectTable {
  static constexpr int16_t kCapacity = 1500;

  int16_t count = 0;
  int16_t nextId = 0;
  std::array<int16_t, kCapacity> x{};
  std::array<int16_t, kCapacity> y{};
  std::array<uint8_t, kCapacity> world{};
  std::array<int16_t, kCapacity> type{};
  std::array<int16_t, kCapacity> id{};
  std::array<uint8_t, kCapacity> light{};
};
