// Server packets through the game's dispatcher against the live game: once
// a process the whole client, headless, enters the world of the stand-in
// server's game in-process, as the box scenes enter it; then the client
// stands still (its threads asleep on a clock that no longer moves, the
// server gone, what the client sends dropped) and this thread plays the
// packet thread, each input a sequence of packets, and the drawing thread's
// part: it takes each confirmed step, draws a frame whenever the frame
// timer's period has passed and one more once an input is done, so that
// moves slide, actions play and notices go as the packets go on. The boxes
// an input opened are closed once it is done. After each packet and frame
// the world lock and the UI lock are free, the object list holds each id
// once, every open box is whole and found by its id; an object outside the
// range the list keeps outlives no frame.
#include <signal.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <unordered_set>
#include <vector>

#include "client/cases/DrawingThreadControl.h"
#include "client/cases/PacketDispatcher.h"
#include "client/loop/DrawTimer.h"
#include "client/loop/DrawingThread.h"
#include "client/loop/NetworkReceive.h"
#include "client/state/GameLoopState.h"
#include "core/StatusIcons.h"
#include "core/ThreadControl.h"
#include "fuzz/DispatcherInput.h"
#include "fuzz/FuzzSupport.h"
#include "graphics/HelpScreen.h"
#include "net/MVNPacket.h"
#include "net/MVNPacketException.h"
#include "net/ServerConnection.h"
#include "platform/files/GameFiles.h"
#include "platform/process/DebugOutput.h"
#include "platform/time/Clock.h"
#include "platform/window/Window.h"
#include "tests/support/InProcessWorld.h"
#include "tests/support/ProcessThreads.h"
#include "tilemap/TileSet.h"
#include "tools/LanguageTextWriter.h"
#include "ui/BoxManager.h"
#include "ui/GameBox.h"
#include "ui/widgets/RootBoxUI.h"
#include "world/GameViewState.h"
#include "world/VisualObjectList.h"
#include "world/WorldLock.h"

namespace {

// The manual clock for the other threads, which stay asleep on it; this
// thread's sleeps pass at once and move only its own time on, which every
// thread reads.
class StillClock final : public platform::Clock {
 public:
  explicit StillClock(platform::ManualClock& others) : others_(others) {}
  uint32_t NowMs() override { return others_.NowMs() + passedMs_.load(); }
  uint64_t Counter() override { return others_.Counter() + uint64_t{passedMs_.load()} * 1000; }
  uint64_t CounterFrequency() override { return others_.CounterFrequency(); }
  void Sleep(uint32_t ms) override {
    if (std::this_thread::get_id() == owner_)
      passedMs_ += ms;
    else
      others_.Sleep(ms);
  }
  bool IsManual() const override { return true; }
  void Pass(uint32_t ms) { passedMs_ += ms; }

 private:
  platform::ManualClock& others_;
  const std::thread::id owner_ = std::this_thread::get_id();
  std::atomic<uint32_t> passedMs_{0};
};

// The drawing thread as the entry and the return to the menu see it: made,
// and left where it waits.
class StillDrawingThread final : public DrawingThreadControl {
 public:
  bool IsCreated() override { return true; }
};

// The client's crash handler takes the fault signals as the client starts;
// the fuzzer's and the sanitizers' handlers come back once it stands.
class FaultHandlers {
 public:
  FaultHandlers() : terminate_(std::get_terminate()) {
    for (size_t n = 0; n < kSignals.size(); ++n) sigaction(kSignals[n], nullptr, &saved_[n]);
  }
  void Restore() const {
    for (size_t n = 0; n < kSignals.size(); ++n) sigaction(kSignals[n], &saved_[n], nullptr);
    std::set_terminate(terminate_);
  }

