#pragma once

#include <string>

namespace platform {

// Writes `data` to the file at `hostPath` so that the file is either the old
// one or the new one, whole: a temporary file with mode 0600 beside it,
// written, synced and renamed over the old one, then the folder synced and
// the temporary files of earlier writes that were cut short removed. False
// (and the old file untouched) on any failure. A test may stop the write
// where a crash would: with `stopBeforeRename` the new data stays in its
// temporary file.
[[nodiscard]] bool WriteFileAtomically(const std::string& hostPath, const std::string& data,
                                       bool stopBeforeRename = false);

}  // namespace platform
