#include <gtest/gtest.h>
#include <time.h>

#include <chrono>
#include <future>
#include <thread>

#include "core/TraceLog.h"
#include "net/LoginPackets.h"
#include "net/PacketCodec.h"
#include "tests/client/LoginFixture.h"
#include "tests/support/Eventually.h"

namespace {

using testing_support::Eventually;
using testing_support::LoginFixture;
using Bytes = std::vector<uint8_t>;

constexpr uint16_t kMotd = 66;
constexpr uint16_t kLogin = 14;

MVNPacket Motd(const std::string& text) {
  return BuildPacket(login_packets::MessageOfTheDay{text});
}
MVNPacket Answer(uint8_t result, const std::string& text = {}) {
  return BuildPacket(login_packets::LoginAnswer{result, text});
}
Bytes Payload(const std::vector<uint8_t>& bytes) {
  return Bytes(bytes.begin() + MVNPacket::kHeaderSize, bytes.end());
}

class LoginHandshake : public LoginFixture {
 protected:
  // A thread for the message of the day, once its request has gone out (the
  // connection is in login mode by then).
  void StartMotdPhase() { StartAndAwait(kLoginPhaseMotd, kMotd); }
  void StartLoginPhase() { StartAndAwait(kLoginPhaseLogIn, kLogin); }
  void StartAndAwait(int32_t phase, uint16_t firstPacket) {
    const size_t before = SentOf(firstPacket).size();
    ASSERT_TRUE(StartLoginThread(phase));
    ASSERT_TRUE(Eventually([&] { return SentOf(firstPacket).size() == before + 1; }));
  }
  size_t Occurrences(const std::string& text) {
    const std::string all = debug.All();
    size_t n = 0;
    for (size_t at = all.find(text); at != std::string::npos; at = all.find(text, at + 1)) ++n;
    return n;
  }
  bool StateBecomes(uint8_t state) {
    return RunUntil([&] { return LoginDialogState.load() == state; });
  }
};

TEST_F(LoginHandshake, MessageOfTheDayIsShownWithItsLineBreaksAndEndsThePhase) {
  struct Case {
    std::string wire;
    std::string shown;
  };
  const Case cases[] = {
      {"Welcome\r\nto Morvane\r\n", "Welcome <>to Morvane <>"},
      {"one\rtwo\nthree", "one <>twothree"},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.wire);
    StartMotdPhase();
    EXPECT_EQ(Payload(SentOf(kMotd).back().bytes), (Bytes{0x00, 0x42}));
    Deliver(Motd(c.wire));
    ASSERT_TRUE(StateBecomes(kLoginStateMotd));
    ASSERT_TRUE(Eventually([] { return LoginThreadRunning.load() == 0; }));
    EXPECT_EQ(*MotdText.Get(), c.shown);
    // The text was whole before the repaint that shows it.
    const auto calls = dialog->Calls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back().what, "repaint");
    EXPECT_EQ(calls.back().state, kLoginStateMotd);
    EXPECT_EQ(calls.back().motd, c.shown);
    LoginDialogState = kLoginStateOpened;
  }
  EXPECT_NE(debug.All().find("Init Socket Func\r\n"), std::string::npos);
  EXPECT_NE(debug.All().find("MOTD!\r\n"), std::string::npos);
  EXPECT_EQ(SentOf(kLogin).size(), 0u);
}

TEST_F(LoginHandshake, ANegativeMotdLengthShowsAnEmptyText) {
  StartMotdPhase();
  Deliver(Bytes{0x00, 0x42, 0x80, 0x00});
  ASSERT_TRUE(StateBecomes(kLoginStateMotd));
  EXPECT_EQ(*MotdText.Get(), "");
}

TEST_F(LoginHandshake, EveryPacketOfTheFirstPhaseIsWrittenByteByByte) {
  StartMotdPhase();
  Deliver(Bytes{0x00, 0x0A});  // a keep-alive: written, dropped, not answered
  Deliver(Motd("A"));
  ASSERT_TRUE(StateBecomes(kLoginStateMotd));
  const std::string all = debug.All();
  EXPECT_NE(all.find("Receive Packet\r\n"), std::string::npos);
  EXPECT_NE(all.find("[0] [.] [10] [.] "), std::string::npos) << all;
  EXPECT_NE(all.find("[0] [.] [66] [B] [0] [.] [1] [.] [65] [A] "), std::string::npos) << all;
  EXPECT_EQ(SentOf(10).size(), 0u);
}

TEST_F(LoginHandshake, NoAnswerTimesOutAtTheTenthTickOnceAndALateMessageStillShows) {
  StartMotdPhase();
  // The first tick at once (the clock has not moved), counted just after the
  // request went out.
  ASSERT_TRUE(Eventually([] { return LoginTick.load() == 1; }));
  for (int tick = 2; tick <= 12; ++tick) {
    // Only once the thread waits on the clock: a time-out's repaint can be slow.
    ASSERT_TRUE(clock->WaitForSleepers(1)) << tick;
    clock->Advance(1001);
    ASSERT_TRUE(Eventually([&] { return LoginTick.load() == tick; })) << tick;
    if (tick < 10) {
      EXPECT_EQ(LoginDialogState.load(), kLoginStateOpened) << tick;
    }
  }
  EXPECT_EQ(LoginDialogState.load(), kLoginStateTimedOut);
  EXPECT_EQ(dialog->RepaintsIn(kLoginStateTimedOut), 1u);
  Deliver(Motd("late"));
  ASSERT_TRUE(StateBecomes(kLoginStateMotd));
  EXPECT_EQ(*MotdText.Get(), "late");
}

