/*
 * Turns the mouse's state into game actions, one pass per call of the handler. The help page, the
 * widget tree and the framework's boxes are asked in that order, and a pass that one of them takes
 * ends there. What is left goes to the world: the class of the cell under the cursor picks
 * talking, using, acting, attacking, marking or walking. Walks and their pending actions are
 * stored first, and a packet goes out at once only if the step state allows it. Flags kept between
 * passes tell a new press from a held one. The world lock is taken in short blocks and released
 * before anything is sent.
 */
#include "client/loop/GameMouse.h"

#include <initializer_list>

#include "client/state/GameLoopState.h"
#include "core/ClientConfig.h"
#include "graphics/HelpScreen.h"
#include "input/Cursor.h"
#include "input/MouseDevice.h"
#include "input/MouseEventQueue.h"
#include "input/TreePresses.h"
#include "net/ClientPackets.h"
#include "net/SendToServer.h"
#include "platform/time/Clock.h"
#include "ui/BoxManager.h"
#include "world/Facing.h"
#include "world/GameViewState.h"
#include "world/HitGrid.h"
#include "world/Player.h"
#include "world/VisualObjectList.h"
#include "world/WorldLock.h"

AtomicTile CursorTile;
// 0 means no lock. A double click on an attackable object sets it when the configuration allows;
// WalkToCursor clears it once the object has gone or on a double click.
std::atomic<int32_t> LockedTargetId{0};
// Shared by the blow and the quick spell, so the two together keep to one interval of kAttackMs.
std::atomic<uint32_t> LastAttackTime{0};
// Set by an attack made with the button held and cleared when the left button is at rest. While it
// is set WalkToCursor starts no walk, so a target that dies or moves away does not send the player
// running after the cursor.
std::atomic<uint8_t> AttackHoldFlag{0};
std::atomic<uint8_t> DragStartSentFlag{0};

