// The window stand-in: the message queue, dispatching, message boxes, and
// the SDL backend's events on SDL's dummy video driver.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

#include "platform/cd/Mci.h"
#include "platform/video/VideoDevice.h"
#include "platform/video/VideoSurface.h"
#include "platform/window/Window.h"
#include "tests/support/Eventually.h"
#include "tests/support/ScopedEnv.h"

namespace {

using namespace platform;
using testing_support::Eventually;

// Messages in the order RecordingProc saw them. It is one global for all tests here, so the
// fixture empties it before each one.
std::vector<WindowMessage> g_handled;

// Records before handing on to DefWindowProc, so a message that the default handling sends from
// inside, such as WM_DESTROY during WM_CLOSE, lands behind its cause in g_handled.
MessageResult RecordingProc(WindowHandle window, uint32_t message, WParam wParam, LParam lParam) {
  g_handled.push_back(WindowMessage{window, message, wParam, lParam, nullptr});
  return DefWindowProc(window, message, wParam, lParam);
}

class WindowTest : public ::testing::Test {
 protected:
  // Windows outlive a fixture, so they are reset both before and after a test. Clearing comes
  // after the reset, so anything the reset might still bring to RecordingProc is dropped too.
  WindowTest() {
    ResetWindowsForTest();
    g_handled.clear();
  }
  ~WindowTest() override { ResetWindowsForTest(); }

