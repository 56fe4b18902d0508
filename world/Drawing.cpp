/*
 * The common base of the drawings: it keeps the time of last use and refuses each load, draw and
 * upkeep operation that a derived kind does not override.
 */
#include "world/Drawing.h"

#include <string>

#include "core/TraceLog.h"
#include "platform/time/Clock.h"
#include "world/DrawingError.h"

// Counted as used when made, so a new drawing gets its full idle time before it can expire.
Drawing::Drawing() : lastUse(platform::NowMs()) {}

Drawing::~Drawing() = default;

// Never returns: the throw is what lets the defaults below that have a result do without a return
// statement.
void Drawing::Unsupported(int32_t code) {
  TheTraceLog << "* ERR = x2, " << code << "\r\n";
  throw DrawingError("this kind of drawing has no operation " + std::to_string(code));
}

void Drawing::Stamp() {
  lastUse = platform::NowMs();
}

// Changes lastUse only when the time is up; the mark set then stays until the next Stamp.
bool Drawing::ExpireAfter(uint32_t ms) {
  if (!platform::HasElapsed(platform::NowMs(), lastUse, ms)) return false;
  lastUse = 0xFFFFFFFFu;
  return true;
}

// The codes do not follow the slots everywhere (LoadSprite1 13, Release 12,
// IsExpired 11, Dress 14): they are the ones the traces have always carried.
std::unique_ptr<FrameInfo> Drawing::GetCurrentVSF(int32_t, int32_t, int32_t) {
  Unsupported(1);
}
void Drawing::LoadSprite1(int32_t, std::string_view) {
  Unsupported(13);
}
void Drawing::LoadSprite3(int32_t, int32_t, int32_t, std::string_view, int32_t, int32_t) {
  Unsupported(3);
}
void Drawing::LoadSprite2(int32_t, int32_t, int32_t, int32_t, int32_t, std::string_view, int32_t,
                          int32_t, int32_t) {
  Unsupported(2);
}
void Drawing::LoadSprite4(int32_t, int32_t, int32_t, std::string_view) {
  Unsupported(4);
}
int32_t Drawing::Touch() {
  Unsupported(5);
}
void Drawing::Draw(int32_t, int32_t, int32_t, int32_t, int32_t, const DrawingCanvas&,
                   VisualObject*) {
  Unsupported(6);
}
void Drawing::DrawAttack(int32_t, int32_t, int32_t, int32_t, const DrawingCanvas&, VisualObject*) {
  Unsupported(7);
}
void Drawing::DrawCorpse(int32_t, int32_t, int32_t, const DrawingCanvas&, int32_t, int32_t,
                         VisualObject*) {
  Unsupported(8);
}
void Drawing::LoadParts() {
  Unsupported(9);
}
void Drawing::LoadFrames(int32_t, std::string_view) {
  Unsupported(10);
}
void Drawing::Release() {
  Unsupported(12);
}
// Throws instead of answering false, so a kind that is asked about expiry needs its own override.
bool Drawing::IsExpired(uint32_t) {
  Unsupported(11);
}
void Drawing::Dress(VisualObject*) {
  Unsupported(14);
}
