// mrv-texts FOLDER: writes the numbered texts ("Language.Txt") and the
// licence ("License.txt") of a demo game folder.
#include <cstdio>

#include "platform/files/GameFiles.h"
#include "tools/LanguageTextWriter.h"
#include "tools/LicenseTextWriter.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
    return 2;
  }
  platform::SetGameFolder(argv[1]);
  if (!platform::WriteGameFile("Language.Txt", language_texts::FileContent()) ||
      !platform::WriteGameFile("License.txt", license_text::FileContent())) {
    std::fprintf(stderr, "%s: cannot write the texts in %s\n", argv[0], argv[1]);
    return 1;
  }
  return 0;
}
