// fuzz_seeds FOLDER: writes a small seed corpus for every fuzz target into
// FOLDER/<target>/, made by the project's own writers.
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "fuzz/DemoServerFolder.h"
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
#include "server/CharacterStore.h"
#include "server/GameWorld.h"
#include "server/Movement.h"
#include "server/WorldObjects.h"
#include "tests/support/ImpairedLink.h"
#include "tests/support/PacketShapes.h"
#include "tools/CdTrackWriter.h"
#include "tools/DemoWorld.h"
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

// Gives the same n bytes on every run: byte i is i times 7 plus the salt, cut to eight bits, so
// salt 1 starts 1, 8, 15. As 7 is odd, 256 bytes in a row hold each byte value once before the
// sequence repeats.
Bytes Pattern(size_t n, uint8_t salt) {
  Bytes b(n);
  for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(i * 7 + salt);
  return b;
}

// The first part comes in by value and grows in place, so a caller's own buffer stays as it was
// and a braced list of bytes can be passed directly.
Bytes Concat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// What a transport sends for packets of these sizes, as pieces.
Bytes DatagramsOf(const std::vector<size_t>& packetSizes) {
  // The clock, the link and the network stand before the socket and the transport that use them.
  // Locals are destroyed in reverse order, so the transport and the socket go first; moving these
  // lines down would turn that round.
  platform::ScopedManualClock clock(1000);
  testing_support::ImpairedLink link(1);
  platform::ScopedNetwork network(link);
  auto peer = link.OpenDatagramSocket();
  if (peer->Bind(platform::kLoopbackAddress, 11677) != platform::socket_error::kOk)
    fuzzing::Fail("the peer's socket does not bind");
  CPacketTransport transport;
  // The receive callback does nothing, because this transport is here for what it sends and not
  // for what it gets.
  if (!transport.OpenSocket([](platform::SocketAddress, const uint8_t*, int32_t) {}, 0, nullptr))
    fuzzing::Fail("the transport does not open");
  transport.SetServerAddress(peer->LocalAddress());
  for (size_t size : packetSizes) {
    MVNPacket packet;
    // The type word takes the first two payload bytes, so the loop after it starts at 2: size 6
    // gives the word 6 and the bytes 2, 3, 4, 5. Size 1013 gives the type 13 and 1011 bytes more.
    // A size below 2 would still give two bytes.
    packet.AddWord(static_cast<uint16_t>(size % 100));
    for (size_t i = 2; i < size; ++i) packet.AddByte(static_cast<uint8_t>(i));
    packet.SealWithSeed(77);
    const uint8_t* bytes = nullptr;
    int32_t length = 0;
    packet.GetBuffer(&bytes, &length);
    transport.Send(peer->LocalAddress(), bytes, length, 1000, size > 100 ? 3 : 0);
  }
  // ProcessOutgoing and SendOne take turns: the inner loop sends until SendOne has nothing more,
  // and the outer one repeats the pair while the transport reports pending work. The peer is read
  // after that, so what was sent is waiting on its socket.
  while (transport.PendingWork() > 0) {
    transport.ProcessOutgoing();
    while (transport.SendOne()) {
    }
  }
  Bytes out;
  uint8_t buffer[2048];
  // The first receive that reports an error is the way out of this loop. Each datagram taken
  // before it becomes one piece of the seed, so the borders between datagrams are kept.
  for (;;) {
    const auto r = peer->ReceiveFrom(buffer, sizeof buffer, nullptr, 0);
    if (r.error != 0) break;
    fuzzing::AppendPiece(&out, Bytes(buffer, buffer + r.bytes));
  }
  // An acknowledgement of sequence 1.
  fuzzing::AppendPiece(&out, {0x00, 0x01, 0x00, 0x00, 1, 0, 0, 0, 0, 0, 0, 0});
  return out;
}

// Each inner list is one transport session and gives one seed. The numbers are payload sizes in
// bytes, from 6 up to 3100, and a pair such as 40 and 3100 goes through the same transport, one
// packet after the other. Both datagram targets take these seeds.
Seeds Datagrams() {
  return {DatagramsOf({6}), DatagramsOf({6, 1013}), DatagramsOf({2012}), DatagramsOf({40, 3100})};
}

// A seed is a read plan followed by a sealed packet, in the order the sealed_packet target takes
// them apart. The four reads before the plan's seek ask for 2 + 1 + 4 + 4 = 11 bytes, more than
// the payloads of 2 and 9 bytes hold and less than the one of 40.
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
    // The leading 6 is the count the target takes modulo 32, and it must match the number of plan
    // bytes behind it, or packet bytes would be read as plan or plan bytes as packet. In the
    // target the 6 further on seeks by 6 with 6 >> 6 = 0 as its second argument.
    const Bytes plan = {6, 1, 0, 2, 5, 6, 4};  // six reads: word, byte, long, long, seek, word
    seeds.push_back(Concat(plan, Bytes(bytes, bytes + length)));
  }
  return seeds;
}

// Draws a patterned picture and encodes it. The width is widened before the multiplication, so the
// product is not formed as an int. Every fifth pixel from the first becomes 0, which leaves pixel
// 1 alone, and its value goes to the encoder as the last argument: 7 + 5 = 12 for salt 5. The
// picture needs at least two pixels.
Bytes NckOf(int width, int height, uint8_t salt) {
  Bytes pixels = Pattern(static_cast<size_t>(width) * height, salt);
  for (size_t i = 0; i < pixels.size(); i += 5) pixels[i] = 0;  // transparent holes
  return NckEncoder::Encode(pixels.data(), width, height, 0, pixels[1]);
}

