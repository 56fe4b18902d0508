// The program's accounts: added from standard input, then used for logins.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "net/ClientPackets.h"
#include "net/LoginPackets.h"
#include "net/MVNPacket.h"
#include "net/PacketCodec.h"
#include "tests/server/ServerProgram.h"
#include "tests/server/TestClient.h"
#include "tests/support/Eventually.h"

namespace {

using testing_support::ServerProgram;

// Runs the program twice over one accounts file: first to add an account and end, then as a server
// that a client logs in to. What the first run stored is all the second knows of the account.
TEST(MrvServerProgram, AddsAnAccountFromStandardInputAndLogsItIn) {
  // The program is a separate executable, so a build without it skips the test instead of failing
  // it.
  if (!std::filesystem::exists(ServerProgram::Path()))
    GTEST_SKIP() << "no " << ServerProgram::Path();
  // The process id keeps test runs that go on at the same time out of each other's folder.
  const auto folder =
      std::filesystem::temp_directory_path() / ("mrv-server-accounts-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  const std::string accounts = (folder / "accounts").string();
  const std::string motd = (folder / "motd.txt").string();
  // The unnamed stream closes at the end of the statement, so the text is on disk before the
  // program starts. One line ends in CR LF and the other in a bare LF: the client must get CR LF
  // for both, with none doubled.
  std::ofstream(motd, std::ios::binary) << "Line one\r\nLine two\n";

  ASSERT_EQ(ServerProgram::Run({"--accounts", accounts, "--add-account", "Demo"}, "open sesame\n"),
            0);
  // A tab parts the name from the hash in the stored line, so a name that holds one is refused;
  // next, an empty password is too.
  EXPECT_NE(ServerProgram::Run({"--accounts", accounts, "--add-account", "bad\tname"}, "x\n"), 0);
  EXPECT_NE(ServerProgram::Run({"--accounts", accounts, "--add-account", "Empty"}, "\n"), 0);
  EXPECT_NE(ServerProgram::Run({"--add-account", "Demo"}, "open sesame\n"), 0);  // no file named
  // Read after the refused calls, so it also shows that they left nothing behind.
  std::ifstream stored(accounts, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(stored)),
                         std::istreambuf_iterator<char>());
  // Searching backwards from position 0 can match only at the start, so this tests a prefix: the
  // name, a tab, then an Argon2 hash in place of the password.
  EXPECT_EQ(text.rfind("Demo\t$argon2", 0), 0u) << text;
  EXPECT_EQ(text.find("sesame"), std::string::npos);
  EXPECT_EQ(text.find("Empty"), std::string::npos);

  ServerProgram program;
  ASSERT_TRUE(program.Start({"--accounts", accounts, "--motd", motd}));
  testing_support::TestClient client;
  ASSERT_TRUE(client.Connect(program.Port()));
  client.Send(client_packets::MessageOfTheDayRequest{});
  // The account was added as "Demo"; the login in lower case must find it all the same. It is sent
  // without waiting for the message of the day, so the wait below is for both answers.
  client.Send(client_packets::Login{"demo", "open sesame", 7, 0});
  // The password's hash is checked in the server's memory-hard way: slow in
  // a sanitized build.
  ASSERT_TRUE(testing_support::Eventually(
      [&] { return client.Count(66) == 1 && client.Count(14) == 1; }, 30000));
  MVNPacket motdPacket = client.Of(66)[0];
  EXPECT_EQ(ReadPacket<login_packets::MessageOfTheDay>(motdPacket).text,
            "Line one\r\nLine two\r\n");
  MVNPacket answer = client.Of(14)[0];
  EXPECT_EQ(ReadPacket<login_packets::LoginAnswer>(answer).result,
            login_packets::LoginAnswer::kAccepted);
  client.connection.Close();
  // Printed before the answer went out, but read from the pipe by a thread of its own.
  EXPECT_TRUE(
      testing_support::Eventually([&] { return program.Printed("login of \"demo\" accepted"); }));
  // The password must not show up in what the server printed, neither whole nor in part.
  for (const std::string& line : program.Lines()) EXPECT_EQ(line.find("sesame"), std::string::npos);
  // The server is stopped before the folder that holds its files is removed.
  program.Stop();
  std::filesystem::remove_all(folder);
}

// A call it cannot take ends with status 2 and a line naming what it refused.
TEST(MrvServerProgram, AUsageErrorNamesTheArgumentItRefused) {
  if (!std::filesystem::exists(ServerProgram::Path()))
    GTEST_SKIP() << "no " << ServerProgram::Path();
  struct Case {
    std::vector<std::string> arguments;
    std::string line;
  };
  // Each call is wrong in one way: an option unknown, without its value or without its companion,
  // or a value just outside or far outside its range, as hour 24 where 23 is the last.
  const Case cases[] = {
      {{"--verbose"}, "mrv-server: unknown argument \"--verbose\""},
      {{"--port"}, "mrv-server: --port needs a value"},
      {{"--port", "70000"}, "mrv-server: --port \"70000\" is not a port from 0 to 65535"},
      {{"--address", "300.1.1.1"},
       "mrv-server: --address \"300.1.1.1\" is not a dotted IPv4 address"},
      {{"--add-account", "Demo"}, "mrv-server: --add-account needs --accounts FILE"},
      {{"--start-hour", "24"}, "mrv-server: --start-hour \"24\" is not an hour from 0 to 23"},
      {{"--start-hour", "-1"}, "mrv-server: --start-hour \"-1\" is not an hour from 0 to 23"},
      {{"--seed", "x"}, "mrv-server: --seed \"x\" is not a number from 0 to 4294967295"},
  };
  for (const Case& c : cases) {
    std::string errors;
    EXPECT_EQ(ServerProgram::Run(c.arguments, "", &errors), 2) << c.line;
    // Matched from position 0, so nothing may be printed before the line, and the usage must
    // follow it directly.
    EXPECT_EQ(errors.rfind(c.line + "\nusage: ", 0), 0u) << errors;
  }
}

// --help tells every option on standard output, the start hour's too, and ends.
TEST(MrvServerProgram, HelpTellsTheOptionsTheStartHourAmongThem) {
  if (!std::filesystem::exists(ServerProgram::Path()))
    GTEST_SKIP() << "no " << ServerProgram::Path();
  // Kept apart because help that was asked for belongs on standard output, while the usage after
  // an error goes to the other stream, which must stay empty here.
  std::string output, errors;
  EXPECT_EQ(ServerProgram::Run({"--help"}, "", &errors, &output), 0);
  EXPECT_EQ(output.rfind("usage: ", 0), 0u) << output;
  for (const char* option : {"--address", "--port", "--accounts", "--motd", "--world", "--seed",
                             "--start-hour H", "--add-account NAME"})
    EXPECT_NE(output.find(option), std::string::npos) << option;
  EXPECT_EQ(errors, "");
}

}  // namespace
