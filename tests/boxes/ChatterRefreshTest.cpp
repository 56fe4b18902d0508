// The chat box's refresh thread under the manual clock.
#include <gtest/gtest.h>

#include <string>

#include "tests/boxes/ChatFixture.h"
#include "tests/support/Eventually.h"

namespace {

using namespace testing_support;
using namespace std::string_literals;

const std::string kUsersOfGeneral = "\x00\x32\x00\x07General"s;

TEST_F(ChatBox, TheRefreshThreadAsksForTheUsersOnlyWhileTheBoxShowsWithAChannel) {
  ChatterUI& chat = Chat();  // its thread waits from 1000 on
  auto times = [&] {
    std::vector<uint32_t> at;
    for (const Sent& s : SentPackets())
      if (s.bytes == kUsersOfGeneral) at.push_back(s.atMs);
    return at;
  };
  // Until the clock reads `ms` and the thread waits again.
  auto runTo = [&](uint32_t ms) {
    ASSERT_TRUE(clock_->AdvanceUntil(
        [&] { return platform::NowMs() >= ms && clock_->AllSleepersParked(); }, 100));
  };

  chat.Toggle();
  runTo(21500);  // shown without a channel
  EXPECT_TRUE(times().empty());

  chat.SetChannelList({{"General", 1}});
  Click(150, 90);  // the click's own request, at 21800
  runTo(41500);
  EXPECT_EQ(times(), (std::vector<uint32_t>{21800, 31000, 41000}));

  chat.Toggle();  // hidden
  runTo(61500);
  EXPECT_EQ(times().size(), 3u);

  chat.Toggle();
  runTo(71500);
  EXPECT_EQ(times().back(), 71000u);

  // The quit routine's wake ends the wait at once: the clock stands still.
  TheThreadControl.Quit();
  EXPECT_TRUE(Eventually([&] { return clock_->Sleepers() == 0; }));
  ChatterUI::DestroyInstance();  // joins the thread
  EXPECT_EQ(platform::NowMs(), 71500u);
  EXPECT_EQ(times().size(), 4u);
}

TEST_F(ChatBox, DestroyingTheBoxEndsItsThreadWithoutTheQuitRoutine) {
  Chat().Toggle();
  ChatterUI::DestroyInstance();
  EXPECT_EQ(clock_->Sleepers(), 0);
  EXPECT_EQ(QuitFlag.load(), 0);
  // A new box runs a thread of its own.
  Chat();
  EXPECT_EQ(clock_->Sleepers(), 1);
}

}  // namespace
