#include "client/start/LoginHandshake.h"

#include <memory>
#include <mutex>
#include <optional>

#include "client/start/DialogLink.h"
#include "client/start/Settings.h"
#include "core/SensitiveMemory.h"
#include "core/ThreadControl.h"
#include "core/TraceLog.h"
#include "net/ClientPackets.h"
#include "net/LoginPackets.h"
#include "net/MVNPacket.h"
#include "net/PacketCodec.h"
#include "net/SendToServer.h"
#include "net/ServerConnection.h"
#include "platform/process/DebugOutput.h"
#include "platform/threads/Event.h"
#include "platform/threads/Thread.h"
#include "platform/time/Clock.h"

std::atomic<int32_t> LoginPhase{0};
std::atomic<uint8_t> LoginDialogState{kLoginStateOpened};
PublishedText MotdText;
PublishedText WrongPasswordText;
std::atomic<int32_t> LoginThreadRunning{0};
std::atomic<int32_t> LoginTick{0};

namespace {

using platform::OutputDebugText;

constexpr uint32_t kTickMs = 1000;
constexpr int32_t kTimeOutTick = 10;
constexpr uint32_t kMotdRoundMs = 15;
constexpr uint32_t kTryAgainPauseMs = 1000;
// Header, type, two texts of at most 255 bytes with their lengths, two words.
constexpr size_t kLoginPacketRoom = MVNPacket::kHeaderSize + 2 + 2 * 256 + 4;

// A start's test of LoginThreadRunning and a thread's last look at what is
// asked of it happen under this lock, so no start falls between the two.
std::mutex g_startLock;
// An OK that no login phase has served yet (guarded by g_startLock).
bool g_loginRequested = false;

std::mutex g_threadLock;  // the thread slot
platform::Thread g_thread;

// Set by the quit routine's wake: ends the thread's pauses at once.
platform::Event g_quitWake{platform::Event::Reset::Manual};

void RegisterQuitWake() {
  static std::once_flag once;
  std::call_once(once, [] {
    TheThreadControl.AddQuitWake([] {
      g_quitWake.Set();
      TheServerConnection.WakePacketWaiter();
    });
  });
}

bool Quitting() {
  return QuitFlag.load() != 0;
}

// A pause on the clock in force that the quit flag ends.
void PauseUnlessQuit(uint32_t ms) {
  g_quitWake.Wait(ms);
}

void SendLoginPacket() {
  // The name, password and version as they are now (a refused login sends
  // the edited fields). The copies are marked while they live and wiped after.
  client_packets::Login record;
  record.account.reserve(kLoginFieldBytes);
  record.password.reserve(kLoginFieldBytes);
  SensitiveMemory::Guard passwordCopy(record.password.data(), record.password.capacity());
  record.account = LoginName;
  record.password = LoginPassword;
  record.version = ClientVersion.load();

  MVNPacket packet;
  packet.Reserve(kLoginPacketRoom);
  const bool packetMarked =
      SensitiveMemory::Register(packet.Data().data(), packet.Data().capacity());
  packet_codec::Writer writer(packet);
  client_packets::Login::Layout(record, writer);
  SendToServer(packet);
  if (packetMarked) SensitiveMemory::Unregister(packet.Data().data());
  packet.Wipe();
}

// The oldest queued packet, owned by the caller; null when none waits.
std::unique_ptr<MVNPacket> TakePacket() {
  std::unique_ptr<MVNPacket> packet;
  if (!TheServerConnection.PopPacket(packet)) return nullptr;
  return packet;
}

void ShowState(uint8_t state) {
  LoginDialogState.store(state);
  CurrentDialog.Repaint();
}

// Reads a packet's record; a packet that does not hold it is traced and
// dropped (nullopt), and the phase goes on.
template <class Record>
std::optional<Record> ReadOrDrop(MVNPacket& packet) {
  try {
    return ReadPacket<Record>(packet);
  } catch (const MVNPacketException&) {
    TheTraceLog << "* ERR = LoginThread malformed packet " << packet.GetType() << " dropped\r\n";
    return std::nullopt;
  }
}

void WriteReceivedBytes(const MVNPacket& packet) {
  std::string line = "Receive Packet\r\n";
  for (uint8_t byte : packet.Data()) {
    // Bytes that would cut or break the line show as dots.
    const char shown = byte >= 0x20 && byte < 0x7F ? static_cast<char>(byte) : '.';
    line += '[';
    line += std::to_string(byte);
    line += "] [";
    line += shown;
    line += "] ";
  }
  OutputDebugText(line);
}

// The phase's one-second ticks: the first at once, then whenever more than a
// second has passed; the tenth shows the time-out, once.
class PhaseTicks {
 public:
  PhaseTicks() { LoginTick.store(0); }

  // The number of the tick that came now, 0 when none did.
  int32_t Check() {
    const uint32_t now = platform::NowMs();
    if (!first_ && !platform::HasElapsed(now, last_, kTickMs)) return 0;
    first_ = false;
    last_ = now;
    const int32_t tick = LoginTick.fetch_add(1) + 1;
    if (tick == kTimeOutTick) ShowState(kLoginStateTimedOut);
    return tick;
  }
  uint32_t NextTickAt() const { return last_ + kTickMs + 1; }

