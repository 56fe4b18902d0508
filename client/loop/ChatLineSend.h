#pragma once

#include <string>
#include <string_view>

// What Enter sends of the chat line, and the last line sent.

// The last line sent, without its cursor; F9 recalls it. Main thread only.
extern std::string LastChatLine;

// The receiver and message of a page line, from the text after its "/": a
// name in double quotes may hold blanks and ends at the closing quote, any
// other ends at the first blank; either ends at the line's end when nothing
// closes it. The message is the rest after the name (and its quote), its
// leading blank kept; an empty one is sent as " ".
struct PageLine {
  std::string name;
  std::string message;
  bool operator==(const PageLine&) const = default;
};
PageLine ParsePageLine(std::string_view text);

// Enter on the chat line in the game, under the world lock (site 28), with
// whether the current target is in the world list: the line without its
// cursor becomes LastChatLine (an empty line leaves it) and goes, by its
// first character, as a shout (":", while the Shout setting allows; else
// text 99), a page ("/", while pages are allowed; else text 100), a talk to
// the target when it is present and has a tile (30 with its facing, its
// text shown from the start; 34 asking its next text for an empty line), or
// speech (27). The chat line is emptied.
void SendChatLine(bool targetPresent);
