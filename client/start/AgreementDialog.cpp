/*
 * Runs the licence dialog. On initialisation the file is read, cut into lines, wrapped and put
 * into the list box; after that the procedure only waits for an answer. Accepting just ends the
 * dialog, while refusing also starts the quit, and a missing or empty licence file is reported
 * without blocking the player.
 */
#include "client/start/AgreementDialog.h"

#include "client/start/DialogResources.h"
#include "client/start/StartupFiles.h"
#include "core/LanguageText.h"
#include "core/ThreadControl.h"
#include "graphics/text/TextLines.h"
#include "platform/dialog/Dialog.h"
#include "platform/files/GameFiles.h"

namespace {

using namespace platform;

constexpr int kCancelText = 160;

}  // namespace

std::vector<std::string> LicenseListLines(std::string_view licenseText) {
  TextLines text;
  while (!licenseText.empty()) {
    const size_t end = licenseText.find('\n');
    std::string_view line = licenseText.substr(0, end);
    // The last line may lack its line end: find then gives npos, substr takes the whole rest and
    // the loop ends. "a\r\nb" gives "a" and "b", and a closing "\n" adds no empty line.
    licenseText = end == std::string_view::npos ? std::string_view() : licenseText.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    text.Append(line);
    // Added after blank lines too, so that every line end of the file has its mark before the text
    // is wrapped as a whole.
    text.Append("<>");
  }
  text.WrapToChars(kLicenseWrapChars);
  std::vector<std::string> lines;
  for (int i = 0; i < text.GetLineCount(); ++i) lines.emplace_back(text.GetLine(i));
  return lines;
}

MessageResult AgreementDlgProc(WindowHandle dialog, uint32_t message, WParam wParam, LParam) {
  switch (message) {
    case WM_INITDIALOG: {
      InvalidateDialog(dialog);
      UpdateDialog(dialog);
      SetDlgItemText(dialog, kCancelButton, TheLanguageText.GetText(kCancelText));
      // Without the file the list stays empty and OK still accepts.
      if (const auto bytes = ReadGameFile(kLicenseFileName)) {
        const std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
        if (text.empty()) ReportStartupFile(kLicenseFileName, "is empty");
        for (const std::string& line : LicenseListLines(text))
          ListBoxAddString(dialog, kLicenseList, line);
      } else if (CheckStartupFile(kLicenseFileName)) {
        ReportStartupFile(kLicenseFileName, "cannot be read");
      }
      ClickDlgItem(dialog, kLicenseList);
      break;
    }
    case WM_KEYDOWN:
      if (wParam == vk::kEscape) {
        // Quit comes before EndDialog, so the quit is already under way when the code that showed
        // the dialog goes on.
        TheThreadControl.Quit();
        EndDialog(dialog, IDCANCEL);
      } else if (wParam == vk::kReturn) {
        EndDialog(dialog, IDOK);
      }
      break;
    case WM_COMMAND:
      if (LoWord(wParam) == kCancelButton) {
        TheThreadControl.Quit();
        EndDialog(dialog, IDCANCEL);
      } else if (LoWord(wParam) == kOkButton) {
        EndDialog(dialog, IDOK);
      }
      break;
    case WM_PAINT:
      BeginPaint(dialog);
      EndPaint(dialog);
      break;
    default:
      break;
  }
  return 0;
}
