#include "client/screens/ScreenKeyScript.h"

#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

#include "client/screens/ScreenKey.h"
#include "client/state/GameLoopState.h"
#include "core/ThreadControl.h"
#include "input/MouseDevice.h"
#include "platform/Backend.h"
#include "platform/input/InputTypes.h"
#include "platform/input/headless/HeadlessInput.h"
#include "platform/threads/Thread.h"
#include "platform/window/Window.h"

namespace {

constexpr uint32_t kSliceMs = 20;
// A click's press: a few of the mouse thread's rounds, well short of a hold.
constexpr uint32_t kPressMs = 60;

platform::Thread g_thread;

// Real time, in slices that look at the quit flag.
bool Pause(uint32_t ms) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < until) {
    if (QuitFlag.load() != 0) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(kSliceMs));
  }
  return QuitFlag.load() == 0;
}

// Until `done` holds, at most ScreenKeyScript::kWaitMs.
template <class F>
bool WaitFor(F done) {
  for (uint32_t waited = 0; !done(); waited += kSliceMs) {
    if (waited >= ScreenKeyScript::kWaitMs || !Pause(kSliceMs)) return false;
  }
  return true;
}

// The headless mouse moved to the point, then its left button pressed and
// let go there; false when the cursor never got there.
bool Click(int x, int y) {
  platform::HeadlessInput& mouse = platform::HeadlessInput::Instance();
  mouse.MoveMouse(x - MousePosition.x.load(), y - MousePosition.y.load());
  if (!WaitFor([&] { return MousePosition.x.load() == x && MousePosition.y.load() == y; }))
    return false;
  // A quit ends the script at the next step.
  mouse.SetButton(0, true);
  (void)Pause(kPressMs);
  mouse.SetButton(0, false);
  (void)Pause(kPressMs);
  return true;
}

std::optional<int> ArrowKey(const std::string& name, bool keyboard) {
  if (name == "up") return keyboard ? platform::dik::kUp : int(platform::vk::kUp);
  if (name == "down") return keyboard ? platform::dik::kDown : int(platform::vk::kDown);
  if (keyboard && name == "left") return platform::dik::kLeft;
  if (keyboard && name == "right") return platform::dik::kRight;
  return std::nullopt;
}

}  // namespace

std::optional<ScreenKeyScript> ScreenKeyScript::Parse(std::string_view text, std::string* error) {
  ScreenKeyScript script;
  std::istringstream lines{std::string(text)};
  std::string line;
  for (int number = 1; std::getline(lines, line); ++number) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::istringstream words(line);
    std::string word;
    if (!(words >> word) || word[0] == '#') continue;
    Step step;
    std::string argument;
    long n = -1;
    const auto fail = [&](const char* why) {
      if (error) *error = "line " + std::to_string(number) + ": " + why;
      return std::nullopt;
    };
    if (word == "wait-mode" || word == "sleep") {
      if (!(words >> n) || n < 0 || n > 600000) return fail("a number is needed");
      step.kind = word == "sleep" ? Kind::Sleep : Kind::WaitMode;
      step.value = int(n);
      step.ms = uint32_t(n);
    } else if (word == "char") {
      if (!(words >> argument) || argument.size() != 1) return fail("one character is needed");
      step.kind = Kind::Char;
      step.value = static_cast<uint8_t>(argument[0]);
    } else if (word == "enter" || word == "escape") {
      step.kind = Kind::Char;
      step.value = word == "enter" ? 13 : 27;
      step.key = int(word == "enter" ? platform::vk::kReturn : platform::vk::kEscape);
    } else if (const auto arrow = ArrowKey(word, false)) {
      step.kind = Kind::Key;
      step.value = *arrow;
    } else if (word == "f1") {
      step.kind = Kind::Key;
      step.value = int(platform::vk::kF1);
    } else if (word == "ctrl") {
      if (!(words >> argument) || argument.size() != 1 ||
          !std::isalpha(static_cast<unsigned char>(argument[0])))
        return fail("ctrl takes a letter");
      step.kind = Kind::Ctrl;
      step.value = std::toupper(static_cast<unsigned char>(argument[0]));  // the letter's key
    } else if (word == "click") {
      long y = -1;
      if (!(words >> n >> y) || n < 0 || n > MouseDevice::kMaxX || y < 0 || y > MouseDevice::kMaxY)
        return fail("click takes a point of the screen");
      step.kind = Kind::Click;
      step.value = int(n);
      step.y = int(y);
    } else if (word == "hold") {
      std::optional<int> key;
      if (words >> argument) key = ArrowKey(argument, true);
      if (!key || !(words >> n) || n < 0 || n > 600000) return fail("hold takes an arrow and ms");
      step.kind = Kind::Hold;
      step.value = *key;
      step.ms = uint32_t(n);
    } else if (word == "close") {
      step.kind = Kind::Close;
    } else {
      return fail("unknown step");
    }
    script.steps_.push_back(step);
  }
  return script;
}

