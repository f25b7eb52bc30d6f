#pragma once

#include <memory>

#include "chart/TextToolKeys.h"
#include "platform/OleDate.h"

class DrawingTool;

// What a chart's drawing-tool operations ask of the active document beyond
// ChartDocument: the document implements both, and the chart finds this side
// of the active document (ActiveChartToolDocument). GUI thread only.
class ChartToolDocument {
public:
    virtual ~ChartToolDocument() = default;

    // The tool bar's command for the mouse: 32833 the pointer, 32835 to
    // 32862 the tools.
    virtual int GetMouseMode() const = 0;
    virtual void SetMouseMode(int mode) = 0;
    virtual void SetModified() = 0;
    // A tool prepared elsewhere for the next creation, handed over once;
    // null when there is none.
    virtual std::unique_ptr<DrawingTool> TakePendingTool() = 0;
    // The date the replay stands at while it does not follow the last bar.
    virtual plat::OleDate GetPlayDate() const = 0;
    // The modifier and toggle keys as the views last saw them (the core has
    // no keyboard of its own).
    virtual TextKeyState GetKeyState() const = 0;
};

// The tool side of the active document; null without an active document or
// when the active document has none.
ChartToolDocument* ActiveChartToolDocument();
