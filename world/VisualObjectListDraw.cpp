#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

#include "core/ClientConfig.h"
#include "core/TraceLog.h"
#include "graphics/DirectDrawDisplay.h"
#include "graphics/text/DrawJustifiedText.h"
#include "platform/time/Clock.h"
#include "world/GameViewState.h"
#include "world/HitGrid.h"
#include "world/ObjectCatalogue.h"
#include "world/Player.h"
#include "world/VisualObjectList.h"

namespace {

constexpr uint8_t kStanding = 1;
constexpr uint8_t kWalking = 2;
constexpr uint8_t kActing = 3;
constexpr uint8_t kActingHeld = 4;

constexpr uint8_t kPlayOnce = 3;
constexpr uint8_t kLoopAlways = 2;
constexpr uint8_t kPingPong = 1;
constexpr uint8_t kLoopWhileMoving = 0;

// The outline value a creature drawing turns into its fixed pressed colour.
constexpr int32_t kPressedOutline = 150;
constexpr uint8_t kSpriteOutlineColor = 255;
constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kLabelColour = 0x0000FF;  // COLORREF red
constexpr int32_t kPlaceholderSprite = 14;
// The animated items stand beside their tile's centre.
constexpr int32_t kTorchShift = 10;

bool In(int32_t type, int32_t low, int32_t high) {
  return type >= low && type <= high;
}

bool IsPaperDoll(int32_t type) {
  return type == 10011 || type == 10012;
}

// The objects whose type changes into a collapsing body step their
// corpse frame in the first pass.
bool CollapsesAsCorpse(int32_t type) {
  return In(type, 15000, 19999) || In(type, 25000, 29999);
}

// The types with attack frames to show while acting.
bool DrawsItsAction(int32_t type) {
  return type == 10006 || In(type, 10010, 10012) || In(type, 20001, 20029) ||
         In(type, 20033, 20045);
}

bool IsCreatureFigure(int32_t type) {
  return In(type, 10005, 10012) || type == 20001 || In(type, 20003, 20028) ||
         In(type, 20030, 20033) || In(type, 20035, 20045);
}

// Figures shown in their walking pose at all times.
bool AlwaysWalks(int32_t type) {
  return type == 20002 || type == 20029 || type == 20034;
}

bool IsCorpse(int32_t type) {
  return In(type, 15005, 15012) || In(type, 25001, 25045);
}

// Effects drawn where they stand; the other effects follow their owner.
bool IsStandingEffect(int32_t type) {
  return type == 30002 || type == 30014 || type == 30017 || In(type, 30023, 30025);
}

bool IsFollowingEffect(int32_t type) {
  return type == 30001 || In(type, 30003, 30013) || type == 30015 || type == 30016 ||
         In(type, 30018, 30022) || type == 30026;
}

// Every divisor is 1; a 0 from anywhere must not divide.
int32_t Divisor(int8_t divisor) {
  return divisor > 0 ? divisor : 1;
}

// The player's health in percent for its outline, 0 to 100 whatever the
// server sent as hit points and maximum.
int32_t HealthPercent(int32_t hitPoints, int32_t maxHitPoints) {
  if (maxHitPoints <= 0) return 0;
  const int64_t percent = static_cast<int64_t>(hitPoints) * 100 / maxHitPoints;
  return static_cast<int32_t>(std::clamp<int64_t>(percent, 0, 100));
}

uintptr_t Reference(const void* object) {
  return reinterpret_cast<uintptr_t>(object);
}

}  // namespace

// The clip and the one draw options record of a call, and where the player
// stands in its walk.
class VisualObjectList::DrawPass {
 public:
  DrawPass(VisualObjectList& list, int32_t originX, int32_t originY, bool playerWalking,
           platform::VideoSurface* target, bool onScreen)
      : list_(list),
        clip_{0, 0, onScreen ? 640 : 704, onScreen ? 480 : 512},
        baseX_(originX - 48),
        baseY_(originY + 13),
        playerWalking_(playerWalking),
        target_(target),
        onScreen_(onScreen) {
    options_.clip = &clip_;
    options_.target = target_;
  }

