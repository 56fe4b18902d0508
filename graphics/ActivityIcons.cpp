/*
 * Holds the shared icon handles and shows one of them straight away, outside the normal frame, by
 * drawing through the two global surface slots under the frame lock.
 */
#include "graphics/ActivityIcons.h"

#include <mutex>

#include "core/StatusIcons.h"
#include "graphics/DirectDrawDisplay.h"
#include "graphics/DisplayFrameLock.h"

SpriteHandle LoadingIndicator;
SpriteHandle NetworkIndicator;
SpriteHandle MapLoadingIndicator;

void ShowActivityIcon(SpriteHandle& icon) {
  if (WorldReadyFlag.load() == 0 || !icon.IsLoaded() || !TheDisplay) return;
  const std::lock_guard<platform::RecursiveLock> frame(DisplayFrameLock);
  const platform::SurfacePtr primary = PrimarySurface.Use();
  const platform::SurfacePtr back = BackSurface.Use();
  static const platform::Rect kScreen{0, 0, 640, 480};
  DrawOptions options;
  options.clip = &kScreen;
  options.target = back.get();
  // An icon that cannot be shown costs the loader nothing: no result is asked.
  (void)back->Blt(nullptr, primary.get(), nullptr, platform::DDBLT_WAIT);
  (void)icon.Draw(kActivityIconX, kActivityIconY, &options);
  // In a window both slots hold the same surface, so the icon is already visible once drawn and
  // there is nothing to flip.
  if (!TheDisplay->IsWindowed()) (void)primary->Flip(platform::DDFLIP_WAIT);
  (void)back->Blt(nullptr, primary.get(), nullptr, platform::DDBLT_WAIT);
}
