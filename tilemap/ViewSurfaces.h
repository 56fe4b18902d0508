#pragma once

#include <utility>

#include "platform/video/VideoSurface.h"
#include "platform/video/VideoTypes.h"

// The view's three surfaces, each the view with one tile on every side: the
// picture being composed, the picture presented, and the ring the tiles are
// drawn into (WorldSurface, addressed as ScrollRing says); with the
// rectangles of whole-surface copies and of the view on the screen.
//
// What holds: the three are made together, all of one size, or none is;
// Swap exchanges ComposeSurface and ViewSurface and nothing else. FullRect
// and FullRectSource are the whole surface, ScreenRect the place of the view
// on the screen ({0, 0, 640, 480} at start-up), set with the resting view.
// Released with the tile set.
struct ViewSurfaces {
  platform::SurfacePtr ComposeSurface;
  platform::SurfacePtr ViewSurface;
  platform::SurfacePtr WorldSurface;
  platform::Rect ScreenRect{};
  platform::Rect FullRect{};
  platform::Rect FullRectSource{};

  void Swap() { std::swap(ComposeSurface, ViewSurface); }
};
