/*
 * Checks files that start-up needs and records what is wrong with them; the findings go out
 * through ReportStartupFile, one line each.
 */
#include "client/start/StartupFiles.h"

#include <optional>
#include <string>

#include "core/LanguageText.h"
#include "platform/files/GameFiles.h"
#include "platform/process/DebugOutput.h"

namespace {

constexpr const char* kLogName = "Error.Log";

}  // namespace

void ReportStartupFile(std::string_view gamePath, std::string_view problem) {
  const std::string line =
      "Start-up: \"" + std::string(gamePath) + "\" " + std::string(problem) + "\r\n";
  platform::OutputDebugText(line);
  platform::GameFile log;
  // A log that can't be opened or written is passed over; the line has already gone to the
  // debugger output.
  if (log.Open(kLogName, platform::GameFile::Mode::Append)) (void)log.Write(line);
}

bool CheckStartupFile(std::string_view gamePath) {
  const std::optional<std::string> problem = platform::GameFileProblem(gamePath);
  if (problem) ReportStartupFile(gamePath, *problem);
  return !problem;
}

void CheckLanguageTextRead(bool opened) {
  // A problem found here is already reported, so returning keeps it to one line for the file.
  if (!CheckStartupFile(LanguageText::kFileName)) return;
  if (!opened)
    ReportStartupFile(LanguageText::kFileName, "cannot be opened");
  else if (TheLanguageText.Count() == 0)
    ReportStartupFile(LanguageText::kFileName, "holds no texts");
}
