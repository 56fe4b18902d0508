#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "world/ObjectCatalogue.h"
#include "world/VisualObjectList.h"

// A crowded view of the demo folder around the player's tile: 200 objects
// (100 items, 50 creatures, 30 dressed characters, 20 effects, 40 of them
// with their name shown), all from one seed, whose figures keep stepping
// along their rows. The list's object sprites must be loaded.
class CrowdedView {
 public:
  static constexpr int kObjects = 200;

  CrowdedView(VisualObjectList& list, int32_t playerX, int32_t playerY)
      : list_(list), x_(playerX), y_(playerY) {}

  // The crowd anew in place of what the list holds; each measure starts
  // from the same one.
  void Populate() {
    list_.RemoveAll();
    walkers_.clear();
    passes_ = 0;
    std::mt19937 random(25);
    auto within = [&](int32_t limit) {
      return std::uniform_int_distribution<int32_t>(-limit, limit)(random);
    };
    auto pick = [&](const std::vector<int32_t>& from) {
      return from[std::uniform_int_distribution<size_t>(0, from.size() - 1)(random)];
    };
    std::vector<int32_t> items, creatures, effects;
    for (int32_t type = 1; type < ObjectCatalogue::kSpriteCount; ++type)
      if (!ObjectCatalogue::IsDoor(type) &&
          list_.objectSprites[size_t(ObjectCatalogue::SpriteType(type))].IsLoaded())
        items.push_back(type);
    for (int32_t type = 20001; type <= 20045; ++type)
      if (ObjectCatalogue::DrawingNumberOf(type) >= 0) creatures.push_back(type);
    for (int32_t type = 30001; type <= 30026; ++type)
      if (ObjectCatalogue::DrawingNumberOf(type) >= 0) effects.push_back(type);

    int32_t id = 1;
    auto add = [&](int32_t type, int32_t owner) {
      const int32_t x = within(9), y = within(14);
      list_.AddObject(id, static_cast<uint16_t>(type), x_ + x, y_ + y, 0, 0, owner, 80);
      return id++;
    };
    for (int k = 0; k < 100; ++k) add(pick(items), 0);
    for (int k = 0; k < 50; ++k) walkers_.push_back(add(pick(creatures), 0));
    for (int k = 0; k < 30; ++k) {
      const int32_t doll = add(k % 2 == 0 ? 10011 : 10012, 0);
      list_.SetObjectEquipment(
          doll, {0, 213, 183, uint16_t(k % 3 == 0 ? 11 : 205), 187, uint16_t(1 + k % 7), 0, 0});
      walkers_.push_back(doll);
    }
    // Half the effects on a creature, half where they stand.
    for (int k = 0; k < 20; ++k) add(pick(effects), k % 2 == 0 ? walkers_[size_t(k)] : 0);
    for (size_t k = 0; k < 40; ++k)
      list_.SetObjectName(walkers_[k], "Wanderer " + std::to_string(walkers_[k]));
  }

  // After each pass: a new step one tile along its row for every figure
  // that stands, now and then an action, and the effects played again.
  void KeepStepping() {
    ++passes_;
    for (size_t k = 0; k < walkers_.size(); ++k) {
      const int32_t id = walkers_[k];
      int32_t viewX = 0, viewY = 0;
      if (!list_.GetObjectTile(id, viewX, viewY)) continue;
      VisualObject* obj = list_.objects.Current();
      if (obj->moveQueue.Count() != 0 || obj->offsetX != 0 || obj->offsetY != 0 || obj->acting != 0)
        continue;
      if ((passes_ + k) % 16 == 0) {
        list_.QueueAction(id, 0, 0, false, 0);
        continue;
      }
      const int32_t dx = viewX >= 9 ? -1 : viewX <= -9 ? 1 : (k + passes_ / 8) % 2 == 0 ? 1 : -1;
      ObjectRecord to;
      to.x = static_cast<uint16_t>(x_ + viewX + dx);
      to.y = static_cast<uint16_t>(y_ + viewY);
      to.id = static_cast<uint32_t>(id);
      list_.MoveObject(to);
    }
    list_.objects.First();
    while (list_.objects.Next()) list_.objects.Current()->removeWhenDone = 0;
  }

 private:
  VisualObjectList& list_;
  const int32_t x_;
  const int32_t y_;
  std::vector<int32_t> walkers_;  // the creatures and characters
  uint64_t passes_ = 0;
};