  // CreateWindow runs WM_CREATE through RecordingProc before it returns, so g_handled holds one
  // entry before anything is dispatched.
  WindowHandle MakeMain() {
    RegisterWindowClass("TestClass", &RecordingProc);
    return CreateWindow("TestClass", "Title", 0, 0, 0, 0);
  }
  // Dispatches what is queued; false when WM_QUIT came.
  static bool Drain() {
    WindowMessage m;
    while (PeekMessage(m, true)) {
      // WM_QUIT ends the loop undispatched, and whatever is queued behind it stays there.
      if (m.message == WM_QUIT) return false;
      // Translating a key message posts its WM_CHAR to the back of the queue, so this same loop
      // picks it up in a later round.
      TranslateMessage(m);
      DispatchMessage(m);
    }
    return true;
  }
};

TEST_F(WindowTest, PostedMessagesReachTheProcedureInOrder) {
  const WindowHandle w = MakeMain();
  ASSERT_NE(w, 0u);
  EXPECT_EQ(MainWindow(), w);
  ASSERT_EQ(g_handled.size(), 1u);
  EXPECT_EQ(g_handled[0].message, WM_CREATE);
  g_handled.clear();
  // Posts from a second thread and joins it before draining, so both messages are queued by then
  // and their order is fixed.
  std::thread([w] {
    PostMessage(w, WM_KEYDOWN, vk::kReturn, 1);
    PostMessage(w, WM_USER, 5, 6);
  }).join();
  EXPECT_TRUE(Drain());
  // The Enter key types its character, queued behind what was there.
  ASSERT_EQ(g_handled.size(), 3u);
  EXPECT_EQ(g_handled[0].message, WM_KEYDOWN);
  EXPECT_EQ(g_handled[1].message, WM_USER);
  EXPECT_EQ(g_handled[1].wParam, 5u);
  EXPECT_EQ(g_handled[1].lParam, 6);
  EXPECT_EQ(g_handled[2].message, WM_CHAR);
  EXPECT_EQ(g_handled[2].wParam, 13u);
}

TEST_F(WindowTest, CloseDestroysAndLaterMessagesAreDropped) {
  const WindowHandle w = MakeMain();
  // Everything is queued before Drain runs, so the WM_USER and the task still wait behind WM_CLOSE
  // when the window goes.
  PostMessage(w, WM_CLOSE, 0, 0);
  PostMessage(w, WM_USER, 0, 0);
  bool ran = false;
  PostTask(w, [&] { ran = true; });
  EXPECT_TRUE(Drain());
  EXPECT_FALSE(IsWindow(w));
  EXPECT_FALSE(ran);
  // WM_DESTROY as the last entry shows that the queued WM_USER was not dispatched after it.
  EXPECT_EQ(g_handled.back().message, WM_DESTROY);
  EXPECT_FALSE(PostMessage(w, WM_USER, 0, 0));
}

TEST_F(WindowTest, AWaitEndsOnAMessageOrAnInterrupt) {
  const WindowHandle w = MakeMain();
  std::thread poster([w] {
    // The pause makes it likely that the main thread is already waiting. The test holds in either
    // order, since a message that is there first ends the wait as well.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    PostMessage(w, WM_USER, 0, 0);
  });
  WaitMessage();
  poster.join();
  WindowMessage m;
  ASSERT_TRUE(PeekMessage(m, true));
  EXPECT_EQ(m.message, WM_USER);

  std::thread interrupter([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    InterruptMessageWait();
  });
  WaitMessage();  // returns with nothing queued
  interrupter.join();
  // Peeking with false leaves the queue as it is; with true the message is taken out.
  EXPECT_FALSE(PeekMessage(m, false));
  // An interrupt that comes first ends the next wait at once.
  InterruptMessageWait();
  // If the interrupt were not remembered, this call would block and the test would hang.
  WaitMessage();
}

TEST_F(WindowTest, GetMessageGivesTheQuitCode) {
  MakeMain();
  PostQuitMessage(9);
  WindowMessage m;
  // False stands for WM_QUIT, yet the message is still filled in, with the exit code in wParam.
  EXPECT_FALSE(GetMessage(m));
  EXPECT_EQ(m.wParam, 9u);
}

TEST_F(WindowTest, TheCdsNoticeArrivesAsAMessage) {
  const WindowHandle w = MakeMain();
  // The handle travels as an opaque pointer and must come back as the same value in m.window.
  PostMciNotify(reinterpret_cast<const void*>(w), kMciNotifySuccessful);
  WindowMessage m;
  ASSERT_TRUE(PeekMessage(m, true));
  EXPECT_EQ(m.window, w);
  EXPECT_EQ(m.message, MM_MCINOTIFY);
  EXPECT_EQ(m.wParam, kMciNotifySuccessful);
}

TEST_F(WindowTest, AHeadlessMessageBoxIsRecordedAndAnsweredOk) {
  // Emptied first, so that the count below covers just this test's box.
  ClearRecordedMessageBoxes();
  EXPECT_EQ(MessageBox(0, "Text", "Caption", MB_OKCANCEL), IDOK);
  const auto boxes = RecordedMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Text");
  EXPECT_EQ(boxes[0].caption, "Caption");
  EXPECT_EQ(boxes[0].type, MB_OKCANCEL);
}

// SDL's events as a desktop sends them, pushed into SDL's queue.
class SdlWindowTest : public WindowTest {
 protected:
  // Set after the base constructor's reset and before a test body calls MakeMain, so the window is
  // created under these settings.
  SdlWindowTest() {
    env_.Set("MRV_HEADLESS", "0");
    env_.Set("SDL_VIDEODRIVER", "dummy");
  }

  // By value, because SDL_PushEvent wants the address of a non-const event; SDL copies it into its
  // queue. It returns 1 when queued, 0 when filtered out and a negative value on failure.
  static void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1); }
  static SDL_Event WindowEvent(Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    return e;
  }
  static SDL_Event Key(Uint32 type, SDL_Scancode scancode, SDL_Keycode sym) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.scancode = scancode;
    e.key.keysym.sym = sym;
    return e;
  }
  // The messages that arrive, until `count` have come.
  static std::vector<WindowMessage> Arrived(size_t count) {
    // Kept outside the lambda, so messages from earlier attempts still count. The result may be
    // longer than `count`, or shorter when the wait runs out, so a caller that indexes it checks
    // the size first.
    std::vector<WindowMessage> out;
    // Messages are taken out but neither translated nor dispatched, so no WM_CHAR made from a
    // WM_KEYDOWN mixes in and RecordingProc does not see them.
    Eventually([&] {
      WindowMessage m;
      while (PeekMessage(m, true)) out.push_back(m);
      return out.size() >= count;
    });
    return out;
  }

  // A member of the derived class, so it is destroyed before ~WindowTest does its last reset.
  testing_support::ScopedEnv env_;
};

