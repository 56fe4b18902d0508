// The crash report's mail at start-up, against an SMTP sink on loopback, in
// a temporary game folder, with the ping recorded instead of run.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "client/start/CrashMail.h"
#include "client/start/Settings.h"
#include "core/AppInfo.h"
#include "core/BoundedText.h"
#include "core/ClientConfig.h"
#include "core/RegKeyHandler.h"
#include "platform/files/GameFiles.h"
#include "platform/process/DebugOutput.h"
#include "platform/process/SystemInfo.h"
#include "platform/window/Window.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/InstantClock.h"
#include "tests/support/MimeMessage.h"
#include "tests/support/RecordingProgramRunner.h"
#include "tests/support/SmtpSink.h"
#include "tests/support/TempGameFolder.h"
#include "tests/support/TempSettingsFolder.h"
#include "tests/support/TreePaths.h"

namespace {

using testing_support::MimeEntity;
using testing_support::SmtpSink;

// The opening of the failure box's text. EveryFailedMailShowsOneBoxAndStillDeletesTheFiles cuts it
// off and takes what follows, up to the closing full stop, as the error itself.
const std::string kFailurePrefix =
    "MRV was unable to automatically send the error files to Halvex. This may be due to your "
    "using an older operating system. If you are experiencing repeated crashes, please report "
    "them to Halvex at crash-reports@localhost, with the following error message: ";

// MailCrashReport works on globals and on files in the game folder, so this fixture gives each
// test a guest login, a loopback server, debug mode off and an empty list of message boxes. A test
// writes its files through game_, mails to a sink's port with SettingsFor, and then reads the
// sink, the boxes, the recorded program runs and the files left behind.
class CrashMailTest : public ::testing::Test {
 protected:
  CrashMailTest() {
    // The members are already built when this body runs, so the global may point at appInfo_.
    TheAppInfo = &appInfo_;
    appInfo_.DetectPlatform();
    CopyBoundedText(LoginName, "Guest");
    CopyBoundedText(ServerText, "127.0.0.1:5000");
    TheClientConfig.DebugMode = 0;
    platform::ClearRecordedMessageBoxes();
  }
  ~CrashMailTest() override {
    // The global outlives the fixture, and appInfo_ is destroyed right after this body, so the
    // pointer must go first.
    TheAppInfo = nullptr;
    CopyBoundedText(LoginName, "");
    CopyBoundedText(ServerText, "");
    TheClientConfig.DebugMode = 0;
    platform::ClearRecordedMessageBoxes();
  }

  // Each file's content carries its own name. The list includes the report itself, so this alone
  // is enough to set off a mail.
  void WriteEveryMailFile() {
    for (const char* name : CrashMailFiles)
      game_.WriteHostFile(name, std::string("log of ") + name);
  }
  // Gives the names in the order and spelling of CrashMailFiles, whatever the spelling on disk.
  std::vector<std::string> RemainingMailFiles() const {
    std::vector<std::string> left;
    for (const char* name : CrashMailFiles)
      if (platform::GameFileExists(name)) left.emplace_back(name);
    return left;
  }
  // Changes the port alone. The deployed server address is already loopback, where the sinks
  // listen, so the rest of the deployed settings are tested as they are.
  static CrashMailSettings SettingsFor(uint16_t port) {
    CrashMailSettings settings = CrashMailSettings::Deployed();
    settings.port = port;
    return settings;
  }
  // The message the sink took, parsed.
  static MimeEntity Mail(const SmtpSink& sink) {
    return testing_support::ParseMimeEntity(sink.Message());
  }

