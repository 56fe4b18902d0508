/*
 * Keeps a locked list of font descriptions, filled from the platform's font library, and builds
 * TextFonts from it. EnumerateFonts has to run before FindFont can match anything. Walking the
 * list moves its one cursor, so each walk here happens under the list's lock.
 */
#include "graphics/text/FontHandler.h"

#include "core/LogFile.h"
#include "core/TraceLog.h"
#include "graphics/text/TextFont.h"
#include "platform/text/FontLibrary.h"

FontHandler* TheFontHandler = nullptr;

FontHandler::FontHandler() = default;

FontHandler::~FontHandler() {
  fonts_.Lock();
  fonts_.First();
  while (fonts_.DeleteCurrent()) {
  }
  fonts_.Unlock();
}

void FontHandler::EnumerateFonts() {
  int step = 0;
  try {
    step = 1;
    fonts_.Lock();
    for (const platform::FontDescription& face : platform::TheFontLibrary().EnumerateFaces()) {
      TheTraceLog << "* FNT = " << face.faceName << "\r\n";
      fonts_.AddTail(new FontEntry{face.faceName, face});
    }
    fonts_.Unlock();
    step = 3;
  } catch (...) {
    // Step is 1 just while the list is locked, so the lock is released here before the error is
    // logged and passed on.
    if (step == 1) fonts_.Unlock();
    LogFile log;
    log.SetFileName("Error.Log");
    log.SetMask(0xFFFFFFFF);
    log.Write(2, "FontHandler " + std::to_string(step));
    throw;
  }
}

TextFont* FontHandler::FindFont(const char* faceName) {
  const std::string wanted = faceName ? faceName : "";
  platform::FontDescription found;
  found.faceName = wanted;
  bool exact = false, system = false;
  fonts_.Lock();
  fonts_.First();
  while (!exact && fonts_.Next()) {
    const FontEntry* e = fonts_.Current();
    if (e->faceName == wanted) {
      found = e->logFont;
      // An exact match replaces a "System" found earlier and ends the search.
      exact = true;
    } else if (!system && e->faceName == "System") {
      found = e->logFont;
      system = true;
    }
  }
  fonts_.Unlock();
  return new TextFont(found);
}
