/*
 * Fills one table with the functions that open or drive each media library and registers it in a
 * single call. No device, font or window is opened here.
 */
#include "platform/media/MediaBackends.h"

#include "platform/Backend.h"
#include "platform/audio/sdl/SdlAudioDevice.h"
#include "platform/input/sdl/SdlInput.h"
#include "platform/text/freetype/FreeTypeFace.h"
#include "platform/video/png/PngFile.h"
#include "platform/video/sdl/SdlVideoPresenter.h"
#include "platform/window/sdl/SdlWindow.h"

namespace platform {

void RegisterMediaBackends() {
  RealBackends backends;
  backends.makeVideoPresenter = &SdlVideoPresenter::Open;
  backends.openAudioDevice = &SdlAudioDevice::Open;
  // The stated return type makes Open's result an owning OutlineFace pointer, as the table's users
  // expect.
  backends.openOutlineFace = [](const std::string& hostPath) -> std::unique_ptr<OutlineFace> {
    return FreeTypeFace::Open(hostPath);
  };
  backends.openInput = &SdlInput::Open;
  backends.showPointer = &SdlInput::ShowPointer;
  backends.openWindowBackend = &OpenSdlWindow;
  backends.writePng = &WritePngFile;
  backends.readPng = &ReadPngFile;
  RegisterRealBackends(backends);
}

}  // namespace platform
