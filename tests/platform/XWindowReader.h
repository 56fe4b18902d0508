#pragma once

#include <cstdint>

struct SDL_Window;
struct _XDisplay;

// What the X server shows in a window, read through a connection of the
// test's own (not through the renderer, which would draw it first), and the
// window mapped, unmapped and resized from outside, as a window manager does. Apart
// from the test files, so that X's macros stay out of them.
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
  void Unmap(uint64_t window);
  void Map(uint64_t window);
  bool Unmapped(uint64_t window);
  void Resize(uint64_t window, int width, int height);

 private:
  _XDisplay* display_;
};
