#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

// The media control command strings ("open cdaudio", "play cdaudio from 2 to
// 3", ...) and their replies. One interpreter is in force: the CD drive of
// the game folder (see CdDrive), or one a test installs.
namespace platform {

using MciResult = uint32_t;

// Results of the stand-in, numbered after the media control errors they
// stand for; 0 is success.
inline constexpr MciResult kMciOk = 0;
inline constexpr MciResult kMciUnknownCommand = 261;
inline constexpr MciResult kMciNoDisc = 276;
inline constexpr MciResult kMciOutOfRange = 282;
inline constexpr MciResult kMciNotOpen = 289;

// The notice a play sent with a callback window posts when it reaches its end.
inline constexpr uint32_t kMciNotifySuccessful = 1;

class MciInterpreter {
 public:
  virtual ~MciInterpreter() = default;
  // Runs one command string. The answer is written into `answer` (at most
  // answerBytes - 1 characters and a terminator); `callbackWindow`, when not
  // null, asks for the end-of-play notice.
  virtual MciResult SendString(std::string_view command, char* answer, uint32_t answerBytes,
                               const void* callbackWindow) = 0;
};

MciResult MciSendString(std::string_view command, char* answer, uint32_t answerBytes,
                        const void* callbackWindow);
// The text of a result, cut to textBytes - 1 characters; false (and an empty
// text) for a number that is no result of the stand-in.
bool MciGetErrorString(MciResult result, char* text, uint32_t textBytes);

// Installs the interpreter that MciSendString uses (nullptr: the CD drive).
// It must outlive its use.
void SetMciInterpreter(MciInterpreter* interpreter);

// Where end-of-play notices go: the window stand-in registers its message
// queue here, tests a recorder. Without a sink a notice is dropped.
using MciNotifySink = std::function<void(const void* window, uint32_t notice)>;
void SetMciNotifySink(MciNotifySink sink);
void PostMciNotify(const void* window, uint32_t notice);

// Copies `text` into an answer buffer as MciSendString does.
void WriteMciAnswer(std::string_view text, char* answer, uint32_t answerBytes);

}  // namespace platform