namespace {

using State = MouseButtonState;

std::atomic<GameMouseHandler> g_handler{nullptr};
std::atomic<QuickCastHook> g_quickCast{nullptr};
// When set, this route replaces BoxManager entirely; when null, events go to BoxManager.
std::atomic<BoxEventRoute> g_boxRoute{nullptr};
// The mark under the cursor was toggled during this press of the left button.
std::atomic<uint8_t> g_markToggled{0};

// The world lock's sites.
constexpr int32_t kHoverTag = 33;
constexpr int32_t kSelectRightTag = 34;
constexpr int32_t kSelectTileTag = 35;
constexpr int32_t kSelectTextTag = 36;
constexpr int32_t kSelectSendTag = 37;
constexpr int32_t kUseRightTag = 38;
constexpr int32_t kUseLeftTag = 39;
constexpr int32_t kActRightTag = 40;
constexpr int32_t kActLeftTag = 41;
constexpr int32_t kLockTag = 42;
constexpr int32_t kAttackRightTag = 43;
constexpr int32_t kAttackLeftTag = 44;
constexpr int32_t kMarkFindTag = 47;
constexpr int32_t kMarkToggleTag = 48;
constexpr int32_t kLockedGoneTag = 49;
constexpr int32_t kWalkRightTag = 50;

// The help page's buttons.
struct HelpButton {
  HelpScreen::Button at;
  void (HelpScreen::*press)();
};
constexpr HelpButton kHelpButtons[] = {
    {HelpScreen::kCloseButton, &HelpScreen::Close},
    {HelpScreen::kPreviousButton, &HelpScreen::PreviousPage},
    {HelpScreen::kNextButton, &HelpScreen::NextPage},
};

constexpr uint32_t kReselectMs = 5000;
constexpr uint32_t kAttackMs = 250;
constexpr int8_t kFollowCursor = 1;
constexpr const char* kReleaseTrace = "Mouse released";

bool IsAny(State s, std::initializer_list<State> of) {
  for (State o : of)
    if (s == o) return true;
  return false;
}
// A right click, double click or drag end asks for the name.
bool RightShowsName(MouseStates states) {
  return IsAny(states.right, {State::Click, State::DoubleClick, State::DragEnded});
}
// Pressed and Held are left out, so talking, using and acting wait for the button's release and
// happen once per click.
bool LeftActs(MouseStates states) {
  return IsAny(states.left, {State::Click, State::DoubleClick, State::DragEnded});
}

int32_t RouteToBoxes(uint32_t type, BoxPoint* point) {
  const BoxEventRoute route = g_boxRoute.load();
  return route ? route(type, 0, nullptr, point) : BoxManager::HandleEvent(type, 0, nullptr, point);
}

// The id in the cell under the cursor; the world lock held.
int32_t IdUnderCursor() {
  const WorldTile cell = CursorTile.Load();
  return IdGrid.Get(cell.x, cell.y);
}

// The object's name shown, or asked for.
void ShowNameUnderCursor(int32_t tag) {
  const WorldLockGuard world(TheVisualObjectList.worldLock, tag);
  TheVisualObjectList.UpdateObjectText(IdUnderCursor());
}

// The object's tile from the player's, (0, 0) once it has gone; the world
// lock held.
void OffsetOf(int32_t id, int32_t& dx, int32_t& dy) {
  // With (0, 0) the caller's target becomes the player's own tile, so a vanished object never
  // leaves a stale offset in use.
  if (!TheVisualObjectList.GetObjectTile(id, dx, dy)) dx = dy = 0;
}

WorldTile Tile(int32_t x, int32_t y) {
  return {static_cast<int16_t>(x), static_cast<int16_t>(y)};
}

void SendStep(uint16_t direction) {
  TheGameFlow().step.SetLastStepTime(platform::NowMs());
  SendToServer(client_packets::Step{direction});
}

// The walk goes one step when a step may go: the action at once when the
// target is reached, else the first step towards it.
template <class Arrived>
void StepOrArrive(Arrived arrived) {
  // Without leave to move nothing is sent, but the walk target and pending action set by the
  // caller stay in place for later. Arriving uses up no step, so the flag just taken is given back
  // before the action is sent.
  StepHandOver& step = TheGameFlow().step;
  Walk& walk = TheWalk();
  if (!step.TakeMayMoveFlag()) return;
  if (walk.IsWalkDone()) {
    walk.objectWalk.Stop();
    step.SetMayMoveFlag(1);
    arrived();
    return;
  }
  if (const uint16_t d = walk.GetWalkDirection(); d != 0) SendStep(d);
}

// The walk next to the object under the cursor for a use or an action: the
// target shortened `shorten` times, the action's tile the object's.
template <class Packet>
void WalkToObjectAndAct(MouseStates states, int32_t rightTag, int32_t leftTag,
                        PendingAction& pending, int shorten) {
  if (RightShowsName(states)) ShowNameUnderCursor(rightTag);
  if (!LeftActs(states)) return;
  Walk& walk = TheWalk();
  int32_t id = 0;
  WorldTile tile;
  {
    VisualObjectList& list = TheVisualObjectList;
    const WorldLockGuard world(list.worldLock, leftTag);
    // The id, the offset and the player's position are read under one lock so that they belong to
    // the same moment. A player at (50, 40) and an offset of (3, -1) give the tile (53, 39).
    id = IdUnderCursor();
    int32_t dx = 0, dy = 0;
    OffsetOf(id, dx, dy);
    list.ClearObjectName(id);
    tile = Tile(ThePlayer.x + dx, ThePlayer.y + dy);
  }
  walk.objectWalk.Start(id);
  // The pending action keeps the object's full tile, while only the walk target is shortened
  // below. It is set before StepOrArrive, because that may return without sending.
  pending.Set(tile);
  walk.SetWalkTarget(tile.x, tile.y);
  for (int n = 0; n < shorten; ++n) walk.ShortenWalkTarget();
  StepOrArrive([&] {
    const uint32_t target = static_cast<uint32_t>(walk.objectWalk.TargetObjectId());
    SendToServer(Packet{static_cast<uint16_t>(tile.x), static_cast<uint16_t>(tile.y), target});
    // Cleared once sent, or the action would still be waiting at the walk's end and go out again.
    pending.Clear();
  });
}

void CastQuickSpell() {
  if (const QuickCastHook hook = g_quickCast.load()) hook();
}

bool PlayerDead() {
  const WorldLockGuard world(TheVisualObjectList.worldLock, 0);
  return ThePlayer.dead != 0;
}

}  // namespace

