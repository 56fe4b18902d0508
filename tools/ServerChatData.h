#pragma once

#include <vector>

#include "server/ServerSocietyFiles.h"

// The stand-in server's chat data in the game folder, written for the demo:
// its channels and its residents (figures the server plays), in
// "Server\\Channels.txt" and "Server\\Residents.txt" (their format is
// server/ServerSocietyFiles.h).
namespace tools {

using ServerChannel = server_world::Channel;
using ServerResident = server_world::Resident;

struct ServerChatData {
  std::vector<ServerChannel> channels;
  std::vector<ServerResident> residents;
};

// Writes both files into the game folder's "Server"; false when a record
// can't be written or a file can't be made (nothing is written then for a
// bad record).
[[nodiscard]] bool WriteServerChatData(const ServerChatData& data);

// The demo's: the channels "General", "Trade" and "Guild" (the last with the
// build's demo channel password, MRV_DEMO_CHANNEL_PASSWORD) and the resident
// "Aldo" (0x00010003, three tiles north of the start) in all three, who
// echoes pages with "You said: ".
ServerChatData DemoServerChatData();

}  // namespace tools
