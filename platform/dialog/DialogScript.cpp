/*
 * Builds the list of steps that play a player's input, either by chained calls or from text with
 * one command a line. Load reads a file and hands it to Parse, which calls the same builder
 * methods as code would, and these go through Add. Steps keep the order in which they were added,
 * and each takes the timeout in force at that moment. The first bad line makes the whole parse
 * fail, with its number in the message.
 */
#include "platform/dialog/DialogScript.h"

#include <charconv>
#include <fstream>
#include <sstream>

#include "platform/AsciiCase.h"
#include "platform/window/WindowMessages.h"

namespace platform {

namespace {

struct NamedKey {
  const char* name;
  uint32_t vk;
};
constexpr NamedKey kNamedKeys[] = {
    {"enter", vk::kReturn}, {"return", vk::kReturn},  {"escape", vk::kEscape}, {"tab", vk::kTab},
    {"space", vk::kSpace},  {"backspace", vk::kBack}, {"up", vk::kUp},         {"down", vk::kDown},
    {"left", vk::kLeft},    {"right", vk::kRight},    {"home", vk::kHome},     {"end", vk::kEnd},
};

// The whole word must be a number that fits an int: "12x", "+5" and an empty word give nothing,
// while "-5" is accepted.
std::optional<int> Number(std::string_view word) {
  int value = 0;
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
  if (error != std::errc() || end != word.data() + word.size()) return std::nullopt;
  return value;
}

// The first word of `rest` and what follows it (one blank skipped).
std::string_view TakeWord(std::string_view& rest) {
  const size_t start = rest.find_first_not_of(" \t");
  if (start == std::string_view::npos) {
    rest = {};
    return {};
  }
  rest.remove_prefix(start);
  const size_t end = rest.find_first_of(" \t");
  const std::string_view word = rest.substr(0, end);
  // Only one blank is dropped, so further ones belong to the text: "5  hi" leaves " hi" once the 5
  // is taken.
  rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
  return word;
}

}  // namespace

DialogScript& DialogScript::Add(Step step) {
  // Replaces whatever timeout the step came with, so Timeout acts on the steps added after it and
  // not on earlier ones.
  step.timeoutMs = timeoutMs_;
  steps_.push_back(std::move(step));
  return *this;
}

DialogScript& DialogScript::WaitForDialog(int templateId) {
  return Add({Kind::WaitForDialog, templateId, {}, 0, 0});
}
DialogScript& DialogScript::WaitForText(int id, std::string text) {
  return Add({Kind::WaitForText, id, std::move(text), 0, 0});
}
DialogScript& DialogScript::SetText(int id, std::string text) {
  return Add({Kind::SetText, id, std::move(text), 0, 0});
}
DialogScript& DialogScript::Click(int id) {
  return Add({Kind::Click, id, {}, 0, 0});
}
DialogScript& DialogScript::PressKey(uint32_t virtualKey) {
  // The key code travels in the same place as a control's id.
  return Add({Kind::Key, static_cast<int>(virtualKey), {}, 0, 0});
}
DialogScript& DialogScript::CloseWindow() {
  return Add({Kind::Close, 0, {}, 0, 0});
}
DialogScript& DialogScript::Timeout(uint32_t ms) {
  timeoutMs_ = ms;
  return *this;
}

std::optional<DialogScript> DialogScript::Parse(std::string_view text, std::string* error) {
  DialogScript script;
  int lineNumber = 0;
  auto fail = [&](const std::string& why) -> std::optional<DialogScript> {
    // The line number is captured by reference, so the message names the line being read at the
    // time of the failure.
    if (error) *error = "line " + std::to_string(lineNumber) + ": " + why;
    return std::nullopt;
  };
  while (!text.empty()) {
    ++lineNumber;
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    // Without this, a file with CR LF line ends would leave a CR in the texts and in commands such
    // as "close".
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    std::string_view rest = line;
    const std::string command = AsciiLowered(TakeWord(rest));
    // A '#' starts a comment only as the first character after blanks; later in a line it is
    // ordinary text.
    if (command.empty() || command[0] == '#') continue;
    const size_t before = script.steps_.size();

    if (command == "close") {
      script.CloseWindow();
    } else if (command == "timeout") {
      const auto ms = Number(TakeWord(rest));
      if (!ms || *ms < 0) return fail("timeout needs a number of milliseconds");
      script.Timeout(static_cast<uint32_t>(*ms));
    } else if (command == "key") {
      const std::string name = AsciiLowered(TakeWord(rest));
      // A number is taken as a key code, so "key 13" works and "key 5" means code 5, not the
      // digit. Names are tried next, and the result must lie between 1 and 255.
      std::optional<int> key = Number(name);
      for (const NamedKey& k : kNamedKeys)
        if (name == k.name) key = static_cast<int>(k.vk);
      if (!key || *key <= 0 || *key > 0xFF) return fail("key needs a key code or a key name");
      script.PressKey(static_cast<uint32_t>(*key));
    } else if (command == "wait-dialog" || command == "click" || command == "wait-text" ||
               command == "set-text") {
      const auto id = Number(TakeWord(rest));
      if (!id) return fail(command + " needs a number");
      if (command == "wait-dialog") script.WaitForDialog(*id);
      if (command == "click") script.Click(*id);
      // The rest of the line is kept as it stands, case and blanks included; it may be empty.
      if (command == "wait-text") script.WaitForText(*id, std::string(rest));
      if (command == "set-text") script.SetText(*id, std::string(rest));
    } else {
      return fail("unknown step \"" + command + "\"");
    }
    // A timeout line adds no step, so without this check it would renumber the step before it, or
    // touch an empty list.
    if (script.steps_.size() > before) script.steps_.back().line = lineNumber;
  }
  return script;
}

std::optional<DialogScript> DialogScript::Load(const std::string& hostPath, std::string* error) {
  // Read as binary, so line ends arrive unchanged and Parse deals with them. An empty file gives a
  // script without steps, not an error.
  std::ifstream file(hostPath, std::ios::binary);
  if (!file) {
    if (error) *error = "cannot read " + hostPath;
    return std::nullopt;
  }
  std::ostringstream bytes;
  bytes << file.rdbuf();
  std::string why;
  auto script = Parse(bytes.str(), &why);
  if (!script && error) *error = hostPath + ", " + why;
  return script;
}

}  // namespace platform
