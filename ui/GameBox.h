#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "audio/SoundObject.h"
#include "core/CLock.h"
#include "core/CursorList.h"
#include "ui/BoxEvent.h"
#include "ui/BoxLayout.h"

class BoxControl;

// A text shown over a box until its expiry (milliseconds of the game clock),
// centred on (x, y) of the box. The text is the caller's: it stays alive and
// may change while it shows.
struct FloatingText {
  uint32_t expiry = 0;
  const char* text = nullptr;
  int32_t x = 0;
  int32_t y = 0;
};

// A character that sends the key events to a control.
struct BoxHotkey {
  int32_t character = 0;
  BoxControl* control = nullptr;
};

// A window of the box framework: a layout with a background, a flat list of
// controls (members of the derived box, not owned here), floating texts and
// hotkeys. Its lock serialises the threads that route events to it, draw it
// and fill it; it is re-entrant, so a control's callback may call the box.
class GameBox {
 public:
  GameBox();
  virtual ~GameBox();
  GameBox(const GameBox&) = delete;
  GameBox& operator=(const GameBox&) = delete;

  // Routes one event to the controls; non-zero when handled. The point is
  // relative to the box's left and top.
  virtual int32_t HandleEvent(uint32_t type, int32_t a, void* b, BoxPoint* point);
  // Background, the frame when active, the visible controls, the floating texts.
  virtual void Draw();

  // Takes the layout, clears its hit offsets and places a right or bottom edge
  // that is 0 or off the screen; keeps the style, or makes one of its own when
  // given none. A box passes the style embedded in its layout and writes its
  // edges afterwards. Returns 1.
  int32_t SetLayout(std::unique_ptr<BoxLayout> layout, BoxStyle* style);
  // A layout of its own, with its style embedded, at a fixed place and size
  // (the boxes sized by their backdrop). Returns the layout.
  BoxLayout* SetPlacedLayout(int32_t id, int32_t left, int32_t top, int32_t width, int32_t height);
  // The control (attached to its record) joins the list and becomes the focus
  // when it is focusable; it gets the attach event, which makes this box its owner.
  void AddControl(BoxControl* control);
  void AddHotkey(int32_t character, BoxControl* control);
  // Shows the caller's text for the given time from now.
  void AddFloatingText(const char* text, int32_t x, int32_t y, uint32_t milliseconds);

  BoxControl* GetFocus() const { return focus_; }
  BoxLayout* GetLayout() const { return layout_.get(); }
  BoxStyle* GetStyle() const { return style_; }
  int32_t IsMovable() const { return movable_.load(); }
  void SetMovable(int32_t flag) { movable_.store(flag); }
  // A hidden box stays open but is neither drawn, nor hit, nor made active.
  void Show() { hidden_.store(0); }
  void Hide() { hidden_.store(1); }
  int32_t IsHidden() const { return hidden_.load(); }
  // A key listener gets the keys even when it is not the active box.
  void SetKeyListener() { keyListener_.store(1); }
  void ClearKeyListener() { keyListener_.store(0); }
  int32_t IsKeyListener() const { return keyListener_.load(); }
  SoundObject& GetOpenSound() { return openSound_; }

  // Every holder of the box lock, the box's own operations too, comes through
  // here, so each thread knows the box locks it holds (see BoxLockOrder.h).
  void Lock();
  void Unlock();

 private:
  int32_t RoutePoint(uint32_t type, int32_t a, void* b, BoxPoint* point);
  int32_t RouteKey(uint32_t type, int32_t a, void* b, BoxPoint* point);
  int32_t MoveFocus();
  int32_t Broadcast(uint32_t type, int32_t a, void* b, BoxPoint* point);
  void DrawBackground(const BoxLayout& layout);
  void DrawFrame(const BoxLayout& layout);
  void DrawFloatingTexts(const BoxLayout& layout);
  void RemoveFloatingTexts();

  std::atomic<int32_t> movable_{1};
  CLock lock_;
  BoxControl* focus_ = nullptr;
  std::unique_ptr<BoxLayout> layout_;
  BoxStyle* style_ = nullptr;
  std::unique_ptr<BoxStyle> ownStyle_;  // the style made when given none
  CursorList<BoxControl> controls_;
  CursorList<FloatingText> floatingTexts_;  // owns its records
  CursorList<BoxHotkey> hotkeys_;           // owns its records
  std::atomic<int32_t> hidden_{0};
  std::atomic<int32_t> keyListener_{0};
  SoundObject openSound_;
};