// Two packs: one with a raw sprite, an encoded one, a palette and a bare header, the other with a
// single raw sprite.
Seeds SpritePacks() {
  SpritePackWriter w;
  SpritePackWriter::Sprite raw;
  raw.width = 6;
  raw.height = 4;
  raw.offsetX = 2;
  raw.mirrorOffsetX = -1;
  raw.colorKeyed = 1;
  raw.colorKey = 3;
  // The data length has to follow the sprite's fields: 6 by 4 pixels are the 24 bytes of the
  // pattern. The encoded sprite below likewise gives 9 and 7 both in its record and to NckOf.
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

// The eight bytes in front are the place, size and clip the nck_stream target reads. The first
// seed puts a 9 by 7 sprite at (2, 1) with the clip open to the full 48 by 40. In the second 250
// is read as a signed byte, so x is -6, and the clip starts at (4, 3) and ends at 48 - 6 = 42 and
// 40 - 5 = 35, which cuts the sprite on its left. The size must match the one given to NckOf.
Seeds NckStreams() {
  return {Concat({2, 1, 9, 7, 0, 0, 0, 0}, NckOf(9, 7, 5)),
          Concat({250, 3, 20, 12, 4, 3, 6, 5}, NckOf(20, 12, 1))};
}

// The picture is made of blocks 80 pixels wide and 60 high, each of one colour, so a row holds
// long runs: at x 170, y 65 the value is 2 + 8 + 190 = 200. The palette is 256 entries of three
// bytes.
Seeds Pictures() {
  Bytes pixels(PcxWriter::kWidth * PcxWriter::kHeight);
  for (int y = 0; y < PcxWriter::kHeight; ++y)
    for (int x = 0; x < PcxWriter::kWidth; ++x)
      pixels[y * PcxWriter::kWidth + x] = static_cast<uint8_t>(x / 80 + (y / 60) * 8 + 190);
  const Bytes file = PcxWriter::Encode(pixels, Pattern(768, 4));
  // The first two bytes are the chunk size, low byte first, to which the pcx target adds one:
  // 0xFF, 0x03 gives 1023 + 1 = 1024 bytes and 0x10, 0x00 gives 17. The same file is thus read
  // once in large chunks and once in small, odd ones.
  return {Concat({0xFF, 0x03}, file), Concat({0x10, 0x00}, file)};
}

// The three sounds differ in rate and sample width, one name has a space in it, and the last sound
// has a format but no sample data.
Seeds SoundPacks() {
  std::vector<tools::SoundPackSound> sounds(3);
  sounds[0] = {"Hit", 22050, 16, Pattern(400, 1)};
  sounds[1] = {"Door Creak", 11025, 8, Pattern(90, 2)};
  sounds[2] = {"Silence", 44100, 16, {}};
  return {Concat({0x40, 0x01, 0x00, 0x02}, tools::BuildSoundPackImage(sounds))};
}

// The first seed is made by setting values through the registry calls and reading the file behind
// them, so it has the form the store itself writes. Its folder is created first, and both keys are
// closed before the file is read.
Seeds SettingsFiles() {
  const std::string path = platform::RegistryFilePath();
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  platform::RegHandle key = platform::kRegNoKey;
  // Any refused call ends the run here, so a half-filled settings file cannot pass as a seed.
  const auto require = [](int32_t result) {
    if (result != platform::kRegSuccess) fuzzing::Fail("the settings store refused a seed");
  };
  require(platform::RegCreateKey(platform::kRegCurrentUser, "Software\\Halvex\\MRV", &key));
  const uint32_t number = 1;
  require(platform::RegSetValue(key, "Sound", platform::kRegDword, &number, 4));
  // The value holds a tab, the character that parts the fields of the settings file, and a percent
  // sign. sizeof counts the closing zero as well, so 10 bytes are stored for 9 characters, as
  // registry strings are by custom.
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
  // Written by hand with the file's first line and its tab-separated fields, but with a key that
  // is nothing except a percent sign.
  const std::string damaged = "MRVREG\t1\nK\tA\nK\t%\nV\tb\t4\t02000000\n";
  return {file, Bytes(damaged.begin(), damaged.end())};
}

// The two texts differ in their line ends, CR LF in one and LF alone in the other. Both mix in
// comment lines and empty lines; the first has an underscore at the start of a text and one inside
// a word, the second a line of more than 300 characters.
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
    // The index is the number of seeds so far, and the comma fold below runs through the tuple
    // from left to right, so record k gets byte k. The packet_catalogue target builds its reader
    // table from the same tuple and takes this byte modulo the table's size, so each seed reaches
    // its own reader as long as the tuple has no more than 256 records.
    Bytes seed{static_cast<uint8_t>(seeds.size())};
    // The header is left out because the target adds these bytes to a fresh packet, which has a
    // header of its own.
    seed.insert(seed.end(), packet.Data().begin() + MVNPacket::kHeaderSize, packet.Data().end());
    seeds.push_back(std::move(seed));
  };
  (add(BuildPacket(Packets{})), ...);
  return seeds;
}

// The null pointer carries the tuple's types to the template and is never read through. The same
// device serves ServerGames and DispatcherPackets.
Seeds PacketRecords() {
  return CatalogueSeeds(static_cast<fuzzing::CatalogueRecords*>(nullptr));
}

// A file that cannot be read gives no bytes instead of an error, so in SoundArchives it would
// become an empty piece and the pieces after it would keep their places.
Bytes FileBytes(const std::string& gamePath) {
  return platform::ReadGameFile(gamePath).value_or(Bytes{});
}

