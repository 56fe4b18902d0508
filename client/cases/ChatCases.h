#pragma once

#include <cstddef>
#include <cstdint>

#include "client/cases/PacketCase.h"

class MVNPacket;

// What other players say and what the server tells: shouts and pages as
// timed messages, the channels' lines and lists for the chat box, the
// server's notices and its answers to the function keys. Names and texts of
// shouts and pages are kept to kChatTextLength characters, and so is a
// formatted page line. Senders on the ignore list (TheClientConfig's, in any
// case) are dropped.

inline constexpr size_t kChatTextLength = 255;
inline constexpr uint32_t kShoutColour = 0x32FF32;
inline constexpr uint32_t kPageColour = 0xFF64FF;
inline constexpr uint32_t kUnnamedPageColour = 0x64FFFF;
inline constexpr uint32_t kEmptyPageColour = 0xFFFF64;
inline constexpr uint32_t kNoticeColour = 0xFF6400;
inline constexpr uint32_t kAnswerColour = 0xFFFFFF;
inline constexpr uint32_t kChatMessageMs = 7500;

// A shout (28): nothing, not even read, while the Shout setting is 0; text
// 91 with the name and the text. A failure reading its text writes four
// lines to "Error.Log" and is passed on.
CaseEnd HandleShout(MVNPacket& packet);
// A page (29): the page sound (at the sound volume) when PageSound is on;
// text 90 for an empty text, else 88 with the name or 89 without; posted,
// then given to the chat box.
CaseEnd HandlePage(MVNPacket& packet);
// A channel's line (49) for the chat box, "[CC channel] name: text".
CaseEnd HandleChannelMessage(MVNPacket& packet);
// The users of a channel (50), for the chat box only when it is its current
// channel, byte for byte; the channel list (75).
CaseEnd HandleChannelUsers(MVNPacket& packet);
CaseEnd HandleChannelList(MVNPacket& packet);
// A notice (63): posted for its tenths of a second unless its text is empty.
CaseEnd HandleNotice(MVNPacket& packet);
// The answer to a function key's query (73): 240 text 192, 241 text 191,
// 244 text 193, any other code text 197.
CaseEnd HandleFunctionKeyAnswer(MVNPacket& packet);
