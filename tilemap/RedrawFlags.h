#pragma once

#include <atomic>
#include <cstdint>

// Whether the next frame rebuilds the presented view from the ring.
//
// What holds: with RedrawFlag 1 the next frame first copies the view from
// the ring at the shown offset, with its objects, and clears the flag
// (Clear). The teleport handler sets it (Set); SavedRedrawFlag is the copy the
// object pass keeps around its redraws (Keep stores the flag, PutBack gives
// it back). Single byte stores without the TileSet lock, so atomic.
struct RedrawFlags {
  std::atomic<uint8_t> SavedRedrawFlag{0};
  std::atomic<uint8_t> RedrawFlag{0};

  void Set() { RedrawFlag.store(1); }
  void Keep() { SavedRedrawFlag.store(RedrawFlag.load()); }
  void PutBack() { RedrawFlag.store(SavedRedrawFlag.load()); }
  void Clear() { RedrawFlag.store(0); }
  bool IsSet() const { return RedrawFlag.load() != 0; }
};