  void Run() {
    try {
      TraceFailure("* Err = x5-1-1\r\n", [&] { list_.PruneAndSortObjects(); });
      TraceFailure("* Err = x5-1-3\r\n", [&] { ClearHitGrids(); });
      TraceFailure("* ERR = x5-2\r\n", [&] {
        for (int32_t pass = 0; pass < 2; ++pass) WalkObjects(pass);
      });
      if (!playerDrawn_) {
        TraceFailure("* Err = x5-3\r\n", [&] {
          PlayerStage(kAfterTheObjects);
          list_.RasterizeObject(nullptr);
        });
      }
      list_.objects.First();
      // The redraws off screen run on the packet thread too, where text on
      // the back surface would race the drawing thread; and what they draw
      // is covered by the next frame, which draws the texts anyway.
      if (onScreen_) TraceFailure("* Err = x5-4\r\n", [&] { DrawTexts(); });
    } catch (...) {
      TraceObject(list_.objects.Current());
      throw;
    }
  }

 private:
  struct Outline {
    int32_t on = 0;
    int32_t value = 0;
  };
  // The trace lines of the player stage where it runs.
  struct PlayerStageLines {
    const char* acting;
    const char* finalStage;
    const char* finalDraw;
    const char* wallPiece;
  };
  static constexpr PlayerStageLines kAmongTheObjects = {"* ERR = x5-2-1-1\r\n",
                                                        "* ERR = x5-2-1-4\r\n", nullptr, nullptr};
  static constexpr PlayerStageLines kAfterTheObjects = {
      "* Err = x5-3-1\r\n", "* Err = x5-3-4\r\n", "* Err = x5-3-4-1\r\n", "* Err = x5-3-4-2\r\n"};

  // Where an object and its wall pieces are drawn.
  int32_t TileX(const VisualObject& o) const {
    return baseX_ + (list_.View.halfViewWidth + o.viewX) * 32;
  }
  int32_t TileY(const VisualObject& o) const {
    return baseY_ + (list_.View.halfViewHeight + o.viewY) * 16;
  }
  int32_t X(const VisualObject& o) const { return TileX(o) + o.offsetX; }
  int32_t Y(const VisualObject& o) const { return TileY(o) + o.offsetY; }
  // The player's figure stays at the screen's centre while the view scrolls
  // under it; its wall pieces are tiles and scroll with the view.
  int32_t PlayerX() const { return list_.View.halfViewWidth * 32 - 48; }
  int32_t PlayerY() const { return list_.View.halfViewHeight * 16 + 13; }
  int32_t PlayerWallX() const { return baseX_ + list_.View.halfViewWidth * 32; }
  int32_t PlayerWallY() const { return baseY_ + list_.View.halfViewHeight * 16; }

  DrawingCanvas Canvas(const Outline& outline, const platform::Rect* clip) const {
    return {clip, target_, outline.on, outline.value};
  }

  void WalkObjects(int32_t pass) {
    CursorList<VisualObject>& objects = list_.objects;
    objects.First();
    while (objects.Next()) {
      VisualObject& obj = *objects.Current();
      // Not dressed yet: nothing to show and nothing to hit.
      if (IsPaperDoll(obj.type) && obj.dressed == 0) continue;
      if (pass == 1 && !playerDrawn_ && obj.viewY >= 0 && !ObjectCatalogue::IsDoor(obj.type)) {
        playerDrawn_ = true;
        TraceFailure("* ERR = x5-2-1\r\n", [&] { PlayerStage(kAmongTheObjects); });
        list_.RasterizeObject(nullptr);
      }
      TraceFailure("* ERR = x5-2-2\r\n", [&] { DrawObject(obj, pass); });
    }
    objects.SetMode(WalkMode::Idle);
  }

  void DrawObject(VisualObject& obj, int32_t pass) {
    if (obj.displayMode == (onScreen_ ? 1 : 0)) {
      int32_t subStage = 0;
      try {
        if (pass == 1)
          Animate(obj, subStage);
        else
          StepCorpse(obj);
      } catch (...) {
        TheTraceLog << "* ERR = x5-2-2-1, " << Reference(&obj) << ", " << subStage << "\r\n";
        throw;
      }
      const Outline outline = OutlineOf(obj);
      if (obj.acting != 0 && pass == 1) {
        TraceFailure("* ERR = x5-2-2-5\r\n", [&] { DrawAction(obj, outline); });
      } else {
        try {
          DrawByType(obj, pass, outline);
        } catch (...) {
          TheTraceLog << "* ERR = x5-2-2-6, " << obj.type << "\r\n";
          throw;
        }
      }
    }
    list_.RasterizeObject(&obj);
  }

