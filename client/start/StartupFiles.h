#pragma once

#include <string_view>

// A file of the game folder that start-up reads and finds missing or
// damaged gets one line naming it and what was wrong, in the debugger output
// and in "Error.Log" (added to what the log holds); what start-up then does
// stays as it was (blank texts, an empty list).
void ReportStartupFile(std::string_view gamePath, std::string_view problem);

// Reports the file when it can't be read; true when it can.
[[nodiscard]] bool CheckStartupFile(std::string_view gamePath);

// After "Language.Txt" was read (`opened`: whether it could be opened): a
// line when it could not be, or holds no texts.
void CheckLanguageTextRead(bool opened);
