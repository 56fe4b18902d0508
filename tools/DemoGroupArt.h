#pragma once

#include "tools/SpritePackWriter.h"

namespace tools {

// The group box's pictures, drawn by code for the demo: "GroupPlayBox"
// (577 x 368, at (63, 0) on the screen: the member list with its column
// titles and scroll column, and the button row as outside a group: invite
// and auto-share lit, leave and expel greyed), the button rows of a member
// ("Leave": leave lit) and of the leader ("Leader": all lit), the
// auto-share marks "AutoSplitOff" and "AutoSplitOffGrey", the list's
// selection bar "GroupNameH", the hit-point bar "EmptyBar" (114 x 11) and
// the join popup "GroupJoinPopup". Each lines up with the box's widgets
// where they stand on the screen.
void AddDemoGroupArt(SpritePackWriter& pack);

}  // namespace tools
