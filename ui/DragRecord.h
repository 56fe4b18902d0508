#pragma once

#include <cstdint>

class GameBox;

enum DragKind : int32_t {
  DragKindNone = 0,
  DragKindItem = 1,    // data: the item's BagItem
  DragKindWindow = 2,  // data: the dragged box
};

// What a drag carries, from its start to the routing of its drop.
struct DragRecord {
  int32_t kind = DragKindNone;
  void* data = nullptr;
  int32_t grabOffset = 0;  // 1: the grab offset applies
  // The mouse relative to the dragged thing's top-left corner.
  int32_t grabX = 0;
  int32_t grabY = 0;
  // The box-relative press position.
  int32_t originX = 0;
  int32_t originY = 0;
  GameBox* source = nullptr;  // the box an item came from; null once it has closed
  // The dragged item's id, which the caller reads while the item is surely
  // alive (under its list's lock): the server's refresh of the backpack list
  // may free the item on the cursor, its id stays readable.
  uint32_t itemId = 0;
};
