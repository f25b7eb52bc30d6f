#pragma once

#include <memory>
#include <vector>

class DrawingTool;

// The tool a press grabs and the handle it drags (-1: the whole tool).
struct ToolGrab {
    DrawingTool* tool = nullptr;
    int handle = -1;
};

// Looks for the tool under a press, the last drawn (topmost) first, among
// the tools of the chart's kind of time frame (daily tools on daily, weekly
// and monthly charts, the others on intraday charts). A handle hit grabs a
// tool before a body hit; the grabbed tool is marked selected with the
// press as its grab point, and every other visited tool unselected. A
// pitchfork grabbed by its body drags the extension line hit (5 or 6).
ToolGrab GrabToolAt(const std::vector<std::unique_ptr<DrawingTool>>& tools, int x, int y, bool dailyChart);
