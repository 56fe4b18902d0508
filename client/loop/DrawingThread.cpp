#include "client/loop/DrawingThread.h"

#include <algorithm>
#include <memory>
#include <mutex>

#include "client/loop/DrawTimer.h"
#include "client/loop/TimedMessageList.h"
#include "client/loop/WindowFlags.h"
#include "client/state/GameLoopState.h"
#include "core/ClientConfig.h"
#include "core/ScopedLock.h"
#include "core/StatusIcons.h"
#include "core/ThreadControl.h"
#include "core/ThreadTimeStats.h"
#include "graphics/ActivityIcons.h"
#include "graphics/DirectDrawDisplay.h"
#include "graphics/DisplayFrameLock.h"
#include "graphics/HelpScreen.h"
#include "graphics/text/DrawJustifiedText.h"
#include "graphics/text/TextFont.h"
#include "input/Cursor.h"
#include "input/MouseDevice.h"
#include "net/ClientPackets.h"
#include "net/SendToServer.h"
#include "net/ServerConnection.h"
#include "platform/process/DebugOutput.h"
#include "platform/threads/Event.h"
#include "platform/time/Clock.h"
#include "tilemap/TileSet.h"
#include "ui/BoxManager.h"
#include "ui/GameArt.h"
#include "ui/widgets/RootBoxUI.h"
#include "world/GameViewState.h"
#include "world/Player.h"
#include "world/VisualObjectList.h"
#include "world/WorldLock.h"

namespace {

constexpr const char* kAttackNotice = "Attack on arrival";

// Ends the world wait's pauses: set by the quit routine as it begins and by
// a Wake; the wait clears it as it starts.
platform::Event g_wake{platform::Event::Reset::Manual};

void WakeOnQuit() {
  static std::once_flag once;
  std::call_once(once, [] { TheThreadControl.AddQuitWake([] { g_wake.Set(); }); });
}

bool Quitting() {
  return QuitFlag.load() != 0;
}

constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kWhite = 0xFFFFFF;

// The frame's texts stand out from the view: a black copy one pixel up and
// left, one down and right, then the text in its colour.
template <class DrawOne>
void Shadowed(int32_t x, int32_t y, uint32_t colour, DrawOne draw) {
  draw(x - 1, y - 1, kBlack);
  draw(x + 1, y + 1, kBlack);
  draw(x, y, colour);
}

void DrawShadowedLine(platform::DeviceContext& dc, TextFont& font, int32_t x, int32_t y,
                      uint32_t colour, std::string_view text) {
  Shadowed(x, y, colour,
           [&](int32_t at, int32_t top, uint32_t c) { font.DrawText(dc, at, top, c, 0, text, 0); });
}

}  // namespace

// Holds the display's frame lock for a scope, through the thread's own
// lock and unlock.
class DrawingThread::FrameHold {
 public:
  explicit FrameHold(DrawingThread& thread) : thread_(thread) { thread_.LockDisplayFrame(); }
  ~FrameHold() { thread_.UnlockDisplayFrame(); }
  FrameHold(const FrameHold&) = delete;
  FrameHold& operator=(const FrameHold&) = delete;

 private:
  DrawingThread& thread_;
};

DrawingThread::DrawingThread(TileSet& tiles) : tiles_(tiles) {
  WakeOnQuit();
}

void DrawingThread::Run() {
  TheThreadControl.SetThreadRunning(ThreadControl::kDrawingThread);
  TheThreadTimeStats.RegisterThread(platform::CurrentThreadId(), "Drawing Thread");
  while (!Quitting()) {
    // The window's pause first: a thread it held must still stop at the
    // entry gate if that closed meanwhile.
    TheDrawingGate.Pass();
    entry_.Pass();
    if (Quitting()) break;
    ApplyConfirmedStep(false);
    WaitForFrameTimer();
    if (Quitting()) break;
    // Held while it waited: back to the gates, nothing drawn.
    if (entry_.IsPaused()) continue;
    ApplyConfirmedStep(true);
    DrawFrame();
  }
  TheThreadControl.SetThreadStopped(ThreadControl::kDrawingThread);
}

void DrawingThread::WaitForFrameTimer() {
  if (const std::shared_ptr<platform::Event> event = DrawScreenEvent.load()) {
    event->Wait();
    return;
  }
  // No frame timer (yet): frames at its pace.
  Pause(kDrawTimerPeriodMs);
}

void DrawingThread::WakeFrameWait() {
  if (const std::shared_ptr<platform::Event> event = DrawScreenEvent.load()) event->Pulse();
}

