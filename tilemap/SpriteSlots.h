#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "graphics/SpriteHandle.h"

// The catalogue's sprite slots, one per sprite name (names match without
// regard to case, as in the packs). A slot, once made, stays at its address
// until the slots are destroyed, so drawing code may keep pointers to it.
class SpriteSlots {
 public:
  SpriteSlots() = default;
  SpriteSlots(const SpriteSlots&) = delete;
  SpriteSlots& operator=(const SpriteSlots&) = delete;

  // The slot of that name, made empty when there is none yet.
  SpriteHandle& Slot(std::string_view name);
  // The slot of that name, or null.
  SpriteHandle* Find(std::string_view name) const;
  size_t Size() const { return slots_.size(); }
  // Releases every slot's sprite; the slots stay where they are.
  void ReleaseAll() {
    for (auto& [name, slot] : slots_) slot->Release();
  }
  // Releases every slot's sprite and drops the slots.
  void Clear() { slots_.clear(); }

 private:
  std::map<std::string, std::unique_ptr<SpriteHandle>, std::less<>> slots_;
};
