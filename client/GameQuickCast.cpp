/*
 * Routes the quick-cast hook to SpellbookBox::CastAtCursor; nothing is cast until the hook is
 * called.
 */
#include "client/GameQuickCast.h"

#include "boxes/SpellbookBox.h"
#include "client/GameMouse.h"

void InstallGameQuickCast() {
  SetQuickCastHook(&SpellbookBox::CastAtCursor);
}
