#include "tools/ServerChatData.h"

#include <cstdio>
#include <string_view>

#include "platform/files/GameFiles.h"

#ifndef MRV_DEMO_CHANNEL_PASSWORD
#error "MRV_DEMO_CHANNEL_PASSWORD is a build setting (tools/CMakeLists.txt)"
#endif

namespace tools {

namespace {

bool Writable(std::string_view field) {
  return field.find_first_of("\t\r\n") == std::string_view::npos;
}

std::string Line(const std::vector<std::string_view>& fields) {
  std::string line;
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i) line += '\t';
    line += fields[i];
  }
  return line + "\r\n";
}

}  // namespace

std::optional<std::string> FormatServerChannels(const std::vector<ServerChannel>& channels) {
  std::string text;
  for (const ServerChannel& c : channels) {
    if (c.name.empty() || !Writable(c.name) || !Writable(c.password)) return std::nullopt;
    text += Line({c.name, c.password});
  }
  return text;
}

std::optional<std::string> FormatServerResidents(const std::vector<ServerResident>& residents) {
  std::string text;
  for (const ServerResident& r : residents) {
    if (r.name.empty() || !Writable(r.name) || !Writable(r.pageEcho)) return std::nullopt;
    char id[11];
    std::snprintf(id, sizeof id, "0x%08X", static_cast<unsigned>(r.id));
    std::vector<std::string_view> fields = {id, r.name, r.pageEcho};
    for (const std::string& channel : r.channels) {
      if (channel.empty() || !Writable(channel)) return std::nullopt;
      fields.push_back(channel);
    }
    text += Line(fields);
  }
  return text;
}

bool WriteServerChatData(const ServerChatData& data) {
  const std::optional<std::string> channels = FormatServerChannels(data.channels);
  const std::optional<std::string> residents = FormatServerResidents(data.residents);
  if (!channels || !residents) return false;
  return platform::CreateGameFolder("Server") &&
         platform::WriteGameFile(kServerChannelsFile, *channels) &&
         platform::WriteGameFile(kServerResidentsFile, *residents);
}

ServerChatData DemoServerChatData() {
  ServerChatData data;
  data.channels = {{"General", ""}, {"Trade", ""}, {"Guild", MRV_DEMO_CHANNEL_PASSWORD}};
  data.residents = {{0x00010003u, "Aldo", "You said: ", {"General", "Trade", "Guild"}}};
  return data;
}

}  // namespace tools
