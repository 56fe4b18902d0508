// fuzz_seeds FOLDER: writes a small seed corpus for every fuzz target into
// FOLDER/<target>/, made by the project's own writers.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "fuzz/DispatcherInput.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/PacketCatalogue.h"
#include "fuzz/ServerFiles.h"
#include "fuzz/ServerGameInput.h"
#include "net/BoxListPackets.h"
#include "net/CPacketTransport.h"
#include "net/ClientPackets.h"
#include "net/DatagramFormat.h"
#include "net/GamePackets.h"
#include "net/MVNPacket.h"
#include "net/PacketCodec.h"
#include "platform/files/GameFiles.h"
#include "platform/settings/DataProtection.h"
#include "platform/settings/Registry.h"
#include "platform/time/Clock.h"
#include "server/AccountStore.h"
#include "server/GameWorld.h"
#include "tests/support/ImpairedLink.h"
#include "tests/support/PacketShapes.h"
#include "tools/CdTrackWriter.h"
#include "tools/LicenseTextWriter.h"
#include "tools/NckEncoder.h"
#include "tools/PcxWriter.h"
#include "tools/SoundArchiveWriter.h"
#include "tools/SoundPackWriter.h"
#include "tools/SoundSynth.h"
#include "tools/SpritePackWriter.h"
#include "tools/WorldMapWriter.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Seeds = std::vector<Bytes>;

Bytes Pattern(size_t n, uint8_t salt) {
  Bytes b(n);
  for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(i * 7 + salt);
  return b;
}

Bytes Concat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// What a transport sends for packets of these sizes, as pieces.
Bytes DatagramsOf(const std::vector<size_t>& packetSizes) {
  platform::ScopedManualClock clock(1000);
  testing_support::ImpairedLink link(1);
  platform::ScopedNetwork network(link);
  auto peer = link.OpenDatagramSocket();
  if (peer->Bind(platform::kLoopbackAddress, 11677) != platform::socket_error::kOk)
    fuzzing::Fail("the peer's socket does not bind");
  CPacketTransport transport;
  if (!transport.OpenSocket([](platform::SocketAddress, const uint8_t*, int32_t) {}, 0, nullptr))
    fuzzing::Fail("the transport does not open");
  transport.SetServerAddress(peer->LocalAddress());
  for (size_t size : packetSizes) {
    MVNPacket packet;
    packet.AddWord(static_cast<uint16_t>(size % 100));
    for (size_t i = 2; i < size; ++i) packet.AddByte(static_cast<uint8_t>(i));
    packet.SealWithSeed(77);
    const uint8_t* bytes = nullptr;
    int32_t length = 0;
    packet.GetBuffer(&bytes, &length);
    transport.Send(peer->LocalAddress(), bytes, length, 1000, size > 100 ? 3 : 0);
  }
  while (transport.PendingWork() > 0) {
    transport.ProcessOutgoing();
    while (transport.SendOne()) {
    }
  }
  Bytes out;
  uint8_t buffer[2048];
  for (;;) {
    const auto r = peer->ReceiveFrom(buffer, sizeof buffer, nullptr, 0);
    if (r.error != 0) break;
    fuzzing::AppendPiece(&out, Bytes(buffer, buffer + r.bytes));
  }
  // An acknowledgement of sequence 1.
  fuzzing::AppendPiece(&out, {0x00, 0x01, 0x00, 0x00, 1, 0, 0, 0, 0, 0, 0, 0});
  return out;
}

Seeds Datagrams() {
  return {DatagramsOf({6}), DatagramsOf({6, 1013}), DatagramsOf({2012}), DatagramsOf({40, 3100})};
}

