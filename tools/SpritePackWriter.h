#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "graphics/SpriteHeader.h"

// Writes sprite packs (".vsf"): 12 unread bytes, the u32 directory offset,
// the entries' data, then the directory (u32 count; per entry u8 flag, u32
// data offset, u16 name length, the name), all little-endian. Write scrambles
// the file as the packs are stored; Build gives the plain bytes.
class SpritePackWriter {
 public:
  static constexpr uint8_t kSharedSprite = 1;  // flag of entries the shared cache hands out
  static constexpr uint8_t kByNameOnly = 0;    // palettes and the like

  // The sprite header the readers parse; kind, data size and the unread
  // bytes as each Add says.
  using Sprite = SpriteHeader;

  // A RAW sprite: width x height palette indices, row after row.
  void AddRaw(std::string_view name, const Sprite& header, const std::vector<uint8_t>& pixels,
              uint8_t flag = kSharedSprite);
  // A run-length sprite with its stream (see NckEncoder).
  void AddNck(std::string_view name, const Sprite& header, const std::vector<uint8_t>& stream,
              uint8_t flag = kSharedSprite);
  // A header-only sprite (kind 3, or any other kind for tests).
  void AddHeaderOnly(std::string_view name, const Sprite& header, uint8_t flag = kSharedSprite);
  // A palette entry: 4 unread bytes, then 256 red, green, blue triples.
  void AddPalette(std::string_view name, const std::vector<uint8_t>& rgb768,
                  uint8_t flag = kByNameOnly);
  // Any entry with its data as given.
  void AddEntry(std::string_view name, uint8_t flag, std::vector<uint8_t> data);

  size_t EntryCount() const { return entries_.size(); }
  // The entries' names, in the order they were added.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const Entry& e : entries_) names.push_back(e.name);
    return names;
  }

  // The pack's plain content.
  std::vector<uint8_t> Build() const;
  // Writes the pack, scrambled, to a game-folder path.
  [[nodiscard]] bool Write(std::string_view gamePath) const;

  // The 32 header bytes, with the given data size.
  static std::vector<uint8_t> HeaderBytes(const Sprite& header, uint32_t dataSize);

 private:
  struct Entry {
    std::string name;
    uint8_t flag;
    std::vector<uint8_t> data;
  };
  std::vector<Entry> entries_;
};
