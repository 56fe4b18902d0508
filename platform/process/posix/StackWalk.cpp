#include "platform/process/StackWalk.h"

#define UNW_LOCAL_ONLY
#include <libunwind.h>

namespace platform {

bool StackWalkAvailable() {
  return true;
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
    unw_word_t offset = 0;
    f.symbol[0] = '\0';
    // A name longer than the room comes back cut, which is what we want.
    const int named = unw_get_proc_name(&cursor, f.symbol, sizeof f.symbol, &offset);
    f.symbol[sizeof f.symbol - 1] = '\0';
    f.hasSymbol = (named == 0 || named == -UNW_ENOMEM) && f.symbol[0] != '\0';
    f.symbolOffset = offset;
    if (count > 0) frames[count - 1].returnAddress = ip;
    ++count;
    if (ip == 0 || unw_step(&cursor) <= 0) break;
  }
  return count;
}

}  // namespace platform
