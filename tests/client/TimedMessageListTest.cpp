/*
 * Tests the global timed message list: when an entry expires, how its text is split into lines,
 * and whether posts from several threads arrive whole. The fixture sets up what a post depends on,
 * a manual clock at 1000 and a text font with fixed metrics. Tests post to the list, then compare
 * copies of its entries taken under its lock. The list and the font pointer outlive a test, so the
 * fixture clears both.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "client/loop/TimedMessageList.h"
#include "core/TimedMessage.h"
#include "graphics/text/TextFont.h"
#include "platform/text/DeviceContext.h"
#include "platform/text/FontLibrary.h"
#include "platform/time/Clock.h"
#include "ui/GameArt.h"

namespace {

struct Entry {
  std::vector<std::string> lines;
  uint32_t expiry;
  uint32_t colour;
};

// The game's text font at its 22 pixels, on the fixed metrics; the list
// empty before and after.
class TimedMessages : public testing::Test {
 protected:
  TimedMessages() {
    platform::FontDescription face;
    face.faceName = "Vellanque";
    face.height = 22;
    font_ = std::make_unique<TextFont>(face);
    font_->Create();
    GameTextFont = font_.get();
    TheTimedMessageList.Clear();
  }
  // This body runs before the members are destroyed, so the global pointer is cleared while the
  // font it names still exists.
  ~TimedMessages() override {
    TheTimedMessageList.Clear();
    GameTextFont = nullptr;
  }

  // Copies the entries under the lock, so the checks work on plain data while the list is free
  // again. First() stands before the first entry; the Next() in the loop condition steps onto it.
  static std::vector<Entry> Entries() {
    std::vector<Entry> out;
    TheTimedMessageList.Lock();
    CursorList<TimedMessage>& list = TheTimedMessageList.Entries();
    list.First();
    while (list.Next()) {
      const TimedMessage& m = *list.Current();
      Entry e{{}, m.expiry, m.colour};
      for (int i = 0; i < m.lines.GetLineCount(); ++i) e.lines.emplace_back(m.lines.GetLine(i));
      out.push_back(std::move(e));
    }
    TheTimedMessageList.Unlock();
    return out;
  }
  int Width(const std::string& text) {
    platform::DeviceContext dc;
    return font_->GetTextWidth(dc, text);
  }

  // The clock and font library precede font_, so they exist when the constructor body creates the
  // font and outlive it on destruction.
  platform::ScopedManualClock clock_{1000};
  platform::ScopedFontLibrary fonts_{platform::FontLibrary::Glyphs::FixedMetrics};
  std::unique_ptr<TextFont> font_;
};

// An entry stays until more than 5000 ms have passed since its expiry, also
// when the clock wraps between its posting and its end.
TEST_F(TimedMessages, AnEntryGoesMoreThan5000MsAfterItsExpiry) {
  struct Case {
    uint32_t postedAt, duration;
    uint32_t lastThere;  // ms after posting
  } cases[] = {
      {1000, 0, 5000},
      {1000, 7500, 12500},
      {0xFFFFF000u, 7500, 12500},  // the clock wraps 4096 ms after posting
      {0xFFFFF000u, 0, 5000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.postedAt) + " + " + std::to_string(c.duration));
    TheTimedMessageList.Clear();
    clock_->Set(c.postedAt);
    TheTimedMessageList.Post("notice", 0xFF6400, c.duration);
    ASSERT_EQ(Entries().size(), 1u);
    // The expected sum wraps as uint32_t does: 0xFFFFF000 + 7500 is 3404.
    EXPECT_EQ(Entries()[0].expiry, c.postedAt + c.duration);
    // In that wrapped case the first call passes 0xFFFFF000 against an expiry of 3404. A plain
    // "now is greater" test would drop the entry there, 12500 ms too early.
    for (uint32_t after : {0u, 4096u, c.duration, c.lastThere}) {
      TheTimedMessageList.RemoveExpired(c.postedAt + after);
      EXPECT_EQ(Entries().size(), 1u) << after << " ms after";
    }
    TheTimedMessageList.RemoveExpired(c.postedAt + c.lastThere + 1);
    EXPECT_TRUE(Entries().empty());
  }
}

TEST_F(TimedMessages, ATextIsWrappedTo600PixelsWithTheMarkerAsText) {
  TheTimedMessageList.Post("a <> b", 0x32FF32, 7500);
  // At 1500 pixels or more, lines under 600 pixels must number at least three.
  std::string wide;
  while (Width(wide) < 1500) wide += "words ";
  TheTimedMessageList.Post(wide, 0xFFFFFF, 0);
  GameTextFont = nullptr;  // before the fonts exist
  TheTimedMessageList.Post(wide, 0xFFFFFF, 0);

  const std::vector<Entry> entries = Entries();
  ASSERT_EQ(entries.size(), 3u);
  // The wrapping leaves a space after the last word, even when the text was posted without one.
  EXPECT_EQ(entries[0].lines, (std::vector<std::string>{"a <> b "}));
  EXPECT_EQ(entries[0].colour, 0x32FF32u);
  EXPECT_EQ(entries[0].expiry, 1000u + 7500u);
  ASSERT_EQ(entries[1].lines.size(), 3u);
  std::string joined;
  for (const std::string& line : entries[1].lines) {
    EXPECT_LT(Width(line), 600) << line;
    joined += line;
  }
  EXPECT_EQ(joined, wide);
  // With no font to measure by, the text stays on one line, unchanged.
  EXPECT_EQ(entries[2].lines, (std::vector<std::string>{wide}));
}

TEST_F(TimedMessages, PostsFromManyThreadsAreWholeAndInTheirOrder) {
  constexpr int kThreads = 8, kEach = 1000;
  std::vector<std::thread> posters;
  for (int t = 0; t < kThreads; ++t)
    posters.emplace_back([t] {
      for (int n = 0; n < kEach; ++n)
        TheTimedMessageList.Post("poster " + std::to_string(t) + " message " + std::to_string(n),
                                 static_cast<uint32_t>(t), 0);
    });
  for (std::thread& p : posters) p.join();

  const std::vector<Entry> entries = Entries();
  ASSERT_EQ(entries.size(), size_t{kThreads * kEach});
  // The message number due next from each poster. Posters may interleave freely; only the order
  // within one poster is fixed.
  std::vector<int> next(kThreads, 0);
  for (const Entry& e : entries) {
    // The colour carries the poster's number, so an entry that mixed two posts would not match its
    // text.
    const int t = static_cast<int>(e.colour);
    ASSERT_LT(t, kThreads);
    ASSERT_EQ(e.lines, (std::vector<std::string>{"poster " + std::to_string(t) + " message " +
                                                 std::to_string(next[t]) + " "}));
    ++next[t];
  }
}

TEST_F(TimedMessages, ShowTimedMessageLandsInTheList) {
  ShowTimedMessage("Loading Drawing #4", 0xFFFFFF, 10000);
  const std::vector<Entry> entries = Entries();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].lines, (std::vector<std::string>{"Loading Drawing #4 "}));
  EXPECT_EQ(entries[0].expiry, 11000u);
}

}  // namespace