Seeds WorldAreas() {
  tools::WorldMapWriter plain(7);
  tools::WorldMapWriter varied(3);
  // The second map gets a filled area and then a row of 40 cells from (1590, 1606) to (1629, 1606)
  // whose values climb from 2000 to 2039, so neighbouring cells differ. Its position bytes 0x40,
  // 0x06 and 0x30, 0x06 are 1600 and 1584, low byte first, which is 22 cells from that row.
  varied.Fill(1500, 1500, 1700, 1560, 1600);
  for (int i = 0; i < 40; ++i) varied.Set(1590 + i, 1606, static_cast<uint16_t>(2000 + i));
  // The position's four bytes (1600, 1600), then the file.
  return {Concat({0x40, 0x06, 0x40, 0x06}, plain.Build()),
          Concat({0x40, 0x06, 0x30, 0x06}, varied.Build())};
}

// A list in rising order, a list of one number, and one in falling order that ends with 0.
Seeds TileLists() {
  return {tools::TileListBytes({1, 2, 3, 1500, 1600}), tools::TileListBytes({7}),
          tools::TileListBytes({4095, 0})};
}

// The store writes its accounts to a file in the game folder, and that file is the first seed. The
// second has the same good lines first and then three broken ones: no tab, nothing after the name,
// and no name before the tab. A reader thus meets the damage after accounts it has already taken.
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
  // The packet was passed by value, so sealing it leaves the caller's packet unsealed and ready
  // for another call, as the flood in ServerLogins needs. The seal's seed follows the sequence
  // number: 39 for sequence 3.
  packet.SealWithSeed(static_cast<uint16_t>(sequence * 13));
  // One datagram is kept, the first. A packet passed in here must therefore fit in one; the rest
  // of a longer one would be dropped.
  return datagram::Split(packet.Data().data(), static_cast<int32_t>(packet.Data().size()), reliable,
                         sequence)
      .at(0);
}

Seeds ServerLogins() {
  // A login that stops early: its type word and one byte of value 20, with none of the fields that
  // should follow.
  MVNPacket cut;
  cut.AddWord(client_packets::Login::kType);
  cut.AddByte(20);
  Bytes session, flood;
  fuzzing::AppendPiece(&session,
                       ClientDatagram(BuildPacket(client_packets::MessageOfTheDayRequest{}), 1));
  fuzzing::AppendPiece(
      &session, ClientDatagram(BuildPacket(client_packets::Login{"Guest", "wrong", 7, 0}), 2));
  // The password has a control character in the middle. The hex escape ends after 01 because w is
  // no hex digit; a letter from a to f in that place would be taken into the escape.
  fuzzing::AppendPiece(
      &session,
      ClientDatagram(BuildPacket(client_packets::Login{"Guest", "pass\x01word", 7, 0}), 3));
  fuzzing::AppendPiece(&session,
                       ClientDatagram(BuildPacket(client_packets::KeepAliveAnswer{}), 4, false));
  // The cut login goes out four times under new sequence numbers, not marked reliable. The twelve
  // bytes after them have the form of the acknowledgement in DatagramsOf, here for sequence 9.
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
  // When the folder or the archives cannot be written, the target gets no seeds and the run goes
  // on; main then reports zero for it. The other makers that check a step end the run instead.
  if (!platform::CreateGameFolder("Game Files") || !tools::WriteSoundArchives(sounds)) return {};
  Bytes seed;
  // The order of the names is the order of the pieces, and pieces carry no name, so it must stay
  // as it is.
  for (const char* file : {"Game Files\\SNMCI._", "Game Files\\SNMCD._", "Game Files\\SNMCF._"})
    fuzzing::AppendPiece(&seed, FileBytes(file));
  return {seed};
}

// Two pieces become tracks 1 and 2 in the cd_tracks target, one mono with 8 bits and one stereo
// with 16, so the track count and the play from 1 to 2 both have a disc to work on.
Seeds CdTracks() {
  const tools::PcmShape mono{8000, 8, 1}, stereo{11025, 16, 2};
  Bytes two;
  fuzzing::AppendPiece(&two, tools::BuildWaveFile(mono, tools::GenerateTone(mono, 300, 50)));
  fuzzing::AppendPiece(&two, tools::BuildWaveFile(stereo, tools::GenerateTone(stereo, 500, 30)));
  return {two};
}

// The licence is cut to its first 3000 characters, or taken whole when it is shorter. The second
// text has names with an empty line between them and a last line of 1200 characters that ends in
// LF while the others end in CR LF.
Seeds StartTexts() {
  const std::string licence = license_text::FileContent().substr(0, 3000);
  const std::string ignore = "Alda\r\n\r\nBrom\r\n" + std::string(1200, 'x') + "\n";
  return {Bytes(licence.begin(), licence.end()), Bytes(ignore.begin(), ignore.end())};
}

// The second report is no text at all: 300 bytes of the pattern hold every byte value at least
// once, zero, CR and LF among them, and the crash_mail target demands that the attachment decodes
// to the same bytes.
Seeds CrashReports() {
  const std::string report =
      "Morvane Client Version 1.05\r\nException: access violation at 0x00401000\r\n"
      "EAX=00000000 EBX=7FFDF000\r\n";
  return {Bytes(report.begin(), report.end()), Pattern(300, 9)};
}

