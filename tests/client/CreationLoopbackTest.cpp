// The whole client, headless, creating a character against the stand-in
// server's game in-process: named, a figure chosen, four answers, the
// server's roll and its reroll, played into the world, and its name refused
// to a second creation after the server's return to the menu.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "client/screens/CreationScreens.h"
#include "client/screens/LoginScreens.h"
#include "client/screens/ScreenText.h"
#include "core/ScopedLock.h"
#include "platform/input/InputTypes.h"
#include "platform/video/PngImage.h"
#include "tests/client/ScreensLoopbackFixture.h"
#include "ui/WarningBox.h"
#include "world/Player.h"

namespace {

using testing_support::Eventually;
using testing_support::LoginServer;

class CreationLoopback : public testing_support::ScreensLoopbackFixture {
 protected:
  CreationLoopback() : ScreensLoopbackFixture({LoginServer::kAccount}) {}

  // A key message once the screens took the last key, then until they took
  // this one: the window procedure has set LastKey once a task posted
  // after the message ran, and the screens clear it when they act, having
  // changed what the key changes.
  static bool Press(uint32_t message, uint32_t key) {
    if (!Eventually([] { return LastKey.load() == 0; })) return false;
    platform::PostMessage(platform::MainWindow(), message, key, 0);
    auto handled = std::make_shared<std::atomic<bool>>(false);
    platform::PostTask(platform::MainWindow(), [handled] { *handled = true; });
    return Eventually([&] { return handled->load(); }) &&
           Eventually([] { return LastKey.load() == 0; }, 20000);
  }
  static bool Press(uint32_t c) { return Press(platform::WM_CHAR, c); }
  static bool InMode(int32_t mode) {
    return Eventually([mode] { return TheGameFlow().ScreenMode.load() == mode; }, 20000);
  }
  // The name typed, then Enter, Enter again on the figure of `choice`
  // (1 or 2), and four answers: the rows that show the answer positions.
  static ::testing::AssertionResult Answer(const std::string& name, int choice,
                                           std::array<uint8_t, 4> positions,
                                           const std::function<void()>& atChoice = {},
                                           const std::function<void()>& atQuestion = {}) {
    const auto failed = [](const std::string& step) {
      return ::testing::AssertionFailure() << step << " (mode " << TheGameFlow().ScreenMode.load()
                                           << ", key " << int(LastKey.load()) << ")";
    };
    if (!Press(ScreenHotKey(4)) || !InMode(kScreenNameEntry)) return failed("the create row");
    for (char c : name)
      if (!Press(static_cast<uint8_t>(c))) return failed("the name");
    if (name != ThePlayer.characterName) return failed("the name");
    if (!Press(13) || TheGameFlow().ScreenMode.load() != kScreenChoice)
      return failed("the name's Enter");
    if (choice == 2 && !Press(platform::WM_KEYDOWN, platform::vk::kDown))
      return failed("the down arrow");
    if (TheCreationScreens.FigureSelection() != choice) return failed("the figure");
    if (atChoice) atChoice();
    if (!Press(13) || TheGameFlow().ScreenMode.load() != kScreenQuestions)
      return failed("the figure's Enter");
    if (atQuestion) atQuestion();
    for (int n = 0; n < 4; ++n) {
      const auto& row = CreationQuestions.answerOrder[size_t(n)];
      const int at = int(std::find(row.begin(), row.end(), positions[size_t(n)]) - row.begin()) + 1;
      if (!Press(uint32_t('0' + at)) || TheCreationScreens.Row() != at || !Press(13) ||
          CreationQuestions.position != n + 1)
        return failed("answer " + std::to_string(n + 1));
    }
    return ::testing::AssertionSuccess();
  }
  // The screen as presented a few frames from now, kept under `name`.
  void Keep(const std::string& name) {
    const uint64_t from =
        presenter_ && presenter_->LastFrame() ? presenter_->LastFrame()->number : 0;
    std::optional<platform::PresentedFrame> frame;
    ASSERT_TRUE(Eventually([&] {
      frame = presenter_ ? presenter_->LastFrame() : std::nullopt;
      return frame && frame->number >= from + 3;
    })) << name;
    kept_.emplace_back(name, *frame);
  }
  bool BaseValuesAre(const CharacterRecord& c) {
    const ScopedLock<Player> player(ThePlayer);  // the maintenance thread stores them
    for (int n = 1; n <= 7; ++n)
      if (ThePlayer.BaseAttribute(n) != c.attributes[size_t(n - 1)]) return false;
    return ThePlayer.hitPoints == int32_t(c.hitPoints) &&
           ThePlayer.maxHitPoints == int32_t(c.maxHitPoints);
  }