void SetGameMouseHandler(GameMouseHandler handler) {
  g_handler.store(handler);
}

void RunGameMouse() {
  // The pointer is loaded once, so a handler replaced between the test and the call cannot turn it
  // into a null call.
  if (const GameMouseHandler handler = g_handler.load()) handler();
}

void HandleGameMouse() {
  if (PlayerDead()) return;
  int32_t x = 0, y = 0;
  MouseButtonState buttons[MouseButtons::kButtons] = {};
  MouseDevice::GetButtonStates(x, y, buttons);

  if (TheHelpScreen.IsShown()) {
    // While the help page shows, the pass ends here whatever the buttons do, so no click falls
    // through to the boxes or the world.
    if (buttons[0] != State::Click) return;
    for (const HelpButton& b : kHelpButtons)
      if (x >= b.at.left && x <= b.at.right && y >= b.at.top && y <= b.at.bottom) {
        (TheHelpScreen.*b.press)();
        break;
      }
    return;
  }

  int32_t delivered = 0;
  const bool treeTook = MouseEventQueue::GetInstance().DispatchOne(&delivered);
  // Told of the delivery even when the tree took the event, hence before the return below.
  TheTreePresses.Delivered(delivered, treeTook);
  if (treeTook) return;
  // Must come before the states are copied, since everything further down reads the copy and not
  // the array.
  TheTreePresses.Mask(buttons);
  const MouseStates states{buttons[0], buttons[1]};

  // The boxes: a drag starts where the button went down.
  BoxPoint point{x, y};
  if (states.left == State::Held) {
    // The exchange lets only the first held pass use the place where the button went down; later
    // ones use the current position. The same point also serves as the walk's goal in
    // WalkToCursor.
    if (DragStartSentFlag.exchange(1) == 0) MouseDevice::GetButtonDownPosition(point.x, point.y, 0);
  } else {
    DragStartSentFlag = 0;
  }
  uint32_t event = 0;
  switch (states.left) {
    case State::Pressed:
      event = BoxEventPress;
      break;
    case State::Click:
      event = BoxEventLeftClick;
      break;
    case State::DoubleClick:
      event = BoxEventDoubleClick;
      break;
    case State::Held:
      event = BoxEventDrag;
      break;
    case State::DragEnded:
      event = BoxEventDrop;
      break;
    default:
      break;
  }
  // A state without an event, such as None, is not routed and leaves taken at 0, so the pass goes
  // on to the world.
  int32_t taken = event != 0 ? RouteToBoxes(event, &point) : 0;
  if (states.right == State::Click) taken = RouteToBoxes(BoxEventRightClick, &point);
  if (taken != 0) return;

  if (states.left == State::None) {
    // The release ends the walk after the mouse.
    if (CursorImageIndex.load() != 0) {
      CursorImageIndex = 0;
      LeftButtonHeld = 0;
      Walk& walk = TheWalk();
      // Pending actions are dropped with the walk, or one could still be carried out after the
      // release. A walk begun by a single click does not set the cursor image here, so it
      // continues when the button comes up.
      walk.CancelWalk(kReleaseTrace);
      walk.attack.Clear();
      walk.use.Clear();
      walk.action.Clear();
    }
    AttackHoldFlag = 0;
    g_markToggled = 0;
  }

  // Cells are 32 pixels wide and 16 high, with the grid shifted by 32 and 8 pixels. The point
  // (100, 100) gives column 132 / 32 = 4 and row 92 / 16 = 5. Division truncates toward zero, so y
  // from 0 to 23 all gives row 0.
  const WorldTile cell = Tile((x + 32) / 32, (y - 8) / 16);
  CursorTile.Store(cell);
  int32_t kind = 0;
  {
    VisualObjectList& list = TheVisualObjectList;
    const WorldLockGuard world(list.worldLock, kHoverTag);
    const int32_t id = IdGrid.Get(cell.x, cell.y);
    kind = ClassGrid.Get(cell.x, cell.y);
    HoverObjectId = id;
    // Pressed and Held follow the object under the cursor. Click, DoubleClick and DragEnded keep
    // the last pressed id as long as that object exists, and a resting button clears it.
    if (IsAny(states.left, {State::Pressed, State::Held}))
      PressedObjectId = id;
    else if (states.left == State::None || !list.HasObject(PressedObjectId.load()))
      PressedObjectId = 0;
  }

  const bool acts =
      IsAny(states.left,
            {State::Pressed, State::Click, State::DoubleClick, State::Held, State::DragEnded}) ||
      IsAny(states.right, {State::Click, State::DoubleClick, State::Held, State::DragEnded});
  if (!acts) return;

  const bool ctrl = TheWalk().CtrlDownFlag.load() != 0;
  const int8_t cursor = CursorImageIndex.load();
  // A nonzero cursor image means a walk is following the mouse; objects it passes over are then
  // ignored, and the pass goes to WalkToCursor below.
  if (cursor == 0 && !ctrl) {
    switch (kind) {
      case 3:
        return SelectTargetUnderCursor(states, point);
      case 4:
        return UseObjectAtCursor(states, point);
      case 5:
        return ActOnObjectAtCursor(states, point);
      case 2:
        return AttackObjectAtCursor(states, point);
      case 1:
        return ToggleObjectMarkAtCursor();
      default:
        break;
    }
  }
  if (ctrl) return QuickCastAtCursor();
  if (kind == 0 || cursor != 0) return WalkToCursor(states, point);
  // Reached for classes outside 0 to 5. Ctrl was up when read above and QuickCastAtCursor checks
  // it again, so this casts only if Ctrl went down in between.
  QuickCastAtCursor();
}

