/*
 * Finds the tool a press grabs by walking the list from its end, so the topmost tool wins, and
 * updates the selected mark of every tool it visits.
 */
#include "chart/tools/ToolSelection.h"

#include "chart/tools/DrawingTool.h"
#include "chart/tools/DrawingTool_PitchFork.h"

ToolGrab GrabToolAt(const std::vector<std::unique_ptr<DrawingTool>>& tools, int x, int y, bool dailyChart) {
    ToolGrab grab;
    for (auto it = tools.rbegin(); it != tools.rend(); ++it) {
        DrawingTool& tool = **it;
        if (tool.IsDailyTool() != dailyChart) {
            continue;
        }
        // Once a tool is grabbed, each lower tool of this time frame is only unselected; tools of
        // the other time frame are never touched.
        if (grab.tool) {
            tool.SetSelected(false);
            continue;
        }
        const int handle = tool.HitTestHandle(x, y);
        // The body is tested only when no handle was hit; a pitchfork's body hit on an extension
        // line is then turned into that line's handle number.
        const int body = handle < 0 ? tool.HitTest(x, y) : 0;
        if (handle < 0 && body == 0) {
            tool.SetSelected(false);
            continue;
        }
        grab.tool = &tool;
        grab.handle = handle;
        if (tool.GetType() == kToolPitchFork && handle < 0 &&
            (body == DrawingTool_PitchFork::kHitExtensionOne ||
             body == DrawingTool_PitchFork::kHitExtensionTwo)) {
            grab.handle = body;
        }
        tool.SetSelected(true);
        tool.SetGrabPoint(x, y);
    }
    return grab;
}