// The same password in two stored forms: as ProtectData gives it, and with each byte combined with
// 0xA7 by exclusive or, so that h, 0x68, becomes 0xCF. Should the protection fail, the first seed
// is empty.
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
  // Swaps each field made of digits alone for the given number and keeps the separators. With -1
  // the text "12, tab, Orc 3" becomes "-1, tab, Orc -1", while a field such as x3 or -5 is left
  // alone because not all of it is digits.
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
    // The last field has no separator behind it when the text does not end in one, and would be
    // lost without this call.
    flush();
    return out;
  };
  Seeds seeds;
  for (size_t n = 0; n < texts.size(); ++n) {
    const auto seed = [&](const std::string& text) {
      // The file's place in its family goes first, as the byte that picks it. The five seeds of
      // one file share this byte and differ in the text behind it.
      Bytes bytes{static_cast<uint8_t>(n)};
      bytes.insert(bytes.end(), text.begin(), text.end());
      seeds.push_back(std::move(bytes));
    };
    const std::string& text = texts[n];
    seed(text);
    seed(text.substr(0, text.size() / 2));
    // 4294967296 is 2 to the 32nd, one more than an unsigned 32-bit number can hold; -1 in the
    // next line is below the range of an unsigned one.
    seed(numbersAs(text, "4294967296"));
    seed(numbersAs(text, "-1"));
    // The length 15 is given because the text starts with a zero byte: without it the string would
    // end there and nothing would be added. It must be counted again whenever the literal changes.
    seed(text + std::string("\0\xFF%s%n\t\0\t%s%n\r\n", 15));
  }
  return seeds;
}

// The picking byte counts within one family, so each of the three families starts at 0 and has a
// target of its own.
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
  // Each payload is used twice: alone, from client 0 with no time passing, and in the common
  // input, where the clients take turns and the time goes 0, 100, 200 ms and round again. The
  // fifth payload, n = 4, thus comes from client 0 with 100 ms.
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
  // Both ends of the figures' id range are included here, while the creature loop below stops
  // before its bound and takes four.
  for (uint32_t id = server_world::kFirstFigureId; id <= server_world::kLastFigureId; ++id) {
    send(0, 100, PayloadOf(client_packets::Act{1590, 1606, id}));
    send(1, 100, PayloadOf(client_packets::Talk{1590, 1606, id, 0, 0xFFFFFF, "buy"}));
  }
  for (uint32_t id = server_world::kFirstCreatureId; id < server_world::kFirstCreatureId + 4; ++id)
    send(id % 2, 500, PayloadOf(client_packets::Attack{1590, 1606, id}));
  send(0, 0, PayloadOf(client_packets::BackpackRequest{}));
  send(1, 0, PayloadOf(client_packets::StatisticsRequest{}));
  // Leaving comes last, as client 0 has nothing more to send in this input.
  send(0, 3000, PayloadOf(client_packets::LeaveGame{}));
  seeds.push_back(std::move(game));
  return seeds;
}

// Walks through the demo's game as the server's walking lets a character
// go: around what the terrain blocks, the figures, residents and objects
// stand on, and the portals but the one walked to.
class DemoWalks {
 public:
  using Place = server_world::Place;
  // Limits how far a search goes from its start in x and in y, so at most 129 by 129 cells are
  // looked at before it gives up.
  static constexpr int32_t kReach = 64;

  // Collects the cells a walk must go around. Shops, trainers and residents are given as signed
  // offsets from the start and are turned into places first; creatures of the population, objects
  // and portals have places already. Two things on one cell count once, as this is a set.
  explicit DemoWalks(const fuzzing::DemoServerGame& demo) : demo_(demo) {
    const server_world::Start& start = demo.world.start;
    const auto figure = [&](int16_t dx, int16_t dy) {
      held_.insert(
          {start.world, static_cast<uint16_t>(start.x + dx), static_cast<uint16_t>(start.y + dy)});
    };
    for (const server_world::Shop& shop : demo.society.shops) figure(shop.dx, shop.dy);
    for (const server_world::Trainer& trainer : demo.society.trainers)
      figure(trainer.dx, trainer.dy);
    for (const server_world::Resident& resident : demo.society.residents)
      figure(resident.dx, resident.dy);
    for (const server_world::Npc& npc : demo.population.npcs) held_.insert(npc.place);
    for (const server_world::StandingObject& object : demo.ground.objects) held_.insert(object.at);
    for (const server_world::Portal& portal : demo.ground.portals) held_.insert(portal.at);
  }

  // The directions of a shortest walk from `from` onto `to`, or onto a cell
  // next to it when `beside`; fails the seeds when there is none within
  // kReach tiles.
  std::vector<uint16_t> Steps(const Place& from, const Place& to, bool beside) const {
    // With beside set, the target's own cell does not count as arrival, so a walk that begins on
    // it steps off. A walk that begins where it may end has no steps.
    const auto arrived = [&](const Place& p) {
      return beside ? p != to && server_world::Within(p, to, 1) : p == to;
    };
    // A breadth-first search: cells leave the queue in the order of their distance, so the first
    // one that counts as arrived ends a shortest walk. The map holds, for each cell reached, the
    // cell before it and the direction taken, and also marks the cell as seen. The start points at
    // itself with direction 0, which is never sent.
    std::map<Place, std::pair<Place, uint16_t>> cameFrom;
    std::deque<Place> next{from};
    cameFrom[from] = {from, 0};
    while (!next.empty()) {
      const Place p = next.front();
      next.pop_front();
      if (arrived(p)) {
        std::vector<uint16_t> steps;
        // Follows the map back from the end to the start, so the directions come out last first
        // and are returned in reverse.
        for (Place at = p; at != from; at = cameFrom[at].first)
          steps.push_back(cameFrom[at].second);
        return {steps.rbegin(), steps.rend()};
      }
      for (uint16_t d = client_packets::Step::kFirstType; d <= client_packets::Step::kLastType;
           ++d) {
        const client_packets::Step::Offset o = client_packets::Step::OffsetOf(d);
        const Place q{p.world, static_cast<uint16_t>(p.x + o.dx),
                      static_cast<uint16_t>(p.y + o.dy)};
        // The differences are taken as int, so they can be negative. A step below 0 wraps to 65535
        // in the 16-bit place and is then far outside the reach, so it is dropped before Free is
        // asked.
        if (std::abs(q.x - from.x) > kReach || std::abs(q.y - from.y) > kReach ||
            cameFrom.count(q) != 0 || !Free(q, to))
          continue;
        cameFrom[q] = {p, d};
        next.push_back(q);
      }
    }
    fuzzing::Fail("the demo's game has no walk for a seed");
  }

