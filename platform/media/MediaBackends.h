#pragma once

namespace platform {

// Registers the real backends of the library mrv_platform_media: SDL2's
// screen, sound, keyboard and mouse, FreeType's outline fonts and libpng's pictures. Programs
// that show a window call it once at start; see platform/Backend.h.
void RegisterMediaBackends();

}  // namespace platform
