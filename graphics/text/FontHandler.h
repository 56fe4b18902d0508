#pragma once

#include <string>

#include "core/CursorList.h"
#include "platform/text/FontDescription.h"

class TextFont;

// The installed fonts of the second text system, listed once at start-up;
// hands out TextFonts by face name.
class FontHandler {
 public:
  struct FontEntry {
    std::string faceName;
    platform::FontDescription logFont;
  };

  FontHandler();
  virtual ~FontHandler();
  FontHandler(const FontHandler&) = delete;
  FontHandler& operator=(const FontHandler&) = delete;

  // Adds every installed face to the list, tracing "* FNT = " and its name.
  void EnumerateFonts();
  // A new TextFont (the caller's, not created yet) with the description of
  // the first face named exactly so (case counts), else of the first
  // "System". Without either the description only carries the name.
  TextFont* FindFont(const char* faceName);

  int Count() { return fonts_.Count; }

 private:
  CursorList<FontEntry> fonts_;
};

extern FontHandler* TheFontHandler;