bool ScreenKeyScript::Play() const {
  const platform::WindowHandle window = platform::MainWindow();
  for (const Step& step : steps_) {
    if (QuitFlag.load() != 0) return true;
    switch (step.kind) {
      case Kind::WaitMode:
        if (!WaitFor([&] { return TheGameFlow().ScreenMode.load() == step.value; })) return false;
        break;
      case Kind::Sleep:
        (void)Pause(step.ms);  // a quit ends the script at the next step
        break;
      case Kind::Char:
        if (!WaitFor([] { return LastKey.load() == 0; })) return false;
        // A key's press as a keyboard makes it: the game's boxes take
        // Escape at its key-down, the screens and the chat line characters.
        // Enter's and Escape's character the message loop makes from the
        // key-down, as it does for a real keyboard's.
        // The step ends when the loop took the key, so that the character
        // made of it comes before whatever the next step posts.
        if (step.key != 0) {
          platform::PostMessage(window, platform::WM_KEYDOWN, uint32_t(step.key), 0);
          platform::PostMessage(window, platform::WM_KEYUP, uint32_t(step.key), 0);
          const auto taken = std::make_shared<std::atomic<bool>>(false);
          if (!platform::PostTask(window, [taken] { taken->store(true); }) ||
              !WaitFor([&] { return taken->load(); }))
            return false;
        } else {
          platform::PostMessage(window, platform::WM_CHAR, uint32_t(step.value), 0);
        }
        break;
      case Kind::Key:
        platform::PostMessage(window, platform::WM_KEYDOWN, uint32_t(step.value), 0);
        platform::PostMessage(window, platform::WM_KEYUP, uint32_t(step.value), 0);
        break;
      case Kind::Ctrl:
        platform::PostMessage(window, platform::WM_KEYDOWN, platform::vk::kControl, 0);
        platform::PostMessage(window, platform::WM_KEYDOWN, uint32_t(step.value), 0);
        platform::PostMessage(window, platform::WM_KEYUP, uint32_t(step.value), 0);
        platform::PostMessage(window, platform::WM_KEYUP, platform::vk::kControl, 0);
        break;
      case Kind::Hold:
        platform::HeadlessInput::Instance().SetKey(uint8_t(step.value), true);
        (void)Pause(step.ms);
        platform::HeadlessInput::Instance().SetKey(uint8_t(step.value), false);
        break;
      case Kind::Click:
        if (!Click(step.value, step.y)) return false;
        break;
      case Kind::Close:
        platform::PostMessage(window, platform::WM_CLOSE, 0, 0);
        break;
    }
  }
  return true;
}

bool StartScreenKeyScript() {
  const char* path = std::getenv("MRV_KEY_SCRIPT");
  if (!path || !*path || !platform::UseHeadlessBackend()) return false;
  std::ifstream file(path, std::ios::binary);
  std::stringstream content;
  content << file.rdbuf();
  std::string error = "it can't be read";
  const std::optional<ScreenKeyScript> script =
      file ? ScreenKeyScript::Parse(content.str(), &error) : std::nullopt;
  if (!script) {
    std::fprintf(stderr, "key script %s: %s\n", path, error.c_str());
    return false;
  }
  return g_thread.Start(
      [script = *script] {
        if (!script.Play()) std::fprintf(stderr, "key script: a wait ran out\n");
      },
      "Key Script");
}

void JoinScreenKeyScript() {
  (void)g_thread.Join(5000);  // its pauses end at the quit flag
}
