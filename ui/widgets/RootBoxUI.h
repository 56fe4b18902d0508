#pragma once

#include <cstdint>

#include "core/CLock.h"
#include "input/MouseEventQueue.h"
#include "ui/widgets/BoxUI.h"

// The one root of the widget tree. Its children are the boxes. It takes
// every mouse event and key of the tree, classes presses and releases of
// both buttons into clicks and double clicks, holds the UI lock around
// everything it does (actions run under it and may call the root again),
// and draws the boxes in a fixed order: the minimized ones, the frontmost
// open one, the modal box last; every other open box is hidden.
class RootBoxUI final : public BoxUI {
 public:
  // Presses within this time of the last one can make a double click, a
  // release within it a click.
  static constexpr uint32_t kClickMs = 250;
  // The quit routine's save waits this long for the UI lock at most.
  static constexpr uint32_t kSaveWaitMs = 1000;

  // The root, built on the first call and destroyed at exit.
  static RootBoxUI* GetInstance();

  // The UI lock: code that reads or changes widgets from another thread
  // holds it (CAutoLock) around the change. It comes before the box
  // framework's locks, never inside them (ui/BoxLockOrder.h, which checks it),
  // and before the player's, the tile map's and the world's. A box of the tree
  // built on its first use is built under it (RootedBoxSlot).
  CLock& GetUILock() { return lock_; }

  // Classed, then handed on as a box's, under the UI lock.
  bool LeftMouseDown(int x, int y) override;
  bool LeftMouseUp(int x, int y) override;
  bool RightMouseDown(int x, int y) override;
  bool RightMouseUp(int x, int y) override;
  // Handed on as a box's, under the UI lock.
  bool WheelUp(int x, int y) override;
  bool WheelDown(int x, int y) override;
  bool KeyPress(int key, int flag) override;
  void AddChild(GameUI* child) override;
  void RemoveChild(GameUI* child) override;
  void DeleteChild(GameUI* child) override;
  // The boxes in their order, under the UI lock; the options are not used.
  void Draw(DrawOptions* options) override;
  // The tooltips, under the UI lock too: the texts are changed under it.
  void DrawOverlay(DrawOptions* options) override;
  // Every box's settings (the quit routine). Under the UI lock when it can
  // be had within kSaveWaitMs, else without it (traced): a quit begun
  // while another thread holds the lock must still end.
  void SaveState() override;

  // Makes the root the receiver of the mouse event queue and the quit
  // routine's widget-state step (the constructor does it).
  void RegisterWithClient();

 private:
  // Hands the mouse event queue's events to the root.
  class QueueReceiver final : public MouseEventReceiver {
   public:
    explicit QueueReceiver(RootBoxUI& root) : root_(root) {}
    bool LeftMouseUp(int x, int y) override { return root_.LeftMouseUp(x, y); }
    bool LeftMouseDown(int x, int y) override { return root_.LeftMouseDown(x, y); }
    bool RightMouseUp(int x, int y) override { return root_.RightMouseUp(x, y); }
    bool RightMouseDown(int x, int y) override { return root_.RightMouseDown(x, y); }
    bool WheelUp(int x, int y) override { return root_.WheelUp(x, y); }
    bool WheelDown(int x, int y) override { return root_.WheelDown(x, y); }

   private:
    RootBoxUI& root_;
  };

  // The UI lock, which reports being taken out of its place in the order.
  class UiLock final : public CLock {
   public:
    void Lock() override;
    void Unlock() override;
    [[nodiscard]] bool TryLock() override;
  };

  RootBoxUI();
  ~RootBoxUI() override;
  static void ClassifyPress();
  static void ClassifyRelease();

  UiLock lock_;
  QueueReceiver receiver_{*this};
};