Seeds SealedPackets() {
  Seeds seeds;
  for (size_t size : {size_t{2}, size_t{9}, size_t{40}}) {
    MVNPacket packet;
    packet.AddWord(27);
    for (size_t i = 2; i < size; ++i) packet.AddByte(static_cast<uint8_t>(i * 3));
    packet.SealWithSeed(static_cast<uint16_t>(size * 11));
    const uint8_t* bytes = nullptr;
    int32_t length = 0;
    packet.GetBuffer(&bytes, &length);
    const Bytes plan = {6, 1, 0, 2, 5, 6, 4};  // six reads: word, byte, long, long, seek, word
    seeds.push_back(Concat(plan, Bytes(bytes, bytes + length)));
  }
  return seeds;
}

Bytes NckOf(int width, int height, uint8_t salt) {
  Bytes pixels = Pattern(static_cast<size_t>(width) * height, salt);
  for (size_t i = 0; i < pixels.size(); i += 5) pixels[i] = 0;  // transparent holes
  return NckEncoder::Encode(pixels.data(), width, height, 0, pixels[1]);
}

Seeds SpritePacks() {
  SpritePackWriter w;
  SpritePackWriter::Sprite raw;
  raw.width = 6;
  raw.height = 4;
  raw.offsetX = 2;
  raw.mirrorOffsetX = -1;
  raw.colorKeyed = 1;
  raw.colorKey = 3;
  w.AddRaw("Raw", raw, Pattern(24, 1));
  SpritePackWriter::Sprite nck;
  nck.kind = 2;
  nck.width = 9;
  nck.height = 7;
  nck.offsetY = -2;
  w.AddNck("Runs", nck, NckOf(9, 7, 5));
  w.AddPalette("Palette", Pattern(768, 2));
  SpritePackWriter::Sprite header;
  header.kind = 3;
  header.width = 4;
  w.AddHeaderOnly("Header", header);
  SpritePackWriter single;
  single.AddRaw("A", raw, Pattern(24, 9));
  return {w.Build(), single.Build()};
}

Seeds NckStreams() {
  return {Concat({2, 1, 9, 7, 0, 0, 0, 0}, NckOf(9, 7, 5)),
          Concat({250, 3, 20, 12, 4, 3, 6, 5}, NckOf(20, 12, 1))};
}

Seeds Pictures() {
  Bytes pixels(PcxWriter::kWidth * PcxWriter::kHeight);
  for (int y = 0; y < PcxWriter::kHeight; ++y)
    for (int x = 0; x < PcxWriter::kWidth; ++x)
      pixels[y * PcxWriter::kWidth + x] = static_cast<uint8_t>(x / 80 + (y / 60) * 8 + 190);
  const Bytes file = PcxWriter::Encode(pixels, Pattern(768, 4));
  return {Concat({0xFF, 0x03}, file), Concat({0x10, 0x00}, file)};
}

Seeds SoundPacks() {
  std::vector<tools::SoundPackSound> sounds(3);
  sounds[0] = {"Hit", 22050, 16, Pattern(400, 1)};
  sounds[1] = {"Door Creak", 11025, 8, Pattern(90, 2)};
  sounds[2] = {"Silence", 44100, 16, {}};
  return {Concat({0x40, 0x01, 0x00, 0x02}, tools::BuildSoundPackImage(sounds))};
}

Seeds SettingsFiles() {
  const std::string path = platform::RegistryFilePath();
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  platform::RegHandle key = platform::kRegNoKey;
  const auto require = [](int32_t result) {
    if (result != platform::kRegSuccess) fuzzing::Fail("the settings store refused a seed");
  };
  require(platform::RegCreateKey(platform::kRegCurrentUser, "Software\\Halvex\\MRV", &key));
  const uint32_t number = 1;
  require(platform::RegSetValue(key, "Sound", platform::kRegDword, &number, 4));
  static const char kName[] = "Tab\there%";
  require(platform::RegSetValue(key, "Name", platform::kRegSz, kName, sizeof kName));
  platform::RegCloseKey(key);
  require(platform::RegCreateKey(platform::kRegCurrentUser, "Software\\Halvex\\MRV\\Account One",
                                 &key));
  const Bytes blob = Pattern(20, 3);
  require(platform::RegSetValue(key, "Blob", platform::kRegBinary, blob.data(), 20));
  platform::RegCloseKey(key);
  std::ifstream in(path, std::ios::binary);
  const Bytes file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string damaged = "MRVREG\t1\nK\tA\nK\t%\nV\tb\t4\t02000000\n";
  return {file, Bytes(damaged.begin(), damaged.end())};
}

