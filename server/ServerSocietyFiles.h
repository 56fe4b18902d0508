#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "server/ServerWorldFiles.h"

// The stand-in server's people in a game folder: the merchants, trainers
// and residents (figures the server plays, standing DX, DY tiles from the
// start) and the chat channels there are from the start (the spells every
// character knows are server/PopulationFiles.h's). The tools write the
// demo's, the server reads them at its start; a missing file holds nobody.
//
// The figures' files have one fact a line (CR LF), fields apart by one
// blank, a name last, "#" starting a comment line:
//   "Server\\Shops.txt"
//     merchant ID DX DY           ID in hexadecimal ("0x" and 8 digits)
//     sells ITEM PRICE FLAG NAME  an item he sells (the trade list shows flag
//                                 0 apart), NAME one of "Server\\Items.txt",
//                                 for the merchant above
//     buys PERCENT                he buys every backpack item at that share
//                                 of its price
//   "Server\\Trainers.txt"
//     trainer ID DX DY POINTS     with POINTS to spend on the known skills
//     trains ABOVE COST           each known skill up to its value + ABOVE,
//                                 at COST gold a point, for the trainer above
//     teaches ID COST FLAG NAME   a skill of "Server\\Skills.txt" he teaches
//                                 for COST (the list shows flag 0 apart)
// The chat's files have one record a line (CR LF), fields split by tabs:
//   "Server\\Channels.txt"   name, password (empty: none)
//   "Server\\Residents.txt"  id (0x and 8 hexadecimal digits), name, DX, DY,
//                            the page echo (a page to the resident comes
//                            back as this text followed by the page's), then
//                            each channel it is in from the start
namespace server_world {

inline constexpr const char* kShopsFile = "Server\\Shops.txt";
inline constexpr const char* kTrainersFile = "Server\\Trainers.txt";
inline constexpr const char* kChannelsFile = "Server\\Channels.txt";
inline constexpr const char* kResidentsFile = "Server\\Residents.txt";

// How far from the start a figure may stand.
inline constexpr int16_t kFigureReach = 64;

struct ShopItem {
  uint16_t itemId = 0;
  uint32_t price = 0;
  uint8_t flag = 0;
  std::string name;
  bool operator==(const ShopItem&) const = default;
};

struct Shop {
  uint32_t merchantId = 0;
  int16_t dx = 0;
  int16_t dy = 0;
  std::vector<ShopItem> sells;
  uint32_t buyPercent = 0;
  bool operator==(const Shop&) const = default;
};

struct Lesson {
  uint16_t skillId = 0;
  uint32_t cost = 0;
  uint8_t flag = 0;
  std::string name;
  bool operator==(const Lesson&) const = default;
};

struct Trainer {
  uint32_t trainerId = 0;
  int16_t dx = 0;
  int16_t dy = 0;
  uint16_t points = 0;
  uint16_t aboveValue = 0;
  uint32_t costPerPoint = 0;
  std::vector<Lesson> teaches;
  bool operator==(const Trainer&) const = default;
};

struct Channel {
  std::string name;
  std::string password;
  bool operator==(const Channel&) const = default;
};

struct Resident {
  uint32_t id = 0;
  std::string name;
  int16_t dx = 0;
  int16_t dy = 0;
  std::string pageEcho;
  std::vector<std::string> channels;
  bool operator==(const Resident&) const = default;
};

// The four files' contents.
struct Society {
  std::vector<Shop> shops;
  std::vector<Trainer> trainers;
  std::vector<Channel> channels;
  std::vector<Resident> residents;
  bool operator==(const Society&) const = default;
};

// The files' texts; nullopt when a record can't be written (a name empty or
// holding what ends its field, a figure beyond kFigureReach, a share above
// 100 %).
std::optional<std::string> FormatShops(const std::vector<Shop>& shops);
std::optional<std::string> FormatTrainers(const std::vector<Trainer>& trainers);
std::optional<std::string> FormatChannels(const std::vector<Channel>& channels);
std::optional<std::string> FormatResidents(const std::vector<Resident>& residents);

// Reads the texts (an empty one holds nobody) against the world's items and
// skills; false with the file, line and reason in `error` for a line that
// does not hold its fact, a figure id or channel given twice, a fact before
// its figure, an item or skill the world lacks, or a resident's channel that
// is not among the channels.
[[nodiscard]] bool ParseSociety(const std::string& shops, const std::string& trainers,
                                const std::string& channels, const std::string& residents,
                                const World& world, Society& society, std::string* error);

// Writes the four files into the game folder's "Server" (false when a
// record can't be written or a file can't be made, and then none is); reads
// them back from it.
[[nodiscard]] bool WriteSociety(const Society& society);
std::optional<Society> ReadSociety(const World& world, std::string* error);

}  // namespace server_world