void SelectTargetUnderCursor(MouseStates states, BoxPoint) {
  if (RightShowsName(states)) ShowNameUnderCursor(kSelectRightTag);
  if (!LeftActs(states)) return;
  VisualObjectList& list = TheVisualObjectList;
  const uint32_t now = platform::NowMs();
  int32_t id = 0, dx = 0, dy = 0;
  WorldTile own;
  {
    const WorldLockGuard world(list.worldLock, kSelectTileTag);
    id = IdUnderCursor();
    const TargetRecord target = CurrentTarget.Get();
    // A repeat click on the current target is dropped within kReselectMs: selected at 10000, it is
    // ignored at 12000 and accepted at 16000. Another id is accepted at any time.
    if (id == target.id && !platform::HasElapsed(now, target.selectedMs, kReselectMs)) return;
    OffsetOf(id, dx, dy);
    list.ClearObjectName(id);
    own = {ThePlayer.x, ThePlayer.y};
  }
  // Faced as the objects face the player: a tile is 3 units wide, 2 high.
  const uint8_t facing = static_cast<uint8_t>(Facing::OfSector(3 * dx, 2 * dy));
  const WorldTile at = Tile(own.x + dx, own.y + dy);
  CurrentTarget.Select(id, at.x, at.y, now);
  {
    const WorldLockGuard world(list.worldLock, kSelectTextTag);
    list.SetObjectTextOffset(id, 0);
  }
  bool present = false;
  {
    const WorldLockGuard world(list.worldLock, kSelectSendTag);
    list.Own.playerObject.facing = facing;
    // Looked up again because the lock was released since the id was read; if the object has gone
    // meanwhile, the player still turns but nothing is sent.
    present = list.HasObject(id);
  }
  if (present)
    SendToServer(client_packets::Talk{static_cast<uint16_t>(at.x), static_cast<uint16_t>(at.y),
                                      static_cast<uint32_t>(id), facing,
                                      TheClientConfig.ChatTextColour.load(), ""});
}

