/*
 * Reads and changes windows by their X ids over an Xlib connection separate from SDL's. Pixel
 * reads check that the window is viewable, fetch an image from the server and convert it through
 * the image's own colour masks. Calls that change a window or the pointer end with XSync, so the
 * server has processed the request when they return. Except for WindowOf, the calls need Open to
 * be true, as they pass the display on unchecked.
 */
#include "tests/support/x11/XWindowReader.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

// A mask's bits of a pixel as 0 to 255.
uint32_t Channel(unsigned long pixel, unsigned long mask) {
  // An empty mask has no low bit to find, so the loop below would never end.
  if (!mask) return 0;
  while (!(mask & 1)) {
    mask >>= 1;
    pixel >>= 1;
  }
  // Dividing by the shifted mask stretches a channel of fewer bits to the full range: with a mask
  // of 31, 31 gives 255 and 16 gives 131.
  return uint32_t((pixel & mask) * 255 / mask);
}

uint32_t Rgb(const XImage* image, unsigned long pixel) {
  return (Channel(pixel, image->red_mask) << 16) | (Channel(pixel, image->green_mask) << 8) |
         Channel(pixel, image->blue_mask);
}

}  // namespace

XWindowReader::XWindowReader() : display_(XOpenDisplay(nullptr)) {}

XWindowReader::~XWindowReader() {
  if (display_) XCloseDisplay(display_);
}

uint64_t XWindowReader::WindowOf(SDL_Window* window) {
  SDL_SysWMinfo info;
  // SDL fills the structure only if it is told the version the caller was compiled with.
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return 0;
  return info.info.x11.window;
}

bool XWindowReader::PixelAt(uint64_t window, int x, int y, uint32_t& rgb) {
  XWindowAttributes a;
  // XGetImage on a window that isn't viewable raises an X error, which by default ends the
  // program, so the state is checked first.
  if (!XGetWindowAttributes(display_, window, &a) || a.map_state != IsViewable) return false;
  XImage* image = XGetImage(display_, window, x, y, 1, 1, AllPlanes, ZPixmap);
  if (!image) return false;
  rgb = Rgb(image, XGetPixel(image, 0, 0));
  XDestroyImage(image);
  return true;
}

bool XWindowReader::Picture(uint64_t window, std::vector<uint32_t>& rgb, int& width, int& height) {
  XWindowAttributes a;
  if (!XGetWindowAttributes(display_, window, &a) || a.map_state != IsViewable) return false;
  XImage* image =
      XGetImage(display_, window, 0, 0, unsigned(a.width), unsigned(a.height), AllPlanes, ZPixmap);
  if (!image) return false;
  width = a.width;
  height = a.height;
  rgb.assign(size_t(width) * size_t(height), 0);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      rgb[size_t(y) * size_t(width) + size_t(x)] = Rgb(image, XGetPixel(image, x, y));
  XDestroyImage(image);
  return true;
}

bool XWindowReader::Viewable(uint64_t window) {
  XWindowAttributes a;
  return XGetWindowAttributes(display_, window, &a) && a.map_state == IsViewable;
}

void XWindowReader::Unmap(uint64_t window) {
  XUnmapWindow(display_, window);
  XSync(display_, False);
}

void XWindowReader::Map(uint64_t window) {
  XMapWindow(display_, window);
  XSync(display_, False);
}

// Not the opposite of Viewable: a mapped window under an unmapped ancestor gives false for both.
bool XWindowReader::Unmapped(uint64_t window) {
  XWindowAttributes a;
  return XGetWindowAttributes(display_, window, &a) && a.map_state == IsUnmapped;
}

void XWindowReader::Resize(uint64_t window, int width, int height) {
  XResizeWindow(display_, window, unsigned(width), unsigned(height));
  XSync(display_, False);
}

void XWindowReader::MovePointer(uint64_t window, int x, int y) {
  // Without a source window the move is unconditional, and x and y count from the target window's
  // origin.
  XWarpPointer(display_, None, window, 0, 0, 0, 0, x, y);
  XSync(display_, False);
}

bool XWindowReader::PointerIn(uint64_t window, int& x, int& y) {
  Window root = 0, child = 0;
  int rootX = 0, rootY = 0;
  unsigned int mask = 0;
  return XQueryPointer(display_, window, &root, &child, &rootX, &rootY, &x, &y, &mask) != 0;
}

void XWindowReader::ClickLeft(uint64_t window) {
  int x = 0, y = 0;
  PointerIn(window, x, y);
  for (const int type : {ButtonPress, ButtonRelease}) {
    XEvent e{};
    e.xbutton.type = type;
    e.xbutton.display = display_;
    e.xbutton.window = window;
    e.xbutton.root = DefaultRootWindow(display_);
    e.xbutton.x = x;
    e.xbutton.y = y;
    e.xbutton.button = Button1;
    e.xbutton.same_screen = True;
    // An X button event carries the state just before it, so only the release shows the button as
    // held.
    if (type == ButtonRelease) e.xbutton.state = Button1Mask;
    XSendEvent(display_, window, True, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask,
               &e);
  }
  XSync(display_, False);
}

bool XWindowReader::Geometry(uint64_t window, int& x, int& y, int& width, int& height) {
  XWindowAttributes a;
  if (!XGetWindowAttributes(display_, window, &a)) return false;
  Window child = 0;
  // The attributes give a position relative to the parent, which may be a window manager's frame,
  // so the window's own origin is translated to the root.
  XTranslateCoordinates(display_, window, a.root, 0, 0, &x, &y, &child);
  width = a.width;
  height = a.height;
  return true;
}

void XWindowReader::ScreenSize(int& width, int& height) {
  width = DisplayWidth(display_, DefaultScreen(display_));
  height = DisplayHeight(display_, DefaultScreen(display_));
}
