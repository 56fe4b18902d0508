#pragma once

#include <cstdint>
#include <string>

// One entry of the player's skill list, in the server's order.
struct SkillRecord {
  // How a skill is used.
  enum UseKind : uint8_t { kPassive = 0, kAtOnce = 1, kOnTile = 2, kOnUnit = 3 };

  SkillRecord() = default;
  virtual ~SkillRecord() = default;
  SkillRecord(const SkillRecord&) = delete;
  SkillRecord& operator=(const SkillRecord&) = delete;

  std::string name;
  uint16_t skillId = 0;
  uint32_t value = 0;  // from a 16-bit field
  uint8_t useKind = kPassive;
};
