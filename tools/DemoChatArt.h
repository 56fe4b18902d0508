#pragma once

#include "tools/SpritePackWriter.h"

namespace tools {

// The chat box's pictures, drawn by code for the demo: "ChatBox" (576 x 480,
// at (64, 0) on the screen: the panels of its lists and lines and its
// labelled buttons), the two lists' selection bars "ChannelListingH" and
// "ChatPlayerListingH", "ChatPageOffToggle", the three mode buttons
// "ChatToggleChannel", "ChatTogglePage" and "ChatToggleSpeak", the page-name
// panel "ChatTogglePageName" and the popups "ChannelJoinPopup" and
// "IgnoreListPopUp". Each lines up with the chat box's widgets where they
// stand on the screen.
void AddDemoChatArt(SpritePackWriter& pack);

}  // namespace tools
