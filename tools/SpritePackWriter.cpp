/*
 * Collects sprite and palette entries in memory and lays them out as one pack. The typed Add
 * methods check their input, put the header or leading bytes before the data and hand the result
 * to AddEntry. Build writes the data first and the directory after it, and Write scrambles that
 * image into a file. Entries keep the order in which they were added.
 */
#include "tools/SpritePackWriter.h"

#include <stdexcept>

#include "graphics/packs/ScrambledFileWriter.h"
#include "tools/LittleEndianBytes.h"

using tools::Put32;

std::vector<uint8_t> SpritePackWriter::HeaderBytes(const Sprite& header, uint32_t dataSize) {
  // Works on a copy, so the caller's header keeps its own data size.
  Sprite h = header;
  h.dataSize = dataSize;
  const std::array<uint8_t, SpriteHeader::kSize> bytes = h.Bytes();
  return {bytes.begin(), bytes.end()};
}

void SpritePackWriter::AddRaw(std::string_view name, const Sprite& header,
                              const std::vector<uint8_t>& pixels, uint8_t flag) {
  // A RAW entry states a data size of 0, so its length can be told only from width and height, and
  // the pixels must agree with them.
  if (pixels.size() != static_cast<size_t>(header.width) * header.height)
    throw std::invalid_argument("RAW sprite pixels do not match its size");
  Sprite h = header;
  h.kind = SpriteHeader::kRaw;
  std::vector<uint8_t> data = HeaderBytes(h, 0);
  data.insert(data.end(), pixels.begin(), pixels.end());
  AddEntry(name, flag, std::move(data));
}

void SpritePackWriter::AddNck(std::string_view name, const Sprite& header,
                              const std::vector<uint8_t>& stream, uint8_t flag) {
  Sprite h = header;
  h.kind = SpriteHeader::kNck;
  // Unlike a RAW sprite, a run-length one states its stream's size, which can't be derived from
  // the picture size.
  std::vector<uint8_t> data = HeaderBytes(h, static_cast<uint32_t>(stream.size()));
  data.insert(data.end(), stream.begin(), stream.end());
  AddEntry(name, flag, std::move(data));
}

void SpritePackWriter::AddHeaderOnly(std::string_view name, const Sprite& header, uint8_t flag) {
  // The kind stays as the caller set it.
  AddEntry(name, flag, HeaderBytes(header, 0));
}

void SpritePackWriter::AddPalette(std::string_view name, const std::vector<uint8_t>& rgb768,
                                  uint8_t flag) {
  if (rgb768.size() != 768) throw std::invalid_argument("a palette has 256 triples");
  std::vector<uint8_t> data(4, 0);
  data.insert(data.end(), rgb768.begin(), rgb768.end());
  AddEntry(name, flag, std::move(data));
}

void SpritePackWriter::AddEntry(std::string_view name, uint8_t flag, std::vector<uint8_t> data) {
  // The directory stores the name's length in 16 bits. Duplicate names are not rejected.
  if (name.size() > 0xFFFF) throw std::invalid_argument("sprite name too long");
  entries_.push_back({std::string(name), flag, std::move(data)});
}

std::vector<uint8_t> SpritePackWriter::Build() const {
  // Reserves the 16 leading bytes; the directory offset at byte 12 is filled in once the data is
  // laid out.
  std::vector<uint8_t> out(16, 0);
  std::vector<uint32_t> offsets;
  for (const Entry& e : entries_) {
    // Offsets count from the start of the pack. A header-only sprite of 32 bytes followed by a
    // palette of 772 gives offsets 16 and 48, with the directory at 820.
    offsets.push_back(static_cast<uint32_t>(out.size()));
    out.insert(out.end(), e.data.begin(), e.data.end());
  }
  // Must come before the directory is appended, while the size of out is still the directory's
  // start.
  Put32(out, 12, static_cast<uint32_t>(out.size()));
  AppendLe32(out, static_cast<uint32_t>(entries_.size()));
  for (size_t i = 0; i < entries_.size(); ++i) {
    out.push_back(entries_[i].flag);
    AppendLe32(out, offsets[i]);
    AppendLe16(out, static_cast<uint16_t>(entries_[i].name.size()));
    out.insert(out.end(), entries_[i].name.begin(), entries_[i].name.end());
  }
  return out;
}

bool SpritePackWriter::Write(std::string_view gamePath) const {
  return ScrambledFileWriter::WriteFile(gamePath, Build());
}
