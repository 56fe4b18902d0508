#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/input/InputTypes.h"
#include "platform/video/VideoTypes.h"

namespace platform {

class AudioDevice;
class InputBackend;
class OutlineFace;
class VideoPresenter;
class WindowBackend;
struct PngImage;

// Every stand-in that touches the machine has a headless backend, built into
// mrv_platform and used by default. The real backends that need outside
// libraries (SDL2's screen and sound, FreeType's outlines, libpng's pictures)
// are in mrv_platform_media; a program that shows a window registers them
// once at start with RegisterMediaBackends() (platform/media/MediaBackends.h).
// A stand-in opens its real backend only when one is registered and
// UseHeadlessBackend() is false, or when its own setting (MRV_AUDIO,
// MRV_FONTS) or its caller asks for it.
struct RealBackends {
  // The screen (VideoDevice); DDERR_GENERIC when it can't be opened.
  VideoResult (*makeVideoPresenter)(std::shared_ptr<VideoPresenter>& out) = nullptr;
  // The sound card (OpenAudioDevice); null, with the reason in `why`, when
  // there is none.
  std::unique_ptr<AudioDevice> (*openAudioDevice)(std::string& why) = nullptr;
  // An outline font file (FontLibrary's Outline glyphs); null when the file
  // isn't a font.
  std::unique_ptr<OutlineFace> (*openOutlineFace)(const std::string& hostPath) = nullptr;
  // The keyboard and mouse (DirectInput); DIERR_GENERIC when they can't be
  // read. And the system pointer over the window, shown or hidden.
  InputResult (*openInput)(std::shared_ptr<InputBackend>& out) = nullptr;
  void (*showPointer)(bool shown) = nullptr;
  // The main window's events and message boxes (platform/window/Window.h);
  // null when the screen can't be opened.
  std::unique_ptr<WindowBackend> (*openWindowBackend)() = nullptr;
  // Indexed PNG files (frame dumps, golden images).
  bool (*writePng)(const PngImage& image, const std::string& hostPath) = nullptr;
  std::optional<PngImage> (*readPng)(const std::string& hostPath) = nullptr;
};

// Replaces the registered backends; call before the stand-ins are opened.
void RegisterRealBackends(const RealBackends& backends);
// What is registered; every member is null until then.
const RealBackends& Registered();

// Headless when MRV_HEADLESS=1 is set (tests set it) or when there is no
// display to show a window on; MRV_HEADLESS=0 asks for the real backends.
[[nodiscard]] bool UseHeadlessBackend();

}  // namespace platform
