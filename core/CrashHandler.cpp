/*
 * Turns an unhandled fault into an appended text report and then ends the process. The setters and
 * InstallFilter do the allocating work beforehand: they resolve the report path and prepare the
 * stack walk, since the fault path may not allocate. A fault enters through OnFault into
 * TopLevelFilter, which names it, writes the report and runs the post-crash action. Inside the
 * report the memory map must come before the stacks, because it fills the module and stack tables
 * that the stack section searches. One recursive lock guards the settings and those tables.
 */
#include "core/CrashHandler.h"

#include <cstring>
#include <optional>
#include <string>

#include "core/SensitiveMemory.h"
#include "platform/files/GameFiles.h"
#include "platform/process/ModuleExports.h"
#include "platform/process/ProcessInfo.h"
#include "platform/process/SignalSafe.h"
#include "platform/process/StackWalk.h"

namespace ss = platform::signal_safe;
namespace fc = platform::fault_code;

extern "C" void ExpFltr_start() {}

CrashHandler CrashHandler::instance_;

namespace {

// The fault path's working storage; only the thread that holds the handler's
// lock touches it.
platform::StackFrame g_frames[CrashHandler::kMaxWalkFrames];
char g_exceptionText[ReportLine::kCapacity + 1];

// The fault hook takes a plain function, so this passes the fault on to the single instance.
void OnFault(const platform::FaultInfo& fault) {
  CrashHandler::GetInstance().TopLevelFilter(fault);
}

// Bounded copy into a fixed field; false (and nothing copied) when too long.
bool CopyIfShorter(char* field, size_t room, const char* text) {
  if (!text) return false;
  const size_t length = std::strlen(text);
  // The terminator needs a place too: a 64-byte field takes 63 characters and refuses 64. A
  // refused text leaves the old content whole.
  if (length >= room) return false;
  std::memcpy(field, text, length + 1);
  return true;
}

bool ReadWord(uint64_t address, uint64_t& value) {
  uint8_t bytes[8];
  if (!ss::ReadMemory(static_cast<uintptr_t>(address), bytes, sizeof bytes)) return false;
  // Redaction works on the copied bytes and needs the original address to match them against the
  // marked ranges. It must come before the value is handed out, as callers print it directly.
  SensitiveMemory::Redact(address, bytes, sizeof bytes);
  std::memcpy(&value, bytes, sizeof value);
  return true;
}

// The faults whose report names them by a fixed text.
struct ExceptionName {
  uint32_t code;
  const char* text;
};
constexpr ExceptionName kExceptionNames[] = {
    {fc::kDatatypeMisalignment, "Data type misalignment"},
    {fc::kInPageError, "Page fault: read error"},
    {fc::kIllegalInstruction, "Illegal instruction"},
    {fc::kArrayBoundsExceeded, "Array bounds exceeded"},
    {fc::kFltDivideByZero, "FLT Division by zero"},
    {fc::kFltOverflow, "Float overflow"},
    {fc::kIntDivideByZero, "INT Division by zero"},
    {fc::kIntOverflow, "Integer overflow"},
    {fc::kStackOverflow, "Stack overflow"},
    {fc::kFatalAppExit, "Abnormal program termination"},
};

bool IsAlphanumeric(uint8_t c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

}  // namespace

CrashHandler::CrashHandler() : imageHlp_(platform::StackWalkAvailable()) {}

CrashHandler& CrashHandler::GetInstance() {
  return instance_;
}

// Takes the lock by swapping the thread's id into owner_, where 0 means free. It tries once before
// any sleep, so a wait of 0 is a single attempt and 10000 allows about ten seconds of 1 ms sleeps.
bool CrashHandler::Lock(uint32_t waitMs) {
  const uint64_t self = ss::ThreadId();
  // Only the owner can find its own id here, so depth_ needs no atomic: no other thread touches it
  // while the lock is held.
  if (owner_.load(std::memory_order_acquire) == self) {
    ++depth_;
    return true;
  }
  for (uint32_t waited = 0;; ++waited) {
    uint64_t expected = 0;
    if (owner_.compare_exchange_strong(expected, self, std::memory_order_acq_rel)) {
      depth_ = 1;
      return true;
    }
    if (waited >= waitMs) return false;
    ss::SleepRealMs(1);
  }
}

void CrashHandler::Unlock() {
  // Only the outermost Unlock frees the lock. The release store pairs with the acquire in Lock, so
  // the next owner sees everything written under it.
  if (--depth_ == 0) owner_.store(0, std::memory_order_release);
}

void CrashHandler::ResolveReportPath() {
  // Cleared first, so a name that cannot be resolved or is too long leaves no path, and
  // WriteReport then writes nothing rather than using the former file. The lookup builds a
  // std::string, so this belongs to set-up and not to the fault path.
  reportPath_[0] = '\0';
  if (!fileName_[0]) return;
  const std::optional<std::string> host = platform::ResolveGamePathForCreate(fileName_);
  if (host && host->size() < sizeof reportPath_) {
    std::memcpy(reportPath_, host->c_str(), host->size() + 1);
  }
}

void CrashHandler::SetReportLabel(const char* label) {
  Lock(0xFFFFFFFFu);
  CopyIfShorter(label_, sizeof label_, label);
  Unlock();
}

void CrashHandler::SetReportFileName(const char* fileName) {
  Lock(0xFFFFFFFFu);
  // A refused name keeps both the old name and its resolved path, so the two stay in step.
  if (CopyIfShorter(fileName_, sizeof fileName_, fileName)) ResolveReportPath();
  Unlock();
}

void CrashHandler::InstallFilter(Callback callback, uint8_t maximum) {
  Lock(0xFFFFFFFFu);
  callback_ = callback;
  maximum_ = maximum;
  ResolveReportPath();
  Unlock();
  // What the report's stack walk needs is made now: nothing may allocate
  // once a fault has come.
  platform::PrepareStackWalk();
  // The hook goes in last: from here on a fault may arrive at once, and it needs the callback, the
  // maximum, the path and the stack walk ready.
  platform::InstallFaultHook(&OnFault);
}

void CrashHandler::SetPostCrashProgram(const char* path, const char* arguments) {
  if (!path || !path[0]) return;
  Lock(0xFFFFFFFFu);
  // A path that is too long changes nothing, so an earlier program keeps its own arguments. When
  // the path fits but the arguments do not, the program is kept and starts without arguments.
  if (CopyIfShorter(programPath_, sizeof programPath_, path)) {
    if (!CopyIfShorter(programArguments_, sizeof programArguments_, arguments ? arguments : "")) {
      programArguments_[0] = '\0';
    }
  }
  Unlock();
}

void CrashHandler::ClearPostCrashProgram() {
  Lock(0xFFFFFFFFu);
  programPath_[0] = '\0';
  programArguments_[0] = '\0';
  Unlock();
}

int CrashHandler::TopLevelFilter(const platform::FaultInfo& fault) {
  // Another thread's report is let finish; a fault inside our own report finds
  // the lock already ours and the count at the maximum.
  const bool locked = Lock(10000);
  // A maximum of 0 means that no report is ever written, only the post-crash action is run. This
  // branch returns to the hook when a callback is set; without one RunPostCrashAction does not
  // come back.
  if (count_.load() >= maximum_) {
    if (locked) Unlock();
    RunPostCrashAction();
    return kExecuteHandler;
  }
  // Counted before the report is written, so a fault raised while writing sees the higher count.
  // With a maximum of 1 the nested call finds 1 >= 1 and goes straight to the post-crash action.
  if (count_.load() < 255) ++count_;
  code_ = fault.code;
  ReportLine text;
  NameException(fault, text);
  std::memcpy(g_exceptionText, text.Data(), text.Size());
  // WriteReport takes a C string, while the line is copied by its size, so the end is set here.
  g_exceptionText[text.Size()] = '\0';
  WriteReport(fault, g_exceptionText, fault.address);
  // The lock stays taken: the process ends below.
  RunPostCrashAction();
  ss::ExitProcess(kExitCode);
}

void CrashHandler::RunPostCrashAction() {
  // A fault inside the callback or the start of the program ends it all.
  if (inPostCrashAction_.exchange(true)) ss::ExitProcess(kExitCode);
  if (Callback callback = callback_.load()) {
    callback(0);
    // Reset after a callback that returned, so that a later fault can run it again.
    inPostCrashAction_ = false;
    return;
  }
  // The process ends next whether the program started or not.
  if (programPath_[0]) (void)ss::StartDetached(programPath_, programArguments_);
  ss::ExitProcess(kExitCode);
}

// Access violations and C++ exceptions carry details of their own and are built here; the others
// are looked up in kExceptionNames. A code found nowhere is printed as a decimal number, so the
// text is never empty.
void CrashHandler::NameException(const platform::FaultInfo& fault, ReportLine& out) {
  switch (fault.code) {
    case fc::kAccessViolation:
      out.Text("Access Violation: Attempt to ")
          .Text(fault.parameters[0] ? "write" : "read")
          .Text(" data at ")
          .HexLower(fault.parameters[1]);
      return;
    case fc::kCxxException:
      out.Text("Unhandled C++ exception");
      if (fault.detail && fault.detail[0]) out.Text(": ").Text(fault.detail);
      return;
    default:
      break;
  }
  for (const ExceptionName& known : kExceptionNames) {
    if (known.code == fault.code) {
      out.Text(known.text);
      return;
    }
  }
  out.Text("Exception error ").Unsigned(fault.code);
}

bool CrashHandler::Put(int file, const ReportLine& line) {
  return ss::WriteAll(file, line.Data(), line.Size());
}

bool CrashHandler::Put(int file, const char* text) {
  return ss::WriteAll(file, text, std::strlen(text));
}

void CrashHandler::WriteReport(const platform::FaultInfo& fault, const char* text,
                               uint64_t address) {
  // TopLevelFilter normally holds the lock already, and this only raises the depth. Each early
  // return below must undo it, and close the file once it is open.
  if (!Lock(10000)) return;
  const int file = reportPath_[0] ? ss::OpenForAppend(reportPath_) : -1;
  if (file < 0) {
    Unlock();
    return;
  }
  // The wait for the file is bounded, so another holder of its lock can delay the end of the
  // process by two seconds at most; the report is then dropped.
  if (!ss::LockExclusive(file, 2000)) {
    ss::Close(file);
    Unlock();
    return;
  }
  const platform::FaultRegisters& r = fault.registers;
  ReportLine line;

  const ss::LocalTime now = ss::NowLocal();
  line.Signed(now.month).Char('/').Signed(now.day).Char('/').Signed(now.year).Char(' ');
  // The hour is not padded, the minute and second are: five past nine and three seconds reads
  // 9:05:03.
  line.Signed(now.hour).Char(':').Signed(now.minute, 2, '0').Char(':').Signed(now.second, 2, '0');
  line.Text("  ").Text(label_).Text("  EXCEPTION\r\n");
  Put(file, line);

  line.Clear();
  line.Text("Address:");
  if (address) line.Text("0x").HexLower(address);
  if (!address) line.Char('0');
  line.Text("  Error: ").Text(text).Text("\r\n");
  Put(file, line);

  line.Clear();
  line.Text("IntReg:\tDI=").Hex(r.di, 8).Text(" SI=").Hex(r.si, 8).Text(" AX=").Hex(r.ax, 4);
  line.Text(" BX=").Hex(r.bx, 4).Text(" CX=").Hex(r.cx, 4).Text(" DX=").Hex(r.dx, 4).Text("\r\n");
  Put(file, line);

  line.Clear();
  line.Text("CtlReg:\tBP=").Hex(r.bp, 8).Text(" IP=").Hex(r.ip, 8).Text(" SP=").Hex(r.sp, 8);
  line.Text(" Flags=").Hex(r.flags, 8).Text("\r\n\tSegCS=").Hex(r.cs, 8).Text(" SegSS=");
  line.Hex(r.ss, 8).Text("\r\n");
  Put(file, line);

  line.Clear();
  line.Text("Code at current IP: ");
  for (int i = 0; i < 16; ++i) {
    uint8_t byte;
    // Read one byte at a time, so that code ending at an unreadable page still shows the bytes
    // before it. A jump through a null pointer typically shows none.
    if (!ss::ReadMemory(static_cast<uintptr_t>(address + i), &byte, 1)) break;
    line.Hex(byte, 2).Char(' ');
  }
  line.Text("\r\n");
  Put(file, line);

  platform::MemoryStatus memory;
  (void)platform::GetMemoryStatus(memory);  // unread figures stay 0
  line.Clear();
  line.Text("\r\nMemory Statistics:\tLoad=").Unsigned(memory.load);
  line.Text("  TotPhys=").Unsigned(memory.totalPhys);
  line.Text("  AvailPhys=").Unsigned(memory.availPhys).Text("\r\n");
  Put(file, line);
  line.Clear();
  line.Text("\t\t\tTotPage=").Unsigned(memory.totalPage);
  line.Text("  AvailPage=").Unsigned(memory.availPage);
  line.Text("\r\n\t\t\tTotVirtual=").Unsigned(memory.totalVirtual);
  line.Text("  AvailVirtual=").Unsigned(memory.availVirtual).Text("\r\n");
  Put(file, line);

  // The map must run first: it rebuilds modules_ and stacks_, and WriteStacks would otherwise
  // search empty or outdated tables.
  WriteMemoryMap(file);
  WriteStacks(file, fault, address);
  Put(file, "\r\n\r\n");
  ss::Close(file);
  Unlock();
}

// One allocation of the memory map: the mappings of one file, or anonymous
// memory (a thread stack is its guard page with the stack above it).
struct CrashHandler::MapWalk {
  CrashHandler* self = nullptr;
  int file = -1;
  bool open = false;
  uint64_t base = 0, end = 0;
  uint64_t previousEnd = 0;  // end of the allocation before this one
  int regions = 0;
  bool guardOnly = false;  // one inaccessible anonymous mapping so far
  bool stack = false, heap = false, image = false;
  const char* kind = "Unknown";
  char path[sizeof platform::MemoryRegion::path] = {};