 private:
  // The order matters: a cell is looked up in the terrain after it is known to be a place. The
  // goal is let through although something is held there, which is how a walk can end on a portal,
  // but blocked terrain stops it even at the goal.
  bool Free(const Place& p, const Place& to) const {
    return server_world::IsPlace(p) && !demo_.terrain.Blocked(p) && (p == to || !held_.count(p));
  }

  // A reference, not a copy: the demo's game has to outlive the walks made from it.
  const fuzzing::DemoServerGame& demo_;
  std::set<Place> held_;
};

// Errands through the demo's game, each a seed: bolts and blows at the
// goblins by the start until one dies and its drop is taken; the stairs
// down, a skeleton fought, the stairs up and the caves' lava walked in to
// death; and the two clients together, grouped, on the channels, paging,
// trading, training, and one making, playing and deleting a character
// (none leaves the game: a login again costs the target time).
Seeds ServerGameErrands() {
  using client_packets::Step;
  using server_world::Place;
  const fuzzing::DemoServerGame& demo = fuzzing::ReadDemoServerGame();
  const DemoWalks walks(demo);
  CharacterStore store;
  fuzzing::AddServerGamePlayers(store, demo.world);
  // The two records come from the same helper and names as the target's players, so the ids,
  // backpacks and skills used below are meant to be the ones the target's game has. The helper
  // must have filled the store before they are looked up.
  const CharacterRecord players[2] = {*store.Find(fuzzing::kServerGamePlayers[0]),
                                      *store.Find(fuzzing::kServerGamePlayers[1])};
  const auto itemOf = [&](size_t client, const char* name) {
    for (const CarriedItem& item : players[client].backpack)
      if (item.name == name) return item.id;
    fuzzing::Fail("the demo's kit lacks an item a seed uses");
  };
  const server_world::Start& start = demo.world.start;
  const Place home{start.world, start.x, start.y};
  // Finds the first spawn of a type and derives its id from its place in the list: the third
  // spawn, n = 2, has the first creature id plus 2. This holds as long as the server numbers its
  // creatures in the order of the spawns.
  const auto creature = [&](uint16_t type) {
    for (size_t n = 0; n < demo.ground.spawns.size(); ++n)
      if (demo.ground.spawns[n].type == type)
        return std::pair{server_world::kFirstCreatureId + static_cast<uint32_t>(n),
                         demo.ground.spawns[n].home};
    fuzzing::Fail("the demo has no creature a seed fights");
  };
  const auto figureAt = [&](int16_t dx, int16_t dy) {
    return std::pair{static_cast<uint16_t>(start.x + dx), static_cast<uint16_t>(start.y + dy)};
  };

  Bytes input;
  // Where each client should stand by now. Nothing confirms it: walk and through keep it up to
  // date, and a Step sent in any other way leaves it behind.
  Place at[2] = {home, home};
  const auto send = [&](size_t client, uint32_t passMs, const auto& record) {
    fuzzing::AppendServerGamePacket(&input, client, passMs, PayloadOf(record));
  };
  const auto walk = [&](size_t client, const Place& to, bool beside) {
    // The whole walk is worked out from the position before the first step, so changing the
    // position inside the loop does not disturb it. Each step gets the time of one server step.
    for (uint16_t d : walks.Steps(at[client], to, beside)) {
      send(client, Movement::kStepMs, Step{d});
      const Step::Offset o = Step::OffsetOf(d);
      at[client].x = static_cast<uint16_t>(at[client].x + o.dx);
      at[client].y = static_cast<uint16_t>(at[client].y + o.dy);
    }
  };
  // Walks onto the portal itself, answers with Ready as a client does once it has changed place,
  // and then takes the given arrival as the new position. The arrival must be the portal's true
  // one, or the next walk starts from a wrong cell.
  const auto through = [&](size_t client, const Place& portal, const Place& arrival) {
    walk(client, portal, false);
    send(client, 0, client_packets::Ready{});
    at[client] = arrival;
  };
  Seeds seeds;

  const auto [goblin, goblinHome] = creature(20001);
  constexpr uint16_t kBolt = 14, kHeal = 12, kLight = 10, kCurse = 13, kFirewall = 11;
  send(1, 0, client_packets::CastSpell{kLight, 0, 0, 0});
  send(1, 0, client_packets::CastSpell{kHeal, 0, 0, 0});
  send(1, 0, client_packets::CastSpell{kFirewall, goblinHome.x, goblinHome.y, 0});
  send(1, 0, client_packets::CastSpell{kCurse, goblinHome.x, goblinHome.y, goblin});
  // The bolts of both, all their mana, mostly outdo its hit points.
  for (int n = 0; n < 8; ++n) {
    send(0, 1000, client_packets::CastSpell{kBolt, goblinHome.x, goblinHome.y, goblin});
    send(1, 0, client_packets::CastSpell{kBolt, goblinHome.x, goblinHome.y, goblin});
  }
  walk(0, goblinHome, true);
  walk(1, goblinHome, true);
  // Twelve rounds of 600 ms, with a blow from each client in every round. The time is passed by
  // client 0's packet, and client 1's follows with none, so both strike close together.
  for (int n = 0; n < 12; ++n) {
    send(0, 600, client_packets::Attack{goblinHome.x, goblinHome.y, goblin});
    send(1, 0, client_packets::Attack{goblinHome.x, goblinHome.y, goblin});
  }
  // The drop is picked up by the first id a ground item can have, which fits as long as nothing
  // else was dropped before it in this input.
  send(1, 0, client_packets::Act{goblinHome.x, goblinHome.y, server_world::kFirstGroundItemId});
  send(1, 0, client_packets::Use{0, 0, itemOf(1, "Potion")});
  // These requests mainly carry time: ten of them let 30 seconds pass in the game.
  for (int n = 0; n < 10; ++n) send(1, 3000, client_packets::PositionRequest{});
  send(1, 0, client_packets::EnterGame{players[1].name});
  seeds.push_back(std::move(input));

  // After the move the buffer's content is unspecified, so it is cleared before the next errand is
  // written into it. Both positions go back to the start too, since each seed is played as an
  // input of its own.
  input.clear();
  at[0] = at[1] = home;
  const auto [skeleton, skeletonHome] = creature(20012);
  through(1, tools::kDemoTownStair, tools::kDemoDungeonArrival);
  walk(1, skeletonHome, true);
  for (int n = 0; n < 6; ++n)
    send(1, 600, client_packets::Attack{skeletonHome.x, skeletonHome.y, skeleton});
  through(1, tools::kDemoDungeonStair, tools::kDemoTownArrival);
  through(1, tools::kDemoCaveMouth, tools::kDemoCavernArrival);
  // The goal is one cell in from the lava's corner in both directions.
  walk(1,
       {tools::kDemoCavernArrival.world, static_cast<uint16_t>(tools::kDemoLava.x0 + 1),
        static_cast<uint16_t>(tools::kDemoLava.y0 + 1)},
       false);
  // Forty steps that alternate between directions 7 and 3, 200 ms apart, keep the character moving
  // for 8 seconds. They are sent without walk, so the tracked position no longer holds; nothing
  // walks after them in this errand.
  for (int n = 0; n < 40; ++n) send(1, 200, Step{static_cast<uint16_t>(n % 2 ? 3 : 7)});
  send(1, 6000, client_packets::PositionRequest{});
  send(1, 0, client_packets::EnterGame{players[1].name});
  send(1, 0, client_packets::Ready{});
  seeds.push_back(std::move(input));

  // No one walks in this errand, so the positions need no reset.
  input.clear();
  const CharacterRecord& first = players[0];
  const CharacterRecord& second = players[1];
  send(0, 0, client_packets::GroupInvite{second.id, second.x, second.y});
  send(1, 0, client_packets::AcceptInvitation{});
  send(0, 0, client_packets::GroupAutoShare{1});
  send(0, 0, client_packets::ExpelMember{second.id});
  // The group is tried the other way round once the second player was expelled: the second invites
  // the first, then a resident, and the first leaves by its own wish.
  send(1, 0, client_packets::GroupInvite{first.id, first.x, first.y});
  send(0, 0, client_packets::AcceptInvitation{});
  const server_world::Resident& resident = demo.society.residents.at(0);
  const auto [rx, ry] = figureAt(resident.dx, resident.dy);
  send(1, 0, client_packets::GroupInvite{resident.id, rx, ry});
  send(0, 0, client_packets::LeaveGroup{});
  for (size_t client : {size_t{0}, size_t{1}})
    for (const server_world::Channel& channel : demo.society.channels)
      send(client, 0, client_packets::JoinChannel{channel.name, "not the password"});
  send(0, 0, client_packets::ChannelMessage{"General", "hello all"});
  send(1, 0, client_packets::ChannelUsersRequest{"General"});
  send(1, 0, client_packets::ListenToChannel{"Trade", 0});
  send(0, 0, client_packets::ChannelListRequest{});
  send(0, 0, client_packets::LeaveChannel{"General"});
  send(0, 0, client_packets::Page{second.name, "a word"});
  // The same kind of page goes out before and after this, once while pages are allowed and once
  // when they are not.
  send(1, 0, client_packets::PagesAllowed{0});
  send(0, 0, client_packets::Page{second.name, "another"});
  send(0, 0, client_packets::Page{resident.name, "hello"});
  send(1, 0, client_packets::Talk{rx, ry, resident.id, 0, 0xFFFFFF, "hello"});
  send(1, 0, client_packets::PlayerListRequest{});
  const server_world::Shop& shop = demo.society.shops.at(0);
  const auto [mx, my] = figureAt(shop.dx, shop.dy);
  send(0, 0, client_packets::Act{mx, my, shop.merchantId});
  send(0, 0, client_packets::Buy{mx, my, shop.merchantId, {{shop.sells.at(0).itemId, 2}}});
  send(0, 0, client_packets::Sell{mx, my, shop.merchantId, itemOf(0, "Rope")});
  send(0, 0, client_packets::Equip{itemOf(0, "Helmet")});
  send(0, 0, client_packets::EquipmentRequest{});
  send(0, 0, client_packets::TakeOff{1});
  send(0, 0, client_packets::Equip{itemOf(0, "Short Sword")});
  send(0, 0, client_packets::ItemDescriptionRequest{itemOf(0, "Ring")});
  send(0, 0, client_packets::DropItem{first.x, first.y, itemOf(0, "Ring")});
  // The second player takes the ring the first has just dropped. It is the first drop of this
  // errand, which is why the first ground item id is used; a drop put in before it would break
  // that.
  send(1, 0, client_packets::Act{first.x, first.y, server_world::kFirstGroundItemId});
  send(0, 0, client_packets::DropItems{{itemOf(0, "Potion")}});
  send(0, 0, client_packets::DestroyItems{{itemOf(0, "Short Sword")}});
  send(1, 0, client_packets::BackpackRequest{});
  const server_world::Trainer& trainer = demo.society.trainers.at(0);
  const auto [tx, ty] = figureAt(trainer.dx, trainer.dy);
  send(1, 0, client_packets::Act{tx, ty, trainer.trainerId});
  send(1, 0, client_packets::TrainSkills{tx, ty, trainer.trainerId, {{second.skills.at(0).id, 1}}});
  send(1, 0, client_packets::LearnSkill{tx, ty, trainer.trainerId, trainer.teaches.at(0).skillId});
  send(1, 0, client_packets::CommitAttributes{{1, 1, 1, 0, 0, 0, 0}});
  send(1, 0, client_packets::SkillListRequest{});
  send(1, 0, client_packets::CharacterListRequest{});
  send(1, 0, client_packets::CreateCharacter{{1, 2, 3, 4, 5}, 1, "Third"});
  send(1, 0, client_packets::Reroll{});
  send(1, 0, client_packets::CreateCharacter{{1, 2, 3, 4, 5}, 1, "Third"});
  send(1, 0, client_packets::EnterGame{"Third"});
  send(1, 0, client_packets::Ready{});
  // The second player's character is entered again before the new one is deleted, so the deletion
  // does not hit the character in play.
  send(1, 0, client_packets::EnterGame{second.name});
  send(1, 0, client_packets::DeleteCharacter{"Third"});
  seeds.push_back(std::move(input));
  return seeds;
}