  std::vector<std::pair<std::string, platform::PresentedFrame>> kept_;
};

TEST_F(CreationLoopback, ANewCharacterIsRolledRerolledAndPlayedAndItsNameRefusedLater) {
  ASSERT_NO_FATAL_FAILURE(StartAtTheList());
  Keep("list");

  // "Cora", the second figure, answers at positions 1, 3, 3 and 4.
  ASSERT_TRUE(Answer(
      "Cora", 2, {0, 2, 2, 3}, [&] { Keep("choice"); }, [&] { Keep("question"); }));
  ASSERT_TRUE(Eventually(
      [&] { return Count("Tester creates Cora (figure 10012, answers 1 2 1 0 0)") == 1; }));
  ASSERT_TRUE(InMode(kScreenNewStatistics));
  const std::optional<CharacterRecord> made = characters_.Find("Cora");
  ASSERT_TRUE(made);
  EXPECT_TRUE(BaseValuesAre(*made));  // stored before the mode changed
  Keep("statistics");

  // A new roll shows the server's new values.
  ASSERT_TRUE(Press(ScreenHotKey(23)));
  ASSERT_TRUE(Eventually([&] { return Count("Tester rerolls Cora") == 1; }));
  const CharacterRecord rolled = *characters_.Find("Cora");
  EXPECT_NE(rolled.attributes, made->attributes);
  EXPECT_TRUE(Eventually([&] { return BaseValuesAre(rolled); }));
  Keep("rerolled");

  // Play: the list asked for, the load screen, the entry with the new name.
  ASSERT_TRUE(Press(13));
  ASSERT_TRUE(Eventually([&] { return Count("Cora enters at (") == 1; }, 20000));
  EXPECT_EQ(Count(": type 26, "), 2u);
  EXPECT_TRUE(Eventually([&] { return Count(": type 13, ") == 1; }));
  EXPECT_TRUE(TheWorldAppears(0));
  EXPECT_STREQ(ThePlayer.characterName, "Cora");
  EXPECT_EQ(ThePlayer.experience, 0);
  EXPECT_EQ(TheVisualObjectList.Own.playerObject.type, 10012);
  Keep("world");

  // Back at the menu, a second "cora" is refused for its name.
  const platform::SocketAddress client(platform::kLoopbackAddress,
                                       TheServerConnection.Transport()->LocalAddress().port);
  world_.ReturnToMenu(client);
  ASSERT_TRUE(Eventually([] { return TheGameFlow().InGameFlag.load() == 0; }));
  ASSERT_TRUE(ToTheList());
  ASSERT_TRUE(Eventually([&] { return Count(": type 26, ") == 3; }));
  ASSERT_TRUE(Answer("cora", 1, {4, 4, 4, 4}));
  ASSERT_TRUE(InMode(kScreenError));
  EXPECT_STREQ(TheWarningBox.FirstLine(), "The name of your Character");
  EXPECT_STREQ(TheWarningBox.SecondLine(), "already exists.");
  Keep("refused");

  platform::PostMessage(platform::MainWindow(), platform::WM_CLOSE, 0, 0);
  EXPECT_EQ(WinMainResult(), 1);
  CharacterStore store(game_.HostPath("characters"));
  ASSERT_TRUE(store.Load());
  EXPECT_EQ(store.OfAccount(LoginServer::kAccount).size(), 2u);
  EXPECT_EQ(store.Find("Cora")->attributes, rolled.attributes);

  // Each screen apart from the others, kept beside the dumped frames.
  for (size_t i = 0; i < kept_.size(); ++i) {
    for (size_t j = 0; j < i; ++j)
      EXPECT_TRUE(kept_[i].second.pixels != kept_[j].second.pixels)
          << kept_[i].first << " and " << kept_[j].first;
    const platform::PresentedFrame& f = kept_[i].second;
    platform::PngImage png{f.width, f.height, f.pixels, f.palette};
    EXPECT_TRUE(png.Write(frames_ + "/screen_" + kept_[i].first + ".png"));
  }
  EXPECT_FALSE(std::filesystem::is_empty(frames_));
}

}  // namespace
