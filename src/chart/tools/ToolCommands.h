#pragma once

// How the chart creates each kind of tool from the tool bar.

// The tool-bar command of the pointer, which ends a tool's creation.
inline constexpr int kPointerCommand = 32833;
// The "Pitchfork" and "Magnify" commands.
inline constexpr int kPitchForkCommand = 32848;
inline constexpr int kMagnifyCommand = 32862;

// The kind a tool-bar command creates; -1 for a command that creates none
// ("Place Order" and everything outside the tools' commands).
int ToolKindOfCommand(int command);

// Whether the first placement of a new tool of the kind counts the point as
// placed: not for the crosshair and the text, whose points are set without.
bool FirstPlacementAdds(int kind);

// Kinds that take a point per press, the next one following the pointer.
bool IsMultiClickTool(int kind);

// Whether a press that placed a point of a multi-click tool completes it;
// pointCount is the tool's point count before the press. Multi-line and
// trend fan end only by a right press.
bool IsCompletedByPress(int kind, int pointCount, int placedCount);