  AppInfo appInfo_;
  testing_support::TempGameFolder game_;
  testing_support::RecordingProgramRunner runner_;
};

TEST_F(CrashMailTest, TheDeployedSettingsAreTheDefaults) {
  const CrashMailSettings settings = CrashMailSettings::Deployed();
  EXPECT_EQ(settings.server, "127.0.0.1");
  EXPECT_EQ(settings.port, 25);
  EXPECT_EQ(settings.sender, "client@localhost");
  EXPECT_EQ(settings.mailbox, "crash-reports@localhost");
}

TEST_F(CrashMailTest, WithoutAReportTheLogsGoButThePingLogStays) {
  WriteEveryMailFile();
  // Takes the report away again, leaving the other logs without one.
  platform::DeleteGameFile("Client.Gp");
  SmtpSink sink;
  MailCrashReport(SettingsFor(sink.Port()));
  EXPECT_EQ(RemainingMailFiles(), std::vector<std::string>{"Ping.Log"});
  EXPECT_TRUE(runner_.Runs().empty());
  // The short wait gives a late session time to show itself before the next line checks that none
  // began.
  EXPECT_FALSE(sink.WaitForSession(200));
  EXPECT_FALSE(sink.SessionStarted());
  EXPECT_TRUE(platform::RecordedMessageBoxes().empty());
}

TEST_F(CrashMailTest, TheReportAndErrorLogReachTheMailboxAndThenGo) {
  // A line with a lone dot ends an SMTP message, and a leading dot is doubled in transit, so this
  // content checks the dot handling as well as the bytes outside printable text. It must come back
  // unchanged as an attachment.
  const std::string report = "report\r\n.\r\n..dots\r\n\x01\xff binary";
  game_.WriteHostFile("client.gp", report);  // found without regard to case
  game_.WriteHostFile("Error.Log", "an error\r\n");
  SmtpSink sink;
  MailCrashReport(SettingsFor(sink.Port()));
  ASSERT_TRUE(sink.WaitForSession());

  EXPECT_EQ(sink.EnvelopeSender(), "client@localhost");
  EXPECT_EQ(sink.EnvelopeRecipients(), std::vector<std::string>{"crash-reports@localhost"});
  const MimeEntity mail = Mail(sink);
  EXPECT_EQ(mail.Header("From"), "\"Guest@127.0.0.1\" <client@localhost>");
  EXPECT_EQ(mail.Header("To"), "<crash-reports@localhost>");
  EXPECT_EQ(mail.Header("Subject"), "Version 1.05");
  const std::vector<MimeEntity> parts = MimeParts(mail);
  // The body and one part for each file present. The ping is recorded, not run, so there is no
  // Ping.Log to attach.
  ASSERT_EQ(parts.size(), 3u);
  const std::string body = "\x4F\x53\x3A" + std::string(13, '\x20') +
                           "\x57\x69\x6E\x4E\x54\x0D\x0A\x44\x65\x62\x75\x67\x3A" +
                           std::string(10, '\x20') + "\x30";
  EXPECT_EQ(parts[0].body, body);
  // The attachment takes the client's spelling of the name, though the file was written as
  // client.gp.
  EXPECT_EQ(parts[1].FileName(), "Client.Gp");
  EXPECT_EQ(parts[1].body, report);
  EXPECT_EQ(parts[2].FileName(), "Error.Log");
  EXPECT_EQ(parts[2].body, "an error\r\n");

  EXPECT_TRUE(RemainingMailFiles().empty());
  EXPECT_TRUE(platform::RecordedMessageBoxes().empty());
  // A successful mail takes the report with it: the next start sends nothing.
  SmtpSink next;
  MailCrashReport(SettingsFor(next.Port()));
  EXPECT_FALSE(next.SessionStarted());
}

TEST_F(CrashMailTest, TheBodyNamesTheOtherFamilyAndTheDebugMode) {
  platform::ScopedOsFamily family(platform::OsFamily::Other);
  // The fixture's constructor has already detected the platform, so it must be detected again for
  // the changed family to reach the body.
  appInfo_.DetectPlatform();
  TheClientConfig.DebugMode = ClientConfig::kDebugModeOn;
  game_.WriteHostFile("Client.Gp", "report");
  SmtpSink sink;
  MailCrashReport(SettingsFor(sink.Port()));
  ASSERT_TRUE(sink.WaitForSession());
  const std::vector<MimeEntity> parts = MimeParts(Mail(sink));
  ASSERT_FALSE(parts.empty());
  // The values line up at column 16, after "OS:" and 13 blanks or "Debug:" and 10. The debug mode
  // appears as its decimal number, and no line break follows it.
  EXPECT_EQ(parts[0].body, "OS:             Win9x\r\nDebug:          584");
}

TEST_F(CrashMailTest, EveryFailedMailShowsOneBoxAndStillDeletesTheFiles) {
  struct Case {
    const char* name;
    std::optional<SmtpSink::Refusal> sink;  // none: nothing listens
    std::string curlText;                   // a part of libcurl's text
    std::string reply;                      // the sink's last reply line, if any
  };
  const Case cases[] = {
      {"no listener", std::nullopt, "Couldn't connect to server", ""},
      {"550 at RCPT", SmtpSink::Refusal::RecipientRejected, "RCPT failed: 550",
       SmtpSink::kRecipientReply},
      {"554 after DATA", SmtpSink::Refusal::MessageRejected, "", SmtpSink::kMessageReply},
      {"dropped session", SmtpSink::Refusal::DroppedAtMail, "", "250 8BITMIME"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The recorded boxes add up from case to case, so without this the count of one below would
    // fail from the second case on.
    platform::ClearRecordedMessageBoxes();
    WriteEveryMailFile();
    // Optional, so that the first case runs with no server at all and keeps the unused port.
    std::optional<SmtpSink> sink;
    uint16_t port = testing_support::UnusedLoopbackPort();
    if (c.sink) port = sink.emplace(*c.sink).Port();
    MailCrashReport(SettingsFor(port));

    const auto boxes = platform::RecordedMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "_com_error");
    EXPECT_EQ(boxes[0].type, platform::MB_OK);
    const std::string& text = boxes[0].text;
    // Searching backwards from position 0 can match only at the start, so this is a test for the
    // prefix.
    ASSERT_EQ(text.rfind(kFailurePrefix, 0), 0u) << text;
    ASSERT_EQ(text.back(), '.');
    // The two checks above keep this length from going below zero: the prefix ends in a blank and
    // the text in a full stop, so the text is at least one character longer than the prefix.
    const std::string error =
        text.substr(kFailurePrefix.size(), text.size() - kFailurePrefix.size() - 1);
    EXPECT_FALSE(error.empty());
    EXPECT_NE(error.find(c.curlText), std::string::npos) << error;
    if (c.reply.empty())
      EXPECT_EQ(error.find("reply"), std::string::npos) << error;
    else
      EXPECT_NE(error.find("; the server's last reply: " + c.reply), std::string::npos) << error;
    // A failed mail is not kept for another try. Unlike a start without a report, this one removes
    // Ping.Log too.
    EXPECT_TRUE(RemainingMailFiles().empty());
  }
}

// A text wins over the code and loses its final line break but not the inner ones. Without a text,
// codes from 0x80040200 to 0x8004FFFF give their distance from 0x80040200, so 0x8004FFFF gives
// 0xFDFF, which is 65023. The code just below that range, 0x800401FF, is shown in hexadecimal as
// unknown.
TEST_F(CrashMailTest, ComErrorTextByCodeAndText) {
  struct Case {
    uint32_t code;
    std::string text;
    std::string expected;
  };
  const Case cases[] = {
      {0x80040201u, "", "IDispatch error #1"},
      {0x8004FFFFu, "", "IDispatch error #65023"},
      {0x80040200u, "", "IDispatch error #0"},
      {0x800401FFu, "", "Unknown error 0x800401FF"},
      {0x80004005u, "", "Unknown error 0x80004005"},
      {0x80004005u, "Refused\r\n", "Refused"},
      {0x80040201u, "Two\r\nlines\r\n", "Two\r\nlines"},
  };
  for (const Case& c : cases) EXPECT_EQ(ComErrorText(c.code, c.text), c.expected) << c.expected;
}

TEST_F(CrashMailTest, AnAccountNameCannotAddHeaders) {
  struct Case {
    const char* loginName;
    const char* from;
  };
  // The line break and the quote are dropped from the first name, so its "Bcc:" stays inside the
  // quoted display name. The backslash of the second is kept, doubled.
  const Case cases[] = {
      {"a\r\nBcc: x@y\"", "\"aBcc: x@y@127.0.0.1\" <client@localhost>"},
      // A backslash in the quotes would escape the character after it.
      {"back\\", "\"back\\\\@127.0.0.1\" <client@localhost>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.loginName);
    CopyBoundedText(LoginName, c.loginName);
    // Each mail deletes the report, so every case needs a new one.
    game_.WriteHostFile("Client.Gp", "report");
    SmtpSink sink;
    MailCrashReport(SettingsFor(sink.Port()));
    ASSERT_TRUE(sink.WaitForSession());
    const MimeEntity mail = Mail(sink);
    EXPECT_EQ(mail.HeaderCount("From"), 1u);
    EXPECT_EQ(mail.HeaderCount("Bcc"), 0u);
    EXPECT_EQ(mail.Header("From"), c.from);
    EXPECT_EQ(sink.EnvelopeRecipients(), std::vector<std::string>{"crash-reports@localhost"});
  }
}

TEST_F(CrashMailTest, PingRunsOnlyForAPlainHost) {
  struct Case {
    const char* serverText;
    const char* host;  // null: no ping
  };
  // The host is the text before the colon. "-f" holds no odd character, but ping would read it as
  // an option.
  const Case cases[] = {
      {"127.0.0.1:11677", "127.0.0.1"},
      {"game.example-host.net", "game.example-host.net"},
      {"host;rm -rf x", nullptr},
      {"$(id)", nullptr},
      {"-f", nullptr},
      {"", nullptr},
      {":11677", nullptr},
      {"???", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.serverText);
    // A recorder for each case, so that the runs of earlier cases are not counted.
    testing_support::RecordingProgramRunner runner;
    CopyBoundedText(ServerText, c.serverText);
    game_.WriteHostFile("Client.Gp", "report");
    // Nothing listens here, so the mail fails. The ping is expected all the same, which shows that
    // it does not depend on the mail's success.
    MailCrashReport(SettingsFor(testing_support::UnusedLoopbackPort()));
    const auto runs = runner.Runs();
    if (!c.host) {
      EXPECT_TRUE(runs.empty());
      continue;
    }
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].program, "ping");
    // Three echo requests with a wait of one second for a reply. The outer parentheses keep the
    // macro from splitting the braced list at its commas.
    EXPECT_EQ(runs[0].arguments, (std::vector<std::string>{"-c", "3", "-W", "1", c.host}));
    EXPECT_EQ(runs[0].outputGamePath, "Ping.Log");
  }
}

