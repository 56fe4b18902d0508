#pragma once

#include <string_view>

#include "platform/window/WindowBackend.h"

namespace platform {

// No screen: messages come from PostMessage only, message boxes are
// recorded, written to standard error and answered IDOK. The screen is the
// headless display's desktop, 1024 x 768.
class HeadlessWindow final : public WindowBackend {
 public:
  void MainWindowCreated(WindowHandle, std::string_view) override {}
  void MainWindowDestroyed() override {}
  void MainWindowTitleChanged(std::string_view) override {}
  int ShowMessageBox(std::string_view text, std::string_view caption, uint32_t type) override;
  DisplayMode Screen() const override { return DisplayMode{1024, 768, 32}; }
};

// Keeps a message box for RecordedMessageBoxes.
void RecordMessageBox(std::string_view text, std::string_view caption, uint32_t type);

}  // namespace platform