  // Writes the collected allocation as one line and enters it in the handler's tables. Visit calls
  // it when the next allocation begins, and WriteMemoryMap once more for the last one. Clearing
  // open makes a call with nothing collected harmless.
  void Flush() {
    if (!open) return;
    open = false;
    ReportLine line(254);
    line.Text("\r\n").Hex(base, 8).Char(' ').Text(kind).Char(' ').Unsigned(end - base, 10);
    line.Text("  ");
    if (image) {
      // A full table only stops the recording; the line is still written. Entries keep the order
      // of the walk, and FindExportNames relies on rising bases.
      if (self->moduleCount_ < kMaxModules) self->modules_[self->moduleCount_++] = base;
      WriteModuleFile(line);
    }
    if (heap) line.Text("Default Process Heap");
    if (stack) {
      line.Text("Thread Stack");
      if (self->stackCount_ < kMaxStacks) self->stacks_[self->stackCount_++] = {base, end};
    }
    Put(file, line);
  }

  void WriteModuleFile(ReportLine& line) const {
    if (line.Left() < 47) return;
    const size_t length = std::strlen(path);
    platform::FileStamp stamp;
    if (path[0] == '/' && platform::GetFileStamp(path, stamp)) {
      char shown[21];
      if (length > 20) {
        // Keeps the end of a long path, the 21st byte being the terminator. A path of 25
        // characters is shown from its sixth one on, and two dots replace the first two of those,
        // leaving 18 real characters.
        std::memcpy(shown, path + length - 20, 21);
        shown[0] = shown[1] = '.';
      } else {
        std::memcpy(shown, path, length + 1);
      }
      const ss::LocalTime t = ss::ToLocal(stamp.modifiedUnixSeconds);
      // Reduced to two digits: 2024 becomes 24 and 1999 becomes 99.
      const int year = t.year >= 2000 ? t.year - 2000 : t.year - 1900;
      line.Padded(shown, 20).Text("  ").Unsigned(stamp.size, 7).Text("  ");
      line.Signed(t.month, 2).Char('/').Signed(t.day, 2, '0').Char('/').Signed(year, 2, '0');
      line.Char(' ').Signed(t.hour, 2).Char(':').Signed(t.minute, 2, '0').Char(':');
      line.Signed(t.second, 2, '0');
    } else if (length + 15 <= line.Left()) {
      line.Text(path).Text(":file not found");
    }
  }

