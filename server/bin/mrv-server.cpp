// mrv-server [--address A.B.C.D] [--port N] [--accounts FILE] [--motd FILE]
//            [--world FOLDER] [--seed N] [--start-hour H]:
// the stand-in game server. Runs until interrupted (SIGINT or SIGTERM) and
// logs what it receives. With --world it plays the game of the game folder's
// "Server" files on its three world maps: the characters of the accounts,
// kept in "characters" beside the accounts file, enter the world there, with
// its creatures, the characters it plays, its merchants, trainers,
// residents, spells and chat channels. The seed (1 by default) draws the
// creatures' wandering and the rolls of the fights. The world's clock
// follows the wall clock (a game day a real hour); --start-hour starts it
// at that hour of the wall clock's game day instead, and it goes on from there.
// mrv-server --accounts FILE [--world FOLDER] --add-account NAME: adds the
// account (or gives it a new password) with the password read from standard
// input, and ends; with --world an account without a character gets one
// named after it (its first 20 characters) at the world's start.
// mrv-server --help: how it is called, on standard output.
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "core/SensitiveMemory.h"
#include "platform/files/GameFiles.h"
#include "platform/sockets/SocketAddress.h"
#include "platform/time/Clock.h"
#include "server/AccountStore.h"
#include "server/CharacterStore.h"
#include "server/GameServer.h"
#include "server/GameWorld.h"
#include "server/LoginService.h"
#include "server/PopulationFiles.h"
#include "server/ServerSocietyFiles.h"
#include "server/ServerWorldFiles.h"
#include "server/WorldTerrain.h"