TEST_F(LoginHandshake, APacketShorterThanItsTextIsDroppedAndTheNextOneShows) {
  TraceCapture trace;
  StartMotdPhase();
  Deliver(Bytes{0x00, 0x42, 0x00, 0x0A, 'a', 'b', 'c'});  // says 10 bytes, holds 3
  // The trace line is streamed in pieces: wait for the whole of it.
  const std::string dropped = "* ERR = LoginThread malformed packet 66 dropped\r\n";
  EXPECT_TRUE(RunUntil([&] { return trace.Text().find(dropped) != std::string::npos; }))
      << trace.Text();
  EXPECT_EQ(LoginDialogState.load(), kLoginStateOpened);
  EXPECT_EQ(LoginThreadRunning.load(), 1);
  Deliver(Motd("good"));
  ASSERT_TRUE(StateBecomes(kLoginStateMotd));
  EXPECT_EQ(*MotdText.Get(), "good");
}

TEST_F(LoginHandshake, TheLoginPacketCarriesNameLengthNamePasswordLengthPasswordVersionAndZero) {
  TraceCapture trace;
  CopyBoundedText(LoginName, "Guest");
  CopyBoundedText(LoginPassword, "hunter2");
  ClientVersion = 0x0107;
  StartLoginPhase();
  EXPECT_EQ(Payload(SentOf(kLogin)[0].bytes),
            (Bytes{0x00, 0x0E, 5,   'G', 'u', 'e', 's',  't',  7,    'h',
                   'u',  'n',  't', 'e', 'r', '2', 0x01, 0x07, 0x00, 0x00}));
  EXPECT_NE(debug.All().find("Send Registration\r\n"), std::string::npos);
  EXPECT_EQ(SentOf(kMotd).size(), 0u);  // a thread started to log in asks for no message
  Deliver(Answer(0));
  ASSERT_TRUE(Eventually([] { return LoginThreadRunning.load() == 0; }));
  EXPECT_EQ(debug.All().find("hunter2"), std::string::npos);
  EXPECT_EQ(trace.Text().find("hunter2"), std::string::npos);
}

TEST_F(LoginHandshake, TryAgainThreeTimesSendsFourLoginPacketsOneSecondApart) {
  StartLoginPhase();
  for (size_t n = 2; n <= 4; ++n) {
    Deliver(Answer(2));
    // Once the answer is read, the one clock wait left before the resend is its pause.
    ASSERT_TRUE(Eventually([&] { return Occurrences("Receive Registration\r\n") == n - 1; }));
    ASSERT_TRUE(clock->WaitForSleepers(1));
    clock->Advance(999);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(SentOf(kLogin).size(), n - 1);
    clock->Advance(1);
    ASSERT_TRUE(Eventually([&] { return SentOf(kLogin).size() == n; }));
  }
  const auto sent = SentOf(kLogin);
  for (size_t i = 1; i < sent.size(); ++i) {
    EXPECT_EQ(sent[i].atMs - sent[i - 1].atMs, 1000u) << i;
    EXPECT_EQ(sent[i].bytes, sent[0].bytes);
  }
  EXPECT_EQ(LoginThreadRunning.load(), 1);
}

TEST_F(LoginHandshake, ARefusalEnablesOkAndShowsTheServersTextAfterItIsBuilt) {
  StartLoginPhase();
  Deliver(Answer(1, "Wrong password.\r\nTry again."));
  ASSERT_TRUE(Eventually([] { return LoginThreadRunning.load() == 0; }));
  EXPECT_EQ(LoginDialogState.load(), kLoginStateRefused);
  EXPECT_EQ(*WrongPasswordText.Get(), "Wrong password. <>Try again.");
  const auto calls = dialog->Calls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].what, "repaint");
  EXPECT_EQ(calls[0].state, kLoginStateRefused);
  EXPECT_EQ(calls[0].refusal, "Wrong password. <>Try again.");
  EXPECT_EQ(calls[1].what, "enable 1");
  EXPECT_NE(debug.All().find("Receive Registration\r\nReceive Wrong Password\r\n"),
            std::string::npos);

  // The player corrects the password and presses OK again: the edited fields go out.
  CopyBoundedText(LoginPassword, "better");
  StartLoginPhase();
  EXPECT_EQ(SentOf(kLogin).size(), 2u);
  Deliver(Answer(0));
  ASSERT_TRUE(Eventually([] { return LoginDialogState.load() == kLoginStateAccepted; }));
  const Bytes second = Payload(SentOf(kLogin)[1].bytes);
  EXPECT_EQ(std::string(second.begin() + 9, second.begin() + 15), "better");
}