 private:
  static constexpr std::array<int, 5> kSignals = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
  std::array<struct sigaction, kSignals.size()> saved_{};
  std::terminate_handler terminate_;
};

struct EnteredClient {
  FaultHandlers fuzzerHandlers;
  platform::ScopedManualClock clock{100000};
  testing_support::LoginServer server;
  testing_support::InProcessGame game{server.Server(), platform::GameFolder() + "/characters"};
  std::future<int> winMain;
  StillDrawingThread stillDrawing;
  std::unique_ptr<StillClock> stillClock;
  // This thread's frames and step hand-overs.
  DrawingThread frames{TheTileSet};
  // What the main thread waits for until the process ends: never given.
  std::promise<void> mainThreadRelease;
  // The boxes open once the client stands.
  std::vector<GameBox*> enteredBoxes;
};

[[noreturn]] void FailEntry(const std::string& why) {
  fuzzing::Fail(("the world is not entered: " + why).c_str());
}

// Waits (in real time) until every other thread sleeps on the clock or a
// wait of its own.
void UntilStill(platform::ManualClock& clock) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  int quiet = 0;
  while (quiet < 20) {
    if (std::chrono::steady_clock::now() > until) FailEntry("the client does not come to rest");
    quiet = clock.AllSleepersParked() && !testing_support::OtherThreadRunnable() ? quiet + 1 : 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

EnteredClient& Client() {
  static EnteredClient* client = [] {
    fuzzing::UseFuzzFolders();
    if (!platform::WriteGameFile("Language.Txt", language_texts::FileContent()) ||
        !testing_support::WriteDemoClientGame())
      FailEntry("the demo game is not written");
    auto* c = new EnteredClient;
    if (!c->game.Failure().empty()) FailEntry(c->game.Failure());
    std::string failure;
    {
      const platform::DebugOutputCapture quiet;
      if (!testing_support::EnterDemoWorld(c->server, c->clock.clock(), c->winMain, 13, &failure))
        FailEntry(failure);
      // What the entry set going ends.
      if (!testing_support::RunClockUntil(c->clock.clock(), [from = platform::NowMs()] {
            return platform::NowMs() - from >= 1000;
          }))
        FailEntry("the client does not settle");
    }
    c->fuzzerHandlers.Restore();
    // Nothing more from the network, nothing to it.
    SetPacketDispatcher(nullptr);
    c->server.Server().Stop();
    TheServerConnection.SetSendTap([](const MVNPacket&) {});
    SetDrawingThreadControl(&c->stillDrawing);
    // The main thread waits in a task of its own, so that no message it
    // is posted (a WM_CLOSE after an impossible position) ends the client.
    std::shared_future<void> released = c->mainThreadRelease.get_future().share();
    if (!platform::PostTask(platform::MainWindow(), [released] { released.wait(); }))
      FailEntry("the main thread takes no task");
    UntilStill(c->clock.clock());
    c->enteredBoxes = BoxManager::OpenBoxes();
    c->stillClock = std::make_unique<StillClock>(c->clock.clock());
    platform::SetClock(c->stillClock.get());
    // The client's threads end with the process, asleep: no destructor of
    // what they use runs under them (registered last, this runs first).
    std::atexit([] {
      fuzzing::RemoveFuzzFolders();
      std::_Exit(0);
    });
    return c;
  }();
  return *client;
}

// What the window was posted goes: the main thread would act on it.
void DropWindowMessages() {
  platform::WindowMessage message;
  while (platform::PeekMessage(message, true)) {
  }
}

// The drawing thread's part in a confirmed step, the scroll ended at once.
void TakeConfirmedStep(DrawingThread& frames) {
  if (PendingStep.active.load() == 0) return;
  TheGameFlow().scroll.Stop();
  frames.ApplyConfirmedStep(true);
  TheGameFlow().scroll.Stop();
}

void CheckWorldList() {
  VisualObjectList& world = TheVisualObjectList;
  if (world.worldLock.HeldByCurrentThread()) fuzzing::Fail("a case left the world lock held");
  if (!world.worldLock.TryLock()) fuzzing::Fail("the world lock is held");
  std::unordered_set<int32_t> ids;
  world.SaveCursor();
  world.objects.First();
  while (world.objects.Next())
    if (!ids.insert(world.objects.Current()->id).second)
      fuzzing::Fail("an id stands twice in the object list");
  world.RestoreCursor();
  if (static_cast<int32_t>(ids.size()) != world.objects.Count)
    fuzzing::Fail("the object list counts otherwise than it holds");
  world.worldLock.Unlock(0);
}

void CheckBoxes();

// The objects no other depends on that stand outside the range the list
// keeps: a frame drops them as it begins, though its moves may take others
// out before it ends.
std::unordered_set<int32_t> OutsideTheKeptRange() {
  VisualObjectList& world = TheVisualObjectList;
  const WorldLockGuard lock(world.worldLock, 0);
  std::unordered_set<int32_t> ids;
  world.SaveCursor();
  world.objects.First();
  while (world.objects.Next()) {
    const VisualObject& obj = *world.objects.Current();
    if (obj.dependants == 0 && (std::abs(obj.viewX) > world.View.keepRangeX ||
                                std::abs(obj.viewY) > world.View.keepRangeY))
      ids.insert(obj.id);
  }
  world.RestoreCursor();
  return ids;
}

// A frame as the drawing thread draws it, its step taken over.
void DrawOneFrame(DrawingThread& frames) {
  frames.DrawFrame();
  TakeConfirmedStep(frames);
  CheckWorldList();
  CheckBoxes();
}

void CheckBoxes() {
  CLock& ui = RootBoxUI::GetInstance()->GetUILock();
  if (!ui.TryLock()) fuzzing::Fail("the UI lock is held");
  ui.Unlock();
  std::unordered_set<int32_t> ids;
  for (GameBox* box : BoxManager::OpenBoxes()) {
    const BoxLayout* layout = box->GetLayout();
    if (!layout || !box->GetStyle()) fuzzing::Fail("an open box is half made");
    if (!ids.insert(layout->id).second) fuzzing::Fail("two open boxes share an id");
    GameBox* found = BoxManager::FindBox(layout->id);
    if (found != box) fuzzing::Fail("an open box is not found by its id");
    found->Unlock();
  }
}

// The boxes an input opened the player closes once it is done, as Escape
// closes them, so that the next input's offers and lists build theirs anew.
void CloseBoxesOpenedSince(const std::vector<GameBox*>& entered) {
  for (GameBox* box : BoxManager::OpenBoxes())
    if (std::find(entered.begin(), entered.end(), box) == entered.end())
      BoxManager::RemoveBox(box, 1);
  CheckBoxes();
}

// The frame the drawing thread would draw now: the help page, or the world
// once it is ready; false when it would wait instead.
bool DrawShownFrame(DrawingThread& frames) {
  if (!TheHelpScreen.IsShown() && WorldReadyFlag.load() == 0) return false;
  DrawOneFrame(frames);
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  EnteredClient& client = Client();
  // Lines of the client's own kept for an input only.
  const platform::DebugOutputCapture quiet;
  uint32_t lastFrameMs = platform::NowMs();
  for (const std::vector<uint8_t>& payload : fuzzing::ReadDispatcherInput(data, size)) {
    MVNPacket packet;
    for (uint8_t b : payload) packet.AddByte(b);
    try {
      HandlePacket(packet);
    } catch (const MVNPacketException&) {
      // Dropped by the receive callback; what the case stored stays.
    }
    client.stillClock->Pass(20);
    DropWindowMessages();
    TakeConfirmedStep(client.frames);
    CheckWorldList();
    CheckBoxes();
    if (platform::NowMs() - lastFrameMs >= kDrawTimerPeriodMs) {
      (void)DrawShownFrame(client.frames);
      lastFrameMs = platform::NowMs();
    }
  }
  if (DrawShownFrame(client.frames) && !TheHelpScreen.IsShown()) {
    const std::unordered_set<int32_t> outside = OutsideTheKeptRange();
    if (!outside.empty()) {
      DrawOneFrame(client.frames);
      for (int32_t id : OutsideTheKeptRange())
        if (outside.count(id) != 0)
          fuzzing::Fail("an object outside the kept range outlived a frame");
    }
  }
  CloseBoxesOpenedSince(client.enteredBoxes);
  return 0;
}
