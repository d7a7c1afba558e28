#pragma once
// The contents of the three toolbars, in button order: command, icon, tooltip and status-bar
// prompt; and the button groups (radio groups and toggles) with the buttons pressed at start.

#include <span>

struct ToolButton {
    int id;              // 0: separator; kFieldSlot: the bar's edit fields or combo box
    const char* icon;    // file below :/icons/
    const char* tip;     // tooltip
    const char* prompt;  // status-bar prompt; null: the tooltip
};

inline constexpr int kFieldSlot = -1;

std::span<const ToolButton> MainBarButtons();  // toolbar 128
std::span<const ToolButton> PlayBarButtons();  // toolbar 203 "Play"
std::span<const ToolButton> ViewBarButtons();  // toolbar 193 "View Scene"

// Exactly one button of a radio group is pressed.
struct RadioGroup {
    int first, last;
};
// Buttons that stay pressed until clicked again.
// Pressed when the main window opens.
std::span<const int> PressedAtStart();

// The group of a radio button, or null.
const RadioGroup* RadioGroupOf(int id);
bool IsToggleButton(int id);
