/*
 * Opening and paging load a picture and raise a change flag; the next Draw blanks the display,
 * applies that picture's palette, lowers the flag and copies the page to the back buffer. Later
 * frames only copy. One lock covers loading, drawing and closing, so a picture is never released
 * while Draw uses it.
 */
#include "graphics/HelpScreen.h"

#include <cstdio>
#include <cstring>

#include "core/CAutoLock.h"
#include "graphics/DirectDrawDisplay.h"
#include "graphics/PaletteFader.h"
#include "platform/time/Clock.h"
#include "platform/video/VideoPalette.h"

HelpScreen TheHelpScreen;

void HelpScreen::SetWorldHook(WorldHook hook) {
  CAutoLock guard(lock_);
  world_ = std::move(hook);
}

void HelpScreen::LoadPage(uint32_t page) {
  char name[32];
  if (page == kFirstPage)
    std::snprintf(name, sizeof name, "Help\\Help1.PCX");
  else
    std::snprintf(name, sizeof name, "Help\\Help%u.Pcx", page);
  // A page Load cannot read is left black or empty, and shown so.
  (void)picture_.Load(name);
}

void HelpScreen::Open() {
  CAutoLock guard(lock_);
  // A repeated Open would otherwise jump back to page 1 and run the world hook again.
  if (shown_) return;
  shown_ = 1;
  LoadPage(kFirstPage);
  pageChanged_ = 1;
  page_ = kFirstPage;
  if (world_) world_(false);
}

void HelpScreen::NextPage() {
  CAutoLock guard(lock_);
  if (page_ >= kLastPage) return;
  ++page_;
  picture_.Release();
  LoadPage(page_);
  pageChanged_ = 1;
}

void HelpScreen::PreviousPage() {
  CAutoLock guard(lock_);
  if (page_ <= kFirstPage) return;
  --page_;
  picture_.Release();
  LoadPage(page_);
  pageChanged_ = 1;
}

void HelpScreen::BlankDisplay() {
  // Both buffers of the flip chain, so that no frame shows a picture in the
  // palette that is about to change.
  for (int pass = 0; pass < 2; ++pass) {
    platform::SurfacePtr back = BackSurface.Use();
    back->ColorFill(nullptr, 0);
    // The flip exchanges the two buffers, so the second pass clears the one that was on screen;
    // windowed, both passes clear the same surface.
    if (TheDisplay && !TheDisplay->IsWindowed()) PrimarySurface.Use()->Flip(platform::DDFLIP_WAIT);
  }
  platform::TheClock().Sleep(kBlankWaitMs);
}

void HelpScreen::Draw() {
  CAutoLock guard(lock_);
  if (pageChanged_) {
    BlankDisplay();
    platform::PalettePtr display = TheDisplay ? TheDisplay->DisplayPalette() : nullptr;
    // A page without a palette leaves the display's current entries in place.
    if (display && picture_.GetPalette())
      display->SetEntries(0, platform::kPaletteSize, picture_.GetPalette());
    pageChanged_ = 0;
  }
  platform::VideoSurface* page = picture_.GetSurface();
  if (page) BackSurface.Use()->Blt(nullptr, page, nullptr, platform::DDBLT_WAIT);
}

void HelpScreen::Close() {
  CAutoLock guard(lock_);
  if (!shown_) return;
  picture_.Release();
  shown_ = 0;
  pageChanged_ = 1;
  BlankDisplay();
  ThePaletteFader.SetGamePalette(nullptr);
  // Runs last, after the picture is released and the display blanked.
  if (world_) world_(true);
}
