/*
 * Turns fatal signals and std::terminate into a FaultInfo, passes it to the installed handler and
 * ends the process with code 1. A signal brings its own machine context, from which the registers
 * are filled before the fault is classified; the terminate path captures a context for itself.
 * Both paths share one handler for the whole process, but the alternate stack belongs to a thread,
 * so each thread other than the installing one has to call PrepareFaultStack for itself.
 */
#include "platform/process/FaultHook.h"

#include <cxxabi.h>
#include <signal.h>
#include <sys/mman.h>
#include <ucontext.h>
#include <unistd.h>

#include <atomic>
#include <exception>
#include <typeinfo>

#include "platform/process/SignalSafe.h"

namespace platform {

namespace {

// Read on whichever thread faults; while it is null, a fault ends the process without a report.
std::atomic<FaultHandler> g_handler{nullptr};

constexpr size_t kFaultStackSize = 256 * 1024;

// One alternate stack per thread, with a guard page below it.
// The thread's alternate stack, and the one it had before (a sanitizer's
// runtime gives each thread its own and frees it at the thread's end, so it
// gets it back rather than losing its mapping).
struct FaultStack {
  void* mapping = nullptr;
  size_t mappingSize = 0;
  stack_t previous = {};
  ~FaultStack() {
    if (!mapping) return;
    stack_t restored = previous;
    // The flags sigaltstack reports can include SS_ONSTACK, which is a status and not a setting,
    // so only the disabled bit is carried over.
    restored.ss_flags &= SS_DISABLE;
    // This comes before the unmapping, or the thread would still have an alternate stack in memory
    // that is gone.
    sigaltstack(&restored, nullptr);
    munmap(mapping, mappingSize);
  }
};
thread_local FaultStack t_faultStack;

void FillRegisters(const ucontext_t* uc, FaultRegisters& r) {
#if defined(__x86_64__)
  const greg_t* g = uc->uc_mcontext.gregs;
  r.di = static_cast<uint64_t>(g[REG_RDI]);
  r.si = static_cast<uint64_t>(g[REG_RSI]);
  r.ax = static_cast<uint64_t>(g[REG_RAX]);
  r.bx = static_cast<uint64_t>(g[REG_RBX]);
  r.cx = static_cast<uint64_t>(g[REG_RCX]);
  r.dx = static_cast<uint64_t>(g[REG_RDX]);
  r.bp = static_cast<uint64_t>(g[REG_RBP]);
  r.ip = static_cast<uint64_t>(g[REG_RIP]);
  r.sp = static_cast<uint64_t>(g[REG_RSP]);
  r.flags = static_cast<uint64_t>(g[REG_EFL]);
  // One slot packs cs, gs, fs and ss as 16-bit fields, cs lowest and ss highest:
  // 0x002B000000000033 gives cs 0x33 and ss 0x2B.
  const uint64_t segments = static_cast<uint64_t>(g[REG_CSGSFS]);
  r.cs = segments & 0xFFFF;
  r.ss = (segments >> 48) & 0xFFFF;
#elif defined(__aarch64__)
  const auto& m = uc->uc_mcontext;
  // The first six argument registers fill the fields in their declared order, and x29 is the frame
  // pointer; cs and ss stay 0.
  r.di = m.regs[0];
  r.si = m.regs[1];
  r.ax = m.regs[2];
  r.bx = m.regs[3];
  r.cx = m.regs[4];
  r.dx = m.regs[5];
  r.bp = m.regs[29];
  r.ip = m.pc;
  r.sp = m.sp;
  r.flags = m.pstate;
#else
  (void)uc;
  (void)r;
#endif
}

uint64_t WriteFlag(const ucontext_t* uc) {
#if defined(__x86_64__)
  // Bit 1 of the page-fault error code is set for a write.
  return (static_cast<uint64_t>(uc->uc_mcontext.gregs[REG_ERR]) & 2) ? 1 : 0;
#else
  (void)uc;
  return 0;
#endif
}

// The fault code of each kind of arithmetic signal; any other kind is an
// invalid operation.
struct ArithmeticFault {
  int siCode;
  uint32_t code;
};
constexpr ArithmeticFault kArithmeticFaults[] = {
    {FPE_INTDIV, fault_code::kIntDivideByZero},     {FPE_INTOVF, fault_code::kIntOverflow},
    {FPE_FLTDIV, fault_code::kFltDivideByZero},     {FPE_FLTOVF, fault_code::kFltOverflow},
    {FPE_FLTUND, fault_code::kFltUnderflow},        {FPE_FLTRES, fault_code::kFltInexactResult},
    {FPE_FLTSUB, fault_code::kArrayBoundsExceeded},
};

void Classify(int sig, const siginfo_t* info, const ucontext_t* uc, FaultInfo& f) {
  const auto dataAddress = reinterpret_cast<uint64_t>(info->si_addr);
  switch (sig) {
    case SIGSEGV: {
      // A fault just below the stack pointer is the stack running out.
      const uint64_t sp = f.registers.sp;
      // The window reaches from 64 KiB below the stack pointer to 255 bytes above it. With sp at
      // 0x7FFF0000, data addresses 0x7FFE0000 to 0x7FFF00FF count as stack overflow, and
      // 0x7FFDFFFF is an access violation.
      if (sp != 0 && dataAddress + 65536 >= sp && dataAddress < sp + 256) {
        f.code = fault_code::kStackOverflow;
      } else {
        f.code = fault_code::kAccessViolation;
      }
      f.parameters[0] = WriteFlag(uc);
      f.parameters[1] = dataAddress;
      f.parameterCount = 2;
      break;
    }
    case SIGBUS:
      f.code = info->si_code == BUS_ADRALN ? fault_code::kDatatypeMisalignment
                                           : fault_code::kInPageError;
      f.parameters[0] = WriteFlag(uc);
      f.parameters[1] = dataAddress;
      f.parameterCount = 2;
      break;
    case SIGILL:
      f.code = (info->si_code == ILL_PRVOPC || info->si_code == ILL_PRVREG)
                   ? fault_code::kPrivilegedInstruction
                   : fault_code::kIllegalInstruction;
      break;
    case SIGFPE:
      f.code = fault_code::kFltInvalidOperation;
      for (const ArithmeticFault& known : kArithmeticFaults) {
        if (known.siCode == info->si_code) f.code = known.code;
      }
      break;
    case SIGABRT:
    default:
      f.code = fault_code::kFatalAppExit;
      break;
  }
}

void OnFaultSignal(int sig, siginfo_t* info, void* context) {
  const auto* uc = static_cast<const ucontext_t*>(context);
  FaultInfo f;
  f.inSignal = true;
  f.context = uc;
  FillRegisters(uc, f.registers);
  f.address = f.registers.ip;
  Classify(sig, info, uc, f);
  if (FaultHandler handler = g_handler.load()) handler(f);
  // Returning from the signal handler would run the faulting instruction again, so the process
  // ends here.
  signal_safe::ExitProcess(1);
}

void OnTerminate() {
  // Static because the fault record holds only a pointer to the text.
  static char detail[512];
  auto copy = [](const char* prefix, const char* text) {
    size_t n = 0;
    // One byte is kept for the terminator, so prefix and text together are cut at 511 characters.
    for (const char* p = prefix; *p && n + 1 < sizeof detail; ++p) detail[n++] = *p;
    for (const char* p = text ? text : ""; *p && n + 1 < sizeof detail; ++p) detail[n++] = *p;
    detail[n] = '\0';
  };
  copy("terminate called without an active exception", "");
  if (std::exception_ptr current = std::current_exception()) {
    // Rethrowing is how the exception's type and message can be reached from an exception_ptr.
    try {
      std::rethrow_exception(current);
    } catch (const std::exception& e) {
      copy("", e.what());
    } catch (...) {
      const std::type_info* type = abi::__cxa_current_exception_type();
      // name() gives the mangled form: a thrown int reads "exception of type i".
      copy("exception of type ", type ? type->name() : "unknown");
    }
  }
  FaultInfo f = CaptureCurrentFault(fault_code::kCxxException, detail);
  if (FaultHandler handler = g_handler.load()) handler(f);
  signal_safe::ExitProcess(1);
}

}  // namespace

void PrepareFaultStack() {
  // A repeated call keeps the first stack; installing another would record our own stack as the
  // previous one.
  if (t_faultStack.mapping) return;
  const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  const size_t size = kFaultStackSize + page;
  void* mapping = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapping == MAP_FAILED) return;
  // Stacks grow downwards, so the guard is the lowest page. With 4096-byte pages the mapping is
  // 266240 bytes and the usable 262144 start 4096 bytes in.
  mprotect(mapping, page, PROT_NONE);
  stack_t stack = {};
  stack.ss_sp = static_cast<char*>(mapping) + page;
  stack.ss_size = kFaultStackSize;
  stack_t previous = {};
  if (sigaltstack(&stack, &previous) != 0) {
    munmap(mapping, size);
    return;
  }
  // Recorded only after sigaltstack succeeded, so the destructor never restores over a stack that
  // was not installed.
  t_faultStack.previous = previous;
  t_faultStack.mapping = mapping;
  t_faultStack.mappingSize = size;
}

void InstallFaultHook(FaultHandler handler) {
  // The zone offset, the stack and the handler are all in place before the first sigaction can
  // lead to them.
  signal_safe::PrepareLocalTime();
  PrepareFaultStack();
  g_handler = handler;
  struct sigaction action = {};
  action.sa_sigaction = OnFaultSignal;
  // No deferral: a fault inside the handler reaches it again, which then ends
  // the process instead of the kernel killing it silently.
  action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_NODEFER;
  sigemptyset(&action.sa_mask);
  for (int sig : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT}) sigaction(sig, &action, nullptr);
  std::set_terminate(OnTerminate);
}

FaultInfo CaptureCurrentFault(uint32_t code, const char* detail) {
  // Kept per thread because the returned record points into it, so captures on two threads do not
  // overwrite each other.
  thread_local ucontext_t context;
  FaultInfo f;
  getcontext(&context);
  f.code = code;
  f.detail = detail;
  f.context = &context;
  FillRegisters(&context, f.registers);
  f.address = f.registers.ip;
  return f;
}

}  // namespace platform
