/*
 * Owns the face list and the font slots that text objects measure and draw with. Init fills the
 * list, makes the two slots from it and registers Clear as a quit step; CreateTextObject then
 * hands out objects that point into the slot array. The list's lock covers both the filling and
 * the clearing.
 */
#include "graphics/text/FontManager.h"

#include "core/ThreadControl.h"
#include "graphics/text/TextObject.h"
#include "platform/text/DeviceContext.h"
#include "platform/text/FontLibrary.h"

FontManager& FontManager::GetInstance() {
  static FontManager instance;
  return instance;
}

FontManager::FontManager() = default;

FontManager::~FontManager() {
  Clear();
}

// The caller holds the list's lock.
void FontManager::ClearLocked() {
  fonts_.First();
  while (fonts_.DeleteCurrent()) {
  }
}

void FontManager::Clear() {
  fonts_.Lock();
  ClearLocked();
  for (GameFont& slot : slots_) slot.Release();
  fonts_.Unlock();
}

// Call it with the lock held, and use the result before unlocking: it points into the list and the
// search moves the shared cursor.
const FontManager::FontEntry* FontManager::Find(const std::string& faceName) {
  const FontEntry* system = nullptr;
  fonts_.First();
  while (fonts_.Next()) {
    const FontEntry* e = fonts_.Current();
    if (e->faceName == faceName) return e;
    if (!system && e->faceName == "System") system = e;
  }
  return system;
}

void FontManager::Init() {
  fonts_.Lock();
  ClearLocked();
  for (const platform::FontDescription& face : platform::TheFontLibrary().EnumerateFaces())
    fonts_.AddTail(new FontEntry{face.faceName, face});

  for (GameFont& slot : slots_) slot.Release();
  platform::DeviceContext dc;
  if (const FontEntry* system = Find("System")) slots_[0].Create(system->logFont, 1.0);
  // Slot 0 has to be made first, as its height sets the scale of slot 1: a height of 16 gives 6.0
  // / 16 = 0.375, which turns a description height of 40 into 15.
  const int h = slots_[0].Height(dc);
  // "System" always exists, but a height of 0 must not become a division.
  if (const FontEntry* arial = Find("Arial"))
    slots_[kTextSlot].Create(arial->logFont, h > 0 ? 6.0 / h : 1.0);
  fonts_.Unlock();
  TheThreadControl.SetQuitStep(ThreadControl::QuitStep::ClearFonts,
                               [] { FontManager::GetInstance().Clear(); });
}

GameFont* FontManager::GetSlot(int i) {
  if (i < 0 || i >= kSlotCount) return nullptr;
  return &slots_[i];
}

TextObject* FontManager::CreateTextObject(const char* text) {
  auto* object = new TextObject(GetSlot(kTextSlot));
  if (text) object->SetText(text, 0xFFFFFF, 640, 0, 1);
  return object;
}
