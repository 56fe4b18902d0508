/*
 * Checks that game paths, written with backslashes and in any letter case, reach the right host
 * files inside a temporary game folder. The tests write through one side, the game calls or the
 * host helpers, and look through the other, which shows both the content and the spelling on disk.
 * The last test covers range reads through ReadOnlyMapping, including a file that shrinks while
 * open.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/files/GameFiles.h"
#include "platform/files/ReadOnlyMapping.h"
#include "tests/support/TempGameFolder.h"

namespace {

using platform::GameFile;
using testing_support::TempGameFolder;

TEST(GameFiles, FindsExistingNamesWithoutRegardToCase) {
  TempGameFolder folder;
  folder.WriteHostFile("game files/md.md", "marker");
  auto host = platform::ResolveGamePath("Game Files\\MD.MD");
  ASSERT_TRUE(host);
  // The result has the spelling found on disk, not the one asked for.
  EXPECT_EQ(*host, folder.HostPath("game files/md.md"));
  EXPECT_TRUE(platform::GameFileExists("GAME FILES/md.MD"));
  EXPECT_EQ(platform::GameFileSize("Game Files\\MD.MD"), 6u);
}

TEST(GameFiles, CreatesANewFileUnderTheSpellingAskedFor) {
  TempGameFolder folder;
  // Makes the folder exist in lower case, so the new file must land in it and not in a second
  // folder spelled Game Files.
  folder.WriteHostFile("game files/keep", "");
  ASSERT_TRUE(platform::WriteGameFile("Game Files\\New.Dat", "abc"));
  EXPECT_EQ(folder.ReadHostFile("game files/New.Dat"), "abc");
  // An existing file is rewritten under its own spelling, not duplicated.
  ASSERT_TRUE(platform::WriteGameFile("GAME FILES\\NEW.DAT", "xy"));
  EXPECT_EQ(folder.ReadHostFile("game files/New.Dat"), "xy");
  // On a file system that tells case apart, a careless rewrite would leave this second file beside
  // the first.
  EXPECT_FALSE(folder.HostFileExists("game files/NEW.DAT"));
}

TEST(GameFiles, RefusesPathsThatLeaveTheFolder) {
  TempGameFolder folder;
  // The mixed cases matter most: a\..\..\x enters one folder and leaves two, so looking at the
  // first part of a path is not enough.
  for (const char* path : {"..\\x", "/etc/passwd", "\\etc\\passwd", "a\\..\\..\\x", "C:\\x", "",
                           "..", "Game Files/../../x"}) {
    SCOPED_TRACE(path);
    EXPECT_FALSE(platform::ResolveGamePath(path));
    EXPECT_FALSE(platform::ResolveGamePathForCreate(path));
    EXPECT_FALSE(platform::WriteGameFile(path, "x"));
  }
}

TEST(GameFiles, CopyMoveAppendAndDelete) {
  TempGameFolder folder;
  ASSERT_TRUE(platform::WriteGameFile("NewLang.Txt", "new"));
  ASSERT_TRUE(platform::WriteGameFile("Language.Txt", "old"));
  // The last argument permits replacing. The target exists as Language.Txt, so the refusal must
  // also see it through the different case.
  EXPECT_FALSE(platform::CopyGameFile("NewLang.Txt", "language.txt", false));
  ASSERT_TRUE(platform::CopyGameFile("NewLang.Txt", "language.txt", true));
  EXPECT_EQ(folder.ReadHostFile("Language.Txt"), "new");
  ASSERT_TRUE(platform::MoveGameFile("newlang.txt", "Moved.Txt"));
  EXPECT_FALSE(platform::GameFileExists("NewLang.Txt"));

  GameFile log;
  ASSERT_TRUE(log.Open("Client.GP", GameFile::Mode::Append));
  ASSERT_TRUE(log.Write("one"));
  log.Close();
  // Append mode creates a missing file the first time and here must find it again under another
  // spelling, or the text would be split over two files.
  ASSERT_TRUE(log.Open("client.gp", GameFile::Mode::Append));
  ASSERT_TRUE(log.Write("two"));
  log.Close();
  EXPECT_EQ(folder.ReadHostFile("Client.GP"), "onetwo");

  EXPECT_TRUE(platform::DeleteGameFile("MOVED.TXT"));
  EXPECT_FALSE(platform::DeleteGameFile("Moved.Txt"));
  EXPECT_FALSE(platform::ReadGameFile("Moved.Txt"));
  GameFile missing;
  EXPECT_FALSE(missing.Open("Missing.Txt", GameFile::Mode::Read));
  EXPECT_FALSE(missing.Open("Game Files", GameFile::Mode::Read));
}

TEST(GameFiles, ReadsRangesAndFolders) {
  TempGameFolder folder;
  ASSERT_TRUE(platform::CreateGameFolder("Help"));
  ASSERT_TRUE(platform::WriteGameFile("help\\Help1.Pcx", "0123456789"));
  GameFile f;
  ASSERT_TRUE(f.Open("HELP\\HELP1.PCX", GameFile::Mode::Read));
  char buf[4] = {};
  // Only 2 of the 10 bytes remain from offset 8, so the count is short and not an error.
  EXPECT_EQ(f.ReadAt(8, buf, 4), 2);
  EXPECT_EQ(std::string(buf, 2), "89");
  // ReadAt leaves the file position alone, so this first sequential read starts at byte 0.
  EXPECT_EQ(f.Read(buf, 3), 3);
  EXPECT_EQ(std::string(buf, 3), "012");
}

TEST(ReadOnlyMapping, ReadAtCopiesOnlyRangesInsideTheFile) {
  TempGameFolder folder;
  folder.WriteHostFile("pack.vsf", "0123456789");
  platform::ReadOnlyMapping file;
  char buf[10] = {};
  EXPECT_FALSE(file.ReadAt(0, buf, 1));  // nothing open
  ASSERT_TRUE(file.Open("PACK.VSF"));
  ASSERT_TRUE(file.ReadAt(7, buf, 3));
  EXPECT_EQ(std::string(buf, 3), "789");
  // Ranges are refused whole: 8 plus 3 passes the end at 10, an empty range is refused too, and
  // ~0ull plus 2 wraps round to 1, which a simple sum would accept.
  for (auto [offset, length] : {std::pair<uint64_t, size_t>{8, 3}, {10, 1}, {0, 0}, {~0ull, 2}}) {
    SCOPED_TRACE(offset);
    EXPECT_FALSE(file.ReadAt(offset, buf, length));
  }
  // A file cut short since Open fails the read instead of handing out less.
  std::filesystem::resize_file(folder.HostPath("pack.vsf"), 4);
  // Bytes 2 to 5 were inside the file when it was opened but now pass its end at 4; the last read,
  // bytes 0 to 3, still fits.
  EXPECT_FALSE(file.ReadAt(2, buf, 4));
  EXPECT_FALSE(file.LastErrorText().empty());
  EXPECT_TRUE(file.ReadAt(0, buf, 4));
}

}  // namespace