void DrawingThread::Wake() {
  g_wake.Set();
  WakeFrameWait();
}

void DrawingThread::Pause(uint32_t ms) {
  if (!Quitting()) g_wake.Wait(ms);
}

void DrawingThread::ApplyConfirmedStep(bool afterWait) {
  GameFlow& flow = TheGameFlow();
  Walk& walk = TheWalk();
  if (PendingStep.active.load() == 0 || flow.scroll.ScrollFramesLeft() != 0) return;
  flow.step.SetMayMoveFlag(1);
  VisualObjectList& world = TheVisualObjectList;
  {
    const TileSetLockGuard tiles(tiles_, afterWait ? kScrollAfterWaitTag : kScrollTag);
    const WorldLockGuard objects(world.worldLock, 0);
    flow.scroll.Start(kScrollFrames * std::max(tiles_.Scroll.ScrollDivisor, 1));
    world.ScrollView(static_cast<int8_t>(PendingStep.dx.load()),
                     static_cast<int8_t>(PendingStep.dy.load()));
    // Taken over at once: an object added from now on stands against the
    // view this step has moved.
    PendingStep.active = 0;
    // Also turns the own figure to the step's facing.
    tiles_.SwapViewSurfaces();
  }
  platform::OutputDebugText(afterWait ? "Continue with 1a\r\n" : "Continue with 2a\r\n");

  if (walk.objectWalk.WalkToObjectFlag() != 0) {
    int32_t dx = 0, dy = 0;
    WorldTile own;
    {
      const WorldLockGuard objects(world.worldLock,
                                   afterWait ? kTargetTileAfterWaitTag : kTargetTileTag);
      // An object that has gone leaves the own tile: the action goes at once.
      if (!world.GetObjectTile(walk.objectWalk.TargetObjectId(), dx, dy)) dx = dy = 0;
      own = {ThePlayer.x, ThePlayer.y};
    }
    const int32_t x = own.x + dx, y = own.y + dy;
    walk.SetWalkTarget(x, y);
    walk.attack.MoveIfPending({static_cast<int16_t>(x), static_cast<int16_t>(y)});
    walk.ShortenWalkTarget();
    if (walk.use.PendingFlag() != 0) walk.ShortenWalkTarget();
  }

  if (!walk.IsWalkDone()) {
    flow.step.Set(0, platform::NowMs());
    const uint16_t d = walk.GetWalkDirection();
    int32_t occupant = 0;
    if (d != 0) {
      const client_packets::Step::Offset next = client_packets::Step::OffsetOf(d);
      const WorldLockGuard objects(world.worldLock,
                                   afterWait ? kNeighbourAfterWaitTag : kNeighbourTag);
      occupant = world.GetIdAt(next.dx, next.dy);
    }
    // An attack walk never steps onto an object.
    if (d != 0 && (walk.attack.PendingFlag() == 0 || occupant == 0))
      SendToServer(client_packets::Step{d});
  } else {
    SendArrivalAction();
  }

  if (flow.PositionReportPending.exchange(0) != 0) {
    flow.step.SetMayMoveFlag(0);
    client_packets::PositionReport report;
    {
      const WorldLockGuard objects(world.worldLock, 0);
      report = {world.Own.playerWalkFacing.load(), static_cast<uint16_t>(ThePlayer.x),
                static_cast<uint16_t>(ThePlayer.y)};
    }
    SendToServer(client_packets::PositionRequest{});
    SendToServer(report);
  }
}

void DrawingThread::SendArrivalAction() {
  Walk& walk = TheWalk();
  const auto at = [](const WorldTile& t) {
    return std::pair<uint16_t, uint16_t>(static_cast<uint16_t>(t.x), static_cast<uint16_t>(t.y));
  };
  const uint32_t id = static_cast<uint32_t>(walk.objectWalk.TargetObjectId());
  if (const std::optional<WorldTile> tile = walk.attack.Take()) {
    walk.objectWalk.Stop();
    walk.CancelWalk(kAttackNotice);
    const auto [x, y] = at(*tile);
    SendToServer(client_packets::Attack{x, y, id});
  } else if (const std::optional<WorldTile> tile = walk.use.Take()) {
    walk.objectWalk.Stop();
    const auto [x, y] = at(*tile);
    SendToServer(client_packets::Use{x, y, id});
  } else if (const std::optional<WorldTile> tile = walk.action.Take()) {
    walk.objectWalk.Stop();
    const auto [x, y] = at(*tile);
    SendToServer(client_packets::Act{x, y, id});
  }
}

