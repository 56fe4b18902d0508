/*
 * Records presented frames and palettes in memory and, when a dump folder is set, saves some of
 * the frames as PNG files. The settings are read once, in the constructor. Present records before
 * it dumps, because WriteLastFramePng is given only a path, not the pixels.
 */
#include "platform/video/headless/HeadlessVideoPresenter.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>

namespace platform {

HeadlessVideoPresenter::HeadlessVideoPresenter() {
  if (const char* folder = std::getenv("MRV_FRAME_DUMP_DIR"); folder && *folder) {
    dumpFolder_ = folder;
  }
  if (const char* every = std::getenv("MRV_FRAME_DUMP_EVERY"); every && *every) {
    const long n = std::strtol(every, nullptr, 10);
    // Text that is no number parses as 0 and, like a negative value, leaves the interval at 1.
    if (n > 0) dumpEvery_ = uint32_t(n);
  }
}

VideoFaultSlot& HeadlessVideoPresenter::FaultSlot() {
  static VideoFaultSlot slot;
  return slot;
}

void HeadlessVideoPresenter::Present(const uint8_t* pixels, int32_t pitch, uint32_t width,
                                     uint32_t height, const PaletteEntry* palette) {
  RecordFrame(pixels, pitch, width, height, palette);
  if (dumpFolder_.empty()) return;
  // Numbered across every presenter that writes to the folder (the dialogs'
  // and the display's), so that no frame overwrites another's file.
  uint64_t number = 0;
  {
    static std::mutex mutex;
    static std::map<std::string, uint64_t> written;
    std::lock_guard<std::mutex> lock(mutex);
    // A folder's count starts at 0, so its first frame is number 1.
    number = ++written[dumpFolder_];
  }
  // With an interval of 3, frames 3, 6 and 9 are written, the first as frame-000003.png.
  if (number % dumpEvery_ != 0) return;
  char name[40];
  std::snprintf(name, sizeof name, "/frame-%06llu.png", static_cast<unsigned long long>(number));
  (void)WriteLastFramePng(dumpFolder_ + name);  // a frame the disk refuses is skipped
}

void HeadlessVideoPresenter::PaletteChanged(const PaletteEntry* palette) {
  RecordPalette(palette);
}

void HeadlessVideoPresenter::SetFullScreen(bool fullScreen) {
  std::lock_guard<std::mutex> guard(recordMutex_);
  fullScreen_ = fullScreen;
}

bool HeadlessVideoPresenter::FullScreen() const {
  std::lock_guard<std::mutex> guard(recordMutex_);
  return fullScreen_;
}

}  // namespace platform
