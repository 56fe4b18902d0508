/*
 * Binds Ctrl with a letter to the game's boxes and lists by filling the hotkey table in the client
 * configuration. A bound callback first writes its name to the trace log and then passes the
 * request to the box, list or widget that does the work, so the log shows the key even if the call
 * after it fails. No state is kept here.
 */
#include "client/loop/GameHotkeys.h"

#include "boxes/BackpackBox.h"
#include "boxes/CharacterUI.h"
#include "boxes/ChatterUI.h"
#include "boxes/GroupPlayUI.h"
#include "boxes/InventoryUI.h"
#include "boxes/LargeStatBox.h"
#include "boxes/PlayerListBox.h"
#include "boxes/SkillBox.h"
#include "boxes/SpellbookBox.h"
#include "core/ClientConfig.h"
#include "core/TraceLog.h"
#include "world/VisualObjectList.h"
#include "world/WorldLock.h"

namespace {

constexpr uint8_t kCtrl = 1;
// The world-lock site tag of the highlight toggle.
constexpr int32_t kHighlightTag = 109;

void Trace(const char* what) {
  TheTraceLog << "* KEY = " << what << "\r\n";
}

}  // namespace

// The callbacks leave their argument unnamed and unread, so the 0 registered with each key carries
// no meaning.
void RegisterGameHotkeys() {
  HotkeyTable& keys = TheClientConfig.Hotkeys;
  keys.Add('I', kCtrl, OpenBackpack, 0);
  keys.Add('K', kCtrl, OpenSkillBox, 0);
  keys.Add('S', kCtrl, OpenStatBox, 0);
  keys.Add('C', kCtrl, ToggleObjectDisplayMode, 0);
  keys.Add('L', kCtrl, RequestPlayerList, 0);
  keys.Add('P', kCtrl, OpenSpellbook, 0);
  keys.Add('E', kCtrl, ToggleInventory, 0);
  keys.Add('A', kCtrl, ToggleCharacterSheet, 0);
  keys.Add('T', kCtrl, ToggleChatBox, 0);
  keys.Add('G', kCtrl, ToggleGroupBox, 0);
}

void OpenBackpack(uintptr_t) {
  Trace("OpenBackpack");
  BackpackBox::OpenBackpack();
}

void OpenSkillBox(uintptr_t) {
  Trace("OpenSkillBox");
  SkillBox::OpenUseBox();
}

void OpenStatBox(uintptr_t) {
  Trace("OpenStatBox");
  LargeStatBox::OpenStatBox();
}

void ToggleObjectDisplayMode(uintptr_t) {
  Trace("ToggleObjectDisplayMode");
  // The guard holds the lock until the function returns, so the toggle runs wholly under it. The
  // trace line above is written before the lock is taken, which keeps log output out of the locked
  // stretch.
  WorldLockGuard world(TheVisualObjectList.worldLock, kHighlightTag);
  TheVisualObjectList.ToggleHighlight();
}

void RequestPlayerList(uintptr_t) {
  Trace("RequestPlayerList");
  PlayerListBox::RequestPlayerList();
}

void OpenSpellbook(uintptr_t) {
  Trace("OpenSpellbook");
  SpellbookBox::RequestSpellList();
}

void ToggleInventory(uintptr_t) {
  Trace("ToggleInventory");
  InventoryUI::GetInstance()->Toggle();
}

void ToggleCharacterSheet(uintptr_t) {
  Trace("ToggleCharacterSheet");
  CharacterUI::GetInstance()->Toggle();
}

void ToggleChatBox(uintptr_t) {
  Trace("ToggleChatBox");
  ChatterUI::GetInstance()->Toggle();
}

void ToggleGroupBox(uintptr_t) {
  Trace("ToggleGroupBox");
  GroupPlayUI::GetInstance()->Toggle();
}