void UseObjectAtCursor(MouseStates states, BoxPoint) {
  // Shortened twice: a door two tiles away is used from where the player stands.
  WalkToObjectAndAct<client_packets::Use>(states, kUseRightTag, kUseLeftTag, TheWalk().use, 2);
}

void ActOnObjectAtCursor(MouseStates states, BoxPoint) {
  // Shortened once, against twice for a use, so the walk ends closer to the object.
  WalkToObjectAndAct<client_packets::Act>(states, kActRightTag, kActLeftTag, TheWalk().action, 1);
}

void AttackObjectAtCursor(MouseStates states, BoxPoint) {
  VisualObjectList& list = TheVisualObjectList;
  // Comes before the interval check, so a double click locks its target even when the blow itself
  // is too early.
  if (states.left == State::DoubleClick && TheClientConfig.LockTarget.load() != 0) {
    const WorldLockGuard world(list.worldLock, kLockTag);
    LockedTargetId = IdUnderCursor();
  }
  if (RightShowsName(states)) ShowNameUnderCursor(kAttackRightTag);
  const uint32_t now = platform::NowMs();
  // Held counts here, unlike in LeftActs, so keeping the button down repeats the attack, at most
  // once per kAttackMs.
  if (!IsAny(states.left, {State::Click, State::DoubleClick, State::Held}) ||
      !platform::HasElapsed(now, LastAttackTime.load(), kAttackMs))
    return;
  if (states.left == State::Held) AttackHoldFlag = 1;
  LastAttackTime = now;
  Walk& walk = TheWalk();
  int32_t id = 0;
  WorldTile tile;
  {
    const WorldLockGuard world(list.worldLock, kAttackLeftTag);
    const int32_t locked = LockedTargetId.load();
    // A locked target that still exists wins over the cursor: with 7 locked and 12 under the
    // cursor, 7 is attacked.
    id = locked != 0 && list.HasObject(locked) ? locked : IdUnderCursor();
    int32_t dx = 0, dy = 0;
    OffsetOf(id, dx, dy);
    tile = Tile(ThePlayer.x + dx, ThePlayer.y + dy);
  }
  walk.objectWalk.Start(id);
  walk.attack.Set(tile);
  const bool ctrl = walk.CtrlDownFlag.load() != 0;
  if (!ctrl) {
    walk.SetWalkTarget(tile.x, tile.y);
    walk.ShortenWalkTarget();
  }
  // The flag is only read here, not taken, since StepOrArrive takes it itself. On return the
  // attack stays pending for the walk's end.
  if (TheGameFlow().step.MayMoveFlag() == 0) return;
  if (ctrl) {
    // The quick spell in place of the blow.
    walk.attack.Clear();
    LastAttackTime = now;
    CastQuickSpell();
    return;
  }
  StepOrArrive([&] {
    SendToServer(client_packets::Attack{static_cast<uint16_t>(tile.x),
                                        static_cast<uint16_t>(tile.y),
                                        static_cast<uint32_t>(walk.objectWalk.TargetObjectId())});
    walk.attack.Clear();
  });
}

