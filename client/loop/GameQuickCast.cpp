/*
 * Plugs the spellbook's cast into the game view's mouse handling through its hook.
 */
#include "client/loop/GameQuickCast.h"

#include "boxes/SpellbookBox.h"
#include "client/loop/GameMouse.h"

void InstallGameQuickCast() {
  SetQuickCastHook(&SpellbookBox::CastAtCursor);
}
