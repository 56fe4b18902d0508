// Message boxes as the platform layer draws them: laid out whole on the
// screen with their text wrapped to it, however long the text; and the SDL
// backend's box answering the keys of the game's window.
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/dialog/DialogLayout.h"
#include "platform/dialog/MessageBoxDialog.h"
#include "platform/window/Window.h"
#include "platform/window/WindowBackend.h"
#include "platform/window/sdl/SdlWindow.h"
#include "tests/support/ScopedEnv.h"

namespace {

using namespace platform;

// The text of the crash report's box when the mail could not go, with an
// error text as long as a system's can be.
std::string CrashReportText() {
  return "MRV was unable to automatically send the error files to Halvex. This may be due to "
         "your using an older operating system. If you are experiencing repeated crashes, "
         "please report them to Halvex at crash-reports@example.invalid, with the following "
         "error message: Failed to connect to mail.example.invalid port 25 after 0 ms: "
         "Couldn't connect to server (the mail component's setting MRV_CRASH_MAIL_SERVER names "
         "no host that answers).";
}

std::string Repeated(const std::string& piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

// The words of a text, blanks and line ends apart.
std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  std::string word;
  for (char c : text + " ") {
    if (c == ' ' || c == '\n' || c == '\r') {
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word += c;
    }
  }
  return words;
}

TEST(MessageBoxLayout, ALongTextWrapsWithinTheScreenAndTheBoxStandsOnIt) {
  const struct {
    const char* name;
    std::string text;
    uint32_t type;
    bool whole;  // every word shows
  } cases[] = {
      {"a short line", "Music CD not found.", MB_OK, true},
      {"the crash report's", CrashReportText(), MB_OK, true},
      {"one word longer than the screen", Repeated("x", 400) + " and after it", MB_OKCANCEL, true},
      {"lines of their own", "first\r\nsecond\nthird", MB_OKCANCEL, true},
      {"more lines than the screen holds", Repeated("a line of its own\n", 80), MB_OK, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const DialogTemplate t = MessageBoxTemplate(c.text, "_com_error", c.type);
    const FontPtr font = DialogFont(t);
    std::vector<DialogControl> controls;
    for (const DialogControlTemplate& ct : t.controls) {
      DialogControl control;
      control.source = ct;
      control.text = ct.text;
      controls.push_back(control);
    }
    const DialogLayout layout = LayOutDialog(t, *font, controls);
    EXPECT_GE(layout.window.left, 0);
    EXPECT_GE(layout.window.top, 0);
    EXPECT_LE(layout.window.right, int32_t(kGameWidth));
    EXPECT_LE(layout.window.bottom, int32_t(kGameHeight));

    ASSERT_EQ(controls.size(), c.type == MB_OKCANCEL ? 3u : 2u);
    const DialogControl& label = controls[0];
    EXPECT_EQ(label.source.id, kMessageBoxTextId);
    // Every line as it is drawn stands inside the text's place, and every
    // line that shows has its place above the buttons.
    const std::vector<std::string> lines = WrapText(*font, label.text, label.rect.Width());
    ASSERT_FALSE(lines.empty());
    for (const std::string& line : lines) EXPECT_LE(font->TextWidth(line), label.rect.Width());
    EXPECT_LE(int32_t(lines.size()) * font->Height(), label.rect.Height());
    EXPECT_GE(label.rect.left, layout.client.left);
    EXPECT_LE(label.rect.right, layout.client.right);
    for (size_t i = 1; i < controls.size(); ++i) {
      EXPECT_GE(controls[i].rect.top, label.rect.bottom);
      EXPECT_LE(controls[i].rect.bottom, layout.client.bottom);
      EXPECT_GE(controls[i].rect.left, layout.client.left);
      EXPECT_LE(controls[i].rect.right, layout.client.right);
    }
    EXPECT_EQ(controls[1].source.id, IDOK);
    if (c.type == MB_OKCANCEL) {
      EXPECT_EQ(controls[2].source.id, IDCANCEL);
    }

    std::string words;
    for (const std::string& w : Words(c.text)) words += w;
    std::string shownWords;
    for (const std::string& w : Words(label.text)) shownWords += w;
    if (c.whole) {
      EXPECT_EQ(shownWords, words);
    } else {
      EXPECT_EQ(words.rfind(shownWords, 0), 0u) << "the lines shown are the first ones";
    }
  }
}

// The box in the game's window of the SDL backend (the dummy driver): the
// keys the player presses answer it. No main window takes the keys first.
TEST(SdlMessageBox, EnterTabAndEscapeAnswerIt) {
  testing_support::ScopedEnv env;
  env.Set("MRV_HEADLESS", "0");
  env.Set("SDL_VIDEODRIVER", "dummy");
  const std::unique_ptr<WindowBackend> window = OpenSdlWindow();
  ASSERT_NE(window, nullptr);
  const struct {
    const char* name;
    uint32_t type;
    std::vector<SDL_Keycode> keys;
    int answer;
  } cases[] = {
      {"Enter on OK", MB_OK, {SDLK_RETURN}, IDOK},
      {"Escape on OK alone", MB_OK, {SDLK_ESCAPE}, IDOK},
      {"Enter on OK and Cancel", MB_OKCANCEL, {SDLK_RETURN}, IDOK},
      {"Escape on OK and Cancel", MB_OKCANCEL, {SDLK_ESCAPE}, IDCANCEL},
      {"Tab to Cancel, then Space", MB_OKCANCEL, {SDLK_TAB, SDLK_SPACE}, IDCANCEL},
      {"Tab there and back, then Enter", MB_OKCANCEL, {SDLK_TAB, SDLK_LEFT, SDLK_RETURN}, IDOK},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (SDL_Keycode key : c.keys) {
      SDL_Event e{};
      e.type = SDL_KEYDOWN;
      e.key.keysym.sym = key;
      ASSERT_EQ(SDL_PushEvent(&e), 1);
    }
    EXPECT_EQ(window->ShowMessageBox(CrashReportText(), "_com_error", c.type), c.answer);
  }
}

}  // namespace