  // Receives one mapping at a time and either extends the open allocation or closes it and starts
  // another. Joining needs the mapping to begin exactly where the open one ends, so the walk must
  // come in address order. The return value true asks for the next mapping.
  static bool Visit(const platform::MemoryRegion& r, void* user) {
    auto& walk = *static_cast<MapWalk*>(user);
    const bool anonymous = r.path[0] == '\0';
    const bool inaccessible = !r.read && !r.write && !r.execute;
    if (walk.open && r.start == walk.end) {
      if (!anonymous && std::strcmp(r.path, walk.path) == 0) {
        walk.end = r.end;
        ++walk.regions;
        return true;
      }
      // A small inaccessible mapping followed directly by a readable and writable one is taken as
      // a guard page and its stack. With a guard at 0x1000 to 0x2000 and memory from 0x2000 to
      // 0x802000, the stack is recorded as 0x1000 to 0x802000. Clearing guardOnly stops a third
      // mapping from joining.
      if (anonymous && walk.guardOnly && r.read && r.write) {
        walk.end = r.end;
        ++walk.regions;
        walk.guardOnly = false;
        walk.stack = true;
        return true;
      }
    }
    walk.Flush();
    // Must be read before end is overwritten; the main stack below uses it as its lower bound.
    walk.previousEnd = walk.end;
    walk.open = true;
    walk.base = r.start;
    walk.end = r.end;
    walk.regions = 1;
    walk.stack = walk.heap = walk.image = false;
    walk.guardOnly = anonymous && inaccessible && r.end - r.start <= 65536;
    std::memcpy(walk.path, r.path, sizeof walk.path);
    if (anonymous) {
      walk.kind = "Private";
    } else if (std::strcmp(r.path, "[heap]") == 0) {
      walk.kind = "Private";
      walk.heap = true;
    } else if (std::strcmp(r.path, "[stack]") == 0) {
      // The main stack owns the room it may still grow into, as far as its
      // limit or the mapping below: a stack overflow faults in there.
      walk.kind = "Private";
      walk.stack = true;
      const uint64_t reserve = platform::MainStackReserve();
      // The subtraction is held at 0 so that it cannot wrap. With an end of 0x800000, a reserve of
      // 0x100000 and the mapping below ending at 0x750000, low is first 0x700000, then raised to
      // 0x750000. The base is only ever lowered, never moved above the real mapping.
      uint64_t low = r.end > reserve ? r.end - reserve : 0;
      if (low < walk.previousEnd) low = walk.previousEnd;
      if (low < walk.base) walk.base = low;
    } else if (r.path[0] == '[') {
      walk.kind = "Unknown";
      walk.image = std::strcmp(r.path, "[vdso]") == 0;
      if (walk.image) walk.kind = "Image  ";
    } else {
      char magic[4] = {};
      // Only a mapping of the file's beginning can hold the ELF mark, so offset 0 is required and
      // the other mappings of the file count as images only by being joined to it. magic starts as
      // zeros and is compared only after a successful read.
      walk.image = r.offset == 0 && r.read &&
                   ss::ReadMemory(static_cast<uintptr_t>(r.start), magic, 4) &&
                   std::memcmp(magic,
                               "\x7f"
                               "ELF",
                               4) == 0;
      walk.kind = walk.image ? "Image  " : "Mapped ";
    }
    return true;
  }
};

void CrashHandler::WriteMemoryMap(int file) {
  Put(file, "\r\nMemory Map (does not include free regions):");
  moduleCount_ = 0;
  stackCount_ = 0;
  MapWalk walk;
  walk.self = this;
  walk.file = file;
  platform::ForEachMemoryRegion(&MapWalk::Visit, &walk);
  // No further mapping follows to close the last allocation, so it is written here.
  walk.Flush();
}

void CrashHandler::FindExportNames(uint64_t address, ExportNames& out) const {
  int module = -1;
  // Takes the last module whose base is not above the address: with bases 0x1000 and 0x5000,
  // address 0x4000 belongs to the first. Module ends are not kept, so an address past the end
  // still selects that module and the export lookup has to decide.
  for (int i = 0; i < moduleCount_ && modules_[i] <= address; ++i) module = i;
  if (module < 0) return;
  platform::ExportedNeighbours found;
  // On failure, or when only one side is found, the untouched side keeps its start of 0 and the
  // name "Unknown".
  if (!platform::FindExportedNeighbours(modules_[module], address, found)) return;
  if (found.foundBelow) {
    out.belowStart = found.belowStart;
    std::memcpy(out.belowName, found.belowName, sizeof out.belowName);
  }
  if (found.foundAbove) {
    out.aboveStart = found.aboveStart;
    std::memcpy(out.aboveName, found.aboveName, sizeof out.aboveName);
  }
}

void CrashHandler::WriteExportLine(ReportLine& line, uint64_t address, size_t nameWidth,
                                   bool cut) const {
  ExportNames names;
  FindExportNames(address, names);
  line.Hex(names.belowStart, 8).Char(' ').Padded(names.belowName, nameWidth, cut ? nameWidth : 0);
  line.Text("  <  ").Hex(address, 8).Text("  <  ").Hex(names.aboveStart, 8).Char(' ');
  line.Padded(names.aboveName, nameWidth, cut ? nameWidth : 0);
}

// Lists the stacks until the faulting one is found, dumps its words while collecting return
// addresses, then names those, and ends with the platform's own stack walk when that is available.
void CrashHandler::WriteStacks(int file, const platform::FaultInfo& fault, uint64_t address) {
  const uint64_t sp = fault.registers.sp;
  ReportLine line;
  line.Text("\r\n").Unsigned(static_cast<uint64_t>(stackCount_)).Text(" stacks found.");
  Put(file, line);
  if (stackCount_ == 0) {
    Put(file, "\r\n\r\nNo stack found.");
    return;
  }
  int faulting = -1;
  // The loop ends at the faulting stack, so later ones are counted above but not listed. One star
  // means that the stack pointer lies inside, two that it ran out below this stack, three that the
  // last stack was taken for want of a better one.
  for (int i = 0; i < stackCount_ && faulting < 0; ++i) {
    const Stack& s = stacks_[i];
    line.Clear();
    line.Text("\r\nStack ").Unsigned(static_cast<uint64_t>(i), 2, '0').Text(" : ");
    line.Hex(s.start, 8).Text(" - ").Hex(s.end, 8);
    if (s.start <= sp && sp < s.end) {
      line.Char('*');
      faulting = i;
    } else if (fault.code == fc::kStackOverflow) {
      // A stack grows down: the one that ran out is the first that starts
      // above the stack pointer, not the one before it.
      if (s.start >= sp) {
        line.Text("**");
        faulting = i;
      } else if (i == stackCount_ - 1) {
        line.Text("***");
        faulting = i;
      }
    }
    Put(file, line);
  }
  if (faulting < 0) {
    Put(file, "\r\nStack Not Found.");
    return;
  }

  // The raw words of the faulting stack, following the frame-pointer chain
  // for the return addresses. Marked secret ranges read as zeros.
  Put(file, "\r\n\r\nStack Region:");
  const Stack& stack = stacks_[faulting];
  // After an overflow the stack pointer may lie below the stack: dump from its bottom.
  const uint64_t from = sp < stack.start ? stack.start : sp;
  uint64_t limit = stack.end;
  // The first test keeps the unsigned difference from wrapping when the stack pointer lies above
  // the chosen stack. Such a dump has one row of dashes and ends.
  if (limit > from && limit - from > kMaxDumpBytes) limit = from + kMaxDumpBytes;
  uint64_t calls[kMaxCallAddresses];
  int callCount = 0;
  // The fault address takes the first place, which leaves room for 19 return addresses.
  calls[callCount++] = address;
  uint64_t framePointer = fault.registers.bp;
  // Declared outside the row loop, because a saved frame pointer may be the last word of a row and
  // its return address the first of the next.
  bool nextIsReturn = false;
  constexpr int kWords = 16 / sizeof(uint64_t);
  for (uint64_t at = from;; at += 16) {
    line.Clear();
    line.Text("\r\n").Hex(at, 8).Text("  ");
    bool ended = false;
    uint8_t bytes[16];
    bool valid[kWords];
    for (int w = 0; w < kWords; ++w) {
      const uint64_t wordAddress = at + uint64_t(w) * 8;
      uint64_t value = 0;
      // After the first word that fails, the rest of the row is not read. An end on a row boundary
      // gives one more row made of dashes only.
      valid[w] = !ended && wordAddress < limit && ReadWord(wordAddress, value);
      if (!valid[w]) {
        ended = true;
        line.Text("----------------  ");
        continue;
      }
      std::memcpy(bytes + w * 8, &value, 8);
      const bool isFrame = wordAddress == framePointer;
      // Replaces the blank before the word, so the saved frame pointer stands between > and <
      // without shifting the columns.
      if (isFrame) line.SetLast('>');
      line.Hex(value, 16).Char(isFrame ? '<' : ' ').Char(' ');
      if (isFrame) {
        // This word holds the caller's frame pointer and the next word the return address. The
        // dump only moves upwards, so a damaged link that points back down is never met and the
        // chain simply ends.
        framePointer = value;
        nextIsReturn = true;
      } else if (nextIsReturn) {
        if (callCount < kMaxCallAddresses) calls[callCount++] = value;
        nextIsReturn = false;
      }
    }
    for (int i = 0; i < 16; ++i) {
      // Words that were not read left their part of bytes unset, so validity is checked before the
      // byte is used.
      if (!valid[i / 8]) {
        line.Char('-');
      } else {
        line.Char(IsAlphanumeric(bytes[i]) ? char(bytes[i]) : '.');
      }
    }
    Put(file, line);
    if (ended) break;
  }

  Put(file, "\r\n\r\nCall Stack functions:");
  for (int i = 0; i < callCount; ++i) {
    line.Clear();
    line.Text("\r\n");
    WriteExportLine(line, calls[i], 20, true);
    Put(file, line);
  }
  Put(file, "\r\n");

  if (!imageHlp_) return;
  Put(file, "\r\nStackWalk:");
  // Starts from the saved fault context rather than from this function, so the frames are those of
  // the faulting code. It is the last section, so the raw dump is already in the file should the
  // walk fail.
  const int frames = platform::WalkStack(fault.context, fault.inSignal, g_frames, kMaxWalkFrames);
  for (int i = 0; i < frames; ++i) {
    const platform::StackFrame& f = g_frames[i];
    if (f.stack == 0) continue;
    if (f.hasSymbol) {
      line.Clear();
      line.Text("\r\n").Text(f.symbol);  // cut at the line's end
      Put(file, line);
    }
    line.Clear();
    line.Text("\r\n");
    WriteExportLine(line, f.pc, 20, false);
    Put(file, line);
    line.Clear();
    line.Text("\r\n\tAddrPC ").Hex(f.pc, 8).Text("  AddrReturn ").Hex(f.returnAddress, 8);
    line.Text("  AddrFrame ").Hex(f.frame, 8).Text("  AddrStack ").Hex(f.stack, 8);
    Put(file, line);
    // The words the caller left above the return address.
    const uint64_t callerStack = i + 1 < frames ? g_frames[i + 1].stack : 0;
    line.Clear();
    line.Text("\r\n\tParams");
    for (int p = 0; p < 4; ++p) {
      uint64_t value = 0;
      if (callerStack) ReadWord(callerStack + uint64_t(p) * 8, value);
      line.Char(' ').Hex(value, 8);
    }
    Put(file, line);
  }
}

extern "C" void ExpFltr_end() {
  // A signal fence orders memory only against a handler on the same thread and does nothing
  // between threads.
  std::atomic_signal_fence(std::memory_order_seq_cst);
}
