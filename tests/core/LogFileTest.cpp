/*
 * Checks which bytes LogFile leaves on disk, which lines its mask lets through and what happens to
 * the file name, and then that the trace stream is silent without a capture. Most tests keep the
 * log in an inner scope, because its file is complete once the log has ended, and read the file
 * after that scope. FlushAll is the exception: it writes logs that are still in use. Each log test
 * makes its temporary folder first, so that the folder outlives the logs.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "core/LogFile.h"
#include "core/TraceLog.h"
#include "tests/support/Eventually.h"
#include "tests/support/TempGameFolder.h"

namespace {

using testing_support::TempGameFolder;

TEST(LogFile, WritesTheExactBytesOfItsLinesWhenItEnds) {
  TempGameFolder folder;
  {
    LogFile log;
    log.SetFileName("Error.Log");
    log.SetMask(0xFFFFFFFFu);
    log.Lock();
    log.AddText(2, "FontHandler 3\r\n");
    log.AddText(2, "TileSetError: 7");
    log.Unlock();
    log.AddTextW(2, u"w\u00e9");
  }
  // The length is given because the text holds zero bytes: 15 + 15 for the two narrow lines and 4
  // for the two UTF-16 units, low byte first. No line end or terminator is added.
  EXPECT_EQ(folder.ReadHostFile("Error.Log"),
            std::string("FontHandler 3\r\nTileSetError: 7w\0\xe9\0", 34));
}

TEST(LogFile, MaskDecidesWhatIsKept) {
  TempGameFolder folder;
  {
    LogFile never;  // mask never set: nothing kept, file still made empty
    never.SetFileName("a.log");
    never.Write(2, "dropped");
  }
  {
    LogFile some;
    some.SetFileName("b.log");
    // One shared bit is enough: 6 & 4 is 4 and is kept, 2 & 4 is 0 and is dropped.
    some.SetMask(4);
    EXPECT_FALSE(some.IsEnabled(2));
    some.Write(2, "no");
    some.Write(6, "yes");
  }
  EXPECT_TRUE(folder.HostFileExists("a.log"));
  EXPECT_EQ(folder.ReadHostFile("a.log"), "");
  EXPECT_EQ(folder.ReadHostFile("b.log"), "yes");
}

// The quit routine's file step: every log that exists is written, whichever
// thread keeps it, while its thread goes on adding lines; a log that ended
// is not written again.
TEST(LogFile, FlushAllWritesEveryLogThatExists) {
  TempGameFolder folder;
  {
    LogFile ended;
    ended.SetFileName("Ended.Log");
  }
  // Replaces what the ended log left, so a flush that still knew that log would overwrite "kept".
  folder.WriteHostFile("Ended.Log", "kept");
  LogFile mine;
  mine.SetFileName("Error.Log");
  mine.SetMask(0xFFFFFFFFu);
  mine.Write(2, "main\r\n");
  std::atomic<bool> flushed{false};
  std::atomic<int> lines{0};
  std::thread other([&] {
    LogFile lost;
    lost.SetFileName("PacketLost.Log");
    lost.SetMask(0xFFFFFFFFu);
    lost.Write(2, "Lost Packet 1.\r\n");
    ++lines;
    while (!flushed) lost.Write(2, ".");  // written meanwhile, not needed in the file
  });
  // The flush must not start before the other thread's first line is in its log.
  ASSERT_TRUE(testing_support::Eventually([&] { return lines == 1; }));
  LogFile::FlushAll();
  EXPECT_EQ(folder.ReadHostFile("Error.Log"), "main\r\n");
  // Only the start is compared, since any number of dots may follow.
  EXPECT_EQ(folder.ReadHostFile("PacketLost.Log").rfind("Lost Packet 1.\r\n", 0), 0u);
  EXPECT_EQ(folder.ReadHostFile("Ended.Log"), "kept");
  flushed = true;
  other.join();
}

TEST(LogFile, ASecondLogOfTheSameNameReplacesTheFirst) {
  TempGameFolder folder;
  folder.WriteHostFile("PacketLost.Log", "old contents that are longer");
  // Each log ends before the next one is made, so the second starts the file anew instead of
  // appending to it.
  for (const char* line : {"Lost Packet 11.\r\n", "Lost Packet 12.\r\n"}) {
    LogFile log;
    log.SetFileName("PacketLost.Log");
    log.SetMask(0xFFFFFFFFu);
    log.Write(2, line);
  }
  EXPECT_EQ(folder.ReadHostFile("PacketLost.Log"), "Lost Packet 12.\r\n");
}

TEST(LogFile, FallsBackWhenItsFileCannotBeCreated) {
  TempGameFolder folder;
  {
    LogFile log;
    log.SetFileName("No Such Folder\\x.log");
    log.SetMask(0xFFFFFFFFu);
    log.Write(2, "kept");
  }
  EXPECT_EQ(folder.ReadHostFile("LogFileError.Log"), "kept");
  {
    LogFile log;  // the game folder refuses the name: same fallback
    log.SetFileName("..\\escape.log");
    log.SetMask(0xFFFFFFFFu);
    log.Write(2, "again");
  }
  // The fallback file is replaced as well: "kept" from the first log is gone.
  EXPECT_EQ(folder.ReadHostFile("LogFileError.Log"), "again");
}

TEST(TraceLog, DiscardsUnlessObserved) {
  TheTraceLog << "* OUT = " << 11;  // no sink: nothing happens
  TraceCapture capture;
  // Begin and End add no text of their own, and the line sent before the capture existed does not
  // turn up in it.
  TheTraceLog << TraceLog::Begin << "* ERR = " << int64_t{-5} << "\r\n" << TraceLog::End;
  EXPECT_EQ(capture.Text(), "* ERR = -5\r\n");
}

}  // namespace