 private:
  bool first_ = true;
  uint32_t last_ = 0;
};

void RunMotdPhase() {
  PhaseTicks ticks;
  while (LoginPhase.load() == kLoginPhaseMotd && !Quitting()) {
    ticks.Check();
    PauseUnlessQuit(kMotdRoundMs);
    std::unique_ptr<MVNPacket> packet = TakePacket();
    if (!packet) continue;
    WriteReceivedBytes(*packet);
    // Every other type, keep-alives too, is dropped unanswered here.
    if (packet->GetType() != login_packets::MessageOfTheDay::kType) continue;
    OutputDebugText("MOTD!\r\n");
    const auto motd = ReadOrDrop<login_packets::MessageOfTheDay>(*packet);
    if (!motd) continue;
    MotdText.Publish(ExpandLineBreaks(motd->text));
    ShowState(kLoginStateMotd);
    return;
  }
}

// True when the phase is over: the login was accepted or refused.
bool HandleLoginAnswer(MVNPacket& packet) {
  OutputDebugText("Receive Registration\r\n");
  const auto answer = ReadOrDrop<login_packets::LoginAnswer>(packet);
  if (!answer) return false;
  switch (answer->result) {
    case login_packets::LoginAnswer::kAccepted:
      OutputDebugText("Registering\r\n");
      ShowState(kLoginStateAccepted);  // its paint ends the dialog
      return true;
    case login_packets::LoginAnswer::kRefused:
      OutputDebugText("Receive Wrong Password\r\n");
      WrongPasswordText.Publish(ExpandLineBreaks(answer->text));
      ShowState(kLoginStateRefused);
      // Enabled last: an OK pressed at once then starts from the refused state.
      CurrentDialog.EnableItem(DialogLink::kOkButton, true);
      return true;
    case login_packets::LoginAnswer::kTryAgain:
      PauseUnlessQuit(kTryAgainPauseMs);
      if (!Quitting()) SendLoginPacket();
      return false;
    default:
      return false;
  }
}

void RunLoginPhase() {
  PhaseTicks ticks;
  while (LoginPhase.load() == kLoginPhaseLogIn && !Quitting()) {
    if (ticks.Check() == 1) {
      OutputDebugText("Send Registration\r\n");
      SendLoginPacket();
    }
    std::unique_ptr<MVNPacket> packet = TakePacket();
    if (!packet) {
      // Parked until a packet comes or the next tick is due.
      TheServerConnection.WaitForPacket(ticks.NextTickAt());
      continue;
    }
    const uint16_t type = packet->GetType();
    if (type == login_packets::KeepAlive::kType) {
      SendToServer(client_packets::KeepAliveAnswer{});
    } else if (type == login_packets::LoginAnswer::kType) {
      if (HandleLoginAnswer(*packet)) return;
    } else {
      OutputDebugText("Unknow packet type [" + std::to_string(type) + "]\r\n");
    }
  }
}

// Under the start lock: whether a login is still to be served; when not, the
// thread is over and the flag is cleared in the same step.
bool TakeLoginRequestOrEnd() {
  std::lock_guard<std::mutex> lock(g_startLock);
  if (g_loginRequested && !Quitting()) {
    g_loginRequested = false;
    return true;
  }
  LoginThreadRunning.store(0);
  return false;
}

}  // namespace

std::string ExpandLineBreaks(std::string_view text) {
  std::string out;
  out.reserve(text.size() * 3);
  for (char c : text) {
    if (c == '\n') continue;
    if (c == '\r')
      out += " <>";
    else
      out += c;
  }
  return out;
}

bool StartLoginThread(int32_t phase) {
  RegisterQuitWake();
  {
    std::lock_guard<std::mutex> lock(g_startLock);
    LoginPhase.store(phase);
    if (LoginThreadRunning.exchange(1) != 0) {
      // The running thread serves it at the end of its current phase.
      if (phase == kLoginPhaseLogIn) g_loginRequested = true;
      return false;
    }
    g_loginRequested = phase == kLoginPhaseLogIn;
  }
  std::lock_guard<std::mutex> slot(g_threadLock);
  g_thread.Join();  // the last one has cleared its flag and is returning
  // Set again before the thread looks, in case a quit came and went (tests).
  g_quitWake.ResetEvent();
  if (Quitting()) g_quitWake.Set();
  if (!g_thread.Start([] { LoginThread(); }, "Login Thread")) {
    LoginThreadRunning.store(0);
    return false;
  }
  return true;
}

unsigned LoginThread() {
  OutputDebugText("Init Socket Func\r\n");
  TheServerConnection.SetDeliveryMode(ServerConnection::kDeliverToLogin);
  if (LoginPhase.load() == kLoginPhaseMotd) {
    SendToServer(client_packets::MessageOfTheDayRequest{});
    RunMotdPhase();
  }
  while (TakeLoginRequestOrEnd()) RunLoginPhase();
  return 1;
}

void EndLoginThread() {
  std::lock_guard<std::mutex> slot(g_threadLock);
  g_thread.Join();
}

void FreeMessageOfTheDay() {
  MotdText.Free();
}
