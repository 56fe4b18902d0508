#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "client/cases/DrawingThreadControl.h"
#include "client/cases/PacketDispatcher.h"
#include "client/screens/LoginScreens.h"
#include "client/state/GameLoopState.h"
#include "core/StatusIcons.h"
#include "graphics/DirectDrawDisplay.h"
#include "platform/dialog/DialogScript.h"
#include "platform/video/VideoPresenter.h"
#include "platform/window/Window.h"
#include "server/CharacterStore.h"
#include "server/GameWorld.h"
#include "tests/client/ClientFixture.h"
#include "tests/client/HandlerFixture.h"
#include "tests/support/Eventually.h"
#include "tests/support/LoginServer.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/ScreenKeys.h"
#include "tests/support/demo/DemoFiles.h"
#include "tools/DemoServerWorld.h"
#include "tools/DemoWorld.h"
#include "world/Player.h"
#include "world/VisualObjectList.h"

namespace testing_support {

// The screens against the stand-in server's game in-process, so that the
// server itself can send the client back to the menu.
class ScreensLoopbackFixture : public ClientFixture {
 protected:
  // Far more than the pixels a fade or the cursor change; the world as it
  // fades in from black shows a tenth at least.
  static constexpr size_t kWorldPixels = 640 * 480 / 4;
  static constexpr size_t kLitPixels = 640 * 480 / 10;

  // The login server's account with the characters `names`.
  explicit ScreensLoopbackFixture(std::vector<std::string> names = {LoginServer::kAccount, "Ada"}) {
    for (const std::string& name : names)
      EXPECT_TRUE(characters_.Add(GameWorld::StartCharacter(demo_, LoginServer::kAccount, name)));
    world_.Install();
    server_.Server().SetLogSink([this](const std::string& line) {
      std::lock_guard<std::mutex> lock(mutex_);
      lines_.push_back(line);
      // Logged once the entry is answered: the world's objects (46) wait
      // behind this line, so what the display shows now is the load screen.
      if (line.find(": type 13, ") != std::string::npos && presenter_)
        loadScreens_.push_back(presenter_->LastFrame());
    });
  }
  void TearDown() override {
    server_.Server().Stop();
    SetPacketDispatcher(nullptr);
    SetDrawingThreadControl(nullptr);
    ResetGameForTest();
  }

  size_t Count(const std::string& text) {
    std::lock_guard<std::mutex> lock(mutex_);
    size_t n = 0;
    for (const std::string& line : lines_) n += line.find(text) != std::string::npos;
    return n;
  }
  // The display's frames, looked at from the server's thread too.
  void WatchTheDisplay() {
    std::lock_guard<std::mutex> lock(mutex_);
    presenter_ =
        TheDisplay && TheDisplay->Device() ? TheDisplay->Device()->SharedPresenter() : nullptr;
  }
  std::optional<platform::PresentedFrame> LoadScreen(size_t entry) {
    std::lock_guard<std::mutex> lock(mutex_);
    return entry < loadScreens_.size() ? loadScreens_[entry] : std::nullopt;
  }
  // The world drawn after the load screen of an entry: frames presented
  // since, most of whose pixels differ from it, with a tenth at least in a
  // colour that shows.
  bool TheWorldAppears(size_t entry) {
    const std::optional<platform::PresentedFrame> load = LoadScreen(entry);
    if (!load || !presenter_) return false;
    return Eventually(
        [&] {
          const std::optional<platform::PresentedFrame> frame = presenter_->LastFrame();
          if (!frame || frame->number < load->number + 3 || WorldReadyFlag.load() == 0)
            return false;
          size_t changed = 0, lit = 0;
          for (size_t i = 0; i < frame->pixels.size(); ++i) {
            const platform::PaletteEntry& c = frame->palette[frame->pixels[i]];
            changed += frame->pixels[i] != load->pixels[i];
            lit += c.red + c.green + c.blue > 60;
          }
          return changed > kWorldPixels && lit > kLitPixels;
        },
        20000);
  }
  static void Type(uint32_t c) {
    platform::PostMessage(platform::MainWindow(), platform::WM_CHAR, c, 0);
  }
  // The demo game and its worlds written, the client started against the
  // server and past the splash, the title and the menu to the list, which
  // the server has been asked for; every tenth frame dumped into frames_.
  void StartAtTheList() {
    WriteDemoGame();
    ASSERT_TRUE(testing_support::WriteDemoWorlds());
    std::filesystem::create_directories(frames_);
    env_.Set("MRV_FRAME_DUMP_DIR", frames_.c_str());
    env_.Set("MRV_FRAME_DUMP_EVERY", "10");
    ASSERT_TRUE(server_.Start());
    ResetWorldListForTest();
    platform::SetDialogScript(LoginServer::LogInScript());
    StartWinMain("RunMorvane");
    ASSERT_TRUE(ToTheList());
    WatchTheDisplay();
    ASSERT_TRUE(Eventually([&] { return Count(": type 26, ") == 1; }));
  }
  // Enter on the splash, the title and the menu, one at a time, until the list.
  static bool ToTheList() {
    return TypeEnterUntil([] { return TheGameFlow().ScreenMode.load() == kScreenList; }, 30000,
                          std::chrono::milliseconds(200));
  }

  // The frames in a folder of the game's, which goes with it.
  const std::string frames_ = game_.HostPath("frames");
  ScopedEnv env_;
  const server_world::World demo_ = tools::DemoServerWorld();
  CharacterStore characters_{game_.HostPath("characters")};
  GameWorld world_{server_.Server(), characters_, demo_, 12 * 3600};
  std::mutex mutex_;
  std::vector<std::string> lines_;
  std::shared_ptr<platform::VideoPresenter> presenter_;
  std::vector<std::optional<platform::PresentedFrame>> loadScreens_;
};

}  // namespace testing_support
