#include "platform/process/StackWalk.h"

#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>

#define UNW_LOCAL_ONLY
#include <libunwind.h>

namespace platform {

namespace {

// The symbol table of one image loaded at PrepareStackWalk, mapped from its
// file then. libunwind's own name lookup opens and allocates on every call,
// so a fault handler names frames from these instead.
struct SymbolImage {
  uint64_t bias = 0;            // load address minus link address
  uint64_t start = 0, end = 0;  // its executable segments, as loaded
  const Elf64_Sym* symbols = nullptr;
  uint64_t symbolCount = 0;
  const char* names = nullptr;
  uint64_t namesSize = 0;
};

constexpr int kMaxImages = 256;
SymbolImage g_images[kMaxImages];
std::atomic<int> g_imageCount{0};
std::atomic<bool> g_prepared{false};

// The symbol table (or, in a stripped file, the dynamic one) of an ELF file
// mapped at `file` of `size` bytes; false when it has none that lies inside.
bool FindSymbolTable(const uint8_t* file, uint64_t size, SymbolImage& image) {
  if (size < sizeof(Elf64_Ehdr)) return false;
  const auto* header = reinterpret_cast<const Elf64_Ehdr*>(file);
  if (header->e_ident[EI_MAG0] != ELFMAG0 || header->e_ident[EI_MAG1] != ELFMAG1 ||
      header->e_ident[EI_MAG2] != ELFMAG2 || header->e_ident[EI_MAG3] != ELFMAG3 ||
      header->e_ident[EI_CLASS] != ELFCLASS64 || header->e_shentsize != sizeof(Elf64_Shdr))
    return false;
  if (header->e_shoff > size || header->e_shnum > (size - header->e_shoff) / sizeof(Elf64_Shdr))
    return false;
  const auto* sections = reinterpret_cast<const Elf64_Shdr*>(file + header->e_shoff);
  for (uint32_t wanted : {SHT_SYMTAB, SHT_DYNSYM}) {
    for (uint16_t i = 0; i < header->e_shnum; ++i) {
      const Elf64_Shdr& table = sections[i];
      if (table.sh_type != wanted || table.sh_link >= header->e_shnum) continue;
      const Elf64_Shdr& strings = sections[table.sh_link];
      if (table.sh_offset > size || table.sh_size > size - table.sh_offset) continue;
      if (strings.sh_offset > size || strings.sh_size > size - strings.sh_offset) continue;
      image.symbols = reinterpret_cast<const Elf64_Sym*>(file + table.sh_offset);
      image.symbolCount = table.sh_size / sizeof(Elf64_Sym);
      image.names = reinterpret_cast<const char*>(file + strings.sh_offset);
      image.namesSize = strings.sh_size;
      return true;
    }
  }
  return false;
}

int AddImage(dl_phdr_info* info, size_t, void*) {
  const int n = g_imageCount.load(std::memory_order_relaxed);
  if (n >= kMaxImages) return 1;
  SymbolImage image;
  image.bias = info->dlpi_addr;
  for (int i = 0; i < info->dlpi_phnum; ++i) {
    const ElfW(Phdr)& segment = info->dlpi_phdr[i];
    if (segment.p_type != PT_LOAD || !(segment.p_flags & PF_X)) continue;
    const uint64_t from = info->dlpi_addr + segment.p_vaddr;
    if (!image.start || from < image.start) image.start = from;
    if (from + segment.p_memsz > image.end) image.end = from + segment.p_memsz;
  }
  if (image.end <= image.start) return 0;
  // The program itself has no name here; the kernel's own image has no file.
  const char* path = info->dlpi_name && info->dlpi_name[0] ? info->dlpi_name : "/proc/self/exe";
  const int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  struct stat st;
  void* mapped = MAP_FAILED;
  if (fstat(fd, &st) == 0 && st.st_size > 0)
    mapped = mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
  close(fd);
  if (mapped == MAP_FAILED) return 0;
  if (!FindSymbolTable(static_cast<const uint8_t*>(mapped), static_cast<uint64_t>(st.st_size),
                       image)) {
    munmap(mapped, static_cast<size_t>(st.st_size));
    return 0;
  }
  g_images[n] = image;  // kept mapped for the life of the process
  g_imageCount.store(n + 1, std::memory_order_release);
  return 0;
}

// The function symbol holding `pc`, cut to the frame's room.
void NameFrame(uint64_t pc, StackFrame& f) {
  f.hasSymbol = false;
  f.symbol[0] = '\0';
  f.symbolOffset = 0;
  const int count = g_imageCount.load(std::memory_order_acquire);
  for (int i = 0; i < count; ++i) {
    const SymbolImage& image = g_images[i];
    if (pc < image.start || pc >= image.end) continue;
    const uint64_t at = pc - image.bias;
    const Elf64_Sym* best = nullptr;
    for (uint64_t s = 0; s < image.symbolCount; ++s) {
      const Elf64_Sym& symbol = image.symbols[s];
      const int type = ELF64_ST_TYPE(symbol.st_info);
      if ((type != STT_FUNC && type != STT_GNU_IFUNC) || symbol.st_shndx == SHN_UNDEF) continue;
      if (symbol.st_value > at || at - symbol.st_value >= symbol.st_size) continue;
      if (symbol.st_name >= image.namesSize) continue;
      if (!best || symbol.st_value > best->st_value) best = &symbol;
    }
    if (!best) return;
    const char* name = image.names + best->st_name;
    const uint64_t room = image.namesSize - best->st_name;
    size_t n = 0;
    while (n + 1 < sizeof f.symbol && n < room && name[n]) {
      f.symbol[n] = name[n];
      ++n;
    }
    f.symbol[n] = '\0';
    f.hasSymbol = n > 0;
    f.symbolOffset = at - best->st_value;
    return;
  }
}

}  // namespace

bool StackWalkAvailable() {
  return true;
}

void PrepareStackWalk() {
  if (g_prepared.exchange(true)) return;
  dl_iterate_phdr(&AddImage, nullptr);
  // One walk here sets up what libunwind keeps between walks.
  unw_context_t context;
  unw_getcontext(&context);
  StackFrame frames[4];
  WalkStack(&context, false, frames, 4);
}

int WalkStack(const void* context, bool signalFrame, StackFrame* frames, int maxFrames) {
  if (!context || !frames || maxFrames <= 0) return 0;
  unw_cursor_t cursor;
  auto* uc = const_cast<unw_context_t*>(static_cast<const unw_context_t*>(context));
  if (unw_init_local2(&cursor, uc, signalFrame ? UNW_INIT_SIGNAL_FRAME : 0) != 0) return 0;
  int count = 0;
  while (count < maxFrames) {
    StackFrame& f = frames[count];
    unw_word_t ip = 0, sp = 0, bp = 0;
    unw_get_reg(&cursor, UNW_REG_IP, &ip);
    unw_get_reg(&cursor, UNW_REG_SP, &sp);
#if defined(__x86_64__)
    unw_get_reg(&cursor, UNW_X86_64_RBP, &bp);
#endif
    f.pc = ip;
    f.stack = sp;
    f.frame = bp;
    f.returnAddress = 0;
    // A return address points past its call, perhaps into the next function.
    NameFrame(count > 0 && !unw_is_signal_frame(&cursor) ? ip - 1 : ip, f);
    if (f.hasSymbol && count > 0 && !unw_is_signal_frame(&cursor)) ++f.symbolOffset;
    if (count > 0) frames[count - 1].returnAddress = ip;
    ++count;
    if (ip == 0 || unw_step(&cursor) <= 0) break;
  }
  return count;
}

}  // namespace platform
