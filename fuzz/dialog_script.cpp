// The headless dialogs' script (MRV_DIALOG_SCRIPT): a script that reads has
// steps of known kinds from numbered lines in order; one that does not says
// which line and why.
#include <string>
#include <string_view>

#include "fuzz/FuzzSupport.h"
#include "platform/dialog/DialogScript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  const auto script = platform::DialogScript::Parse(text, &error);
  if (!script) {
    if (error.empty()) fuzzing::Fail("a script that does not read gave no reason");
    return 0;
  }
  int line = 0;
  for (const platform::DialogScript::Step& step : script->Steps()) {
    if (step.line <= line) fuzzing::Fail("steps out of their lines' order");
    line = step.line;
    if (step.kind < platform::DialogScript::Kind::WaitForDialog ||
        step.kind > platform::DialogScript::Kind::Close)
      fuzzing::Fail("a step of no known kind");
  }
  return 0;
}
