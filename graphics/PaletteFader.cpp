/*
 * Holds two 256-entry palettes and writes scaled copies of the game palette to the display.
 * FadeOut and SetBlack both go through Fade, which holds lock_ for its whole sequence, so fades
 * run one after another. The palettes have a separate mutex, held just for each copy, so other
 * threads can still change them during a fade.
 */
#include "graphics/PaletteFader.h"

#include <algorithm>

#include "core/CAutoLock.h"
#include "graphics/DirectDrawDisplay.h"
#include "graphics/ScalePalette.h"
#include "platform/time/Clock.h"
#include "platform/video/VideoPalette.h"

PaletteFader ThePaletteFader;

namespace {

void SetDisplayEntries(const platform::PaletteEntry* entries) {
  platform::PalettePtr palette = TheDisplay ? TheDisplay->DisplayPalette() : nullptr;
  if (palette) palette->SetEntries(0, platform::kPaletteSize, entries);
}

}  // namespace

void PaletteFader::SetBasePalette(const platform::PaletteEntry* palette) {
  const std::lock_guard<std::mutex> guard(palettesMutex_);
  std::copy(palette, palette + platform::kPaletteSize, base_.begin());
}

PaletteFader::Palette PaletteFader::GetBasePalette() const {
  const std::lock_guard<std::mutex> guard(palettesMutex_);
  return base_;
}

void PaletteFader::SetGamePalette(const platform::PaletteEntry* palette) {
  if (palette) {
    const std::lock_guard<std::mutex> guard(palettesMutex_);
    std::copy(palette, palette + platform::kPaletteSize, game_.begin());
    return;
  }
  // GetGamePalette returns a copy that lives until this statement ends, so data() stays valid
  // while the display is set, with the mutex already released.
  SetDisplayEntries(GetGamePalette().data());
}

PaletteFader::Palette PaletteFader::GetGamePalette() const {
  const std::lock_guard<std::mutex> guard(palettesMutex_);
  return game_;
}

void PaletteFader::SetFadeStartHook(std::function<void()> hook) {
  // The hook is called with this lock held, so replacing it waits for a running fade to end.
  CAutoLock guard(lock_);
  fadeStart_ = std::move(hook);
}

void PaletteFader::Fade(const int* steps, int count, bool wait) {
  CAutoLock guard(lock_);
  fading_ = 1;
  if (fadeStart_) fadeStart_();
  Palette scratch;
  for (int i = 0; i < count; ++i) {
    // The game palette is fetched afresh at each step, so a change made during a fade shows from
    // the next step on. A channel of 200 at step 91 becomes 200 * 91 / 100 = 182.
    ScalePalette(scratch.data(), GetGamePalette().data(), steps[i], steps[i], steps[i],
                 kKeptEntries);
    SetDisplayEntries(scratch.data());
    if (wait) platform::TheClock().Sleep(kStepMs);
  }
  // Lowered while the lock is still held, so that a fade waiting for the
  // lock is never reported as idle.
  fading_ = 0;
}

void PaletteFader::FadeOut() {
  // The sleep also follows the last step, so the waits add up to 12 * 62 = 744 ms. The last step
  // is not quite black: a channel of 255 ends at 2.
  static constexpr int kSteps[] = {100, 91, 82, 73, 64, 55, 46, 37, 28, 19, 10, 1};
  Fade(kSteps, 12, true);
}

void PaletteFader::SetBlack() {
  static constexpr int kBlack[] = {0};
  Fade(kBlack, 1, false);
}
