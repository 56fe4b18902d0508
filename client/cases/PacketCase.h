#pragma once

#include "core/TraceLog.h"

class MVNPacket;

// What a packet case is; the table that runs the cases is the dispatcher's
// (PacketDispatcher.h).

// How a packet's case ended: normally, and its CPU time is counted; or by
// ending the game on an impossible position, and it is not.
enum class CaseEnd { Timed, Untimed };

// One packet type's handler. It reads its record once, from the type word
// on, and passes it whole; it may throw: a read past the packet's end throws
// MVNPacketException, and what it stored before stays.
using PacketCase = CaseEnd (*)(MVNPacket& packet);

// A step of a case that traces "* ERR = " and its site when it throws, and
// throws on.
template <class Step>
decltype(auto) TracedStep(const char* site, Step&& step) {
  try {
    return step();
  } catch (...) {
    TheTraceLog << "* ERR = " << site << "\r\n";
    throw;
  }
}
