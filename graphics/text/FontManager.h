#pragma once

#include <array>
#include <string>

#include "core/CursorList.h"
#include "graphics/text/GameFont.h"
#include "platform/text/FontDescription.h"

class TextObject;

// The fonts of the first text system (the widget tree's texts): the installed
// faces, listed once, and ten font slots of which 0 ("System") and 1
// ("Arial", the font of every text object) are made.
class FontManager {
 public:
  static constexpr int kSlotCount = 10;
  static constexpr int kTextSlot = 1;

  static FontManager& GetInstance();

  FontManager();
  virtual ~FontManager();
  FontManager(const FontManager&) = delete;
  FontManager& operator=(const FontManager&) = delete;

  // Lists the faces and makes slot 0 from "System" unscaled and slot 1 from
  // "Arial" scaled by 6 / the height of slot 0. Once the display exists.
  void Init();
  // Frees the list and the slots (the quit routine).
  void Clear();

  // A new text object (the caller's) in slot 1; with a text it is set in
  // white, wrapped at 640, spacing 0, opaque.
  TextObject* CreateTextObject(const char* text);

  // Slot i, or null outside 0 to 9.
  GameFont* GetSlot(int i);
  int FaceCount() { return fonts_.Count; }

 private:
  struct FontEntry {
    std::string faceName;
    platform::FontDescription logFont;
  };
  // The first face named exactly so, else the first "System"; null without either.
  const FontEntry* Find(const std::string& faceName);
  void ClearLocked();

  CursorList<FontEntry> fonts_;
  // The slots outlive Clear (only their fonts go), so text objects that
  // still point at one measure in the stock font instead of freed memory.
  std::array<GameFont, kSlotCount> slots_;
};
