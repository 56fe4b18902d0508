#pragma once

#include <string>

#include "platform/text/Font.h"
#include "platform/text/FontDescription.h"

namespace platform {

// One outline font file, opened by the registered outline backend (FreeType):
// makes fonts of any size from it, one bit per pixel, with the metrics the
// Windows text functions report.
class OutlineFace {
 public:
  virtual ~OutlineFace() = default;

  virtual const std::string& FamilyName() const = 0;
  virtual bool IsBold() const = 0;
  virtual bool IsItalic() const = 0;

  // The 256 character codes (Windows-1252) at the description's size; the
  // face is emboldened or slanted when asked for a style it hasn't got.
  // Null when the backend fails.
  virtual FontPtr MakeFont(const FontDescription& description, bool embolden, bool slant) const = 0;
};

}  // namespace platform
