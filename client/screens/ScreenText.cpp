/*
 * Draws the labels of the login screens on BackSurface and tells the key each one answers to.
 * DrawScreenLabel and ScreenHotKey read the same language text by its number, so the letter shown
 * in white is the one the screens compare with a typed key.
 */
#include "client/screens/ScreenText.h"

#include <string>
#include <string_view>

#include "core/LanguageText.h"
#include "graphics/DirectDrawDisplay.h"
#include "graphics/text/TextFont.h"
#include "platform/text/Windows1252.h"
#include "ui/GameArt.h"

TextFont* ScreenFont(int size) {
  return size == kScreenLargeFont ? LargeTextFont : MenuTextFont;
}

platform::SurfaceDC ScreenDC() {
  return platform::SurfaceDC(BackSurface.Use(),
                             TheDisplay ? TheDisplay->DisplayPalette() : nullptr);
}

void DrawScreenLabel(int size, int x, int y, int text, bool selected) {
  TextFont* font = ScreenFont(size);
  if (!font || !BackSurface.Get()) return;
  platform::SurfaceDC dc = ScreenDC();
  const std::string label = TheLanguageText.GetText(text);
  const int at = TheLanguageText.GetHotKeyPosition(text);
  // A position outside the label would make the substr calls below throw, so such a label is drawn
  // whole.
  if (selected || at < 0 || size_t(at) >= label.size()) {
    font->DrawText(dc, x, y, selected ? kScreenWhite : kScreenGrey, 0, label, 0);
    return;
  }
  const std::string_view all(label);
  const std::string_view parts[] = {all.substr(0, size_t(at)), all.substr(size_t(at), 1),
                                    all.substr(size_t(at) + 1)};
  const uint32_t colours[] = {kScreenGrey, kScreenWhite, kScreenGrey};
  for (int i = 0; i < 3; ++i) {
    // With the hot key at 0, "Login" splits into "", "L" and "ogin"; the empty first part is
    // skipped and x stays put.
    if (parts[i].empty()) continue;
    font->DrawText(dc, x, y, colours[i], 0, parts[i], 0);
    x += font->GetTextWidth(dc, parts[i]);
  }
}

uint8_t ScreenHotKey(int text) {
  return platform::Windows1252Lower(static_cast<uint8_t>(TheLanguageText.GetHotKey(text)));
}
