/*
 * Supplies the demo's channels and residents and stores such data as two text files. The records
 * are turned into text by the server's own formatters, and both texts must exist before the folder
 * or a file is touched.
 */
#include "tools/ServerChatData.h"

#include "platform/files/GameFiles.h"

#ifndef MRV_DEMO_CHANNEL_PASSWORD
#error "MRV_DEMO_CHANNEL_PASSWORD is a build setting (tools/CMakeLists.txt)"
#endif

namespace tools {

bool WriteServerChatData(const ServerChatData& data) {
  const std::optional<std::string> channels = server_world::FormatChannels(data.channels);
  const std::optional<std::string> residents = server_world::FormatResidents(data.residents);
  if (!channels || !residents) return false;
  // Stops at the first failure, so a false result can leave the channels file written without the
  // residents.
  return platform::CreateGameFolder("Server") &&
         platform::WriteGameFile(server_world::kChannelsFile, *channels) &&
         platform::WriteGameFile(server_world::kResidentsFile, *residents);
}

ServerChatData DemoServerChatData() {
  ServerChatData data;
  data.channels = {{"General", ""}, {"Trade", ""}, {"Guild", MRV_DEMO_CHANNEL_PASSWORD}};
  data.residents = {{0x00010003u, "Aldo", 0, -3, "You said: ", {"General", "Trade", "Guild"}}};
  return data;
}

}  // namespace tools