Seeds ServerGames() {
  Seeds seeds = ServerGameSeeds(static_cast<client_packets::All*>(nullptr));
  // The errands are moved out of the returned list, which lives until the loop ends.
  for (Bytes& errand : ServerGameErrands()) seeds.push_back(std::move(errand));
  return seeds;
}

// One packet of every type the game's dispatcher reads: at rest, alone; in
// the shapes of a hostile server, alone and cut short or made overlong;
// and every type at rest in one input.
using ServerRecords = decltype(std::tuple_cat(std::declval<game_packets::All>(),
                                              std::declval<game_packets::BoxLists>()));

// Each record gives eight seeds: six shapes, one cut and one overlong. One input with all records
// at rest and four with a bare type word follow, so N records make 8N + 5 seeds.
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
    // Two thirds of the payload are kept, but never less than the two bytes of the type word, so
    // that the packet still reaches its case: 30 bytes become 20, and 2 stay 2.
    alone(Bytes(wide.begin(), wide.begin() + std::max<size_t>(2, wide.size() * 2 / 3)));
    alone(Concat(rest, Pattern(40, 5)));
  };
  (shaped(Packets{}), ...);
  seeds.push_back(std::move(all));
  // Only random bytes after a type word.
  for (uint16_t type : {uint16_t{1}, uint16_t{46}, uint16_t{62}, uint16_t{10004}}) {
    // The type word goes high byte first: 10004 is 0x2714 and becomes 0x27, 0x14. What follows is
    // the fixed pattern salted with the low byte, so it differs by type and is the same on each
    // run.
    Bytes payload{static_cast<uint8_t>(type >> 8), static_cast<uint8_t>(type)};
    alone(Concat(payload, Pattern(120, static_cast<uint8_t>(type))));
  }
  return seeds;
}

