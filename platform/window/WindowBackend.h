#pragma once

#include <string_view>

#include "platform/video/VideoTypes.h"
#include "platform/window/WindowMessages.h"

namespace platform {

// What the window stand-in asks of its backend (see Window.h). Called on the
// main thread, except ShowMessageBox, which any thread may call.
class WindowBackend {
 public:
  virtual ~WindowBackend() = default;

  // The main window exists, or is gone; the backend's events go to it meanwhile.
  virtual void MainWindowCreated(WindowHandle window, std::string_view title) = 0;
  virtual void MainWindowDestroyed() = 0;
  virtual void MainWindowTitleChanged(std::string_view title) = 0;
  // IDOK or IDCANCEL.
  virtual int ShowMessageBox(std::string_view text, std::string_view caption, uint32_t type) = 0;
  virtual DisplayMode Screen() const = 0;
};

}  // namespace platform
