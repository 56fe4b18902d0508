#pragma once

// What the demo's help pages (F1) tell, as the art writer draws them
// (DemoHelpArt.cpp): one row a key, a mouse button, a form of the chat line
// or a place of the demo town, each with what it does, in the order the
// pages show them. The keys are those the client binds; README lists the same.
namespace tools {

struct DemoHelpRow {
  // The page's part the row belongs to.
  enum Part { kMoving, kMouse, kFunctionKeys, kOtherKeys, kBoxKeys, kChat, kTown };
  Part part;
  const char* what;  // the key, button, line or name
  const char* does;
};

inline constexpr DemoHelpRow kDemoHelpRows[] = {
    {DemoHelpRow::kMoving, "Arrow keys", "walk a step at a time"},
    {DemoHelpRow::kMoving, "Keypad 1-9", "walk the eight ways"},

    {DemoHelpRow::kMouse, "Left click", "on the ground: walk there"},
    {DemoHelpRow::kMouse, "Hold left", "walk after the pointer"},
    {DemoHelpRow::kMouse, "Left click", "on a figure: talk to it"},
    {DemoHelpRow::kMouse, "Left click", "on a door or a bag: open it"},
    {DemoHelpRow::kMouse, "Left click", "on a creature: attack; hold to go on"},
    {DemoHelpRow::kMouse, "Ctrl+click", "cast the quick spell at it"},
    {DemoHelpRow::kMouse, "Right click", "the name of what it points at"},
    {DemoHelpRow::kMouse, "Drag", "an item to a box, or to the ground"},
    {DemoHelpRow::kMouse, "Wheel", "scroll a box's list"},

    {DemoHelpRow::kFunctionKeys, "F1", "these pages"},
    {DemoHelpRow::kFunctionKeys, "F2", "who is near"},
    {DemoHelpRow::kFunctionKeys, "F3", "what is in this place"},
    {DemoHelpRow::kFunctionKeys, "F4", "what there is to find"},
    {DemoHelpRow::kFunctionKeys, "F5", "cast the quick spell again"},
    {DemoHelpRow::kFunctionKeys, "F8", "empty the chat line"},
    {DemoHelpRow::kFunctionKeys, "F9", "bring back the last line sent"},
    {DemoHelpRow::kOtherKeys, "Enter", "send the chat line"},
    {DemoHelpRow::kOtherKeys, "Backspace", "take back the last letter typed"},
    {DemoHelpRow::kOtherKeys, "Escape",
     "close the box in front, or these pages; with no box open, the options"},

    {DemoHelpRow::kBoxKeys, "Ctrl+I", "the backpack"},
    {DemoHelpRow::kBoxKeys, "Ctrl+E", "the inventory: what you wear"},
    {DemoHelpRow::kBoxKeys, "Ctrl+A", "the character sheet"},
    {DemoHelpRow::kBoxKeys, "Ctrl+S", "the statistics"},
    {DemoHelpRow::kBoxKeys, "Ctrl+K", "the skills"},
    {DemoHelpRow::kBoxKeys, "Ctrl+P", "the spellbook"},
    {DemoHelpRow::kBoxKeys, "Ctrl+T", "the chat box: channels and pages"},
    {DemoHelpRow::kBoxKeys, "Ctrl+G", "the group box"},
    {DemoHelpRow::kBoxKeys, "Ctrl+L", "the players in the world"},
    {DemoHelpRow::kBoxKeys, "Ctrl+C", "the mouse attacks every figure, or not"},

    {DemoHelpRow::kChat, "hello", "Enter says it to all near you"},
    {DemoHelpRow::kChat, ":hello", "shouts it to the whole world"},
    {DemoHelpRow::kChat, "/Aldo hello", "pages Aldo, wherever he is"},
    {DemoHelpRow::kChat, "/\"Two Words\" hi", "pages a name with a blank in it"},
    {DemoHelpRow::kChat, "Click a figure",
     "and the line talks to it; Enter on an empty line asks it for more"},

    {DemoHelpRow::kTown, "Merchant", "north-east: his wares; say \"sell\""},
    {DemoHelpRow::kTown, "Trainer", "north-west: lessons; say \"learn\""},
    {DemoHelpRow::kTown, "Aldo", "north: say \"join\"; he answers pages"},
    {DemoHelpRow::kTown, "Brann", "the watchman, east on the street"},
    {DemoHelpRow::kTown, "Tobin", "by the rats' meadow, south-east"},
    {DemoHelpRow::kTown, "West", "a door, a bag, a townsman, a sheep"},
    {DemoHelpRow::kTown, "The field", "across the street: a goblin"},
    {DemoHelpRow::kTown, "The stair", "the street's east end: dungeons"},
    {DemoHelpRow::kTown, "The cave", "east of the stair: caverns, lava"},
    {DemoHelpRow::kTown, "Channels", "General, Trade and Guild"},
};

}  // namespace tools