// The server's packets about a scene around the player where the demo
// starts, so that they meet the objects they name: objects of every kind
// come into view (items, a door, figures, creatures, a corpse, an effect,
// with the server's own ids for its figures and creatures and new ones),
// move, change their type, speak, are named, dressed, lit, struck and hit
// by spells while the player steps and strikes among them, a group holds
// them, the view goes a few tiles on and they leave. `spread` sets them
// that many tiles apart, up to the edge of the view and past it.
Bytes DispatcherScene(int32_t spread) {
  using game_packets::ChangeObjectType, game_packets::GroupMembers, game_packets::HitPoints,
      game_packets::LeftGroup, game_packets::LightAndStatus, game_packets::Mana,
      game_packets::MeleeBlow, game_packets::MemberHitPoints, game_packets::ObjectAdded,
      game_packets::ObjectEvent, game_packets::ObjectMoved, game_packets::ObjectName,
      game_packets::ObjectsAround, game_packets::ObjectsInView, game_packets::OwnPosition,
      game_packets::RangedBlow, game_packets::RemoveObject, game_packets::SpellEffect,
      game_packets::Speech, game_packets::Teleport, game_packets::TextOffset,
      game_packets::WornAppearance;
  const tools::DemoStart start = tools::kDemoStarts[0];
  const uint32_t own = CharacterStore::kFirstPlayerId;
  // Turns an offset in units of the spread into a place: with spread 4 the offset (3, 1) is 12
  // tiles along x and 4 along y from the start.
  const auto at = [&](int32_t dx, int32_t dy) {
    return std::pair{static_cast<uint16_t>(start.x + dx * spread),
                     static_cast<uint16_t>(start.y + dy * spread)};
  };
  struct Figure {
    uint32_t id;
    uint16_t type;
    int32_t dx, dy;
  };
  // The packets below name these by index: 1 is the door, 2 the first figure, 4 and 5 the two
  // creatures. A new entry belongs at the end, or those numbers have to change with it.
  const Figure figures[] = {
      {0x00050001, 146, 1, 0},  // an apple
      {0x00050002, 15, 2, 0},   // a closed door
      {server_world::kFirstFigureId, 10011, -1, 1},
      {server_world::kLastFigureId, 10005, -2, 0},
      {server_world::kFirstCreatureId, 20001, 0, -2},
      {server_world::kFirstCreatureId + 1, 20003, 3, 3},
      {0x00050003, 15005, 3, 1},  // a corpse
      {0x00050004, 30001, 0, 1},  // an effect
      {0x00050005, 0, -3, -3},    // the default object
  };
  // A step shifts the object along x by one spread and leaves y alone. One of the record's bytes
  // changes with it, 3 times the step.
  const auto record = [&](const Figure& f, int32_t step) {
    const auto [x, y] = at(f.dx + step, f.dy);
    return ObjectRecord{x, y, f.type, f.type, f.id, static_cast<uint8_t>(step * 3), 1, 100};
  };
  Bytes input;
  const auto send = [&input](const auto& record) {
    fuzzing::AppendDispatcherPacket(&input, PayloadOf(record));
  };
  ObjectsAround around;
  for (const Figure& f : figures) around.objects.push_back(record(f, 0));
  send(around);
  // This object is not in the table, so the loops below neither move nor remove it.
  send(ObjectAdded{record({0x00050006, 0, 1, 1}, 0)});
  send(ObjectsInView{{record(figures[2], 0), record(figures[4], 0)}});
  // The steps use 1, 0, 1 as their shift, so everything goes one spread aside, back and aside
  // again. The player gets the same shift in the same round, so the distances to the objects are
  // unchanged at the end of each.
  for (int32_t step = 1; step <= 3; ++step) {
    for (const Figure& f : figures) send(ObjectMoved{record(f, step % 2)});
    const auto [x, y] = at(step % 2, 0);
    send(OwnPosition{x, y, 0});
  }
  for (const Figure& f : figures) {
    send(ObjectName{f.id, "Name of " + std::to_string(f.id)});
    send(Speech{f.id, 2, 0xFFFFFF, "%s%n spoken"});
    send(TextOffset{f.id, 12});
    send(WornAppearance{f.id, {1, 2, 3, 4, 5, 6, 7, 8}});
    send(LightAndStatus{0, f.id, 9, 0, 50});
  }
  send(ChangeObjectType{16, 16, figures[1].id});
  send(ChangeObjectType{15009, 15009, figures[4].id});
  send(ChangeObjectType{10006, 10006, figures[2].id});
  send(ChangeObjectType{10012, 10012, own});
  const auto [cx, cy] = at(0, -2);
  const auto [ox, oy] = at(0, 0);
  send(MeleeBlow{own, figures[5].id, 0, 0, 30, {ox, oy, cx, cy}});
  send(MeleeBlow{figures[5].id, own, 0, 0, 30, {cx, cy, ox, oy}});
  send(RangedBlow{figures[2].id, figures[5].id, {ox, oy, cx, cy}});
  send(RangedBlow{own, 0, {ox, oy, cx, cy}});
  for (uint16_t effect : {uint16_t{30001}, uint16_t{30002}, uint16_t{30014}, uint16_t{30020}})
    send(SpellEffect{effect, own, figures[5].id, cx, cy, ox, oy});
  send(SpellEffect{30003, figures[2].id, 0, cx, cy, 0, 0});
  for (uint16_t event : {uint16_t{24}, uint16_t{5}, uint16_t{68}, uint16_t{11}})
    send(ObjectEvent{figures[5].id, event});
  send(GroupMembers{1, {{own, 1, 100, 1, "Tester"}, {figures[2].id, 2, 40, 0, "Aldo"}}});
  send(MemberHitPoints{figures[2].id, 20});
  send(HitPoints{30});
  send(Mana{5});
  const auto [tx, ty] = at(4, 0);
  // The player lands four spreads along x, and the list sent next has every table object shifted
  // by the same four, so each stands around the new place as it did around the old one.
  send(Teleport{tx, ty, 0});
  around.objects.clear();
  for (const Figure& f : figures) around.objects.push_back(record(f, 4));
  send(around);
  for (const Figure& f : figures) send(RemoveObject{0, f.id});
  send(LeftGroup{});
  return input;
}

// The three spreads put the object at offset (3, 3) at 3, 12 and 36 tiles from the player in both
// directions.
Seeds DispatcherPackets() {
  Seeds seeds = DispatcherSeeds(static_cast<ServerRecords*>(nullptr));
  for (int32_t spread : {1, 4, 12}) seeds.push_back(DispatcherScene(spread));
  return seeds;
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

// Makes the seeds target by target and stops at the first file that cannot be written. It returns
// 2 for a wrong call, 1 for a failed write and 0 otherwise.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
    return 2;
  }
  // Comes before any maker runs, since several of them write files into the game folder and read
  // them back.
  fuzzing::UseFuzzFolders();
  for (const auto& [name, make] : kTargets) {
    const std::filesystem::path folder = std::filesystem::path(argv[1]) / name;
    // The target's folder is emptied first, so seeds of an earlier run with higher numbers do not
    // stay among the new ones. Anything else kept in that folder is lost as well; other folders
    // beside it are left alone.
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
