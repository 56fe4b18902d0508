/*
 * Reads single pixels of an X window and changes its mapping and size over a separate connection
 * to the X server. WindowOf turns an SDL window into the X id that the other methods take. Those
 * use the connection unchecked, so call Open first. The methods that change a window wait for the
 * server before they return.
 */
#include "tests/platform/XWindowReader.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

// A mask's bits of a pixel as 0 to 255.
uint32_t Channel(unsigned long pixel, unsigned long mask) {
  // An empty mask has no low bit to find, so the loop below would not end.
  if (!mask) return 0;
  while (!(mask & 1)) {
    mask >>= 1;
    pixel >>= 1;
  }
  // Scales the field to its mask: 0xF800 shifts down to 31, so 31 becomes 255 and 16 becomes 16 *
  // 255 / 31 = 131.
  return uint32_t((pixel & mask) * 255 / mask);
}

}  // namespace

XWindowReader::XWindowReader() : display_(XOpenDisplay(nullptr)) {}

XWindowReader::~XWindowReader() {
  if (display_) XCloseDisplay(display_);
}

uint64_t XWindowReader::WindowOf(SDL_Window* window) {
  SDL_SysWMinfo info;
  // SDL requires the version to be filled in before the call and fails otherwise.
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return 0;
  return info.info.x11.window;
}

bool XWindowReader::PixelAt(uint64_t window, int x, int y, uint32_t& rgb) {
  XWindowAttributes a;
  // XGetImage on a window that is not viewable raises an X error, and Xlib's default handler ends
  // the process.
  if (!XGetWindowAttributes(display_, window, &a) || a.map_state != IsViewable) return false;
  XImage* image = XGetImage(display_, window, x, y, 1, 1, AllPlanes, ZPixmap);
  if (!image) return false;
  const unsigned long p = XGetPixel(image, 0, 0);
  rgb = (Channel(p, image->red_mask) << 16) | (Channel(p, image->green_mask) << 8) |
        Channel(p, image->blue_mask);
  // Comes last, because the masks above are read from the image.
  XDestroyImage(image);
  return true;
}

void XWindowReader::Unmap(uint64_t window) {
  XUnmapWindow(display_, window);
  // Flushes the request and waits until the server has processed it.
  XSync(display_, False);
}

void XWindowReader::Map(uint64_t window) {
  XMapWindow(display_, window);
  XSync(display_, False);
}

bool XWindowReader::Unmapped(uint64_t window) {
  XWindowAttributes a;
  return XGetWindowAttributes(display_, window, &a) && a.map_state == IsUnmapped;
}

void XWindowReader::Resize(uint64_t window, int width, int height) {
  XResizeWindow(display_, window, unsigned(width), unsigned(height));
  XSync(display_, False);
}