void DrawingThread::DrawFrame() {
  const bool help = TheHelpScreen.IsShown();
  if (help) {
    DrawHelpPage();
  } else {
    if (!WaitForWorld()) return;
    DrawWorldAndTyping();
    DrawNotices();
    // Without the frame lock: the list and item controls take the world
    // lock as they draw, which comes before it.
    DrawBoxes();
    DrawWidgetTree();
  }
  PresentFrame(!help);
  RebuildGridsIfPending();
  CountScrollFrame();
}

void DrawingThread::DrawWorldAndTyping() {
  VisualObjectList& world = TheVisualObjectList;
  const TileSetLockGuard tiles(tiles_, kFrameTag);
  const WorldLockGuard objects(world.worldLock, 0);
  const FrameHold frame(*this);
  DrawTileView();
  const std::shared_ptr<const std::string> line = TheGameFlow().ChatLine.Get();
  if (line && !line->empty() && GameTextFont) DrawChatLine(*line);
  if (!world.Own.playerObject.overheadText.empty() && GameTextFont)
    DrawOwnSpeech(world.Own.playerObject.overheadText);
}

void DrawingThread::DrawNotices() {
  TimedMessageList& messages = TheTimedMessageList;
  const ScopedLock<TimedMessageList> list(messages);
  {
    const FrameHold frame(*this);
    if (TheGameFlow().levelUp.LevelUpFlag() != 0 && LargeTextFont) DrawLevelUp();
    if (messages.Entries().Count != 0 && GameTextFont) DrawTimedMessages(messages);
  }
  messages.RemoveExpired(platform::NowMs());
}

void DrawingThread::PresentFrame(bool withNetworkIcon) {
  const FrameHold frame(*this);
  // The time-out's icon is shown once, on the next world frame.
  if (withNetworkIcon &&
      (TheGameFlow().StepTimeoutIconPending.exchange(0) != 0 || !TheServerConnection.CheckRecent()))
    DrawNetworkIcon();
  DrawCursor();
  if (TheDisplay && !TheDisplay->IsWindowed()) FlipFrame();
}

void DrawingThread::DrawHelpPage() {
  TheHelpScreen.Draw();
}

bool DrawingThread::WaitForWorld() {
  // A wake before this looked at the gate finds it closed below.
  g_wake.ResetEvent();
  while (WorldReadyFlag.load() == 0) {
    if (Quitting() || entry_.IsPaused()) return false;
    Pause(kWorldWaitMs);
  }
  return !Quitting();
}

void DrawingThread::DrawTileView() {
  tiles_.Render(TheGameFlow().scroll.ScrollingFlag());
}

void DrawingThread::DrawChatLine(const std::string& line) {
  const std::unique_ptr<platform::DeviceContext> dc = OpenBackDC();
  DrawShadowedLine(*dc, *GameTextFont, kChatLineX, kChatLineY,
                   TheClientConfig.ChatTextColour.load(), line);
}

void DrawingThread::DrawOwnSpeech(std::string& speech) {
  const VisualObjectList& world = TheVisualObjectList;
  const int32_t x = 32 * world.View.halfViewWidth + kSpeechDx;
  const int32_t y = 16 * world.View.halfViewHeight + kSpeechDy;
  const std::unique_ptr<platform::DeviceContext> dc = OpenBackDC();
  Shadowed(x, y, TheClientConfig.ChatTextColour.load(), [&](int32_t at, int32_t top, uint32_t c) {
    (void)DrawJustifiedText(*dc, *GameTextFont, at, top, kSpeechLines, c, speech, 0,
                            kDrawTextCentred);  // the own speech shows its start only
  });
}

void DrawingThread::DrawLevelUp() {
  TextFont& font = *LargeTextFont;
  const std::unique_ptr<platform::DeviceContext> dc = OpenBackDC();
  // Centred on what is drawn.
  const int32_t x = kLevelUpCentreX - font.GetTextWidth(*dc, kLevelUpText) / 2;
  DrawShadowedLine(*dc, font, x, kLevelUpY, kWhite, kLevelUpText);
}