TEST_F(LoginHandshake, AcceptanceShowsStateSixAndEndsTheThread) {
  StartLoginPhase();
  Deliver(Answer(0));
  ASSERT_TRUE(Eventually([] { return LoginThreadRunning.load() == 0; }));
  EXPECT_EQ(LoginDialogState.load(), kLoginStateAccepted);
  EXPECT_EQ(dialog->RepaintsIn(kLoginStateAccepted), 1u);
  EXPECT_NE(debug.All().find("Registering\r\n"), std::string::npos);
}

TEST_F(LoginHandshake, KeepAlivesAreAnsweredAndOtherTypesWrittenAndDropped) {
  TraceCapture trace;
  StartLoginPhase();
  Deliver(Bytes{0x00, 0x0A});
  Deliver(Bytes{0x00, 0x4D, 0x01});
  Deliver(Bytes{0x00, 0x0E});  // an answer without its result byte: dropped
  Deliver(Answer(7));          // an unknown result changes nothing
  ASSERT_TRUE(Eventually([&] { return SentOf(10).size() == 1; }));
  ASSERT_TRUE(Eventually(
      [&] { return debug.All().find("Unknow packet type [77]\r\n") != std::string::npos; }));
  EXPECT_EQ(Payload(SentOf(10)[0].bytes), (Bytes{0x00, 0x0A}));
  ASSERT_TRUE(Eventually([&] {
    return debug.All().find("Receive Registration\r\nReceive Registration\r\n") !=
           std::string::npos;
  }));
  EXPECT_NE(trace.Text().find("malformed packet 14"), std::string::npos);
  EXPECT_EQ(LoginThreadRunning.load(), 1);
  EXPECT_EQ(LoginDialogState.load(), kLoginStateOpened);
}

double ProcessCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

TEST_F(LoginHandshake, WithoutPacketsTheLoginPhaseIsParkedUntilTheNextTick) {
  StartLoginPhase();
  ASSERT_TRUE(clock->WaitForSleepers(1));
  const double cpuBefore = ProcessCpuMs();
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_LT(ProcessCpuMs() - cpuBefore, 30.0);  // a spinning thread would take about 100
  EXPECT_EQ(LoginTick.load(), 1);
  clock->Advance(1000);
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(LoginTick.load(), 1);
  clock->Advance(1);
  EXPECT_TRUE(Eventually([] { return LoginTick.load() == 2; }));
  EXPECT_EQ(SentOf(kLogin).size(), 1u);  // sent on the first tick only
}

TEST_F(LoginHandshake, AQuitEndsEveryWaitAtOnce) {
  enum class Where { MotdRound, LoginWait, TryAgainPause };
  for (Where where : {Where::MotdRound, Where::LoginWait, Where::TryAgainPause}) {
    SCOPED_TRACE(static_cast<int>(where));
    TheThreadControl.ResetForTest();
    if (where == Where::MotdRound) {
      StartMotdPhase();
    } else {
      StartLoginPhase();
      if (where == Where::TryAgainPause) {
        Deliver(Answer(2));
        // Read: the thread's next wait is the pause before the resend.
        ASSERT_TRUE(Eventually([&] { return Occurrences("Receive Registration\r\n") == 1; }));
      }
    }
    ASSERT_TRUE(clock->WaitForSleepers(1));
    // The clock stands still: only the quit's wake can end the wait.
    auto ended = std::async(std::launch::async, [] {
      TheThreadControl.Quit();
      EndLoginThread();
    });
    const bool woken = ended.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    if (!woken) clock->Advance(60000);  // frees the thread, so that the test can end
    ended.wait();
    EXPECT_TRUE(woken);
    EXPECT_EQ(LoginThreadRunning.load(), 0);
  }
  EXPECT_EQ(SentOf(kLogin).size(), 2u);  // no resend after the quit
}

// The player presses OK before, while and just after the message of the day
// arrives: one login, one packet 14, every time.
TEST_F(LoginHandshake, OkPressedAroundTheMessageOfTheDaySendsExactlyOneLoginPacket) {
  for (int round = 0; round < 300; ++round) {
    SCOPED_TRACE(round);
    const size_t before = SentOf(kLogin).size();
    StartMotdPhase();
    const size_t motdRequests = SentOf(kMotd).size();
    std::thread server([&] {
      if (round % 3 != 0) Deliver(Motd("hello"));
    });
    if (round % 3 == 1) RunUntil([] { return LoginDialogState.load() == kLoginStateMotd; }, 5);
    LoginDialogState = kLoginStateLoggingIn;
    // False when the motd's thread still runs: that one then logs in.
    (void)StartLoginThread(kLoginPhaseLogIn);
    server.join();
    ASSERT_TRUE(RunUntil([&] { return SentOf(kLogin).size() == before + 1; }, 5));
    Deliver(Answer(0));
    ASSERT_TRUE(RunUntil([] { return LoginThreadRunning.load() == 0; }, 5));
    EXPECT_EQ(SentOf(kLogin).size(), before + 1);
    EXPECT_EQ(SentOf(kMotd).size(), motdRequests);
    DrainQueue();
  }
}

}  // namespace
