/*
 * Checks crash reporting in two ways. The tests that need a real fault run a separate child
 * program in a fresh temporary folder, wait for its exit code and then read the report it left
 * there, since a crash inside the test process would end the whole run. The remaining tests call
 * the handler, the line formatter and the secret-memory table directly. These share one handler
 * and one table per process, so a test that changes them sets what it relies on and releases what
 * it registered.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "core/CrashHandler.h"
#include "core/ReportLine.h"
#include "core/SensitiveMemory.h"
#include "platform/process/FaultHook.h"
#include "platform/process/StackWalk.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/Eventually.h"
#include "tests/support/Sanitizers.h"
#include "tests/support/TempGameFolder.h"
#include "tests/support/TreePaths.h"

namespace {

namespace fc = platform::fault_code;
using testing_support::TempGameFolder;

// The label and the line end belong to the match, so a header with another label, or with more
// text behind it, is not counted.
constexpr const char* kHeaderEnd = "  Morvane Client Version 1.05  EXCEPTION\r\n";

// Runs the crashing program in `folder`; returns its exit code, or -signal
// when a signal ended it.
int RunChild(const std::string& mode, const std::string& folder,
             const std::vector<std::string>& extra = {}) {
  // The words are positional: program, mode, folder, then whatever the mode takes from `extra`, in
  // the order given.
  std::vector<std::string> words = {
      testing_support::BuiltProgram("tests/core/crash_child").string(), mode, folder};
  words.insert(words.end(), extra.begin(), extra.end());
  return testing_support::RunToEnd(words);
}

// Restarts one character after each hit, so overlapping hits count too: "aa" is found twice in
// "aaa". An empty `what` still ends, with one hit more than the text has characters.
size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// Splits at "\r\n" only; a lone "\n" stays inside its line. What follows the last break is always
// added, so "a\r\nb\r\n" gives "a", "b" and "", and even an empty text gives one line. Callers may
// therefore take element 0 unchecked, but must expect empty lines.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t at; (at = text.find("\r\n", start)) != std::string::npos; start = at + 2) {
    lines.push_back(text.substr(start, at - start));
  }
  lines.push_back(text.substr(start));
  return lines;
}

// The report's pieces appear once each, in this order, and it ends with an empty line.
void ExpectReportShape(const std::string& report) {
  const char* pieces[] = {"EXCEPTION\r\n",
                          "\r\nAddress:0x",
                          "  Error: ",
                          "\r\nIntReg:\tDI=",
                          "\r\nCtlReg:\tBP=",
                          "\r\n\tSegCS=",
                          "\r\nCode at current IP: ",
                          "\r\n\r\nMemory Statistics:\tLoad=",
                          "\r\n\t\t\tTotPage=",
                          "\r\n\t\t\tTotVirtual=",
                          "\r\nMemory Map (does not include free regions):",
                          " stacks found.",
                          "\r\n\r\nStack Region:",
                          "\r\n\r\nCall Stack functions:",
                          "\r\nStackWalk:"};
  size_t at = 0;
  for (const char* piece : pieces) {
    const size_t found = report.find(piece, at);
    // ASSERT returns from this helper only, so the calling test goes on after a failure. Stopping
    // here also keeps npos from becoming the next search position.
    ASSERT_NE(found, std::string::npos) << "missing or out of order: " << piece;
    EXPECT_EQ(Count(report, piece), 1u) << piece;
    // The next search begins at the start of this hit, not its end, because neighbours may share a
    // line break: "EXCEPTION\r\n" and "\r\nAddress:0x" both match in "EXCEPTION\r\nAddress:0x".
    at = found;
  }
  // With every piece found the report is longer than four characters, so the subtraction cannot
  // wrap below zero.
  EXPECT_EQ(report.substr(report.size() - 4), "\r\n\r\n");
}

// `mode` goes to the child as an argument and also names the test; `error` is the whole text
// expected between "  Error: " and the end of that line.
struct ChildCase {
  const char* mode;
  const char* error;
};

// ctest lists the case by its mode, not by its bytes.
void PrintTo(const ChildCase& c, std::ostream* os) {
  *os << c.mode << " (" << c.error << ")";
}

class CrashChildTest : public testing::TestWithParam<ChildCase> {};

TEST_P(CrashChildTest, LeavesOneReportWithItsFaultTextAndEndsWithCodeOne) {
  TempGameFolder folder;
  // A child ended by a signal gives a negative number here, -11 for a segmentation fault on Linux,
  // so this also fails when no handler took the fault.
  ASSERT_EQ(RunChild(GetParam().mode, folder.Path()), CrashHandler::kExitCode);
  const std::string report = folder.ReadHostFile("Client.GP");
  ASSERT_FALSE(report.empty());
  EXPECT_EQ(Count(report, "EXCEPTION\r\n"), 1u);
  EXPECT_NE(report.find(kHeaderEnd), std::string::npos);
  // The line end is part of the search, so a longer text does not pass: "at 100" would not satisfy
  // a case that expects "at 10".
  EXPECT_NE(report.find(std::string("  Error: ") + GetParam().error + "\r\n"), std::string::npos)
      << report.substr(0, 300);
  ExpectReportShape(report);
}

// Addresses in the texts are hexadecimal without a prefix, so "at 10" means 0x10. The "i" of the
// throw-int case is the Itanium C++ ABI's encoded type name for int.
INSTANTIATE_TEST_SUITE_P(
    Faults, CrashChildTest,
    testing::Values(ChildCase{"write", "Access Violation: Attempt to write data at 10"},
                    ChildCase{"read", "Access Violation: Attempt to read data at 20"},
                    ChildCase{"divide", "INT Division by zero"},
                    ChildCase{"illegal", "Illegal instruction"},
                    ChildCase{"throw", "Unhandled C++ exception: the disk is on fire"},
                    ChildCase{"throw-int", "Unhandled C++ exception: exception of type i"},
                    ChildCase{"abort", "Abnormal program termination"},
                    ChildCase{"thread", "Access Violation: Attempt to write data at 10"},
                    ChildCase{"thread-throw", "Unhandled C++ exception: the worker gave up"},
                    ChildCase{"two-threads", "Access Violation: Attempt to write data at 10"},
                    ChildCase{"stack-overflow", "Stack overflow"}),
    [](const testing::TestParamInfo<ChildCase>& info) {
      // GoogleTest accepts only letters, digits and underscores in a parameter's name, so
      // "throw-int" becomes "throw_int". Names must also stay unique after the change, so two
      // modes may not differ only in '-' against '_'.
      std::string name = info.param.mode;
      for (char& c : name)
        if (c == '-') c = '_';
      return name;
    });

TEST(CrashReportTest, HeaderCarriesTheLocalTimeAndLabel) {
  TempGameFolder folder;
  ASSERT_EQ(RunChild("write", folder.Path()), 1);
  const std::string first = Lines(folder.ReadHostFile("Client.GP"))[0];
  // "M/D/YYYY H:MM:SS  label  EXCEPTION"
  int month = 0, day = 0, year = 0, hour = 0, minute = 0, second = 0;
  char rest[128] = {};
  // The width 127 leaves room for the terminating zero in `rest`. Blanks in a scan format match
  // any amount of white space, so the two spaces before the label are not checked here; kHeaderEnd
  // covers them in the other tests.
  ASSERT_EQ(std::sscanf(first.c_str(), "%d/%d/%d %d:%2d:%2d  %127[^\n]", &month, &day, &year, &hour,
                        &minute, &second, rest),
            7)
      << first;
  EXPECT_STREQ(rest, "Morvane Client Version 1.05  EXCEPTION");
  // Within a minute or two of now, read back in the local zone.
  std::tm stamp{};
  // std::tm counts years from 1900 and months from 0, so March 2024 is stored as 124 and 2.
  stamp.tm_year = year - 1900;
  stamp.tm_mon = month - 1;
  stamp.tm_mday = day;
  stamp.tm_hour = hour;
  stamp.tm_min = minute;
  stamp.tm_sec = second;
  // A negative value lets mktime work out whether daylight saving applies. A fixed 0 would put a
  // summer stamp an hour off, far outside the limits below.
  stamp.tm_isdst = -1;
  const double apart = std::difftime(std::time(nullptr), std::mktime(&stamp));
  // The difference is now minus the stamp, so it is normally zero or slightly positive; the upper
  // limit allows for a slow child.
  EXPECT_GE(apart, -5);
  EXPECT_LE(apart, 120);
}

TEST(CrashReportTest, ASecondCrashAppendsASecondReport) {
  TempGameFolder folder;
  ASSERT_EQ(RunChild("write", folder.Path()), 1);
  const std::string once = folder.ReadHostFile("Client.GP");
  ASSERT_EQ(RunChild("write", folder.Path()), 1);
  const std::string twice = folder.ReadHostFile("Client.GP");
  // The first report must survive byte for byte at the front. A file that was rewritten could not
  // pass the counts below, and one that was merely extended passes both.
  EXPECT_EQ(twice.substr(0, once.size()), once);
  EXPECT_EQ(Count(twice, kHeaderEnd), 2u);
  EXPECT_EQ(Count(twice, "Error: Access Violation: Attempt to write data at 10\r\n"), 2u);
}

TEST(CrashReportTest, AFunctionNameLongerThanTheLineIsCut) {
  TempGameFolder folder;
  ASSERT_EQ(RunChild("long-name", folder.Path()), 1);
  const std::string report = folder.ReadHostFile("Client.GP");
  bool sawName = false;
  for (const std::string& line : Lines(report)) {
    EXPECT_LE(line.size(), ReportLine::kCapacity) << line.substr(0, 40);
    // rfind with position 0 can match only at the start of the line, which makes it a prefix test
    // that does not search the rest.
    if (line.rfind("very_long_function_name_segment0000_", 0) == 0) {
      sawName = true;
      EXPECT_EQ(line.size(), ReportLine::kCapacity - 2);  // the line's own "\r\n" came first
    }
  }
  // Without this the test would pass on a report that never printed the name at all.
  EXPECT_TRUE(sawName);
  EXPECT_EQ(report.find("segment0109_end"), std::string::npos);
  ExpectReportShape(report);
}

TEST(CrashReportTest, AFaultWhileTheFirstIsHandledWritesNoSecondReport) {
  if (testing_support::kUnderThreadSanitizer)
    GTEST_SKIP() << "the thread sanitizer blocks every signal while a handler runs, so the "
                    "kernel ends a fault inside it";
  TempGameFolder folder;
  // The callback itself writes to 0x10; with a maximum of 1 that ends the process.
  ASSERT_EQ(RunChild("fault-in-callback", folder.Path()), 1);
  const std::string report = folder.ReadHostFile("Client.GP");
  // One header alone would also be found in a report broken off by the second fault; the shape
  // check requires the later sections as well.
  EXPECT_EQ(Count(report, "EXCEPTION\r\n"), 1u);
  ExpectReportShape(report);
}

// The child's allocator ends it with code 3 at the first allocation after the
// fault; the whole report is written without one.
TEST(CrashReportTest, TheFaultPathAllocatesNothing) {
  for (const char* mode : {"no-alloc-write", "no-alloc-thread", "no-alloc-post-crash-program"}) {
    SCOPED_TRACE(mode);
    // The folder belongs to one pass of the loop. Reports are appended, so a shared folder would
    // hold two after the second mode and fail the count of one.
    TempGameFolder folder;
    const int code = RunChild(mode, folder.Path(), {"/bin/true", ""});
    // The skip returns from the whole test, so the modes after this one are not run either.
    if (code == 4) GTEST_SKIP() << "the sanitizers' allocators leave no room for the trap";
    ASSERT_EQ(code, CrashHandler::kExitCode) << "3: the fault path allocated";
    const std::string report = folder.ReadHostFile("Client.GP");
    EXPECT_EQ(Count(report, "EXCEPTION\r\n"), 1u);
    EXPECT_NE(report.find("StackWalk:"), std::string::npos);
    ExpectReportShape(report);
  }
}

TEST(CrashReportTest, MarkedSecretsReadAsZerosInTheStackDump) {
  TempGameFolder folder;
  ASSERT_EQ(RunChild("secret", folder.Path()), 1);
  const std::string report = folder.ReadHostFile("Client.GP");
  // The visible word is looked for from the stack region on, while the secret must be missing from
  // the whole report. If the heading is absent, substr throws and the test fails there.
  const std::string region = report.substr(report.find("Stack Region:"));
  // The frame is in the dump (its ordinary buffer shows as the word of
  // "VISIBLE1"), its secret is not.
  EXPECT_NE(region.find("31454C4249534956"), std::string::npos);
  // The secret could show in two forms, as plain text or as a hexadecimal word. A little-endian
  // word prints its first byte last, so the letters are searched in reverse order.
  EXPECT_EQ(report.find("HUNTER"), std::string::npos);
  EXPECT_EQ(report.find("45544E5548"), std::string::npos);  // "HUNTER" as a word's bytes
}

TEST(CrashReportTest, TheFaultingThreadsStackIsMarkedAndDumped) {
  TempGameFolder folder;
  ASSERT_EQ(RunChild("thread", folder.Path()), 1);
  const std::string report = folder.ReadHostFile("Client.GP");
  std::string sp;
  std::string marked;
  for (const std::string& line : Lines(report)) {
    // Skips the three characters of "SP=" and keeps the twelve digits as text, because the last
    // check compares them as printed; the range check parses them as base 16.
    if (line.rfind("CtlReg:", 0) == 0) sp = line.substr(line.find("SP=") + 3, 12);
    // The prefix test must come first: Lines yields empty strings, and back() on an empty string
    // is undefined. The heading "Stack Region:" shares the prefix but ends in a colon, so it is
    // not taken.
    if (line.rfind("Stack ", 0) == 0 && line.back() == '*') marked = line;
  }
  ASSERT_FALSE(marked.empty());
  unsigned long long start = 0, end = 0, pointer = std::stoull(sp, nullptr, 16);
  // "%*u" reads the stack's number without storing it and does not add to the result, hence 2 for
  // three numbers read.
  ASSERT_EQ(std::sscanf(marked.c_str(), "Stack %*u : %llX - %llX", &start, &end), 2) << marked;
  EXPECT_LE(start, pointer);
  // The end is exclusive: a pointer equal to it would lie just past the stack.
  EXPECT_LT(pointer, end);
  // The dump starts at the stack pointer.
  EXPECT_NE(report.find("\r\n\r\nStack Region:\r\n" + sp), std::string::npos);
}

TEST(CrashReportTest, AReportFileThatCannotBeOpenedStillEndsWithCodeOne) {
  TempGameFolder folder;
  // A directory under the report's name makes opening it for writing fail even for root, whom file
  // permissions would not stop.
  std::filesystem::create_directory(folder.HostPath("Client.GP"));
  EXPECT_EQ(RunChild("write", folder.Path()), 1);
  EXPECT_TRUE(std::filesystem::is_directory(folder.HostPath("Client.GP")));
}

TEST(CrashReportTest, ThePostCrashProgramRunsAfterTheReport) {
  TempGameFolder folder;
  // The folder is new, so the marker can exist only if the program was started with this argument.
  const std::string marker = folder.HostPath("ran");
  ASSERT_EQ(RunChild("post-crash-program", folder.Path(), {"/usr/bin/touch", marker}), 1);
  EXPECT_EQ(Count(folder.ReadHostFile("Client.GP"), "EXCEPTION\r\n"), 1u);
  // The program is started, not waited for.
  EXPECT_TRUE(testing_support::Eventually([&] { return std::filesystem::exists(marker); }));
}

// In-process: the pieces that need no crash.

TEST(CrashHandlerTest, NamesEachFault) {
  // `write` and `address` become the fault's two parameters, where 1 means a write and 0 a read. A
  // code without a text of its own is printed in decimal, so 0x12345678 gives 305419896.
  struct Case {
    uint32_t code;
    uint64_t write;
    uint64_t address;
    const char* detail;
    const char* text;
  } cases[] = {
      {fc::kDatatypeMisalignment, 0, 0, nullptr, "Data type misalignment"},
      {fc::kAccessViolation, 1, 0x10, nullptr, "Access Violation: Attempt to write data at 10"},
      {fc::kAccessViolation, 0, 0xDEADBEEF, nullptr,
       "Access Violation: Attempt to read data at deadbeef"},
      {fc::kInPageError, 0, 0, nullptr, "Page fault: read error"},
      {fc::kIllegalInstruction, 0, 0, nullptr, "Illegal instruction"},
      {fc::kArrayBoundsExceeded, 0, 0, nullptr, "Array bounds exceeded"},
      {fc::kFltDivideByZero, 0, 0, nullptr, "FLT Division by zero"},
      {fc::kFltOverflow, 0, 0, nullptr, "Float overflow"},
      {fc::kIntDivideByZero, 0, 0, nullptr, "INT Division by zero"},
      {fc::kIntOverflow, 0, 0, nullptr, "Integer overflow"},
      {fc::kStackOverflow, 0, 0, nullptr, "Stack overflow"},
      {fc::kFatalAppExit, 0, 0, nullptr, "Abnormal program termination"},
      {fc::kCxxException, 0, 0, "bad thing", "Unhandled C++ exception: bad thing"},
      {fc::kCxxException, 0, 0, nullptr, "Unhandled C++ exception"},
      {fc::kFltUnderflow, 0, 0, nullptr, "Exception error 3221225619"},
      {0x12345678, 0, 0, nullptr, "Exception error 305419896"},
  };
  for (const Case& c : cases) {
    platform::FaultInfo fault;
    fault.code = c.code;
    fault.parameters[0] = c.write;
    fault.parameters[1] = c.address;
    fault.detail = c.detail;
    ReportLine line;
    CrashHandler::NameException(fault, line);
    // Builds the string from the pointer and the size, so the comparison does not depend on a
    // terminating zero.
    EXPECT_EQ(std::string(line.Data(), line.Size()), c.text);
  }
}

TEST(CrashHandlerTest, KeepsOnlyLabelsAndFileNamesThatFit) {
  CrashHandler& handler = CrashHandler::GetInstance();
  // The longest label accepted has 63 characters and the longest file name 259. One character more
  // is refused as a whole, not cut, and the earlier value stays, which is why each refusal is
  // tried after a short value was set.
  const std::string label63(63, 'L');
  handler.SetReportLabel("first");
  handler.SetReportLabel(std::string(64, 'x').c_str());
  EXPECT_STREQ(handler.ReportLabel(), "first");
  handler.SetReportLabel(label63.c_str());
  EXPECT_EQ(handler.ReportLabel(), label63);

  handler.SetReportFileName("Client.GP");
  handler.SetReportFileName(std::string(260, 'f').c_str());
  EXPECT_STREQ(handler.ReportFileName(), "Client.GP");
  const std::string name259(259, 'n');
  handler.SetReportFileName(name259.c_str());
  EXPECT_EQ(handler.ReportFileName(), name259);
  // The handler outlives this test, so the ordinary name is put back for whatever uses it next in
  // this process.
  handler.SetReportFileName("Client.GP");
  EXPECT_EQ(handler.MaximumCount(), 10);  // until a filter is installed
}

TEST(CrashHandlerTest, AReportWrittenInPlaceListsModulesStacksAndExports) {
  TempGameFolder folder;
  CrashHandler& handler = CrashHandler::GetInstance();
  handler.SetReportLabel("In place");
  handler.SetReportFileName("Client.GP");
  platform::PrepareStackWalk();  // as installing the filter does
  platform::FaultInfo fault = platform::CaptureCurrentFault(fc::kAccessViolation, nullptr);
  // The capture describes this thread as it runs, with no real fault behind it. The parameters are
  // filled in by hand to agree with the text passed to WriteReport: a write to 0x10.
  fault.parameters[0] = 1;
  fault.parameters[1] = 0x10;
  handler.WriteReport(fault, "Access Violation: Attempt to write data at 10", fault.address);
  const std::string report = folder.ReadHostFile("Client.GP");
  ExpectReportShape(report);
  EXPECT_NE(report.find("  In place  EXCEPTION\r\n"), std::string::npos);

  bool sawProgram = false, sawHeap = false, sawMarkedStack = false;
  for (const std::string& line : Lines(report)) {
    // The program's own image, its path cut to the last 20 characters.
    if (line.find(" Image   ") != std::string::npos &&
        line.find("..ts/core/core_tests") != std::string::npos)
      sawProgram = true;
    if (line.find("Private") != std::string::npos &&
        line.find("Default Process Heap") != std::string::npos)
      sawHeap = true;
    if (line.rfind("Stack ", 0) == 0 && line.back() == '*') sawMarkedStack = true;
  }
  EXPECT_TRUE(sawProgram);
  // The sanitizers replace the allocator, so the ordinary process heap need not appear under them.
  EXPECT_TRUE(sawHeap || testing_support::kUnderAddressSanitizer ||
              testing_support::kUnderThreadSanitizer);
  EXPECT_TRUE(sawMarkedStack);
  EXPECT_NE(report.find("CaptureCurrentFault"), std::string::npos);  // a walked frame's name

  // Exported neighbours come from the image that holds the address.
  CrashHandler::ExportNames names;
  const auto fopenAddress = reinterpret_cast<uint64_t>(&std::fopen);
  // One byte past the start is an address inside the function, so the lookup has to go back to the
  // nearest export below it instead of finding an exact match.
  handler.FindExportNames(fopenAddress + 1, names);
  EXPECT_EQ(names.belowStart, fopenAddress);
  // Several exported names can share one address, so the name only has to contain "fopen".
  EXPECT_NE(std::string(names.belowName).find("fopen"), std::string::npos) << names.belowName;
  EXPECT_GT(names.aboveStart, fopenAddress);
  CrashHandler::ExportNames none;
  handler.FindExportNames(0x1000, none);
  EXPECT_STREQ(none.belowName, "Unknown");
  EXPECT_STREQ(none.aboveName, "Unknown");
  EXPECT_EQ(none.belowStart, 0u);
}

TEST(ReportLineTest, FormatsAndCutsAtItsLimit) {
  ReportLine line;
  // The width given to Hex is a minimum: 0x1F with 8 is filled up to 0000001F, but 0xABC with 2
  // keeps all three digits.
  line.Hex(0x1F, 8).Char(' ').Hex(0xABC, 2).Char(' ').HexLower(0x10).Char(' ');
  // Unsigned pads on the left with blanks, so 42 in 10 columns follows eight of them. Padded fills
  // on the right, and its third argument also cuts, here after the letter t.
  line.Unsigned(42, 10).Char('|').Signed(7, 2, '0').Char('|').Padded("abc", 5).Char('|');
  line.Padded("abcdefghijklmnopqrstuvwxyz", 20, 20).Char('|');
  EXPECT_EQ(std::string(line.Data(), line.Size()),
            "0000001F ABC 10         42|07|abc  |abcdefghijklmnopqrst|");

  ReportLine full;
  const std::string longText(1024, 'z');
  // The two pieces make 1026 characters. The line keeps the part that fits and records the cut,
  // where refusing the whole piece would leave only the line break.
  full.Text("\r\n").Text(longText.c_str());
  EXPECT_EQ(full.Size(), ReportLine::kCapacity);
  EXPECT_TRUE(full.Truncated());
  // The constructor's argument lowers the limit for this one line; a full line has nothing left.
  ReportLine map(254);
  map.Text(longText.c_str());
  EXPECT_EQ(map.Size(), 254u);
  EXPECT_EQ(map.Left(), 0u);
}

TEST(SensitiveMemoryTest, RedactsExactlyTheMarkedBytes) {
  alignas(16) char secret[8] = {'s', 'e', 'c', 'r', 'e', 't', '!', '!'};
  ASSERT_TRUE(SensitiveMemory::Register(secret, sizeof secret));
  const auto base = reinterpret_cast<uint64_t>(secret);
  struct Case {
    // Ranges exclude their end: a copy that stops where the secret starts (-8, 8) or starts where
    // it stops (8, 4) is kept whole. The first case has four bytes on either side of the eight
    // zeroed ones.
    int64_t offset;  // where the copy starts, relative to the secret
    size_t size;
    const char* expect;  // '0' for a zeroed byte, 'x' for a kept one
  } cases[] = {{-4, 16, "xxxx00000000xxxx"}, {0, 8, "00000000"}, {4, 8, "0000xxxx"},
               {-8, 8, "xxxxxxxx"},          {8, 4, "xxxx"},     {2, 2, "00"}};
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes(c.size, 'x');
    // Redact gets the address the bytes stand for and a separate buffer to clear. Here the buffer
    // never held the secret, so the result depends on the addresses alone.
    SensitiveMemory::Redact(base + c.offset, bytes.data(), bytes.size());
    std::string shown;
    for (uint8_t b : bytes) shown += b == 0 ? '0' : 'x';
    EXPECT_EQ(shown, c.expect) << c.offset;
  }
  // The range must go before the array does, or later data at the same stack address would be
  // zeroed in a dump.
  SensitiveMemory::Unregister(secret);
  std::vector<uint8_t> after(8, 'x');
  SensitiveMemory::Redact(base, after.data(), after.size());
  EXPECT_EQ(after, std::vector<uint8_t>(8, 'x'));
}

TEST(SensitiveMemoryTest, GuardWipesItsBufferAndWipeTextClearsTheWholeBuffer) {
  char buffer[12] = "password123";
  {
    // The inner block sets the guard's lifetime: inside it the buffer counts as marked, and
    // leaving it wipes the buffer.
    SensitiveMemory::Guard guard(buffer, sizeof buffer);
    uint8_t copy[4] = {1, 1, 1, 1};
    SensitiveMemory::Redact(reinterpret_cast<uint64_t>(buffer), copy, sizeof copy);
    // The bytes are unsigned, so the sum is zero only if both are.
    EXPECT_EQ(copy[0] + copy[3], 0);
  }
  EXPECT_EQ(std::string(buffer, sizeof buffer), std::string(sizeof buffer, '\0'));

  std::string text(40, 'p');
  text.resize(5);  // a shorter text over a longer one: the tail still holds it
  // Pointer and capacity are taken before the wipe, because the text is empty afterwards while the
  // loop has to cover all of the old storage.
  const char* data = text.data();
  const size_t room = text.capacity();
  SensitiveMemory::WipeText(text);
  EXPECT_TRUE(text.empty());
  // Must stop the test on failure: with new storage, `data` would point to freed memory and the
  // loop would read it.
  ASSERT_EQ(text.data(), data);
  for (size_t i = 0; i < room; ++i) EXPECT_EQ(data[i], '\0') << i;
}

TEST(SensitiveMemoryTest, AFullTableRefusesButGuardsStillWipe) {
  // Fills the table exactly, which works only if no earlier test left a range registered. The
  // outer vector is not resized later, so the registered addresses stay valid.
  std::vector<std::vector<char>> buffers(SensitiveMemory::kMaxRanges, std::vector<char>(4, 'k'));
  for (auto& b : buffers) ASSERT_TRUE(SensitiveMemory::Register(b.data(), b.size()));
  char extra[4] = {'a', 'b', 'c', 'd'};
  EXPECT_FALSE(SensitiveMemory::Register(extra, sizeof extra));
  { SensitiveMemory::Guard guard(extra, sizeof extra); }
  EXPECT_EQ(std::string(extra, 4), std::string(4, '\0'));
  // Frees the slots for the check below and for later tests; the start address alone identifies a
  // range.
  for (auto& b : buffers) SensitiveMemory::Unregister(b.data());
  EXPECT_TRUE(SensitiveMemory::Register(extra, sizeof extra));
  SensitiveMemory::Unregister(extra);
}

}  // namespace