Seeds LanguageTexts() {
  const std::string crlf = "* the user texts\r\n\r\nOK\r\n_Cancel\r\nEn_ter the world\r\n";
  const std::string lf =
      "first\nsecond\n\n* comment\nthird with a long line " + std::string(300, 'x') + "\n";
  return {Bytes(crlf.begin(), crlf.end()), Bytes(lf.begin(), lf.end())};
}

// The payload of every record of the catalogue as built with its fields at
// rest, after the byte that picks its reader.
template <class... Packets>
Seeds CatalogueSeeds(std::tuple<Packets...>*) {
  Seeds seeds;
  auto add = [&seeds](const MVNPacket& packet) {
    Bytes seed{static_cast<uint8_t>(seeds.size())};
    seed.insert(seed.end(), packet.Data().begin() + MVNPacket::kHeaderSize, packet.Data().end());
    seeds.push_back(std::move(seed));
  };
  (add(BuildPacket(Packets{})), ...);
  return seeds;
}

Seeds PacketRecords() {
  return CatalogueSeeds(static_cast<fuzzing::CatalogueRecords*>(nullptr));
}

Bytes FileBytes(const std::string& gamePath) {
  return platform::ReadGameFile(gamePath).value_or(Bytes{});
}

Seeds WorldAreas() {
  tools::WorldMapWriter plain(7);
  tools::WorldMapWriter varied(3);
  varied.Fill(1500, 1500, 1700, 1560, 1600);
  for (int i = 0; i < 40; ++i) varied.Set(1590 + i, 1606, static_cast<uint16_t>(2000 + i));
  // The position's four bytes (1600, 1600), then the file.
  return {Concat({0x40, 0x06, 0x40, 0x06}, plain.Build()),
          Concat({0x40, 0x06, 0x30, 0x06}, varied.Build())};
}

Seeds TileLists() {
  return {tools::TileListBytes({1, 2, 3, 1500, 1600}), tools::TileListBytes({7}),
          tools::TileListBytes({4095, 0})};
}

Seeds AccountsFiles() {
  const std::string path = platform::GameFolder() + "/seed-accounts";
  AccountStore store(path);
  if (!store.Add("Guest", "hunter2") || !store.Add("Second Player", "another"))
    fuzzing::Fail("the seed accounts are refused");
  std::ifstream in(path, std::ios::binary);
  const Bytes file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string damaged = "no tab here\nEmpty\t\n\t$argon2id$x\n";
  return {file, Concat(file, Bytes(damaged.begin(), damaged.end()))};
}

// A client's packet as one datagram, sealed.
Bytes ClientDatagram(MVNPacket packet, uint32_t sequence, bool reliable = true) {
  packet.SealWithSeed(static_cast<uint16_t>(sequence * 13));
  return datagram::Split(packet.Data().data(), static_cast<int32_t>(packet.Data().size()), reliable,
                         sequence)
      .at(0);
}

Seeds ServerLogins() {
  MVNPacket cut;
  cut.AddWord(client_packets::Login::kType);
  cut.AddByte(20);
  Bytes session, flood;
  fuzzing::AppendPiece(&session,
                       ClientDatagram(BuildPacket(client_packets::MessageOfTheDayRequest{}), 1));
  fuzzing::AppendPiece(
      &session, ClientDatagram(BuildPacket(client_packets::Login{"Guest", "wrong", 7, 0}), 2));
  fuzzing::AppendPiece(
      &session,
      ClientDatagram(BuildPacket(client_packets::Login{"Guest", "pass\x01word", 7, 0}), 3));
  fuzzing::AppendPiece(&session,
                       ClientDatagram(BuildPacket(client_packets::KeepAliveAnswer{}), 4, false));
  for (uint32_t n = 1; n <= 4; ++n) fuzzing::AppendPiece(&flood, ClientDatagram(cut, n, false));
  fuzzing::AppendPiece(&flood, {0x00, 0x01, 0x00, 0x00, 9, 0, 0, 0, 0, 0, 0, 0});
  return {session, flood};
}

