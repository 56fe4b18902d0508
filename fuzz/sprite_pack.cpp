// The first sprite pack, in plain bytes (written scrambled as the packs are;
// the other six are empty): its directory, then every entry loaded as a
// shared sprite and drawn plain, mirrored, outlined, clipped and wrapped, and
// loaded as a stand-alone sprite.
#include <exception>
#include <string>
#include <vector>

#include "core/LittleEndian.h"
#include "fuzz/FuzzDisplay.h"
#include "fuzz/FuzzSupport.h"
#include "graphics/Sprite.h"
#include "graphics/SpriteHandle.h"
#include "graphics/SpritePack.h"
#include "graphics/packs/ScrambledFileWriter.h"
#include "platform/files/GameFiles.h"
#include "tools/SpritePackWriter.h"

namespace {

// The entry names of a pack whose directory the reader took: the layout is
// then known to lie inside the bytes.
std::vector<std::string> EntryNames(const std::vector<uint8_t>& pack) {
  std::vector<std::string> names;
  size_t at = ReadLe32(pack.data() + 12);
  const uint32_t count = ReadLe32(pack.data() + at);
  at += 4;
  for (uint32_t i = 0; i < count && names.size() < 64; ++i) {
    const uint16_t length = ReadLe16(pack.data() + at + 5);
    at += 7;
    names.emplace_back(reinterpret_cast<const char*>(pack.data() + at), length);
    at += length;
  }
  return names;
}

void Prepare() {
  static const bool done = [] {
    fuzzing::UseFuzzFolders();
    fuzzing::UseHeadlessDisplay();
    if (!platform::CreateGameFolder("Game Files")) fuzzing::Fail("no game folder");
    for (int f = 1; f < SpritePack::kFileCount; ++f)
      if (!SpritePackWriter().Write(SpritePack::kFileNames[f])) fuzzing::Fail("no empty pack");
    return true;
  }();
  (void)done;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Prepare();
  const std::vector<uint8_t> pack(data, data + size);
  if (!ScrambledFileWriter::WriteFile(SpritePack::kFileNames[0], pack)) return 0;
  TheSpritePack.Reset();
  try {
    TheSpritePack.LoadIndex();
  } catch (const std::exception&) {
    return 0;
  }
  static platform::SurfacePtr target = fuzzing::MakeSurface(40, 30);
  const platform::Rect clip{3, 2, 37, 28};
  const platform::Rect wrap{0, 0, 16, 30};
  for (const std::string& name : EntryNames(pack)) {
    try {
      SpriteHandle handle;
      if (handle.Load(name.c_str())) {
        for (int mode = 0; mode < 4; ++mode) {
          DrawOptions options;
          options.target = target.get();
          options.flags = (mode & 1 ? DrawOptions::kMirror : 0) |
                          (mode & 2 ? DrawOptions::kOutline | DrawOptions::kTranslucent : 0);
          options.clip = mode >= 2 ? &clip : nullptr;
          options.wrap = mode == 3 ? &wrap : nullptr;
          handle.Draw(-5 + 9 * mode, 20 - 8 * mode, &options);
        }
      }
    } catch (const std::exception&) {
    }
    try {
      Sprite sprite;
      if (sprite.Load(name.c_str()))
        sprite.Draw(4, 4, nullptr, 0, nullptr, target.get(), true, 0, 1);
    } catch (const std::exception&) {
    }
  }
  TheSpritePack.Reset();
  return 0;
}