  Outline OutlineOf(const VisualObject& obj) const {
    const int32_t hover = HoverObjectId.load(), pressed = PressedObjectId.load();
    if (obj.id == 0 || (obj.id != hover && obj.id != pressed)) return {};
    return {1, pressed != hover && obj.id == pressed ? kPressedOutline : obj.health};
  }

  // The drawing an object shows, loaded on first use; null for a type
  // without one or when it cannot be loaded (the load has traced why).
  Drawing* DrawingOf(const VisualObject& obj) {
    const int32_t n = obj.drawingNumber;
    if (n < 0 || n >= kDrawingCount) return nullptr;
    if (!list_.drawingTable.drawingLoaded[size_t(n)]) {
      try {
        list_.LoadDrawing(n);
      } catch (...) {
        return nullptr;
      }
    }
    return list_.drawingTable.drawingLoaded[size_t(n)]
               ? list_.drawingTable.drawings[size_t(n)].get()
               : nullptr;
  }
  Drawing* PlayerDrawing() const {
    const int32_t n = list_.Own.playerDrawing;
    if (n < 0 || n >= kDrawingCount || !list_.drawingTable.drawingLoaded[size_t(n)]) return nullptr;
    return list_.drawingTable.drawings[size_t(n)].get();
  }

  // The idle cycle of a figure at rest: its n standing frames once, then
  // frame 1 for 2n passes.
  static void Idle(VisualObject& o, int32_t& idleStarted, uint8_t stAttFrames,
                   uint8_t stMovFrames) {
    int32_t n;
    if (o.animState == kActing || o.animState == kActingHeld) {
      o.animState = kActingHeld;
      n = stAttFrames;
    } else {
      o.animState = kStanding;
      n = stMovFrames;
    }
    if (n <= 0) return;
    if (idleStarted == 0) {
      o.frame = 1;
      // A back-and-forth walk may have stopped on its way down.
      o.frameStep = 1;
      idleStarted = 1;
    }
    if (o.frameTick % Divisor(o.frameDivisor) == 0) {
      if (o.frame == n) o.frame = 0;
      o.frame = static_cast<uint8_t>(o.frame + o.frameStep);
    }
    ++o.frameTick;
    if (o.frameTick % (3 * n) >= n) o.frame = 1;
  }

  // One frame of an action; a drawing without attack frames ends it at once.
  static void StepAction(VisualObject& o, uint8_t attackFrames) {
    if (o.actionTick % Divisor(o.actionDivisor) == 0) ++o.actionFrame;
    if (attackFrames == 0 || o.actionFrame == attackFrames) {
      o.acting = 0;
      o.actionFrame = 0;
      o.frame = 1;
    }
    ++o.actionTick;
  }

  // A frame of a looping cycle of `frames`.
  static void Loop(VisualObject& o) {
    if (o.frame == o.walkFrames) o.frame = 0;
    o.frame = static_cast<uint8_t>(o.frame + o.frameStep);
  }

  static void StepCorpse(VisualObject& o) {
    if (!CollapsesAsCorpse(o.type)) return;
    if (static_cast<int8_t>(o.overlayFrame) < o.corpseFrames - 1) ++o.overlayFrame;
    o.acting = 0;
  }

  void Animate(VisualObject& o, int32_t& subStage) {
    const bool sliding = o.offsetX != 0 || o.offsetY != 0;
    if (o.acting == 0 || sliding) {
      list_.tiles_.RestoreFlag();
      const MoveStep* head = o.moveQueue.Front();
      bool applied = false;
      // Turns and actions are taken while the object slides; a move waits
      // until it stands.
      if ((o.acting == 0 && !sliding) || (head && head->kind != MoveStep::kMove)) {
        if (std::unique_ptr<MoveStep> step = o.moveQueue.Pop()) {
          subStage = 3;
          list_.StepMoveQueue(step.get());
          applied = true;
          if (o.idleStarted != 0) {
            o.frame = 1;
            o.idleStarted = 0;
          }
        }
      }
      if (!applied && o.offsetX == 0 && o.offsetY == 0)
        Idle(o, o.idleStarted, o.stAttFrames, o.stMovFrames);
    }

    const int32_t divisor = Divisor(o.frameDivisor);
    if (o.animKind == kPlayOnce || o.animKind == kLoopAlways) {
      if (o.frameTick % divisor == 0) {
        if (o.animKind == kPlayOnce && o.frame == o.walkFrames - 1) o.removeWhenDone = 1;
        Loop(o);
      }
      ++o.frameTick;
    }

    const bool movesX = o.offsetX != 0, movesY = o.offsetY != 0;
    if (movesX) o.offsetX = static_cast<int16_t>(o.offsetX + o.stepX);
    if (movesY) o.offsetY = static_cast<int16_t>(o.offsetY + o.stepY);
    if ((movesX || movesY) && (o.animKind == kPingPong || o.animKind == kLoopWhileMoving)) {
      if (o.frameTick % divisor == 0) {
        if (o.animKind == kLoopWhileMoving) {
          Loop(o);
        } else if (o.frame == 1) {
          o.frameStep = 1;
          o.frame = 2;
        } else {
          if (o.frame == o.walkFrames) o.frameStep = static_cast<uint8_t>(-1);
          o.frame = static_cast<uint8_t>(o.frame + o.frameStep);
        }
      }
      ++o.frameTick;
    }

    if (o.acting != 0) StepAction(o, o.attackFrames);
  }

