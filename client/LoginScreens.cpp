/*
 * Asks the server for the character list and then works through the login queue, one packet a
 * turn, until a list arrives, the connection dies or QuitFlag is set. The result travels through
 * shared state: Play fills in the values the other threads read, while a failure posts WM_CLOSE to
 * the main window.
 */
#include "client/LoginScreens.h"

#include <memory>
#include <mutex>

#include "boxes/ServerSend.h"
#include "client/GameLoopStage.h"
#include "client/GameState.h"
#include "core/ThreadControl.h"
#include "core/TraceLog.h"
#include "input/InputDevice.h"
#include "net/ClientPackets.h"
#include "net/LoginPackets.h"
#include "net/MVNPacket.h"
#include "net/MVNPacketException.h"
#include "net/PacketCodec.h"
#include "net/ServerConnection.h"
#include "platform/time/Clock.h"
#include "platform/window/Window.h"
#include "world/VisualObjectList.h"

namespace {

constexpr uint8_t kInGameMode = 25;
constexpr int kScreensStage = 4;

// Moves one packet out of the queue, null when it is empty. The lock covers only the pop; the raw
// pointer then belongs to the returned unique_ptr, so the packet is freed at the end of the turn.
std::unique_ptr<MVNPacket> TakePacket() {
  MVNPacket* packet = nullptr;
  TheServerConnection.Lock();
  const bool got = TheServerConnection.PopPacket(packet);
  TheServerConnection.Unlock();
  return std::unique_ptr<MVNPacket>(got ? packet : nullptr);
}

void CloseMainWindow() {
  // Posted rather than sent, so this thread does not wait for the window procedure.
  platform::PostMessage(platform::MainWindow(), platform::WM_CLOSE, 0, 0);
}

void Play(const login_packets::CharacterEntry& character) {
  ScreenMode = kInGameMode;
  TheVisualObjectList.Lock(0);
  TheVisualObjectList.playerObject.type = character.figure;
  TheVisualObjectList.Unlock(0);
  EnterName.Publish(character.name);
  // Set last: a thread that sees the 1 also finds the figure's type and the name in place.
  AwaitingWorldFlag = 1;
}

// True once the screens are done with: a character chosen, or none to choose.
bool HandlePacket(MVNPacket& packet) {
  switch (packet.GetType()) {
    case login_packets::KeepAlive::kType:
      SendToServer(client_packets::KeepAliveAnswer{});
      return false;
    case login_packets::CharacterList::kType: {
      login_packets::CharacterList list;
      try {
        list = ReadPacket<login_packets::CharacterList>(packet);
      } catch (MVNPacketException* e) {
        delete e;
        TheTraceLog << "* ERR = RunLoginScreens malformed packet 26 dropped\r\n";
        return false;
      }
      if (list.characters.empty()) {
        CloseMainWindow();
      } else {
        Play(list.characters.front());
      }
      // Either way the screens end: a list of three characters plays the first, an empty list has
      // posted the close.
      return true;
    }
    default:
      return false;
  }
}

// The screens can run again after a return to the menu, so the wake is registered once only.
// Without it a quit could sit out the rest of a wait, up to 1000 ms.
void WakeOnQuit() {
  static std::once_flag once;
  std::call_once(
      once, [] { TheThreadControl.AddQuitWake([] { TheServerConnection.WakePacketWaiter(); }); });
}

}  // namespace

void RunLoginScreens(GameLoopState&) {
  WakeOnQuit();
  if (!TheKeyboardDevice.IsCreated()) TheKeyboardDevice.CreateDirectInput();
  TheKeyboardDevice.CreateDevice(platform::InputGuid::SysKeyboard);
  SendToServer(client_packets::CharacterListRequest{});
  while (QuitFlag.load() == 0) {
    // The lambda's result comes back through RunStage: true ends the screens, false goes round
    // again and looks at QuitFlag first.
    const bool done = RunStage(kScreensStage, [] {
      if (!TheServerConnection.CheckAlive()) {
        CloseMainWindow();
        return true;
      }
      const std::unique_ptr<MVNPacket> packet = TakePacket();
      if (!packet) {
        // The argument is a point in time, not a length: at clock 5000 the wait lasts until 6000
        // at most. The next turn checks the connection and the queue afresh, whatever ended the
        // wait.
        TheServerConnection.WaitForPacket(platform::NowMs() + kLoginScreensWaitMs);
        return false;
      }
      return HandlePacket(*packet);
    });
    if (done) return;
  }
}
