#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "graphics/SpriteHandle.h"
#include "graphics/SpritePack.h"
#include "platform/files/GameFiles.h"
#include "platform/time/Clock.h"
#include "tests/graphics/DisplayFixture.h"
#include "tests/support/TempGameFolder.h"
#include "tools/SpritePackWriter.h"
#include "world/DrawingSprites.h"

namespace testing_support {

// Loads and draws as the drawings do, and remembers them: every lookup with
// the hint it was given (handle 0 when it failed), and every draw by the name
// the sprite was loaded under.
class RecordingSprites : public DrawingSprites {
 public:
  struct Lookup {
    std::string name;
    uint32_t hint = 0;
    uint32_t handle = 0;
  };
  struct Drawn {
    std::string name;
    int32_t x = 0;
    int32_t y = 0;
    uint32_t flags = 0;
    uint8_t outlineColor = 0;
    bool operator==(const Drawn&) const = default;
  };

  uint32_t Load(SpriteHandle& handle, const std::string& name, uint32_t hint) override {
    lookups.push_back({name, hint, 0});
    const uint32_t h = DrawingSprites::Load(handle, name, hint);
    lookups.back().handle = h;
    names[h] = name;
    return h;
  }
  int Draw(SpriteHandle& handle, int32_t x, int32_t y, const DrawOptions& options) override {
    if (!failingName.empty() && names[handle.Handle()] == failingName)
      throw std::runtime_error("the sprite can't be drawn");
    drawn.push_back({names[handle.Handle()], x, y, options.flags, options.outlineColor});
    if (sequence) sequence->push_back(names[handle.Handle()]);
    return DrawingSprites::Draw(handle, x, y, options);
  }

  std::vector<std::string> LookupNames() const {
    std::vector<std::string> all;
    for (const Lookup& l : lookups) all.push_back(l.name);
    return all;
  }

  std::vector<Lookup> lookups;
  std::vector<Drawn> drawn;
  std::map<uint32_t, std::string> names;
  std::string failingName;  // a draw of the sprite loaded under it throws
  // When set, each draw adds the sprite's name here.
  std::vector<std::string>* sequence = nullptr;
};

// A game folder whose first sprite pack a test fills, a headless display and
// a manual clock.
class DrawingFixture : public testing::Test {
 protected:
  ~DrawingFixture() override { TheSpritePack.Reset(); }

  // Header-only sprites of one size and placement.
  static void AddFrames(SpritePackWriter& pack, const std::vector<std::string>& names,
                        SpritePackWriter::Sprite header = Placed(0, 0, 1, 1)) {
    header.kind = 3;
    for (const std::string& name : names) pack.AddHeaderOnly(name, header);
  }
  static SpritePackWriter::Sprite Placed(int16_t x, int16_t y, uint16_t width, uint16_t height) {
    SpritePackWriter::Sprite s;
    s.width = width;
    s.height = height;
    s.offsetX = x;
    s.offsetY = y;
    return s;
  }
  void WritePacks(const std::function<void(SpritePackWriter&)>& fill) {
    SpritePackWriter pack;
    fill(pack);
    EXPECT_TRUE(platform::CreateGameFolder("Game Files"));
    ASSERT_TRUE(pack.Write(SpritePack::kFileNames[0]));
    for (int f = 1; f < SpritePack::kFileCount; ++f)
      ASSERT_TRUE(SpritePackWriter().Write(SpritePack::kFileNames[f]));
    TheSpritePack.Reset();
  }
  // No sprite of the packs has a user.
  static bool NoSpriteInUse() {
    for (uint32_t i = 0; i < TheSpritePack.EntryCount(); ++i)
      if (TheSpritePack.UseCount(i) != 0) return false;
    return true;
  }

  TempGameFolder folder_;
  DisplayFixture display_;
  platform::ScopedManualClock clock_{5000};
  RecordingSprites sprites_;
};

// The names of a lettered set in the five directions, frame by frame.
inline std::vector<std::string> DirectionalNames(const std::string& prefix, int frames) {
  std::vector<std::string> names;
  for (int i = 0; i < frames; ++i)
    for (const char* dir : {"000-", "045-", "090-", "135-", "180-"})
      names.push_back(prefix + dir + static_cast<char>('a' + i));
  return names;
}
inline std::vector<std::string> LetteredNames(const std::string& prefix, int frames) {
  std::vector<std::string> names;
  for (int i = 0; i < frames; ++i) names.push_back(prefix + static_cast<char>('a' + i));
  return names;
}
inline std::vector<std::string> Concat(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

}  // namespace testing_support
