// "Language.Txt": every text and hot key of the table. Past the count a
// number gives the last text.
#include <string>

#include "core/LanguageText.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  LanguageText texts;
  texts.ReadAll(std::string(reinterpret_cast<const char*>(data), size));
  const int count = texts.Count();
  for (int n = 0; n <= count + 1 && n <= 4096; ++n) {
    (void)texts.GetText(n);
    (void)texts.GetHotKey(n);
  }
  if (count > 0 && texts.GetText(count + 7) != texts.GetText(count))
    fuzzing::Fail("a number past the count does not give the last text");
  return 0;
}
