#pragma once

#include "platform/text/Font.h"

namespace platform {

// The built-in font: every character cell has the same width, so layouts
// come out in exact numbers. For a cell height H (the description's height,
// 16 when it gives none): ascent H - H/4, descent H/4; every character
// advances by the description's width, or by H/2 (at least 1) without one.
// Each character but the blank (32 and 160) is a filled box: columns 0 to
// advance - 2 of its cell (at least one column), rows H/4 to ascent - 1.
// Tests use it everywhere; it also stands in when no font file can be read.
FontPtr MakeFixedMetricsFont(const FontDescription& description);

}  // namespace platform