  // The player's own figure at the centre: its action, walk or idle frame.
  void PlayerStage(const PlayerStageLines& lines) {
    VisualObject& p = list_.Own.playerObject;
    Drawing* drawing = PlayerDrawing();
    if (ThePlayer.dead != 0 || !drawing) return;
    const bool moving = p.acting != 0 || playerWalking_;
    if (p.acting != 0) {
      TraceFailure(lines.acting, [&] {
        p.animState = kActing;
        StepAction(p, drawing->attackFrames);
        if (p.acting != 0 && onScreen_) {
          drawing->DrawAttack(p.facing, p.actionFrame, PlayerX(), PlayerY(), Canvas({}, nullptr),
                              &p);
          DrawPlayerWallPieces(nullptr);
        }
      });
    } else if (playerWalking_) {
      if (p.frameTick % Divisor(p.frameDivisor) == 0) {
        if (drawing->kind == kPingPong) {
          if (p.frame == 1) p.frameStep = 1;
          if (p.frame == drawing->walkFrames) p.frameStep = static_cast<uint8_t>(-1);
          p.frame = static_cast<uint8_t>(p.frame + p.frameStep);
        } else if (drawing->kind == kLoopWhileMoving) {
          if (p.frame == drawing->walkFrames) p.frame = 0;
          p.frame = static_cast<uint8_t>(p.frame + p.frameStep);
        }
      }
      ++p.frameTick;
      p.animState = kWalking;
    } else {
      Idle(p, list_.Own.playerIdleStarted, drawing->stAttFrames, drawing->stMovFrames);
    }
    if (moving && list_.Own.playerIdleStarted != 0) {
      p.frame = 1;
      list_.Own.playerIdleStarted = 0;
    }
    if (p.acting != 0 || !onScreen_) return;
    TraceFailure(lines.finalStage, [&] {
      Outline outline;
      if (ThePlayer.id != 0 && HoverObjectId.load() == ThePlayer.id)
        outline = {1, HealthPercent(ThePlayer.hitPoints, ThePlayer.maxHitPoints)};
      TraceFailure(lines.finalDraw, [&] {
        drawing->Draw(p.facing, p.frame - 1, PlayerX(), PlayerY(), p.animState,
                      Canvas(outline, nullptr), &p);
      });
      TraceFailure(lines.wallPiece, [&] { DrawPlayerWallPieces(nullptr); });
    });
  }

  void DrawPlayerWallPieces(const platform::Rect* clip) {
    if (list_.Own.playerObject.behindWall == 0) return;
    list_.Own.playerImage.Draw(PlayerWallX(), PlayerWallY(), clip, 0, nullptr, target_, false, 0,
                               0);
  }
  void DrawWallPieces(VisualObject& o) {
    o.image.Draw(TileX(o), TileY(o), &clip_, 0, nullptr, target_, false, 0, 0);
  }
  void DrawWallPiecesIfBehind(VisualObject& o) {
    if (o.behindWall != 0) DrawWallPieces(o);
  }

  void DrawAction(VisualObject& o, const Outline& outline) {
    if (!DrawsItsAction(o.type)) return;
    Drawing* drawing = DrawingOf(o);
    if (!drawing) return;
    drawing->DrawAttack(o.facing, o.actionFrame, X(o), Y(o), Canvas(outline, &clip_), &o);
    DrawWallPiecesIfBehind(o);
  }

