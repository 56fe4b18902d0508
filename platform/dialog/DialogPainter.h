#pragma once

#include <string>
#include <vector>

#include "platform/dialog/DialogLayout.h"
#include "platform/video/PngImage.h"

// Draws a dialog the way the system's own dialogs look: a grey face with
// raised and sunken edges, a blue caption, white fields.
namespace platform {

struct DialogPaint {
  const DialogTemplate* source = nullptr;
  std::string caption;
  const DialogLayout* layout = nullptr;
  const std::vector<DialogControl>* controls = nullptr;
  int32_t focus = -1;          // index into controls
  int32_t defaultButton = -1;  // index into controls
  FontPtr font;
};

// The frame (kGameWidth x kGameHeight, black around the dialog) and its
// palette: the 20 standing colours of a 256-colour screen at 0 to 9 and 246
// to 255, the first bitmap's own colours between.
PngImage PaintDialog(const DialogPaint& paint);

}  // namespace platform
