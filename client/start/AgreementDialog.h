#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/window/WindowMessages.h"

// Dialog 139, the licence agreement: "License.txt" in its list, OK goes on,
// Cancel or Escape quit. WinMain goes on only while QuitFlag is clear.

inline constexpr const char* kLicenseFileName = "License.txt";
// The list's lines are wrapped to fewer characters than this.
inline constexpr int kLicenseWrapChars = 40;

platform::MessageResult AgreementDlgProc(platform::WindowHandle dialog, uint32_t message,
                                         platform::WParam wParam, platform::LParam lParam);

// The lines the list shows for a licence text: each of its lines without its
// own line end (CR LF or LF), however long, then wrapped.
std::vector<std::string> LicenseListLines(std::string_view licenseText);