void WalkToCursor(MouseStates states, BoxPoint point) {
  VisualObjectList& list = TheVisualObjectList;
  if (LockedTargetId.load() != 0) {
    const WorldLockGuard world(list.worldLock, kLockedGoneTag);
    if (!list.HasObject(LockedTargetId.load())) LockedTargetId = 0;
  }
  if (states.left == State::DoubleClick) LockedTargetId = 0;
  // Any activity of the right button rules out walking in this pass, even if the left button is
  // down too.
  if (states.right != State::None) {
    if (RightShowsName(states)) {
      const WorldLockGuard world(list.worldLock, kWalkRightTag);
      if (const int32_t id = IdUnderCursor(); id != 0) list.UpdateObjectText(id);
    }
    return;
  }
  int32_t under = 0;
  {
    const WorldLockGuard world(list.worldLock, 0);
    under = IdUnderCursor();
  }
  if (LockedTargetId.load() != 0 && under != 0 && CursorImageIndex.load() == 0)
    return AttackObjectAtCursor(states, point);
  if (AttackHoldFlag.load() != 0) return;
  if (!IsAny(states.left, {State::Click, State::DoubleClick, State::Held})) return;
  // The goal is now a bare tile, so the walk must stop following its object.
  TheWalk().objectWalk.Stop();
  int32_t tx = 0, ty = 0;
  {
    const WorldLockGuard world(list.worldLock, 0);
    ThePlayer.ScreenToTile(point.x, point.y, tx, ty);
  }
  TheWalk().SetWalkTarget(tx, ty);
  if (states.left == State::Held) {
    // This makes later passes skip the choice by object class, and makes the release cancel the
    // walk.
    CursorImageIndex = kFollowCursor;
    LeftButtonHeld = 1;
  }
  // PendingStep is tested first so that the flag is not used up while a step is still active. The
  // new target is already stored, so this click is not lost.
  if (PendingStep.active.load() != 0 || !TheGameFlow().step.TakeMayMoveFlag()) return;
  if (const uint16_t d = TheWalk().GetWalkDirection(); d != 0) SendStep(d);
}

void ToggleObjectMarkAtCursor() {
  // A held button brings a pass here again and again; without this test the mark would flip each
  // time. The flag is cleared when the left button is at rest.
  if (g_markToggled.exchange(1) != 0) return;
  VisualObjectList& list = TheVisualObjectList;
  int32_t vx = 0, vy = 0;
  {
    const WorldLockGuard world(list.worldLock, kMarkFindTag);
    const WorldTile cell = CursorTile.Load();
    // The cell itself, else the one to its right, else the one to its left.
    bool found = false;
    // From column 10 the search tries 10, 11 and 9 and stops at the first hit, which leaves its
    // tile in vx and vy.
    for (int32_t column : {cell.x + 0, cell.x + 1, cell.x - 1}) {
      if (list.GetObjectTileAtCell(column, cell.y, vx, vy)) {
        found = true;
        break;
      }
    }
    if (!found) vx = vy = 0;
  }
  const WorldLockGuard world(list.worldLock, kMarkToggleTag);
  list.ToggleFlagAt(vx, vy);
}

void QuickCastAtCursor() {
  const uint32_t now = platform::NowMs();
  if (TheWalk().CtrlDownFlag.load() == 0 ||
      !platform::HasElapsed(now, LastAttackTime.load(), kAttackMs))
    return;
  // Stored before the cast, so holding Ctrl and the button repeats the spell at the attack's pace,
  // and a blow right after it must wait too.
  LastAttackTime = now;
  CastQuickSpell();
}

void SetQuickCastHook(QuickCastHook hook) {
  g_quickCast.store(hook);
}

void SetBoxEventRoute(BoxEventRoute route) {
  g_boxRoute.store(route);
}

void InstallGameMouse() {
  // Until this has run, RunGameMouse does nothing.
  SetGameMouseHandler(&HandleGameMouse);
}

void ResetGameMouseForTest() {
  // The installed handler is kept, while both hooks go back to null: no quick spell, and box
  // events to BoxManager.
  CursorTile.Store({});
  LockedTargetId = 0;
  LastAttackTime = 0;
  AttackHoldFlag = 0;
  DragStartSentFlag = 0;
  g_markToggled = 0;
  g_quickCast.store(nullptr);
  g_boxRoute.store(nullptr);
  HoverObjectId = 0;
  PressedObjectId = 0;
  TheTreePresses.Reset();
}
