#pragma once

#include "tools/SpritePackWriter.h"

namespace tools {

// The character sheet's pictures, drawn by code for the demo: "StatsBox"
// (576 x 368, at (64, 0) on the screen: the seven attribute rows with their
// names, the wells of the values, hit points, mana, points, experience and
// the skill list with its scroll column), "AcceptChangeButton",
// "StatsArrowUp", "StatsArrowDown" and the skill list's selection bar
// "StatsSkillListingH". Each lines up with the sheet's widgets where they
// stand on the screen.
void AddDemoSheetArt(SpritePackWriter& pack);

}  // namespace tools
