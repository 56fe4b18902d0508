#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The stand-in server's chat data in the game folder, written for the demo
// and read by the server: its channels and its residents (figures the
// server plays). Text files of one record a line ("\r\n"), fields split by
// tabs:
//   "Server\\Channels.txt"   name, password (empty: none)
//   "Server\\Residents.txt"  id (0x and 8 hexadecimal digits), name, the
//                            page echo (a page to the resident comes back
//                            as this text followed by the page's), then
//                            each channel it is in from the start
namespace tools {

inline constexpr const char* kServerChannelsFile = "Server\\Channels.txt";
inline constexpr const char* kServerResidentsFile = "Server\\Residents.txt";

struct ServerChannel {
  std::string name;
  std::string password;
};

struct ServerResident {
  uint32_t id = 0;
  std::string name;
  std::string pageEcho;
  std::vector<std::string> channels;
};

struct ServerChatData {
  std::vector<ServerChannel> channels;
  std::vector<ServerResident> residents;
};

// The two files' texts; nullopt when a field holds a tab or a line break,
// or a name is empty.
std::optional<std::string> FormatServerChannels(const std::vector<ServerChannel>& channels);
std::optional<std::string> FormatServerResidents(const std::vector<ServerResident>& residents);
// Writes both files into the game folder's "Server"; false when a record
// can't be written or a file can't be made (nothing is written then for a
// bad record).
bool WriteServerChatData(const ServerChatData& data);

// The demo's: the channels "General", "Trade" and "Guild" (the last with the
// build's demo channel password, MRV_DEMO_CHANNEL_PASSWORD) and the resident
// "Aldo" (0x00010003) in all three, who echoes pages with "You said: ".
ServerChatData DemoServerChatData();

}  // namespace tools
