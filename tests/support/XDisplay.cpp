#include "tests/support/XDisplay.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "tests/support/Sanitizers.h"

extern char** environ;

namespace testing_support {

bool PrivateXServer::Start(const char* screen) {
  if (access("/usr/bin/Xvfb", X_OK) != 0) return false;
  int ready[2];
  if (pipe(ready) != 0) return false;
  const std::string fd = std::to_string(ready[1]);
  const char* argv[] = {"Xvfb", "-displayfd", fd.c_str(), "-screen",  "0",
                        screen, "-nolisten",  "tcp",      "-noreset", nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addclose(&actions, ready[0]);
  const int spawned =
      posix_spawn(&pid_, "/usr/bin/Xvfb", &actions, nullptr, const_cast<char**>(argv), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(ready[1]);
  if (spawned != 0) {
    pid_ = -1;
    close(ready[0]);
    return false;
  }
  // The display's number and a line end; nothing (the end of the pipe)
  // when it could not start.
  std::string number;
  pollfd wait{ready[0], POLLIN, 0};
  char c = 0;
  while (poll(&wait, 1, 5000) == 1 && read(ready[0], &c, 1) == 1 && c != '\n') number += c;
  close(ready[0]);
  if (number.empty() || c != '\n') {
    Stop();
    return false;
  }
  display_ = ":" + number;
  return true;
}

void PrivateXServer::Stop() {
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
  }
  pid_ = -1;
}

namespace {

// SDL on X, drawing as the sanitizers can follow it.
void UseSdlOnX(ScopedEnv& env) {
  env.Set("SDL_VIDEODRIVER", "x11");
  // The GL driver SDL would load is out of the sanitizers' sight: it is
  // unloaded before the leak checker can name what it leaked, and its locks
  // are not the thread sanitizer's to follow. Sanitized runs keep to software.
  if (kUnderAddressSanitizer || kUnderThreadSanitizer) {
    env.Set("SDL_RENDER_DRIVER", "software");
    env.Set("SDL_FRAMEBUFFER_ACCELERATION", "0");
  }
}

}  // namespace

bool UsePrivateXScreenFullScreen(ScopedEnv& env, PrivateXServer& server, const char* screen) {
  if (!server.Start(screen)) return false;
  env.Set("DISPLAY", server.Display().c_str());
  UseSdlOnX(env);
  env.Set("MRV_WINDOWED", nullptr);
  env.Set("MRV_WINDOW_SIZE", nullptr);
  return true;
}

bool UseXDisplay(ScopedEnv& env, PrivateXServer& server, const char* size, XDisplayChoice choice) {
  const char* display = std::getenv("DISPLAY");
  const bool haveDisplay = display && *display && choice != XDisplayChoice::PrivateOnly;
  if (!haveDisplay || choice != XDisplayChoice::ExistingFirst) {
    if (server.Start())
      env.Set("DISPLAY", server.Display().c_str());
    else if (!haveDisplay)
      return false;
  }
  UseSdlOnX(env);
  env.Set("MRV_WINDOWED", "1");
  env.Set("MRV_WINDOW_SIZE", size);
  return true;
}

}  // namespace testing_support
