#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/media/MediaBackends.h"

// Every test program runs headless and keeps its settings and its state in
// private folders, never in the user's own. The real backends are
// registered, so that the tests that ask for them by name get them.
int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  std::string config = (std::filesystem::temp_directory_path() / "mrv-test-config-XXXXXX").string();
  if (mkdtemp(config.data())) setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  std::string state = (std::filesystem::temp_directory_path() / "mrv-test-state-XXXXXX").string();
  if (mkdtemp(state.data())) setenv("XDG_STATE_HOME", state.c_str(), 1);
  setenv("MRV_HEADLESS", "1", 0);
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  platform::RegisterMediaBackends();
  const int result = RUN_ALL_TESTS();
  std::error_code ec;
  std::filesystem::remove_all(config, ec);
  std::filesystem::remove_all(state, ec);
  return result;
}