Seeds SoundArchives() {
  const tools::PcmShape shape{11025, 16, 1};
  std::vector<tools::ArchiveSound> sounds = {
      tools::PlainSound("Door", shape, tools::GenerateTone(shape, 440, 20)),
      tools::Mp3Sound("Tune", shape, tools::GenerateTone(shape, 660, 60), 32)};
  tools::ArchiveSound none;
  none.name = "Nothing";
  none.type = 7;
  sounds.push_back(none);
  if (!platform::CreateGameFolder("Game Files") || !tools::WriteSoundArchives(sounds)) return {};
  Bytes seed;
  for (const char* file : {"Game Files\\SNMCI._", "Game Files\\SNMCD._", "Game Files\\SNMCF._"})
    fuzzing::AppendPiece(&seed, FileBytes(file));
  return {seed};
}

Seeds CdTracks() {
  const tools::PcmShape mono{8000, 8, 1}, stereo{11025, 16, 2};
  Bytes two;
  fuzzing::AppendPiece(&two, tools::BuildWaveFile(mono, tools::GenerateTone(mono, 300, 50)));
  fuzzing::AppendPiece(&two, tools::BuildWaveFile(stereo, tools::GenerateTone(stereo, 500, 30)));
  return {two};
}

Seeds StartTexts() {
  const std::string licence = license_text::FileContent().substr(0, 3000);
  const std::string ignore = "Alda\r\n\r\nBrom\r\n" + std::string(1200, 'x') + "\n";
  return {Bytes(licence.begin(), licence.end()), Bytes(ignore.begin(), ignore.end())};
}

Seeds CrashReports() {
  const std::string report =
      "Morvane Client Version 1.05\r\nException: access violation at 0x00401000\r\n"
      "EAX=00000000 EBX=7FFDF000\r\n";
  return {Bytes(report.begin(), report.end()), Pattern(300, 9)};
}

Seeds StoredPasswords() {
  const std::string sealed = platform::ProtectData("hunter2").value_or("");
  std::string xored = "hunter2";
  for (char& c : xored) c = static_cast<char>(c ^ 0xA7);
  return {Bytes(sealed.begin(), sealed.end()), Bytes(xored.begin(), xored.end())};
}

Seeds DialogScripts() {
  const std::string script =
      "wait-dialog 139\nclick 1\nwait-dialog 108\ntimeout 4000\n"
      "wait-text 1011 Welcome\nset-text 1000 demo\nset-text 1001 secret\nkey enter\nclose\n";
  const std::string bad = "click 1\nfly 3\n";
  return {Bytes(script.begin(), script.end()), Bytes(bad.begin(), bad.end())};
}

// Each file of a family as the demo has it, after the byte that picks it,
// and damaged: cut in the middle, every number at an extreme, a line of
// zeros, 0xFF and "%s%n" added.
Seeds ServerFileSeeds(const fuzzing::ServerFileFamily& family) {
  const std::vector<std::string> texts = fuzzing::DemoServerTexts(family.files);
  const auto numbersAs = [](const std::string& text, const std::string& number) {
    std::string out, field;
    const auto flush = [&] {
      const bool digits =
          !field.empty() && field.find_first_not_of("0123456789") == std::string::npos;
      out += digits ? number : field;
      field.clear();
    };
    for (char c : text) {
      if (c == '\t' || c == '\r' || c == '\n' || c == ' ') {
        flush();
        out += c;
      } else {
        field += c;
      }
    }
    flush();
    return out;
  };
  Seeds seeds;
  for (size_t n = 0; n < texts.size(); ++n) {
    const auto seed = [&](const std::string& text) {
      Bytes bytes{static_cast<uint8_t>(n)};
      bytes.insert(bytes.end(), text.begin(), text.end());
      seeds.push_back(std::move(bytes));
    };
    const std::string& text = texts[n];
    seed(text);
    seed(text.substr(0, text.size() / 2));
    seed(numbersAs(text, "4294967296"));
    seed(numbersAs(text, "-1"));
    seed(text + std::string("\0\xFF%s%n\t\0\t%s%n\r\n", 15));
  }
  return seeds;
}

