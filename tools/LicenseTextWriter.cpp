/*
 * Joins a fixed table of paragraphs into one string, ending each entry with CR LF, and returns it
 * whole.
 */
#include "tools/LicenseTextWriter.h"

namespace license_text {

std::string FileContent() {
  // Neighbouring literals with no comma between them merge into one entry, so the commas alone
  // decide where a line ends; an empty entry becomes a blank line.
  static const char* const kLines[] = {
      "MORVANE - LICENSE AGREEMENT",
      "",
      "Please read this agreement before you play. By pressing OK you accept it.",
      "",
      "1. You may install the game on your own computers and play it on the servers "
      "that run it. You may not sell, rent or lend it.",
      "",
      "2. Your account is yours alone. Keep your password secret; nobody who runs the "
      "game will ever ask you for it.",
      "",
      "3. Be fair to the other players. Cheating, harassment and the use of programs "
      "that play for you may end your account.",
      "",
      "4. The game is provided as it is, without any warranty. Its makers are not "
      "liable for any loss that comes from playing it.",
      "",
      "Press Cancel if you do not accept.",
  };
  std::string file;
  // The last entry gets its CR LF too.
  for (const char* line : kLines) file += std::string(line) + "\r\n";
  return file;
}

}  // namespace license_text
