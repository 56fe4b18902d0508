#pragma once

#include <cstdint>
#include <string>

class StaticTextUI;

// A list cell's text: left-aligned, in one line of the colour (wrap width
// 640, no spacing, transparent), the cell framed to the text's size.
void SetListCellText(StaticTextUI* cell, const std::string& text, uint32_t colour);
