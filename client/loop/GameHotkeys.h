#pragma once

#include <cstdint>

// The Ctrl shortcuts of the game and their callbacks (user data 0). Each
// traces its name; I opens the backpack, K the skill box in use mode and asks
// for the skill list, S opens the statistics sheet, L and P ask for the
// player list and the spell list, C flips the world objects' highlighting
// between its two ways under the world lock; E, A, T and G show the
// inventory box, the character sheet, the chat box and the group box of the
// widget tree, or hide the one that shows (each box's Toggle).

// Adds, in this order with modifier 1: I the backpack, K the skill box, S the
// statistics box, C the world objects' display mode, L the player list, P
// the spellbook, E the inventory box, A the character sheet, T the chat box,
// G the group box.
void RegisterGameHotkeys();

void OpenBackpack(uintptr_t userData);
void OpenSkillBox(uintptr_t userData);
void OpenStatBox(uintptr_t userData);
void ToggleObjectDisplayMode(uintptr_t userData);
void RequestPlayerList(uintptr_t userData);
void OpenSpellbook(uintptr_t userData);
void ToggleInventory(uintptr_t userData);
void ToggleCharacterSheet(uintptr_t userData);
void ToggleChatBox(uintptr_t userData);
void ToggleGroupBox(uintptr_t userData);
