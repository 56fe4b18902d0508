#pragma once

#include <string_view>

#include "platform/text/DeviceContext.h"
#include "platform/text/Font.h"
#include "platform/text/FontDescription.h"
#include "platform/threads/SharedSlot.h"

// A font slot of the first text system (FontManager).
class GameFont {
 public:
  GameFont();
  virtual ~GameFont();
  GameFont(const GameFont&) = delete;
  GameFont& operator=(const GameFont&) = delete;

  // Copies the description, multiplies its width and height by the factor
  // (truncated) and makes the font.
  void Create(const platform::FontDescription& logFont, double factor);
  void Release() { font_.store(nullptr); }
  bool IsCreated() const { return font_.load() != nullptr; }
  platform::FontPtr GetFont() const { return font_.load(); }

  // The height of the extent of "X"; a slot without a font measures in the
  // context's own font.
  int Height(platform::DeviceContext& dc);
  int TextWidth(platform::DeviceContext& dc, std::string_view text);
  // Selects the font into the context (when there is one).
  void Select(platform::DeviceContext& dc) const;

 private:
  platform::FontDescription logFont_;
  // Released by the quit routine while the drawing thread may still measure
  // with it: each use holds a reference of its own.
  platform::SharedSlot<const platform::Font> font_;
};
