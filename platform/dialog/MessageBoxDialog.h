#pragma once

#include <cstdint>
#include <string_view>

#include "platform/dialog/DialogTemplate.h"

// A message box as a dialog template, to be drawn as the system's dialogs
// look: the caption, the text wrapped to the screen's width (as many of its
// lines as the screen holds), and below it OK, or OK and Cancel for
// MB_OKCANCEL, centred. The buttons' ids are IDOK and IDCANCEL; OK is the
// default button. Laid out (LayOutDialog) in its font, it stands whole on
// the kGameWidth x kGameHeight frame, however long the text.
namespace platform {

inline constexpr int kMessageBoxTemplateId = -1;
inline constexpr int kMessageBoxTextId = 0xFFFF;

DialogTemplate MessageBoxTemplate(std::string_view text, std::string_view caption, uint32_t type);

}  // namespace platform