  // Sprite `n` of the object sprites; nothing for a number outside them.
  void DrawSprite(int32_t n, int32_t x, int32_t y, bool mirrored, const Outline& outline) {
    if (n < 0 || n >= ObjectCatalogue::kSpriteCount) return;
    options_.flags =
        (mirrored ? DrawOptions::kMirror : 0u) | (outline.on != 0 ? DrawOptions::kOutline : 0u);
    options_.outlineColor = outline.on != 0 ? kSpriteOutlineColor : 0;
    list_.sprites_.Draw(list_.objectSprites[size_t(n)], x, y, options_);
  }

  // The frame of an animated item's counter among its `frames` sprites from
  // `first` (the first alone when it has none).
  static int32_t AnimatedSprite(int32_t first, const VisualObject& o) {
    return o.itemFrames == 0 ? first : first + (o.walkFrames / 2) % o.itemFrames;
  }

  void DrawByType(VisualObject& o, int32_t pass, const Outline& outline) {
    const int32_t type = o.type;
    if (IsCorpse(type)) {
      const bool atRest = static_cast<int8_t>(o.overlayFrame) == o.corpseFrames - 1;
      // A body lying still is drawn under everything else.
      if (atRest != (pass == 0)) return;
      Drawing* drawing = DrawingOf(o);
      if (!drawing) return;
      drawing->DrawCorpse(static_cast<int8_t>(o.overlayFrame), X(o), Y(o), Canvas({}, &clip_),
                          o.worldX, o.worldY, &o);
      DrawWallPiecesIfBehind(o);
      return;
    }
    if (pass != 1) return;
    if (ObjectCatalogue::IsDoor(type)) {
      DrawDoor(o, outline);
      return;
    }
    switch (type) {
      case 190:
        DrawSprite(AnimatedSprite(190, o), X(o), Y(o), false, outline);
        ++o.walkFrames;
        DrawWallPiecesIfBehind(o);
        list_.tiles_.SaveFlag();
        return;
      case 214:
      case 297:
        DrawSprite(AnimatedSprite(type, o), X(o) - kTorchShift, Y(o), false, outline);
        o.walkFrames = static_cast<uint8_t>(o.walkFrames + (type == 297 ? 2 : 1));
        list_.tiles_.SaveFlag();
        return;
      case 215:
        DrawSprite(AnimatedSprite(214, o), X(o) + kTorchShift, Y(o), true, outline);
        ++o.walkFrames;
        list_.tiles_.SaveFlag();
        return;
      default:
        break;
    }
    if (type < ObjectCatalogue::kSpriteCount) {
      const int32_t shown = ObjectCatalogue::SpriteType(type);
      DrawSprite(shown, X(o), Y(o), shown != type, outline);
      if (o.behindWall != 0 && o.standLevel == 0) DrawWallPieces(o);
      return;
    }
    if (IsCreatureFigure(type) || AlwaysWalks(type) || IsStandingEffect(type)) {
      Drawing* drawing = DrawingOf(o);
      if (!drawing) return;
      const int32_t pose = IsCreatureFigure(type) ? o.animState : kWalking;
      drawing->Draw(o.facing, o.frame - 1, X(o), Y(o), pose, Canvas(outline, &clip_), &o);
      if (!AlwaysWalks(type)) DrawWallPiecesIfBehind(o);
      return;
    }
    if (IsFollowingEffect(type)) {
      DrawFollower(o, outline);
      return;
    }
    DrawSprite(kPlaceholderSprite, X(o), Y(o), false, outline);
  }

  // Doors open and close over their counter's frames, then show their
  // resting sprite; the open ones and 130, 131 mirrored.
  void DrawDoor(VisualObject& o, const Outline& outline) {
    const bool closes = o.type == 15 || o.type == 130;
    const bool mirrored = o.type == 130 || o.type == 131;
    const int32_t counter = o.walkFrames;
    if (counter > 0) {
      DrawSprite(closes ? 18 + counter : 26 - counter, X(o), Y(o), mirrored, outline);
      --o.walkFrames;
    } else {
      DrawSprite(closes ? 15 : 16, X(o), Y(o), mirrored, outline);
    }
    DrawWallPiecesIfBehind(o);
    if (counter > 0) list_.tiles_.SaveFlag();
  }

