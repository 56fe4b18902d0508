#pragma once

#include <sys/types.h>

#include <string>

#include "tests/support/ScopedEnv.h"

namespace testing_support {

// A private X server for the length of a test, when the machine has Xvfb. It
// takes a free display itself and names it once it is ready, so tests
// running side by side never share one.
class PrivateXServer {
 public:
  PrivateXServer() = default;
  ~PrivateXServer() { Stop(); }
  PrivateXServer(const PrivateXServer&) = delete;
  PrivateXServer& operator=(const PrivateXServer&) = delete;

  // False when there is no Xvfb or it could not start. `screen` is the
  // screen's size and depth, as Xvfb takes it.
  bool Start(const char* screen = "1280x720x24");
  void Stop();
  const std::string& Display() const { return display_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

// Which X display a test takes: the one there is, else a private Xvfb; the
// other way round; or only a private one (a test that moves the pointer
// leaves the user's alone).
enum class XDisplayChoice { ExistingFirst, PrivateFirst, PrivateOnly };

// An X display for the test, as chosen; false when there is none. SDL is
// asked for a window of `size` ("640x480"), not full screen: a bare X server
// has no window manager to carry out a full-screen request.
bool UseXDisplay(ScopedEnv& env, PrivateXServer& server, const char* size,
                 XDisplayChoice choice = XDisplayChoice::ExistingFirst);
// A private X server of its own with a screen of `screen` ("1280x1024x24")
// and no window manager, SDL asked for the game's full screen; false when
// there is no Xvfb.
bool UsePrivateXScreenFullScreen(ScopedEnv& env, PrivateXServer& server, const char* screen);

}  // namespace testing_support
