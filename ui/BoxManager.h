#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "core/BoxDrawingWord.h"
#include "core/CLock.h"
#include "core/CursorList.h"
#include "ui/BoxEvent.h"
#include "ui/DragRecord.h"

class GameBox;
class SpriteHandle;
class TextFont;

// The keeper of the open boxes: one list, front to back, that owns them; the
// active box, which takes the keys and is drawn last with its frame; the
// routing of mouse and key events; window drags (an unhandled drag on a
// movable box moves it) and item drags (an item carried from a box to
// another or onto the map); Escape; the drawing of every box once a frame.
// All its state is static and lives for the whole run; boxes still open at
// exit are not deleted.
//
// Locks: the manager lock, then the list's, then a box's. A thread that holds
// a box's lock outside the routing (from FindBox or GameBox::Lock) releases it
// before OpenBox, RemoveBox or FindBox; callbacks, which run under the manager
// lock, may call them. The UI lock is taken before these, never inside them.
class BoxManager {
 public:
  static constexpr int32_t kEscapeKey = 27;

  using OptionsOpener = void (*)();

  // Routes one event: mouse events (11, 1, 2, 5, 6, 12) with the screen
  // position, keys (10) with the virtual-key code in a. Non-zero when a box
  // took it (a hit is 1 whatever the box answered); the caller gives the game
  // view only what returns 0.
  static int32_t HandleEvent(uint32_t type, int32_t a, void* b, BoxPoint* point);

  // Plays the box's open sound, pauses 10 ms, puts the box in front and makes
  // it active, then re-tints the palette. The list owns the box from now on.
  static void OpenBox(GameBox* box);
  // Sends the box event 9, takes it out of the list and deletes it when asked;
  // the first visible box becomes active (else the last, else none). Ends a
  // window drag of the box. Re-tints the palette, also for null.
  static void RemoveBox(GameBox* box, int32_t deleteBox);
  // The first open box with the id, returned locked (the caller ends with
  // GameBox::Unlock), or null.
  static GameBox* FindBox(int32_t id);
  static int32_t IsBoxOpen(int32_t id);
  // Has the box whose callback runs closed and deleted once its event is handled.
  static void RequestClose() { closeRequest_.store(1); }

  // Starts an item drag: the sprite follows the mouse and point events are
  // swallowed until the drop. The record names the item by pointer and id and
  // the manager reads nothing of it, so the caller need not hold the item's
  // list lock, which comes after the manager lock.
  static void BeginDrag(SpriteHandle* sprite, const DragRecord& record);
  // The drag in progress, or the one whose drop is being routed; kind 0 otherwise.
  static void GetDragState(DragRecord& out);
  static bool IsDragging() { return dragging_.load() != 0; }

  // The open boxes, front to back.
  static std::vector<GameBox*> OpenBoxes();

  static GameBox* GetActive() { return active_.load(); }
  // The routing and the opening and closing of boxes make a box active.
  static void SetActive(GameBox* box) { active_.store(box); }

  // Every visible box from the back to the front, the active box last, then
  // the sprite of a drag at the mouse.
  static void DrawAll();
  // 1 from the moment DrawAll draws the active box until its next pass over
  // the others: the world picks no object through the active box meanwhile.
  static int32_t IsDrawingActive() { return BoxDrawingWord.load(); }

  // The maintenance thread passes DefaultTextFont once the fonts exist; no
  // drag survives it.
  static void SetFont(TextFont* font);
  static TextFont* GetFont() { return font_.load(); }

  // Builds and opens the options box, for Escape when no box is left to close.
  static void SetOptionsOpener(OptionsOpener opener) { optionsOpener_.store(opener); }

 private:
  class ManagerGuard;

  static int32_t RoutePoint(uint32_t type, int32_t a, void* b, BoxPoint point,
                            const DragRecord* droppedItem);
  static int32_t DropWindow(BoxPoint point);
  static int32_t DropItem(uint32_t type, int32_t a, void* b, BoxPoint point);
  static int32_t RouteKey(int32_t key);
  static void Escape();
  static int32_t Broadcast(uint32_t type, int32_t a, void* b, BoxPoint* point);
  // Each box of a snapshot that is still open gets the event; a close
  // request it raises removes it.
  static void SendToEach(const std::vector<GameBox*>& boxes, uint32_t type, int32_t a, void* b,
                         BoxPoint* point);
  static void StartWindowDrag(GameBox* box, BoxPoint point);
  static void EndDrag();
  static bool ItemStillCarried(const DragRecord& record);
  static void DropOnMap(BoxPoint point, uint32_t itemId);
  // Under the list lock.
  static GameBox* HitBox(BoxPoint point);
  static bool Unlink(GameBox* box);
  static bool Contains(GameBox* box);
  static GameBox* FirstVisibleOrLast();
  static void RefreshLight();

  static CLock lock_;
  static CursorList<GameBox> boxes_;  // head: the front box
  static std::atomic<GameBox*> active_;
  static std::atomic<int32_t> closeRequest_;
  static std::atomic<int32_t> dragging_;
  static DragRecord drag_;
  static SpriteHandle* dragSprite_;
  static BoxPoint lastPoint_;
  static std::atomic<TextFont*> font_;
  static std::atomic<OptionsOpener> optionsOpener_;
};
