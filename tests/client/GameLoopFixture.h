#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "client/loop/DrawingGate.h"
#include "client/loop/MainWindow.h"
#include "client/loop/NetworkReceive.h"
#include "client/state/GameLoopState.h"
#include "core/StatusIcons.h"
#include "core/ThreadControl.h"
#include "core/TimedMessage.h"
#include "input/Cursor.h"
#include "input/InputDevice.h"
#include "input/MouseDevice.h"
#include "net/MVNPacket.h"
#include "net/ServerConnection.h"
#include "platform/input/headless/HeadlessInput.h"
#include "platform/process/DebugOutput.h"
#include "tests/client/GameResets.h"
#include "tests/support/HexBytes.h"
#include "world/GameClock.h"
#include "world/GameViewState.h"
#include "world/HitGrid.h"
#include "world/Player.h"
#include "world/VisualObjectList.h"

namespace testing_support {

// The game's shared state as at start, the player at (1600, 1600) in a view
// of 21 x 31 tiles, the headless keyboard attached to TheKeyboardDevice, and
// every packet the client sends kept as its payload (type first).
class GameLoopFixture : public ::testing::Test {
 protected:
  static constexpr int16_t kX = 1600;
  static constexpr int16_t kY = 1600;

  GameLoopFixture() {
    TheThreadControl.ResetForTest();
    ResetAll();
    platform::HeadlessInput::Instance().Reset();
    if (!TheKeyboardDevice.IsCreated()) TheKeyboardDevice.CreateDirectInput();
    TheKeyboardDevice.CreateDevice(platform::InputGuid::SysKeyboard);
    TheServerConnection.SetSendTap([this](const MVNPacket& packet) {
      const std::vector<uint8_t>& bytes = packet.Data();
      std::lock_guard<std::mutex> lock(mutex_);
      sent_.emplace_back(bytes.begin() + 4, bytes.end());
    });
  }
  ~GameLoopFixture() override {
    TheServerConnection.SetSendTap(nullptr);
    platform::HeadlessInput::Instance().Reset();
    TheThreadControl.ResetForTest();
    ResetShared();
  }

  // What the fixture touches as at start, then the player placed.
  static void ResetAll() {
    ResetShared();
    const WorldLockGuard world(TheVisualObjectList.worldLock, 0);
    TheVisualObjectList.SetViewSize(20, 30);
    TheVisualObjectList.SetKeepRange(15, 20);
    ThePlayer.x = kX;
    ThePlayer.y = kY;
  }
  static void ResetShared() {
    ResetGameForTest();
    WindowInactiveFlag = 0;
    TheDrawingGate.Resume();
    TheServerConnection.SetDeliveryMode(0);
    TheServerConnection.ResetKeepAlive();
    SetPacketDispatcher(nullptr);
    TheGameClock.second = TheGameClock.minute = TheGameClock.hour = 0;
  }

  // How many of the walk towards an object and its three actions wait.
  static int PendingCount() {
    const Walk& walk = TheWalk();
    return walk.objectWalk.WalkToObjectFlag() + walk.attack.PendingFlag() + walk.use.PendingFlag() +
           walk.action.PendingFlag();
  }

  // The payloads sent, and forgets them.
  std::vector<std::vector<uint8_t>> TakeSent() {
    std::lock_guard<std::mutex> lock(mutex_);
    return std::exchange(sent_, {});
  }
  std::vector<std::vector<uint8_t>> Sent() {
    std::lock_guard<std::mutex> lock(mutex_);
    return sent_;
  }
  // Payloads from hexadecimal texts.
  static std::vector<std::vector<uint8_t>> Payloads(const std::vector<const char*>& hex) {
    std::vector<std::vector<uint8_t>> out;
    for (const char* h : hex) out.push_back(FromHex(h));
    return out;
  }

  static void SetKeys(std::initializer_list<uint8_t> codes, bool down = true) {
    for (uint8_t code : codes) platform::HeadlessInput::Instance().SetKey(code, down);
  }

  platform::DebugOutputCapture debug_;

 private:
  std::mutex mutex_;
  std::vector<std::vector<uint8_t>> sent_;
};

}  // namespace testing_support
