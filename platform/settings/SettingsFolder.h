#pragma once

#include <string>

namespace platform {

// The folder of the per-user settings store and the protection key:
// $XDG_CONFIG_HOME/morvane, or ~/.config/morvane when that is unset or not
// an absolute path. A test may point it elsewhere.
std::string SettingsFolder();
// Overrides the folder; an empty path goes back to the default.
void SetSettingsFolder(std::string hostPath);
// Makes the folder (and its parents) when missing, the folder itself with
// mode 0700; false when it can't be made.
[[nodiscard]] bool EnsureSettingsFolder();

// The per-user state folder (what a run leaves behind for the player, such
// as the debugger output's file): $XDG_STATE_HOME/morvane, or
// ~/.local/state/morvane when that is unset or not an absolute path.
std::string StateFolder();
// Makes it as EnsureSettingsFolder does; false when it can't be made.
[[nodiscard]] bool EnsureStateFolder();

// Writes `data` to `name` inside the settings folder so that the file is
// either the old one or the new one, whole: a temporary file with mode 0600
// in the same folder, written, synced, renamed over the old one, the folder
// synced. False (and the old file untouched) on any failure.
[[nodiscard]] bool WriteSettingsFileAtomically(const std::string& name, const std::string& data);

// Tests: where WriteSettingsFileAtomically stops as if the process died.
enum class SettingsWriteFailPoint { None, BeforeRename };
void SetSettingsWriteFailPoint(SettingsWriteFailPoint point);

}  // namespace platform
