/*
 * Checks two behaviours of the drawing kinds: refusing an operation that a kind does not
 * implement, and telling when a drawing has gone unused for too long. A table of calls runs
 * against fresh objects from Make, and each call is expected to leave one trace line and throw
 * DrawingError. Expiry runs on a manual clock, so the limit is tested to the millisecond.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "core/TraceLog.h"
#include "platform/time/Clock.h"
#include "world/Drawing.h"
#include "world/DrawingError.h"
#include "world/FrameSetDrawing.h"
#include "world/Sprite3D.h"

namespace {

// A kind that overrides nothing.
struct BareDrawing : Drawing {};

using Call = std::function<void(Drawing&)>;

struct Unsupported {
  const char* kind;
  const char* operation;
  Call call;
  int code;
};

// A name other than the two tested kinds gives a BareDrawing, so the "Drawing" rows reach the base
// class's own versions.
std::unique_ptr<Drawing> Make(const std::string& kind) {
  if (kind == "Sprite3D") return std::make_unique<Sprite3D>();
  if (kind == "FrameSetDrawing") return std::make_unique<FrameSetDrawing>();
  return std::make_unique<BareDrawing>();
}

// The code belongs to the operation, not to the kind: LoadFrames gives 10 for the bare drawing and
// for Sprite3D alike.
TEST(DrawingTest, AnOperationAKindLacksTracesItsCodeAndThrows) {
  const DrawingCanvas on;
  const Unsupported cases[] = {
      {"Drawing", "GetCurrentVSF", [](Drawing& d) { d.GetCurrentVSF(2, 0, 2); }, 1},
      {"Drawing", "LoadSprite1", [](Drawing& d) { d.LoadSprite1(1, "X"); }, 13},
      {"Drawing", "LoadSprite3", [](Drawing& d) { d.LoadSprite3(1, 0, 0, "X", 0, 0); }, 3},
      {"Drawing", "LoadSprite2", [](Drawing& d) { d.LoadSprite2(1, 0, 0, 0, 0, "X", 0, 0, 0); }, 2},
      {"Drawing", "LoadSprite4", [](Drawing& d) { d.LoadSprite4(1, 0, 0, "X"); }, 4},
      {"Drawing", "Touch", [](Drawing& d) { d.Touch(); }, 5},
      {"Drawing", "Draw", [&](Drawing& d) { d.Draw(2, 0, 0, 0, 2, on, nullptr); }, 6},
      {"Drawing", "DrawAttack", [&](Drawing& d) { d.DrawAttack(2, 0, 0, 0, on, nullptr); }, 7},
      {"Drawing", "DrawCorpse", [&](Drawing& d) { d.DrawCorpse(0, 0, 0, on, 0, 0, nullptr); }, 8},
      {"Drawing", "LoadParts", [](Drawing& d) { d.LoadParts(); }, 9},
      {"Drawing", "LoadFrames", [](Drawing& d) { d.LoadFrames(1, "X"); }, 10},
      {"Drawing", "Release", [](Drawing& d) { d.Release(); }, 12},
      {"Drawing", "IsExpired", [](Drawing& d) { d.IsExpired(0); }, 11},
      {"Drawing", "Dress", [](Drawing& d) { d.Dress(nullptr); }, 14},
      {"Sprite3D", "LoadFrames", [](Drawing& d) { d.LoadFrames(1, "X"); }, 10},
      {"Sprite3D", "LoadParts", [](Drawing& d) { d.LoadParts(); }, 9},
      {"Sprite3D", "Dress", [](Drawing& d) { d.Dress(nullptr); }, 14},
      {"FrameSetDrawing", "Dress", [](Drawing& d) { d.Dress(nullptr); }, 14},
      {"FrameSetDrawing", "DrawCorpse",
       [&](Drawing& d) { d.DrawCorpse(0, 0, 0, on, 0, 0, nullptr); }, 8},
      {"FrameSetDrawing", "DrawAttack", [&](Drawing& d) { d.DrawAttack(2, 0, 0, 0, on, nullptr); },
       7},
      {"FrameSetDrawing", "LoadSprite2",
       [](Drawing& d) { d.LoadSprite2(1, 0, 0, 0, 0, "X", 0, 0, 0); }, 2},
      {"FrameSetDrawing", "LoadParts", [](Drawing& d) { d.LoadParts(); }, 9},
  };
  for (const Unsupported& c : cases) {
    std::unique_ptr<Drawing> drawing = Make(c.kind);
    // A new capture for each row keeps the comparison below exact: it holds the one line of this
    // call, such as "* ERR = x2, 13" for LoadSprite1.
    TraceCapture trace;
    EXPECT_THROW(c.call(*drawing), DrawingError) << c.kind << "::" << c.operation;
    EXPECT_EQ(trace.Text(), "* ERR = x2, " + std::to_string(c.code) + "\r\n")
        << c.kind << "::" << c.operation;
  }
}

TEST(DrawingTest, ADrawingExpiresOnlyAfterMoreThanItsTimeUnused) {
  // The second start is 1001 ms short of the 32-bit wrap, so an hour later the clock reads
  // 3598999, below lastUse, and the age must still come out as 3600000.
  for (uint32_t start : {0u, 0xFFFFFFFFu - 1000u}) {
    platform::ScopedManualClock clock(start);
    for (const char* kind : {"Sprite3D", "FrameSetDrawing"}) {
      clock->Set(start);
      std::unique_ptr<Drawing> drawing = Make(kind);
      drawing->Touch();
      clock->Advance(3600000);
      EXPECT_FALSE(drawing->IsExpired(3600000)) << start;
      // Asking about a drawing within its limit leaves lastUse alone; once it has expired, lastUse
      // becomes 0xFFFFFFFF.
      EXPECT_EQ(drawing->lastUse, start);
      clock->Advance(1);
      EXPECT_TRUE(drawing->IsExpired(3600000)) << start;
      EXPECT_EQ(drawing->lastUse, 0xFFFFFFFFu);
    }
  }
}

}  // namespace
