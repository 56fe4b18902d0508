#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "client/cases/DrawingThreadControl.h"
#include "client/loop/DrawingGate.h"
#include "platform/text/DeviceContext.h"
#include "platform/threads/Thread.h"

class TileSet;
class TimedMessageList;

// The drawing thread (thread id 3), which composes and presents the game
// screen once the player is in the world. Made at the first entry into the
// world, it waits at its entry gate until resumed; then, for every pulse of
// the frame timer, it finishes the step the server confirmed (the scroll's
// start, the walk's next step, the action waiting at its end, the position
// report) and draws one frame. It passes the window's gate (TheDrawingGate)
// and its entry gate atop each frame, so it never stops inside one.
class DrawingThread {
 public:
  // World and tile-map lock tags: the scroll's start (before the first wait,
  // after a wait), the target's tile, the neighbour's object, the frame and
  // the grids' rebuild.
  static constexpr int32_t kScrollTag = 110;
  static constexpr int32_t kScrollAfterWaitTag = 115;
  static constexpr int32_t kTargetTileTag = 112;
  static constexpr int32_t kTargetTileAfterWaitTag = 117;
  static constexpr int32_t kNeighbourTag = 113;
  static constexpr int32_t kNeighbourAfterWaitTag = 118;
  static constexpr int32_t kFrameTag = 119;
  static constexpr int32_t kGridsTag = 121;
  // A step scrolls in this many frames, times the tile map's divisor.
  static constexpr int32_t kScrollFrames = 4;
  // The frame waits in pauses this long for the objects of the world.
  static constexpr uint32_t kWorldWaitMs = 50;

  // Where the frame's texts go: the chat line's top-left; the own speech's
  // last line, against the view's centre (32 x half width, 16 x half
  // height); "Level Up!" centred on kLevelUpCentreX; the timed messages'
  // newest line.
  static constexpr int32_t kChatLineX = 8;
  static constexpr int32_t kChatLineY = 454;
  static constexpr int32_t kSpeechDx = -32;
  static constexpr int32_t kSpeechDy = -67;
  static constexpr int32_t kSpeechLines = 3;
  static constexpr int32_t kLevelUpCentreX = 320;
  static constexpr int32_t kLevelUpY = 200;
  static constexpr char kLevelUpText[] = "Level Up!";
  static constexpr int32_t kMessageX = 10;
  static constexpr int32_t kMessageBottomY = 430;
  // The network icon's place.
  static constexpr int32_t kNetworkIconX = 585;
  static constexpr int32_t kNetworkIconY = 425;

  explicit DrawingThread(TileSet& tiles);
  virtual ~DrawingThread() = default;
  DrawingThread(const DrawingThread&) = delete;
  DrawingThread& operator=(const DrawingThread&) = delete;

  // The thread's body: frames until QuitFlag is set.
  void Run();
  // Closed while the thread must not start a frame (before the first entry,
  // during the return to the menu).
  DrawingGate& EntryGate() { return entry_; }

  // The bookkeeping of a confirmed step (PendingStep), once the scroll of
  // the last one has ended; afterWait names the call after the frame wait.
  void ApplyConfirmedStep(bool afterWait);
  // One frame, from the help page or the world to the flip; given up before
  // it draws anything when the thread is to quit or is held.
  void DrawFrame();

  // Ends the thread's waits (for the frame timer, for the world), so that
  // it looks at its gates again.
  void Wake();

 protected:
  // Waits for the frame timer's next pulse (or the quit), and ends that wait.
  virtual void WaitForFrameTimer();
  virtual void WakeFrameWait();

  // The frame's steps, in order. Each text step is called only when it has
  // something to show, and draws on a device context of its own.
  virtual void DrawHelpPage();
  // False when the frame is given up: quitting or held at the entry gate.
  virtual bool WaitForWorld();
  // Under the tile-map, world and frame locks: the view with its objects,
  // the chat line being typed and the player's own speech (tidied in place,
  // as the world's texts are).
  virtual void DrawTileView();
  virtual void DrawChatLine(const std::string& line);
  virtual void DrawOwnSpeech(std::string& speech);
  // Under the timed-message list's lock, then the frame lock.
  virtual void DrawLevelUp();
  virtual void DrawTimedMessages(TimedMessageList& messages);
  // Without the frame lock: the framework's boxes, then the widget tree and
  // its tooltips.
  virtual void DrawBoxes();
  virtual void DrawWidgetTree();
  // Under the frame lock again, to the flip.
  virtual void DrawNetworkIcon();
  virtual void DrawCursor();
  virtual void FlipFrame();
  virtual void RebuildGridsIfPending();
  virtual void CountScrollFrame();

  // A device context on the back surface, for one group of texts.
  virtual std::unique_ptr<platform::DeviceContext> OpenBackDC();
  // The display's frame lock, a leaf: taken inside the tile-map and world
  // locks, never held while a box or widget draws (they take the world lock).
  virtual void LockDisplayFrame();
  virtual void UnlockDisplayFrame();

 private:
  // The action waiting at the walk's end: the first of attack, use and act.
  void SendArrivalAction();
  // The frame's parts with their locks: the world with the typed line and
  // the own speech; "Level Up!" with the timed messages; the network icon,
  // the cursor and the flip.
  void DrawWorldAndTyping();
  void DrawNotices();
  void PresentFrame(bool withNetworkIcon);
  class FrameHold;
  // A pause on the clock in force that the quit or a Wake ends.
  void Pause(uint32_t ms);

  TileSet& tiles_;
  DrawingGate entry_;
};

// The drawing thread behind the one way to it (DrawingThreadControl).
class DrawingThreadRunner : public DrawingThreadControl {
 public:
  // How long the hold waits in real time before it wakes the thread again.
  static constexpr uint32_t kHoldLookMs = 5;

  explicit DrawingThreadRunner(DrawingThread& body) : body_(body) {}
  ~DrawingThreadRunner() override;

  bool IsCreated() override { return created_.load(); }
  bool DrawsFrames() override;
  void CreateSuspended() override;
  void Resume() override;
  void HoldAtEntry() override;

  // Waits, at most this long in real time, for the thread to end; true when
  // it has ended or never ran. Once it has ended it counts as not made.
  [[nodiscard]] bool Join(uint32_t realTimeoutMs);
  platform::Thread& Thread() { return thread_; }

 private:
  DrawingThread& body_;
  platform::Thread thread_;
  std::atomic<bool> created_{false};
};

// The game's drawing thread over TheTileSet, installed as the one way to it.
DrawingThreadRunner& GameDrawingThread();
void InstallDrawingThread();
// WinMain's last wait for it, after the quit routine.
[[nodiscard]] bool JoinDrawingThread(uint32_t realTimeoutMs);
