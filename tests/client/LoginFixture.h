#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "client/loop/NetworkReceive.h"
#include "client/start/DialogLink.h"
#include "client/start/LoginHandshake.h"
#include "client/start/Settings.h"
#include "core/BoundedText.h"
#include "core/ThreadControl.h"
#include "net/MVNPacket.h"
#include "net/ServerConnection.h"
#include "platform/process/DebugOutput.h"
#include "platform/time/Clock.h"

namespace testing_support {

// A dialog that records what the handshake asks of it, with the state and
// texts it would paint at that moment.
class RecordingDialog : public DialogLink {
 public:
  struct Call {
    std::string what;  // "repaint", "enable N" / "disable N", "text N T", "end R"
    uint8_t state = 0;
    std::string motd;  // the texts as published then ("(none)" when null)
    std::string refusal;
  };

  void Repaint() override { Add("repaint"); }
  void EnableItem(int id, bool enable) override {
    Add((enable ? "enable " : "disable ") + std::to_string(id));
  }
  void SetItemText(int id, std::string_view text) override {
    Add("text " + std::to_string(id) + " " + std::string(text));
  }
  void End(intptr_t result) override { Add("end " + std::to_string(result)); }

  std::vector<Call> Calls() {
    std::lock_guard<std::mutex> lock(mutex_);
    return calls_;
  }
  size_t RepaintsIn(uint8_t state) {
    size_t n = 0;
    for (const Call& c : Calls()) n += c.what == "repaint" && c.state == state;
    return n;
  }

 private:
  static std::string Text(const PublishedText& text) {
    auto t = text.Get();
    return t ? *t : "(none)";
  }
  void Add(std::string what) {
    Call call{std::move(what), LoginDialogState.load(), Text(MotdText), Text(WrongPasswordText)};
    std::lock_guard<std::mutex> lock(mutex_);
    calls_.push_back(std::move(call));
  }

  std::mutex mutex_;
  std::vector<Call> calls_;
};

// The login globals and the connection as they are at start.
inline void ResetLoginGlobals() {
  LoginPhase = 0;
  LoginDialogState = kLoginStateOpened;
  LoginTick = 0;
  MotdText.Free();
  WrongPasswordText.Free();
  CopyBoundedText(LoginName, "Guest");
  CopyBoundedText(LoginPassword, "secret");
  ClientVersion = 7;
  TheServerConnection.SetDeliveryMode(0);
  TheServerConnection.ResetKeepAlive();
  SetPacketDispatcher(nullptr);
}

inline void DrainLoginQueue() {
  std::unique_ptr<MVNPacket> p;
  while (TheServerConnection.PopPacket(p)) p.reset();
}

// The handshake against the connection's in-memory queue under the manual
// clock: what the client sends goes to a tap, what the server sends is
// handed to the receive callback as the transport would.
class LoginFixture : public ::testing::Test {
 protected:
  struct Sent {
    std::vector<uint8_t> bytes;  // before the seal, header included
    uint32_t atMs = 0;
    uint16_t Type() const { return static_cast<uint16_t>(bytes[4] << 8 | bytes[5]); }
  };

  void SetUp() override {
    TheThreadControl.ResetForTest();
    ResetLoginGlobals();
    TheServerConnection.SetSendTap([this](const MVNPacket& packet) {
      std::lock_guard<std::mutex> lock(mutex_);
      sent_.push_back({packet.Data(), platform::NowMs()});
    });
    CurrentDialog.Set(dialog);
  }

  void TearDown() override {
    TheThreadControl.Quit();
    EndLoginThread();
    TheServerConnection.SetSendTap(nullptr);
    CurrentDialog.Clear();
    DrainQueue();
    TheThreadControl.ResetForTest();
    ResetLoginGlobals();
  }

  static void DrainQueue() { DrainLoginQueue(); }

  // Sealed and handed over as the transport's "Packet Thread" does.
  static void Deliver(MVNPacket packet) {
    packet.Seal();
    const uint8_t* bytes;
    int32_t size;
    packet.GetBuffer(&bytes, &size);
    OnNetworkReceive(platform::SocketAddress(), bytes, size);
  }
  static void Deliver(const std::vector<uint8_t>& payload) {
    MVNPacket packet;
    for (uint8_t b : payload) packet.AddByte(b);
    Deliver(packet);
  }

  std::vector<Sent> SentPackets() {
    std::lock_guard<std::mutex> lock(mutex_);
    return sent_;
  }
  std::vector<Sent> SentOf(uint16_t type) {
    std::vector<Sent> out;
    for (const Sent& s : SentPackets())
      if (s.Type() == type) out.push_back(s);
    return out;
  }

  // Moves the clock in small steps until `cond` holds (the first phase
  // pauses 15 ms a round), each step once the thread waits for a later time:
  // a thread the machine runs late must not see its ticks pass unseen.
  template <class F>
  bool RunUntil(F cond, uint32_t stepMs = 15) {
    return clock->AdvanceUntil(cond, stepMs);
  }

  platform::ScopedManualClock clock{50000};
  platform::DebugOutputCapture debug;
  std::shared_ptr<RecordingDialog> dialog = std::make_shared<RecordingDialog>();

 private:
  std::mutex mutex_;
  std::vector<Sent> sent_;
};

}  // namespace testing_support