Seeds ServerWorldFiles() {
  return ServerFileSeeds(fuzzing::WorldFiles());
}
Seeds ServerPopulationFiles() {
  return ServerFileSeeds(fuzzing::PopulationFiles());
}
Seeds ServerSocietyFiles() {
  return ServerFileSeeds(fuzzing::SocietyFiles());
}

template <class Record>
Bytes PayloadOf(const Record& record) {
  const MVNPacket packet = BuildPacket(record);
  return Bytes(packet.Data().begin() + MVNPacket::kHeaderSize, packet.Data().end());
}

// Every packet a client sends, at rest, alone and all in one input from
// both clients; and a short game of walking, talking, fighting and trading
// with the demo's figures and creatures.
template <class... Packets>
Seeds ServerGameSeeds(std::tuple<Packets...>*) {
  Seeds seeds;
  Bytes all;
  size_t n = 0;
  const auto add = [&](const Bytes& payload) {
    Bytes alone;
    fuzzing::AppendServerGamePacket(&alone, 0, 0, payload);
    seeds.push_back(std::move(alone));
    fuzzing::AppendServerGamePacket(&all, n % 2, (n % 3) * 100, payload);
    ++n;
  };
  (add(PayloadOf(Packets{})), ...);
  seeds.push_back(std::move(all));

  Bytes game;
  const auto send = [&game](size_t client, uint32_t passMs, const Bytes& payload) {
    fuzzing::AppendServerGamePacket(&game, client, passMs, payload);
  };
  for (uint16_t direction = 1; direction <= 8; ++direction)
    send(direction % 2, 200, PayloadOf(client_packets::Step{direction}));
  send(0, 100, PayloadOf(client_packets::Say{0, 0, 0xFFFFFF, "hello there"}));
  send(1, 0, PayloadOf(client_packets::Shout{"Second", 0xFFFFFF, "everyone"}));
  send(0, 0, PayloadOf(client_packets::Page{"Second", "a word"}));
  for (uint32_t id = server_world::kFirstFigureId; id <= server_world::kLastFigureId; ++id) {
    send(0, 100, PayloadOf(client_packets::Act{1590, 1606, id}));
    send(1, 100, PayloadOf(client_packets::Talk{1590, 1606, id, 0, 0xFFFFFF, "buy"}));
  }
  for (uint32_t id = server_world::kFirstCreatureId; id < server_world::kFirstCreatureId + 4; ++id)
    send(id % 2, 500, PayloadOf(client_packets::Attack{1590, 1606, id}));
  send(0, 0, PayloadOf(client_packets::BackpackRequest{}));
  send(1, 0, PayloadOf(client_packets::StatisticsRequest{}));
  send(0, 3000, PayloadOf(client_packets::LeaveGame{}));
  seeds.push_back(std::move(game));
  return seeds;
}

Seeds ServerGames() {
  return ServerGameSeeds(static_cast<client_packets::All*>(nullptr));
}

// One packet of every type the game's dispatcher reads: at rest, alone; in
// the shapes of a hostile server, alone and cut short or made overlong;
// and every type at rest in one input.
using ServerRecords = decltype(std::tuple_cat(std::declval<game_packets::All>(),
                                              std::declval<game_packets::BoxLists>()));