namespace {

void PrintUsage(FILE* to, const char* program) {
  std::fprintf(to,
               "usage: %s [--address A.B.C.D] [--port N] [--accounts FILE] [--motd FILE]"
               " [--world FOLDER] [--seed N] [--start-hour H]\n"
               "       %s --accounts FILE [--world FOLDER] --add-account NAME"
               "   (the password on standard input)\n",
               program, program);
}

// Names what was refused, then how the program is called.
int Usage(const char* program, const std::string& refused) {
  std::fprintf(stderr, "mrv-server: %s\n", refused.c_str());
  PrintUsage(stderr, program);
  return 2;
}

int Help(const char* program) {
  PrintUsage(stdout, program);
  std::printf(
      "  --address A.B.C.D  the address to listen on (127.0.0.1)\n"
      "  --port N           the UDP port to listen on (11677; 0 takes a free one)\n"
      "  --accounts FILE    the accounts that may log in; their characters in\n"
      "                     \"characters\" beside it\n"
      "  --motd FILE        the message of the day\n"
      "  --world FOLDER     plays the game of the game folder's \"Server\" files\n"
      "  --seed N           draws the creatures' wandering and the fights (1)\n"
      "  --start-hour H     the world's clock starts at H o'clock (0 to 23) of\n"
      "                     the wall clock's game day and goes on from there\n"
      "                     (24 game hours a real hour); without it the clock\n"
      "                     follows the wall clock\n"
      "  --add-account NAME stores the account (or a new password) and ends\n"
      "  --help             this text\n");
  return 0;
}

// A whole number from 0 to `most`, nothing else.
std::optional<uint64_t> Number(const std::string& value, uint64_t most) {
  char* end = nullptr;
  const unsigned long long n = std::strtoull(value.c_str(), &end, 10);
  if (value.empty() || value[0] < '0' || value[0] > '9' || !end || *end || n > most)
    return std::nullopt;
  return n;
}

std::string Quoted(const std::string& text) {
  return "\"" + text + "\"";
}

// One line of standard input, without echo when it is a terminal.
std::optional<std::string> ReadPassword() {
  const bool terminal = isatty(STDIN_FILENO) != 0;
  termios saved{};
  if (terminal) {
    std::fprintf(stderr, "password: ");
    tcgetattr(STDIN_FILENO, &saved);
    termios quiet = saved;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
  }
  std::string line;
  const bool read = static_cast<bool>(std::getline(std::cin, line));
  if (terminal) {
    tcsetattr(STDIN_FILENO, TCSANOW, &saved);
    std::fprintf(stderr, "\n");
  }
  if (!read) return std::nullopt;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

int AddAccount(AccountStore& accounts, const std::string& name) {
  std::optional<std::string> password = ReadPassword();
  if (!password || password->empty()) {
    std::fprintf(stderr, "mrv-server: no password on standard input\n");
    return 1;
  }
  std::string error;
  const bool added = accounts.Add(name, *password, &error);
  SensitiveMemory::WipeText(*password);
  if (!added) {
    std::fprintf(stderr, "mrv-server: %s\n", error.c_str());
    return 1;
  }
  std::printf("mrv-server: account \"%s\" stored\n", name.c_str());
  return 0;
}

// The characters' file: "characters" beside the accounts; none without them.
std::string CharactersFileBeside(const std::string& accountsFile) {
  if (accountsFile.empty()) return {};
  return (std::filesystem::path(accountsFile).parent_path() / "characters").string();
}

// A character named after a new account, when it has none.
int AddStartCharacter(CharacterStore& characters, const server_world::World& world,
                      const std::string& account) {
  if (!characters.OfAccount(account).empty()) return 0;
  const std::string name = account.substr(0, CharacterStore::kMaxNameLength);
  std::string error;
  if (!characters.Add(GameWorld::StartCharacter(world, account, name), &error) ||
      !characters.Save(&error)) {
    std::fprintf(stderr, "mrv-server: no character for \"%s\": %s\n", account.c_str(),
                 error.c_str());
    return 1;
  }
  std::printf("mrv-server: character \"%s\" stored\n", name.c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  ServerOptions options;
  std::string accountsFile;
  std::optional<std::string> motdFile;
  std::optional<std::string> newAccount;
  std::optional<std::string> worldFolder;
  uint32_t seed = 1;
  std::optional<uint8_t> startHour;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help") return Help(argv[0]);
    const bool known = arg == "--address" || arg == "--port" || arg == "--accounts" ||
                       arg == "--motd" || arg == "--add-account" || arg == "--world" ||
                       arg == "--seed" || arg == "--start-hour";
    if (!known) return Usage(argv[0], "unknown argument " + Quoted(arg));
    if (i + 1 >= argc) return Usage(argv[0], arg + " needs a value");
    const std::string value = argv[++i];
    if (arg == "--address") {
      if (!platform::ParseDottedAddress(value))
        return Usage(argv[0], arg + " " + Quoted(value) + " is not a dotted IPv4 address");
      options.address = value;
    } else if (arg == "--port") {
      const std::optional<uint64_t> port = Number(value, 65535);
      if (!port)
        return Usage(argv[0], arg + " " + Quoted(value) + " is not a port from 0 to 65535");
      options.port = static_cast<uint16_t>(*port);
    } else if (arg == "--accounts") {
      accountsFile = value;
    } else if (arg == "--motd") {
      motdFile = value;
    } else if (arg == "--world") {
      worldFolder = value;
    } else if (arg == "--seed") {
      const std::optional<uint64_t> n = Number(value, 0xFFFFFFFFull);
      if (!n)
        return Usage(argv[0], arg + " " + Quoted(value) + " is not a number from 0 to 4294967295");
      seed = static_cast<uint32_t>(*n);
    } else if (arg == "--start-hour") {
      const std::optional<uint64_t> n = Number(value, 23);
      if (!n) return Usage(argv[0], arg + " " + Quoted(value) + " is not an hour from 0 to 23");
      startHour = static_cast<uint8_t>(*n);
    } else {
      newAccount = value;
    }
  }

  AccountStore accounts(accountsFile);
  const auto report = [](const std::string& line) {
    std::fprintf(stderr, "mrv-server: %s\n", line.c_str());
  };
  if (!accounts.Load(report)) {
    std::fprintf(stderr, "mrv-server: cannot read %s\n", accountsFile.c_str());
    return 1;
  }
  std::optional<server_world::World> world;
  CharacterStore characters(CharactersFileBeside(accountsFile));
  if (worldFolder) {
    platform::SetGameFolder(*worldFolder);
    std::string error;
    world = server_world::ReadWorld(&error);
    if (!world) {
      std::fprintf(stderr, "mrv-server: %s in %s\n", error.c_str(), worldFolder->c_str());
      return 1;
    }
    if (!characters.Load(&error)) {
      std::fprintf(stderr, "mrv-server: %s\n", error.c_str());
      return 1;
    }
  }
  if (newAccount) {
    if (accountsFile.empty()) return Usage(argv[0], "--add-account needs --accounts FILE");
    const int added = AddAccount(accounts, *newAccount);
    if (added != 0 || !world) return added;
    return AddStartCharacter(characters, *world, *newAccount);
  }

  if (accountsFile.empty())
    std::fprintf(stderr, "mrv-server: no --accounts FILE, so every login is refused\n");

  // The walking's files and maps, and what lives there, read only to serve.
  std::optional<server_world::Ground> ground;
  std::optional<server_world::Terrain> terrain;
  std::optional<server_world::Population> population;
  std::optional<server_world::Society> society;
  if (world) {
    std::string error;
    ground = server_world::ReadGround(&error);
    if (ground) terrain = server_world::ReadTerrain(*ground, &error);
    if (terrain) population = server_world::ReadPopulation(*world, &error);
    if (population) society = server_world::ReadSociety(*world, &error);
    if (!society) {
      std::fprintf(stderr, "mrv-server: %s in %s\n", error.c_str(), worldFolder->c_str());
      return 1;
    }
  }

  std::string motd = kDefaultMessageOfTheDay;
  if (motdFile) {
    std::ifstream in(*motdFile, std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "mrv-server: cannot read %s\n", motdFile->c_str());
      return 1;
    }
    motd = MessageOfTheDayFromFile(
        std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
  }

  // The transport's threads inherit the mask, so only sigwait sees the signals.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);

  GameServer server(options);
  std::mutex out;
  server.SetLogSink([&out](const std::string& line) {
    std::lock_guard<std::mutex> lock(out);
    std::printf("mrv-server: %s\n", line.c_str());
    std::fflush(stdout);
  });
  InstallLoginService(server, motd, accounts);
  std::unique_ptr<GameWorld> game;
  if (world) {
    const int64_t wallSeconds = std::chrono::duration_cast<std::chrono::seconds>(
                                    std::chrono::system_clock::now().time_since_epoch())
                                    .count();
    uint64_t clockStart = WorldClock::FromWallClock(wallSeconds);
    if (startHour) clockStart = WorldClock::AtHour(clockStart, *startHour);
    game = std::make_unique<GameWorld>(server, characters, std::move(*world), clockStart,
                                       std::move(*ground), std::move(*terrain), seed,
                                       std::move(*population), std::move(*society));
    game->Install();
  }
  if (!server.Start()) {
    std::fprintf(stderr, "mrv-server: cannot bind %s:%u\n", options.address.c_str(), options.port);
    return 1;
  }
  if (game) game->Start();
  int received = 0;
  sigwait(&signals, &received);
  server.Stop();
  // After the server: no handler runs any more, and the characters are saved.
  if (game) game->Stop();
  return 0;
}
