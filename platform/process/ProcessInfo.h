#pragma once

#include <cstdint>

// What the process can learn about itself for a fault report: its memory
// mappings, the machine's memory figures and file stamps. Safe to call inside
// a fault handler (plain system calls into fixed buffers).
namespace platform {

struct MemoryRegion {
  uint64_t start = 0;
  uint64_t end = 0;  // one past the last byte
  bool read = false, write = false, execute = false, shared = false;
  uint64_t offset = 0;  // offset in the mapped file
  // Host path of the mapped file, a bracketed kernel name ("[heap]",
  // "[stack]", "[vdso]"), or empty for anonymous memory. Cut to fit.
  char path[512] = {};
};

// Calls `visit` for each mapping in address order until it returns false;
// false when the mappings cannot be read.
using MemoryRegionVisitor = bool (*)(const MemoryRegion& region, void* user);
bool ForEachMemoryRegion(MemoryRegionVisitor visit, void* user);

// Memory figures in bytes; `load` is the percentage of physical memory in use.
// Page figures are physical memory and swap together; virtual ones are the
// process's address space and what of it is not mapped yet.
struct MemoryStatus {
  uint64_t load = 0;
  uint64_t totalPhys = 0, availPhys = 0;
  uint64_t totalPage = 0, availPage = 0;
  uint64_t totalVirtual = 0, availVirtual = 0;
};
[[nodiscard]] bool GetMemoryStatus(MemoryStatus& out);

// How far the main thread's stack may grow (its size limit).
uint64_t MainStackReserve();

struct FileStamp {
  uint64_t size = 0;
  int64_t modifiedUnixSeconds = 0;
};
[[nodiscard]] bool GetFileStamp(const char* hostPath, FileStamp& out);

}  // namespace platform