template <class... Packets>
Seeds DispatcherSeeds(std::tuple<Packets...>*) {
  using testing_support::PacketShape;
  using Numbers = PacketShape::Numbers;
  const PacketShape shapes[] = {
      {Numbers::kAtRest, 0, 0, 0, 1},    {Numbers::kRandom, 17, 1, 0, 2},
      {Numbers::kExtreme, 0, 0, 0, 3},   {Numbers::kExtreme, 400, 60, 0, 4},
      {Numbers::kRandom, 255, 13, 3, 5}, {Numbers::kRandom, 1, 60, 1, 6},
  };
  Seeds seeds;
  Bytes all;
  const auto alone = [&seeds](const Bytes& payload) {
    Bytes input;
    fuzzing::AppendDispatcherPacket(&input, payload);
    seeds.push_back(std::move(input));
  };
  const auto shaped = [&](auto record) {
    using Record = decltype(record);
    for (const PacketShape& shape : shapes) alone(testing_support::ShapedPayload<Record>(shape));
    const Bytes rest = PayloadOf(record);
    fuzzing::AppendDispatcherPacket(&all, rest);
    // Cut short, and overlong.
    const Bytes wide = testing_support::ShapedPayload<Record>(shapes[3]);
    alone(Bytes(wide.begin(), wide.begin() + std::max<size_t>(2, wide.size() * 2 / 3)));
    alone(Concat(rest, Pattern(40, 5)));
  };
  (shaped(Packets{}), ...);
  seeds.push_back(std::move(all));
  // Only random bytes after a type word.
  for (uint16_t type : {uint16_t{1}, uint16_t{46}, uint16_t{62}, uint16_t{10004}}) {
    Bytes payload{static_cast<uint8_t>(type >> 8), static_cast<uint8_t>(type)};
    alone(Concat(payload, Pattern(120, static_cast<uint8_t>(type))));
  }
  return seeds;
}

Seeds DispatcherPackets() {
  return DispatcherSeeds(static_cast<ServerRecords*>(nullptr));
}

// Every target's seeds; a new target adds its line.
const std::vector<std::pair<const char*, std::function<Seeds()>>> kTargets = {
    {"datagram_client", Datagrams},
    {"datagram_server", Datagrams},
    {"sealed_packet", SealedPackets},
    {"sprite_pack", SpritePacks},
    {"nck_stream", NckStreams},
    {"pcx", Pictures},
    {"sound_pack", SoundPacks},
    {"settings_file", SettingsFiles},
    {"language_text", LanguageTexts},
    {"packet_catalogue", PacketRecords},
    {"world_area", WorldAreas},
    {"tile_list", TileLists},
    {"accounts_file", AccountsFiles},
    {"server_login", ServerLogins},
    {"sound_archives", SoundArchives},
    {"cd_tracks", CdTracks},
    {"start_texts", StartTexts},
    {"crash_mail", CrashReports},
    {"stored_password", StoredPasswords},
    {"dialog_script", DialogScripts},
    {"server_world_files", ServerWorldFiles},
    {"server_population_files", ServerPopulationFiles},
    {"server_society_files", ServerSocietyFiles},
    {"server_game", ServerGames},
    {"client_dispatcher", DispatcherPackets},
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
    return 2;
  }
  fuzzing::UseFuzzFolders();
  for (const auto& [name, make] : kTargets) {
    const std::filesystem::path folder = std::filesystem::path(argv[1]) / name;
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const Seeds seeds = make();
    for (size_t i = 0; i < seeds.size(); ++i) {
      std::ofstream out(folder / ("seed-" + std::to_string(i)), std::ios::binary);
      out.write(reinterpret_cast<const char*>(seeds[i].data()),
                static_cast<std::streamsize>(seeds[i].size()));
      if (!out) {
        std::fprintf(stderr, "fuzz_seeds: cannot write %s\n", folder.c_str());
        return 1;
      }
    }
    std::printf("fuzz_seeds: %zu seeds for %s\n", seeds.size(), name);
  }
  return 0;
}