TEST_F(SdlWindowTest, FocusCloseKeysAndTextArriveAsMessages) {
  const WindowHandle w = MakeMain();
  ASSERT_NE(w, 0u);
  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  // The two UTF-8 bytes C3 A9 must arrive as one character: (0x03 << 6) | 0x29 = 0xE9.
  std::strcpy(text.text.text, "a\xC3\xA9");  // "a", e acute
  // Nine events make twelve messages: each focus change gives two, the text one for each of its
  // two characters, and the others one each.
  for (SDL_Event e :
       {WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED), WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST),
        WindowEvent(SDL_WINDOWEVENT_MINIMIZED), Key(SDL_KEYDOWN, SDL_SCANCODE_A, SDLK_a),
        Key(SDL_KEYDOWN, SDL_SCANCODE_F1, SDLK_F1), Key(SDL_KEYDOWN, SDL_SCANCODE_KP_9, SDLK_KP_9),
        Key(SDL_KEYUP, SDL_SCANCODE_ESCAPE, SDLK_ESCAPE), text, WindowEvent(SDL_WINDOWEVENT_CLOSE)})
    Push(e);

  struct Expected {
    uint32_t message;
    WParam wParam;
  };
  // Letter keys arrive as the capital's code whatever SDL's symbol is. Minimizing is told from a
  // plain loss of focus by the 1 in the high word of wParam.
  const Expected expected[] = {
      {WM_ACTIVATE, WA_ACTIVE},
      {WM_SETFOCUS, 0},
      {WM_ACTIVATE, WA_INACTIVE},
      {WM_KILLFOCUS, 0},
      {WM_ACTIVATE, MakeWParam(WA_INACTIVE, 1)},
      {WM_KEYDOWN, 'A'},
      {WM_KEYDOWN, vk::kF1},
      {WM_KEYDOWN, vk::kNumpad0 + 9},
      {WM_KEYUP, vk::kEscape},
      {WM_CHAR, 'a'},
      {WM_CHAR, 0xE9},
      {WM_CLOSE, 0},
  };
  const auto arrived = Arrived(std::size(expected));
  // Stops the test here on a wrong count, since the loop uses the same index into `expected`.
  ASSERT_EQ(arrived.size(), std::size(expected));
  for (size_t i = 0; i < arrived.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(arrived[i].window, w);
    EXPECT_EQ(arrived[i].message, expected[i].message);
    EXPECT_EQ(arrived[i].wParam, expected[i].wParam);
    // SDL names no other window.
    if (arrived[i].message == WM_ACTIVATE) {
      EXPECT_EQ(arrived[i].lParam, 0);
    }
  }
}

TEST_F(SdlWindowTest, LosingTheFocusInFullScreenLosesTheSurfaces) {
  MakeMain();
  std::shared_ptr<VideoDevice> device;
  ASSERT_EQ(VideoDevice::CreateHeadless(device), DD_OK);
  ASSERT_EQ(device->SetCooperativeLevel(0, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN), DD_OK);
  ASSERT_EQ(device->SetDisplayMode(640, 480, 8), DD_OK);
  SurfaceDesc desc;
  // The flags name the fields of the description that are filled in, so backBufferCount counts
  // only with DDSD_BACKBUFFERCOUNT set.
  desc.flags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
  desc.backBufferCount = 1;
  desc.caps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
  SurfacePtr primary;
  ASSERT_EQ(device->CreateSurface(desc, primary), DD_OK);
  Push(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
  // Losing the focus gives WM_ACTIVATE and WM_KILLFOCUS. Waiting for both makes sure the event has
  // been handled before the surface is looked at.
  Arrived(2);
  EXPECT_TRUE(primary->IsLost());

  // Windowed, the surfaces survive.
  ASSERT_EQ(primary->Restore(), DD_OK);
  ASSERT_EQ(device->RestoreDisplayMode(), DD_OK);
  Push(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
  Arrived(2);
  EXPECT_FALSE(primary->IsLost());
}

}  // namespace
