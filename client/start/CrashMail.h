#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "client/state/CrashMailSettings.h"

// The previous run's crash report, mailed at the next start: game
// initialisation registers the mail component (RegisterMailComponent) and
// then calls MailCrashReport, which mails "Client.Gp" with the log files to
// the crash-report mailbox, or deletes the logs when there is no report.

// The files of a crash mail, in the order they are attached. The mail
// carries those that exist; afterwards all are deleted.
inline constexpr std::array<const char*, 7> CrashMailFiles = {
    "Client.Gp", "Debug.Log", "PacketLost.Log", "Memory.Log", "Error.Log", "Lag.Log", "Ping.Log"};

// Registers the mail component, at every start, without waiting for it.
void RegisterMailComponent();

// Without a report: deletes every file of CrashMailFiles but "Ping.Log".
// With one: pings the server's host into "Ping.Log", mails the files, shows
// the "_com_error" box when that fails, and deletes all seven files.
void MailCrashReport();
void MailCrashReport(const CrashMailSettings& settings);

// The text of a mail failure: `text` without a trailing CR LF when there is
// one, else "IDispatch error #n" or "Unknown error 0x..." by the code.
std::string ComErrorText(uint32_t code, std::string_view text);

// Whether `host` may be given to ping: letters, digits, "." and "-", and
// not beginning with "-" (it would be read as an option).
bool IsPingableHost(std::string_view host);
