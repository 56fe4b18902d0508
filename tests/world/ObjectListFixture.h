#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

#include "audio/GameSoundTable.h"
#include "audio/SoundManager.h"
#include "core/StatusIcons.h"
#include "graphics/PaletteFader.h"
#include "graphics/packs/SoundPack.h"
#include "platform/files/GameFiles.h"
#include "tests/support/WorldResets.h"
#include "tests/world/DrawingFixture.h"
#include "tests/world/FixedFrameDrawing.h"
#include "tests/world/RecordingTileMap.h"
#include "tools/DemoSounds.h"
#include "tools/SoundPackWriter.h"
#include "world/GameClock.h"
#include "world/GameViewState.h"
#include "world/HitGrid.h"
#include "world/Player.h"
#include "world/VisualObjectList.h"

namespace testing_support {

constexpr int32_t kPlayerId = 7;
constexpr int16_t kPlayerX = 1000;
constexpr int16_t kPlayerY = 1200;

// The record of object `id` at world (x, y) with nothing else said: no type,
// light, kind or status.
inline ObjectRecord RecordAt(int32_t id, int32_t x, int32_t y) {
  ObjectRecord r;
  r.x = static_cast<uint16_t>(x);
  r.y = static_cast<uint16_t>(y);
  r.id = static_cast<uint32_t>(id);
  return r;
}

// A list in a view of 20 x 30 tiles around the player at (1000, 1200) in the
// dungeons, with its own tile map, clock and fixed objects.
template <class List>
class ObjectListFixtureOf : public DrawingFixture {
 protected:
  ObjectListFixtureOf() {
    ResetPlayerForTest();
    ResetViewStateForTest();
    ThePlayer.id = kPlayerId;
    ThePlayer.x = kPlayerX;
    ThePlayer.y = kPlayerY;
    ThePlayer.world = 1;
    list_.SetViewSize(20, 30);
    list_.SetKeepRange(15, 20);
    list_.fixedObjects = FixedObjectTable{};
  }
  ~ObjectListFixtureOf() override {
    list_.ReleaseAll();
    list_.timedSounds.First();
    while (list_.timedSounds.Current()) list_.timedSounds.DeleteCurrent();
    // The shared sounds go before their manager, also those that loading the
    // object sprites took without one: a later Load keeps a loaded entry.
    for (SoundObject& sound : GameSoundTable) sound.Release(true);
    sounds_.reset();
    TheSoundPack.Unload();
    ResetPlayerForTest();
    ResetViewStateForTest();
  }
  // An object dx, dy tiles from the player.
  void Add(int32_t id, uint16_t type, int32_t dx = 0, int32_t dy = 0, int8_t light = 0,
           int32_t owner = 0, uint8_t classRequest = 0) {
    list_.AddObject(id, type, kPlayerX + dx, kPlayerY + dy, light, classRequest, owner, 100);
  }
  VisualObject* Find(int32_t id) {
    list_.objects.First();
    while (list_.objects.Next())
      if (list_.objects.Current()->id == id) return list_.objects.Current();
    return nullptr;
  }
  std::vector<int32_t> Ids() {
    std::vector<int32_t> ids;
    list_.objects.First();
    while (list_.objects.Next()) ids.push_back(list_.objects.Current()->id);
    return ids;
  }
  // A loaded drawing in slot n that needs no sprites.
  FixedFrameDrawing& Preload(int32_t n) {
    auto* drawing = new FixedFrameDrawing;
    list_.drawingTable.drawings[size_t(n)].reset(drawing);
    list_.drawingTable.drawingLoaded[size_t(n)] = 1;
    return *drawing;
  }

  // The demo sound pack behind a sound manager, and the table entries given
  // loaded from it.
  void StartSounds(std::initializer_list<std::pair<uint16_t, const char*>> entries) {
    EXPECT_TRUE(platform::CreateGameFolder("Game Files"));
    ASSERT_TRUE(tools::WriteSoundPack(tools::DemoSounds()));
    TheSoundPack.Unload();
    sounds_ = std::make_unique<SoundManager>();
    sounds_->Init(nullptr, 44100, 16, 2);
    for (const auto& [id, name] : entries) GameSoundTable[id].Load(name, 2);
  }

  std::unique_ptr<SoundManager> sounds_;
  RecordingTileMap tiles_;
  PaletteFader fader_;
  GameClock gameClock_{fader_, tiles_};
  List list_{tiles_, sprites_, TheServerConnection, gameClock_};
};
using ObjectListFixture = ObjectListFixtureOf<VisualObjectList>;

}  // namespace testing_support
