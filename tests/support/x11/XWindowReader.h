#pragma once

#include <cstdint>
#include <vector>

struct SDL_Window;
struct _XDisplay;

// What the X server shows in a window, read through a connection of the
// test's own (not through the renderer, which would draw it first), the
// window mapped, unmapped and resized from outside, as a window manager does,
// and the pointer moved over it, as the user does. Apart from the test
// files, so that X's macros stay out of them.
class XWindowReader {
 public:
  XWindowReader();  // on $DISPLAY
  ~XWindowReader();
  XWindowReader(const XWindowReader&) = delete;
  XWindowReader& operator=(const XWindowReader&) = delete;

  // The X window of an SDL window; 0 when it is not one. Call it where SDL's
  // window may be used (its video thread).
  static uint64_t WindowOf(SDL_Window* window);

  bool Open() const { return display_ != nullptr; }
  // The pixel at (x, y) as 0xRRGGBB; false when the window is not viewable.
  bool PixelAt(uint64_t window, int x, int y, uint32_t& rgb);
  // The window's whole picture, a row after the other, and its size; false
  // when it is not viewable.
  bool Picture(uint64_t window, std::vector<uint32_t>& rgb, int& width, int& height);
  bool Viewable(uint64_t window);
  void Unmap(uint64_t window);
  void Map(uint64_t window);
  bool Unmapped(uint64_t window);
  void Resize(uint64_t window, int width, int height);
  // Moves the pointer to (x, y) of the window (outside it too), as a real
  // pointer goes: the server sends the motion and crossing events.
  void MovePointer(uint64_t window, int x, int y);
  // Where the pointer stands in the window's coordinates; false when it is
  // on another screen.
  bool PointerIn(uint64_t window, int& x, int& y);
  // A press and a release of the left button where the pointer stands, as
  // the server sends them to the window.
  void ClickLeft(uint64_t window);
  // The window's place on the screen and its size; false when it is gone.
  bool Geometry(uint64_t window, int& x, int& y, int& width, int& height);
  // The size of the window's screen.
  void ScreenSize(int& width, int& height);

 private:
  _XDisplay* display_;
};
