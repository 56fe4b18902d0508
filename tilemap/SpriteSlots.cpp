/*
 * Looks slots up by lowercased name; Slot and Find must lower names alike, or Find would miss
 * slots that Slot made.
 */
#include "tilemap/SpriteSlots.h"

#include "platform/AsciiCase.h"

SpriteHandle& SpriteSlots::Slot(std::string_view name) {
  std::string key = platform::AsciiLowered(name);
  auto it = slots_.find(key);
  if (it == slots_.end())
    it = slots_.emplace(std::move(key), std::make_unique<SpriteHandle>()).first;
  return *it->second;
}

SpriteHandle* SpriteSlots::Find(std::string_view name) const {
  const auto it = slots_.find(platform::AsciiLowered(name));
  return it == slots_.end() ? nullptr : it->second.get();
}