// The command line goes to the debug output as text, and the recorder confirms that no program was
// started.
TEST_F(CrashMailTest, TheRegistrationNamesThePlatformsProgramAndRunsNothing) {
  for (const auto& [family, program] : {std::pair{platform::OsFamily::Nt, "regsvr32.exe"},
                                        std::pair{platform::OsFamily::Other, "win95reg.exe"}}) {
    platform::ScopedOsFamily scoped(family);
    appInfo_.DetectPlatform();
    platform::DebugOutputCapture debug;
    RegisterMailComponent();
    EXPECT_NE(debug.All().find(std::string(program) + " /s emsmtp.dll\r\n"), std::string::npos)
        << debug.All();
  }
  EXPECT_TRUE(runner_.Runs().empty());
}

// The whole road: a client that faults leaves its report, and the next start
// in the same folder, with its settings read from the store, mails it.
TEST_F(CrashMailTest, AReportFromAFaultingChildIsMailedByTheNextStart) {
  ASSERT_EQ(
      testing_support::RunToEnd({testing_support::BuiltProgram("tests/core/crash_child").string(),
                                 "write", game_.Path()}),
      1);
  const auto report = platform::ReadGameFile("Client.GP");
  ASSERT_TRUE(report.has_value());
  // Copied now because mailing deletes the file, and the attachment is compared with it at the
  // end.
  const std::string reportText(report->begin(), report->end());
  ASSERT_NE(reportText.find("EXCEPTION"), std::string::npos);

  testing_support::TempSettingsFolder settings;
  testing_support::InstantClock clock;
  {
    // The block ends this handler's life before the client opens the same key through its own.
    RegKeyHandler key;
    ASSERT_TRUE(key.Create(RegKeyHandler::kCurrentUser, RegKeyHandler::kMainKey));
    key.WriteProfileStringA("AccountName", "Crashed");
    key.WriteProfileStringA("MRVServerIP2", "127.0.0.1:11677");
    key.WriteProfileInt("MusicVolume", 10);
    key.WriteProfileInt("Debug", ClientConfig::kDebugModeOn);
  }
  SmtpSink sink;
  // The stored values must be read before the mail is made, since they replace the fixture's
  // Guest, server and debug mode in the globals that MailCrashReport uses.
  OpenSettingsKey();
  ReadStartSettings();
  ReadGameSettings();
  RegisterMailComponent();
  MailCrashReport(SettingsFor(sink.Port()));
  TheRegKeyHandler.Close();

  ASSERT_TRUE(sink.WaitForSession());
  const MimeEntity mail = Mail(sink);
  EXPECT_EQ(mail.Header("From"), "\"Crashed@127.0.0.1\" <client@localhost>");
  const std::vector<MimeEntity> parts = MimeParts(mail);
  ASSERT_EQ(parts.size(), 2u);
  EXPECT_EQ(parts[0].body, "OS:             WinNT\r\nDebug:          584");
  EXPECT_EQ(parts[1].FileName(), "Client.Gp");
  EXPECT_EQ(parts[1].body, reportText);
  // The one run is the ping, as RegisterMailComponent starts nothing.
  EXPECT_EQ(runner_.Runs().size(), 1u);
  EXPECT_TRUE(RemainingMailFiles().empty());
  EXPECT_TRUE(platform::RecordedMessageBoxes().empty());
}

}  // namespace
