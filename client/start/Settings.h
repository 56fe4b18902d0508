#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The settings steps of the game initialisation, over the main key
// (TheRegKeyHandler, "Software\\Halvex\\MRV") and "Ignore.Txt", and the
// values kept beside the settings record.

// The login dialog's two fields: 79 characters and the terminating zero.
inline constexpr size_t kLoginFieldBytes = 80;

// "Version": sent in the login packet, which the login thread builds.
extern std::atomic<uint16_t> ClientVersion;
extern char LoginName[kLoginFieldBytes];
// Marked for the whole run, so a crash report shows zeros in its place.
extern char LoginPassword[kLoginFieldBytes];
// The server setting: a host name or dotted address, optionally ":" port.
extern char ServerText[250];
extern int32_t SavePasswordFlag;

// Opens the main key or, on the first run, creates it and writes its
// first-run values ("AccountName" first, "Path" last).
void OpenSettingsKey();
// "Version", "AccountName", "MRVServerIP2", "GamaCorrection",
// "MusicVolume" (with the speed test when it is missing), "NoMusic",
// "SoundVolume", "Kelbo" and "CDTrack0" to "CDTrack5"; the password emptied
// and CD music off.
void ReadStartSettings();
// The names of "Ignore.Txt" into the ignore list, which the quit routine
// empties.
void ReadIgnoreFile();
// "SavePassword", "OnlyBox" and, when the flag is 1, the saved password.
void ReadPasswordSettings();
// After the login: "MRVServerIP2" as read, "SavePassword", "OnlyBox" as read,
// "AccountName", and "AccountPassword" protected (empty unless the flag is 1).
void WriteBackLoginSettings();
// The game's settings after the login: "Dither", "Debug", "LockTarget",
// "Shout" and "PageSound", with the display, chat colour and text delay as
// at start.
void ReadGameSettings();

// The stored form of "AccountPassword": sealed with the user's data
// protection. Empty when the password is empty or can't be sealed.
std::string ProtectStoredPassword(std::string_view password);
// A stored "AccountPassword": the sealed form unsealed, an unmarked value
// (the earlier form) decoded by its XOR byte; empty for an empty value or a
// sealed one that does not unseal (altered, or another user's). Cut to 79.
std::string ReadStoredPassword(std::string_view stored);

// Whether the speed test's count-down ran in under 500 ms of the clock in force.
bool MachineIsFast();
