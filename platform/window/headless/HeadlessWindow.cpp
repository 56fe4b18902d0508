/*
 * Answers message boxes without a screen: each one is added to a mutex-guarded list, printed to
 * standard error and answered IDOK at once.
 */
#include "platform/window/headless/HeadlessWindow.h"

#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "platform/window/Window.h"

namespace platform {

namespace {

std::mutex g_boxMutex;
std::vector<RecordedMessageBox> g_boxes;

}  // namespace

void RecordMessageBox(std::string_view text, std::string_view caption, uint32_t type) {
  std::lock_guard<std::mutex> guard(g_boxMutex);
  g_boxes.push_back(RecordedMessageBox{std::string(text), std::string(caption), type});
}

std::vector<RecordedMessageBox> RecordedMessageBoxes() {
  std::lock_guard<std::mutex> guard(g_boxMutex);
  // Copied under the lock, so the caller's list is unaffected by later boxes or a clear.
  return g_boxes;
}

void ClearRecordedMessageBoxes() {
  std::lock_guard<std::mutex> guard(g_boxMutex);
  g_boxes.clear();
}

int HeadlessWindow::ShowMessageBox(std::string_view text, std::string_view caption, uint32_t type) {
  RecordMessageBox(text, caption, type);
  // A string_view need not end in a zero byte, so its length is passed as the precision.
  std::fprintf(stderr, "[%.*s] %.*s\n", int(caption.size()), caption.data(), int(text.size()),
               text.data());
  return IDOK;
}

}  // namespace platform
