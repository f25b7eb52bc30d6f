#pragma once

#include "chart/ChartDocument.h"
#include "platform/WinTypes.h"

// A view of the workspace document: the control panel and the chart views.
// The document tells every registered view of its changes by hint
// (foundation/UpdateHints.h); value points to the hint's int, or is null.
class DocumentView {
public:
    virtual ~DocumentView() = default;
    virtual void OnUpdate(int hint, const int* value) = 0;
};

// A view that draws charts. Each keeps the last mouse position, (-1, -1) for
// none, which the renderers use for the crosshair.
// RenderChart draws the chart in the view and repaints the view before
// returning.
class ChartViewPort : public DocumentView, public ChartViewSink {
public:
    virtual POINT GetLastMousePosition() const = 0;
    virtual void SetLastMousePosition(POINT position) = 0;
};
