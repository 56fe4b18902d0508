/*
 * Finds the exported functions on either side of an address by parsing an ELF image in memory. The
 * program headers lead to the dynamic section, which gives the symbol, string and hash tables; the
 * hash table serves only to tell how many symbols there are. Reads of the image go through
 * signal_safe::ReadMemory, so a bad address gives a failed read and not another fault. Names are
 * copied last, for the two winners alone.
 */
#include "platform/process/ModuleExports.h"

#include <elf.h>
#include <link.h>

#include <cstring>

#include "platform/process/SignalSafe.h"

namespace platform {

namespace {

template <typename T>
bool Read(uint64_t address, T& out) {
  return signal_safe::ReadMemory(static_cast<uintptr_t>(address), &out, sizeof out);
}

// Copies a name from the image, cut to the room.
void ReadName(uint64_t address, char* out, size_t room) {
  size_t n = 0;
  while (n + 1 < room) {
    char c;
    // An unreadable byte ends the name just as its terminator does.
    if (!Read(address + n, c) || c == '\0') break;
    out[n++] = c;
  }
  out[n] = '\0';
}

// Number of symbols of a GNU hash table: one past the last index of the longest chain.
uint64_t CountGnuHashSymbols(uint64_t table) {
  uint32_t header[4];
  if (!signal_safe::ReadMemory(table, header, sizeof header)) return 0;
  const uint32_t buckets = header[0], symOffset = header[1], bloomWords = header[2];
  // The bucket array follows the 16-byte header and the bloom filter, whose words are as wide as
  // an address.
  const uint64_t bucketTable = table + 16 + uint64_t(bloomWords) * sizeof(ElfW(Addr));
  uint32_t last = 0;
  for (uint32_t i = 0; i < buckets; ++i) {
    uint32_t b;
    if (!Read(bucketTable + 4ull * i, b)) return 0;
    if (b > last) last = b;
  }
  // With no hashed symbol, only those before symOffset exist, which the table leaves out.
  if (last < symOffset) return symOffset;
  const uint64_t chain = bucketTable + 4ull * buckets;
  // The low bit of a chain word marks the chain's end. With symOffset 5 and highest bucket 9,
  // reading starts at word 4; if word 6 is the first marked, the last index is 11 and the count
  // 12. The guard bounds the walk through a damaged table.
  for (uint32_t guard = 0; guard < (1u << 20); ++guard) {
    uint32_t word;
    if (!Read(chain + 4ull * (last - symOffset), word)) return 0;
    if (word & 1) return uint64_t(last) + 1;
    ++last;
  }
  return 0;
}

}  // namespace

bool FindExportedNeighbours(uint64_t imageBase, uint64_t address, ExportedNeighbours& out) {
  ElfW(Ehdr) header;
  if (!Read(imageBase, header)) return false;
  if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0) return false;
  // The ElfW structures have this process's word size, so an image of the other class can't be
  // read with them.
  if (header.e_ident[EI_CLASS] != (sizeof(void*) == 8 ? ELFCLASS64 : ELFCLASS32)) return false;
  if (header.e_phentsize != sizeof(ElfW(Phdr))) return false;

  uint64_t firstLoad = ~0ull, dynamicAddress = 0;
  for (unsigned i = 0; i < header.e_phnum; ++i) {
    ElfW(Phdr) ph;
    if (!Read(imageBase + header.e_phoff + uint64_t(i) * sizeof ph, ph)) return false;
    if (ph.p_type == PT_LOAD && ph.p_vaddr < firstLoad) firstLoad = ph.p_vaddr & ~uint64_t(0xFFF);
    if (ph.p_type == PT_DYNAMIC) dynamicAddress = ph.p_vaddr;
  }
  if (firstLoad == ~0ull || dynamicAddress == 0) return true;  // nothing exported
  // Added to a link-time address, this gives the loaded one: an image at 0x7F0000400000 whose
  // first segment is at 0x400000 has bias 0x7F0000000000.
  const uint64_t bias = imageBase - firstLoad;

  uint64_t symtab = 0, strtab = 0, strsz = 0, hash = 0, gnuHash = 0, syment = sizeof(ElfW(Sym));
  for (unsigned i = 0; i < 4096; ++i) {
    ElfW(Dyn) d;
    if (!Read(bias + dynamicAddress + uint64_t(i) * sizeof d, d)) return false;
    if (d.d_tag == DT_NULL) break;
    const uint64_t v = d.d_un.d_ptr;
    switch (d.d_tag) {
      case DT_SYMTAB:
        symtab = v;
        break;
      case DT_STRTAB:
        strtab = v;
        break;
      case DT_STRSZ:
        strsz = v;
        break;
      case DT_HASH:
        hash = v;
        break;
      case DT_GNU_HASH:
        gnuHash = v;
        break;
      case DT_SYMENT:
        syment = v;
        break;
      default:
        break;
    }
  }
  // The loader relocates these in place for most images, not for all.
  auto absolute = [&](uint64_t p) { return (p != 0 && p < imageBase) ? p + bias : p; };
  // With base 0x7F0000000000 and bias the same, 0x3C8 becomes 0x7F00000003C8, while a value at or
  // above the base stays.
  symtab = absolute(symtab);
  strtab = absolute(strtab);
  hash = absolute(hash);
  gnuHash = absolute(gnuHash);
  if (!symtab || !strtab || syment != sizeof(ElfW(Sym))) return true;

  uint64_t count = 0;
  if (hash) {
    // The second word of this table is its chain count, which equals the number of symbols.
    uint32_t words[2];
    if (signal_safe::ReadMemory(hash, words, sizeof words)) count = words[1];
  } else if (gnuHash) {
    count = CountGnuHashSymbols(gnuHash);
  }
  if (count > (1u << 20)) count = 1u << 20;

  // The found flags and starts in `out` serve as the best so far, so it must arrive freshly
  // constructed.
  uint64_t belowName = 0, aboveName = 0;
  ElfW(Sym) batch[64];
  for (uint64_t first = 0; first < count; first += 64) {
    const uint64_t n = count - first < 64 ? count - first : 64;
    if (!signal_safe::ReadMemory(symtab + first * sizeof(ElfW(Sym)), batch, n * sizeof batch[0]))
      break;
    for (uint64_t i = 0; i < n; ++i) {
      const ElfW(Sym)& s = batch[i];
      if (ELF64_ST_TYPE(s.st_info) != STT_FUNC || s.st_shndx == SHN_UNDEF || s.st_value == 0)
        continue;
      if (s.st_name >= strsz) continue;
      uint64_t start = bias + s.st_value;
      uint8_t opcode = 0;
      if (Read(start, opcode) && opcode == 0xE9) {
        int32_t relative;
        // The displacement counts from the end of the five-byte jump: a jump at 0x1000 with
        // displacement 0x20 gives 0x1025.
        if (Read(start + 1, relative)) start = start + 5 + int64_t(relative);
      }
      // A function starting exactly at the address goes to the above side; among equal starts the
      // first symbol met stays.
      if (start < address) {
        if (!out.foundBelow || start > out.belowStart) {
          out.foundBelow = true;
          out.belowStart = start;
          belowName = strtab + s.st_name;
        }
      } else if (!out.foundAbove || start < out.aboveStart) {
        out.foundAbove = true;
        out.aboveStart = start;
        aboveName = strtab + s.st_name;
      }
    }
  }
  if (out.foundBelow) ReadName(belowName, out.belowName, sizeof out.belowName);
  if (out.foundAbove) ReadName(aboveName, out.aboveName, sizeof out.aboveName);
  return true;
}

}  // namespace platform
