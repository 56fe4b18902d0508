#pragma once

#include <cstdint>
#include <functional>

#include "audio/SoundPackBuilder.h"
#include "platform/window/WindowMessages.h"

// Dialog 126, shown on the first run while the sound pack is built: its
// worker thread tests, then builds; the dialog ends by itself when the pack
// is built and otherwise shows why not until the player cancels, which quits.

platform::MessageResult DecodeDlgProc(platform::WindowHandle dialog, uint32_t message,
                                      platform::WParam wParam, platform::LParam lParam);
// The worker: the test, the build, and the failure text; it ends when the
// pack is built or, after a failure, when QuitFlag is set. 1 after a build.
unsigned DecodeWorkerThread(void* argument);

// The builder the worker calls (BuildSoundPack of the sound-pack builder
// unless a test replaces it; an empty function puts that one back).
using SoundPackBuilder = std::function<int(int test, SoundPackBuildResult* result)>;
void SetSoundPackBuilder(SoundPackBuilder builder);