  // An effect on its owner: the player, another object (read through the
  // owner link) or, without one, its own place.
  void DrawFollower(VisualObject& o, const Outline& outline) {
    Drawing* drawing = DrawingOf(o);
    if (!drawing) return;
    const DrawingCanvas canvas = Canvas(outline, &clip_);
    if (o.ownerId != 0 && o.ownerId == ThePlayer.id) {
      drawing->Draw(o.facing, o.frame - 1, PlayerX(), PlayerY(), o.animState, canvas, &o);
      if (o.behindWall != 0)
        list_.Own.playerImage.Draw(PlayerWallX(), PlayerWallY(), nullptr, 0, nullptr, target_,
                                   false, 0, 0);
      return;
    }
    if (o.ownerId != 0 && o.ownerLink) {
      VisualObject& owner = *o.ownerLink;
      drawing->Draw(o.facing, o.frame - 1, X(owner), Y(owner), o.animState, canvas, &o);
      DrawWallPieces(owner);
      return;
    }
    drawing->Draw(o.facing, o.frame - 1, X(o), Y(o), o.animState, canvas, &o);
    DrawWallPiecesIfBehind(o);
  }

  void DrawTexts() {
    platform::SurfaceDC dc(BackSurface.Use(), TheDisplay ? TheDisplay->DisplayPalette() : nullptr);
    const uint32_t now = platform::NowMs();
    CursorList<VisualObject>& objects = list_.objects;
    objects.First();
    while (objects.Next()) {
      VisualObject& o = *objects.Current();
      TraceFailure("* Err = x5-4-1\r\n", [&] { DrawTextsOf(dc, o, now); });
    }
  }

  void DrawTextsOf(platform::DeviceContext& dc, VisualObject& o, uint32_t now) {
    const int32_t x = X(o) + 16, y = Y(o) + o.textOffsetY;
    if (o.overheadText.empty()) {
      if (o.nameLabel.empty() || now - o.labelTime <= TheClientConfig.TextShowDelay.load()) return;
      TraceFailure("* Err = x5-4-1-1\r\n",
                   [&] { DrawShadowed(dc, x, y, kLabelColour, o.nameLabel, 0); });
      return;
    }
    TraceFailure("* Err = x5-4-1-2\r\n", [&] {
      const int32_t next = DrawShadowed(dc, x, y, o.textColor, o.overheadText, o.textScroll);
      // Where the speech the player pages through goes on.
      if (o.id == TalkPartnerId.load()) TalkTextNextOffset = static_cast<int16_t>(next);
    });
  }

  // A black copy up and left, one down and right, then the text in colour.
  int32_t DrawShadowed(platform::DeviceContext& dc, int32_t x, int32_t y, uint32_t colour,
                       std::string& text, int32_t start) {
    list_.DrawWorldText(dc, x - 1, y - 1, kBlack, text, start);
    list_.DrawWorldText(dc, x + 1, y + 1, kBlack, text, start);
    return list_.DrawWorldText(dc, x, y, colour, text, start);
  }

  // The object the pass was at when it failed, with five words of its dress.
  static void TraceObject(const VisualObject* o) {
    if (!o) {
      TheTraceLog << "* ERR = x5, 0\r\n";
      return;
    }
    const DressArea& d = o->dressArea;
    TheTraceLog << "* ERR = x5, " << Reference(o) << ", " << o->type << ", " << o->facing << ", "
                << o->frameTick << ", " << o->actionFrame << ", " << o->viewX << ", " << o->offsetX
                << ", " << o->viewY << ", " << o->offsetY << ", " << o->health << ", " << o->frame
                << ", " << d.layerMask << ", " << d.layerCount << ", " << d.layerParts[0] << ", "
                << d.layerParts[1] << ", " << d.layerParts[2] << "\r\n";
  }

  VisualObjectList& list_;
  const platform::Rect clip_;
  DrawOptions options_;
  const int32_t baseX_;
  const int32_t baseY_;
  const bool playerWalking_;
  platform::VideoSurface* const target_;
  const bool onScreen_;
  bool playerDrawn_ = false;
};

void VisualObjectList::DrawObjects(int32_t originX, int32_t originY, bool playerWalking,
                                   platform::VideoSurface* target, bool onScreen) {
  DrawPass(*this, originX, originY, playerWalking, target, onScreen).Run();
}

int32_t VisualObjectList::DrawWorldText(platform::DeviceContext& dc, int32_t x, int32_t y,
                                        uint32_t colour, std::string& text, int32_t start) {
  if (!worldTextFont) return static_cast<int32_t>(text.size()) + 1;
  return DrawJustifiedText(dc, *worldTextFont, x, y, 3, colour, text, start, 1);
}
