#pragma once

#include <cstdint>

// The hook for faults that nothing in the program handles: invalid memory
// accesses, illegal instructions, arithmetic faults, abort, and C++ exceptions
// that no handler catches. Each arrives as one record with the exception code
// the report names, the faulting address, its parameters and the registers.
namespace platform {

namespace fault_code {
inline constexpr uint32_t kDatatypeMisalignment = 0x80000002u;
inline constexpr uint32_t kAccessViolation = 0xC0000005u;
inline constexpr uint32_t kInPageError = 0xC0000006u;
inline constexpr uint32_t kIllegalInstruction = 0xC000001Du;
inline constexpr uint32_t kArrayBoundsExceeded = 0xC000008Cu;
inline constexpr uint32_t kFltDenormalOperand = 0xC000008Du;
inline constexpr uint32_t kFltDivideByZero = 0xC000008Eu;
inline constexpr uint32_t kFltInexactResult = 0xC000008Fu;
inline constexpr uint32_t kFltInvalidOperation = 0xC0000090u;
inline constexpr uint32_t kFltOverflow = 0xC0000091u;
inline constexpr uint32_t kFltUnderflow = 0xC0000093u;
inline constexpr uint32_t kIntDivideByZero = 0xC0000094u;
inline constexpr uint32_t kIntOverflow = 0xC0000095u;
inline constexpr uint32_t kPrivilegedInstruction = 0xC0000096u;
inline constexpr uint32_t kStackOverflow = 0xC00000FDu;
// abort(): the fatal application exit of the C runtime.
inline constexpr uint32_t kFatalAppExit = 0x40000015u;
// A C++ exception that no handler caught (the compiler runtime's code).
inline constexpr uint32_t kCxxException = 0xE06D7363u;
}  // namespace fault_code

// General registers at the fault (the 64-bit registers where the machine has them).
struct FaultRegisters {
  uint64_t di = 0, si = 0, ax = 0, bx = 0, cx = 0, dx = 0;
  uint64_t bp = 0, ip = 0, sp = 0, flags = 0, cs = 0, ss = 0;
};

struct FaultInfo {
  uint32_t code = 0;
  uint64_t address = 0;  // the faulting instruction
  // Access violations: parameter 0 is non-zero for a write, parameter 1 is
  // the data address.
  uint64_t parameters[2] = {0, 0};
  int parameterCount = 0;
  FaultRegisters registers;
  // More words on the fault (a C++ exception's message), in static storage; may be null.
  const char* detail = nullptr;
  // The machine context, for the stack walk; null for none.
  const void* context = nullptr;
  // True when reported from a signal: only async-signal-safe calls are allowed.
  bool inSignal = false;
};

// Called on the faulting thread, on the alternate stack for a signal. When it
// returns, the process ends with exit code 1.
using FaultHandler = void (*)(const FaultInfo& fault);

// Installs `handler` for SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT and
// std::terminate, and gives the calling thread its alternate stack.
void InstallFaultHook(FaultHandler handler);
// Gives the calling thread an alternate stack for faults (freed when the
// thread ends, the stack it had before given back), so that a stack
// overflow can still be reported.
void PrepareFaultStack();
// A record for the calling thread as it stands, with `code` and `detail`,
// as the fault path of std::terminate builds it. The context stays valid until
// the next call.
FaultInfo CaptureCurrentFault(uint32_t code, const char* detail);

}  // namespace platform