void DrawingThread::DrawTimedMessages(TimedMessageList& messages) {
  TextFont& font = *GameTextFont;
  const std::unique_ptr<platform::DeviceContext> dc = OpenBackDC();
  const int32_t h = font.GetTextHeight(*dc);
  // Newest first, at the bottom; each older one stacks above the last.
  int32_t above = 0;
  CursorList<TimedMessage>& entries = messages.Entries();
  entries.Last();
  while (entries.Prev()) {
    const TimedMessage& message = *entries.Current();
    const int32_t n = message.lines.GetLineCount();
    for (int32_t i = 0; i < n; ++i)
      DrawShadowedLine(*dc, font, kMessageX, kMessageBottomY - (n - 1 - i) * h - above,
                       message.colour, message.lines.GetLine(i));
    above += n * h;
  }
}

void DrawingThread::DrawBoxes() {
  BoxManager::DrawAll();
}

void DrawingThread::DrawWidgetTree() {
  // The root takes the UI lock itself, for each pass.
  RootBoxUI* root = RootBoxUI::GetInstance();
  root->Draw(nullptr);
  root->DrawOverlay(nullptr);
}

void DrawingThread::DrawNetworkIcon() {
  static const platform::Rect kScreen{0, 0, 640, 480};
  DrawOptions options;
  options.clip = &kScreen;
  if (NetworkIndicator.IsLoaded())
    (void)NetworkIndicator.Draw(kNetworkIconX, kNetworkIconY, &options);
}

void DrawingThread::DrawCursor() {
  int32_t x = 0, y = 0;
  MouseDevice::GetPosition(x, y);
  Cursor::GetInstance().Draw(x, y);
}

void DrawingThread::FlipFrame() {
  PrimarySurface.Use()->Flip(platform::DDFLIP_WAIT);
}

std::unique_ptr<platform::DeviceContext> DrawingThread::OpenBackDC() {
  return std::make_unique<platform::SurfaceDC>(BackSurface.Use(),
                                               TheDisplay ? TheDisplay->DisplayPalette() : nullptr);
}

void DrawingThread::LockDisplayFrame() {
  DisplayFrameLock.Lock();
}

void DrawingThread::UnlockDisplayFrame() {
  DisplayFrameLock.Unlock();
}

void DrawingThread::RebuildGridsIfPending() {
  if (TheGameFlow().RebuildGridsPending.load() == 0) return;
  {
    const WorldLockGuard objects(TheVisualObjectList.worldLock, kGridsTag);
    TheVisualObjectList.RebuildGrids();
  }
  TheGameFlow().RebuildGridsPending = 0;
}

void DrawingThread::CountScrollFrame() {
  TheGameFlow().scroll.CountFrame();
}

DrawingThreadRunner::~DrawingThreadRunner() {
  // The thread ends once QuitFlag is set, which the quit routine always is.
  thread_.Join();
  platform::Thread* self = &thread_;
  DrawingThreadHandle.compare_exchange_strong(self, nullptr);
}

void DrawingThreadRunner::CreateSuspended() {
  if (created_.exchange(true)) return;
  body_.EntryGate().Pause();
  if (!thread_.Start([this] { body_.Run(); }, "Drawing Thread")) return;
  DrawingThreadHandle = &thread_;
}

bool DrawingThreadRunner::DrawsFrames() {
  return created_.load() && thread_.Running() && !body_.EntryGate().IsPaused();
}

void DrawingThreadRunner::Resume() {
  body_.EntryGate().Resume();
}

void DrawingThreadRunner::HoldAtEntry() {
  DrawingGate& entry = body_.EntryGate();
  entry.Pause();
  if (!created_.load()) return;
  // Standing at either gate, the thread starts no frame until resumed. A
  // resume that came first ends the hold: the thread will not stand there.
  while (thread_.Running() && !Quitting() && entry.IsPaused() && !entry.IsHolding() &&
         !TheDrawingGate.IsHolding()) {
    body_.Wake();
    (void)entry.WaitUntilHolding(kHoldLookMs);  // looked at again in the loop's test
  }
}

bool DrawingThreadRunner::Join(uint32_t realTimeoutMs) {
  if (!thread_.Join(realTimeoutMs)) return false;
  platform::Thread* self = &thread_;
  DrawingThreadHandle.compare_exchange_strong(self, nullptr);
  // Ended: a later start of the game in this process makes it anew.
  created_ = false;
  return true;
}

DrawingThreadRunner& GameDrawingThread() {
  static DrawingThread body(TheTileSet);
  static DrawingThreadRunner runner(body);
  return runner;
}

void InstallDrawingThread() {
  SetDrawingThreadControl(&GameDrawingThread());
}

bool JoinDrawingThread(uint32_t realTimeoutMs) {
  return GameDrawingThread().Join(realTimeoutMs);
}
