#pragma once

#include <cstdint>
#include <string>

// Where the crash mail goes: deployment settings, from the build
// (MRV_CRASH_MAIL_*). The mail itself is CrashMail.h's; the game threads'
// failure message names the mailbox too.
struct CrashMailSettings {
  std::string server;
  uint16_t port = 0;
  // The envelope's sender and the address of "From:".
  std::string sender;
  std::string mailbox;

  static CrashMailSettings Deployed();
};
