#pragma once

#include <cstdint>
#include <string_view>

#include "core/BoundedText.h"
#include "core/CursorList.h"

class GameUI;
class SpriteHandle;

// One carried or worn item. The backpack list and the equipment table own
// their items; the inventory box links a widget to each it shows.
struct BagItem {
  static constexpr size_t kNameSize = 40;

  BagItem() = default;
  virtual ~BagItem() = default;
  BagItem(const BagItem&) = delete;
  BagItem& operator=(const BagItem&) = delete;

  // The server's name, cut to the record's buffer.
  void SetName(std::string_view text) { CopyBoundedText(name, text); }

  int32_t x = 0;  // placement in the backpack area; -1 when not placed yet
  int32_t y = 0;
  uint32_t itemId = 0;
  uint16_t appearance = 0;     // index into the object list's object sprites
  GameUI* lpWidget = nullptr;  // the inventory box's widget showing it, or none
  char name[kNameSize] = "empty";
  SpriteHandle* lpSprite = nullptr;  // the appearance's sprite; not owned
};

// A list of items with its own lock; whether it owns them is its holder's say.
using ItemList = CursorList<BagItem>;
