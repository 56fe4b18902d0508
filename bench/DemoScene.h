#pragma once

#include <stdlib.h>

#include <array>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "bench/Require.h"
#include "graphics/DirectDrawDisplay.h"
#include "platform/files/GameFiles.h"
#include "platform/text/FontDescription.h"
#include "platform/video/VideoPalette.h"
#include "tools/DemoArt.h"

// What the benchmarks over the demo folder share: a game folder of their
// own and the display showing the demo palette.

// A new folder under the temporary folder, the game folder while it lives;
// the benchmark writes the demo data it needs into it.
class BenchGameFolder {
 public:
  BenchGameFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "mrv-bench-XXXXXX").string();
    path_ = mkdtemp(pattern.data()) ? pattern : std::string();
    platform::SetGameFolder(path_);
  }
  ~BenchGameFolder() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  BenchGameFolder(const BenchGameFolder&) = delete;
  BenchGameFolder& operator=(const BenchGameFolder&) = delete;
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

// The headless display, TheDisplay while it lives, with the demo palette.
class DemoDisplay {
 public:
  DemoDisplay() {
    TheDisplay = &display_;
    Require(display_.Create(nullptr) == platform::DD_OK, "the display");
    const std::vector<uint8_t> rgb = tools::DemoPaletteRgb(100);
    std::array<platform::PaletteEntry, platform::kPaletteSize> entries{};
    for (size_t i = 0; i < entries.size(); ++i)
      entries[i] = {rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2], 0};
    display_.DisplayPalette()->SetEntries(0, entries.size(), entries.data());
  }
  ~DemoDisplay() {
    display_.Release();
    TheDisplay = nullptr;
  }
  DemoDisplay(const DemoDisplay&) = delete;
  DemoDisplay& operator=(const DemoDisplay&) = delete;

 private:
  DirectDrawDisplay display_;
};

// The game's own face at a height.
inline platform::FontDescription VellanqueFace(int height) {
  platform::FontDescription d;
  d.faceName = "Vellanque";
  d.height = height;
  return d;
}
