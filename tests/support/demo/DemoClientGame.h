#pragma once

#include <filesystem>
#include <system_error>

#include "client/start/InitGame.h"
#include "platform/files/GameFiles.h"
#include "tools/DemoArt.h"
#include "tools/DemoSounds.h"
#include "tools/SoundPackWriter.h"

namespace testing_support {

// The demo's pictures, sprite packs and sound pack in the game folder.
inline bool WriteDemoClientFiles() {
  return tools::WriteDemoPictures() && tools::WriteDemoSpritePacks() &&
         tools::WriteSoundPack(tools::DemoSounds());
}

// The sound pack at the size the start requires: what the sounds leave over
// is a hole.
inline bool SizeDemoSoundPack() {
  std::error_code error;
  std::filesystem::resize_file(platform::GameFolder() + "/Game Files/MRVGameFile.vsb",
                               kSoundPackSize, error);
  return !error;
}

// What a start reads after the login.
inline bool WriteDemoClientGame() {
  return WriteDemoClientFiles() && SizeDemoSoundPack();
}

}  // namespace testing_support
