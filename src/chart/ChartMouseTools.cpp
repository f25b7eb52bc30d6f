// What the mouse does to drawing tools between their creation and their
// selection: the tool being created follows the pointer and is finished by
// a release or a right press, and the selected tool is dragged.

#include <memory>
#include <utility>

#include "chart/CChart.h"
#include "chart/ChartDocument.h"
#include "chart/ChartMouseInput.h"
#include "chart/tools/DrawingTool.h"
#include "chart/tools/ToolCommands.h"
#include "foundation/UpdateHints.h"
#include "trading/TradingApi.h"

namespace {

// Multi-line and trend fan: a right press places their last point.
bool EndsByRightPress(int kind) {
    return kind == kToolMultiLine || kind == kToolTrendFan;
}

// The points a tool dragged out on release has once it is complete.
int PointsWhenComplete(int kind) {
    if (kind == kToolCrosshair) {
        return 1;
    }
    return kind == kToolRiskReward ? 4 : 2;
}

}  // namespace

void CChart::FollowCreatingTool(int x, int y) {
    if (!m_creatingTool) {
        return;
    }
    const int kind = m_creatingTool->GetType();
    if (kind == kToolText || (!IsMultiClickTool(kind) && !m_drag.buttonHeld)) {
        return;
    }
    m_creatingTool->OnDrag(-1, x, y, ToolEditTime(TradingInterface().get()), false);
    m_viewCurrent = false;
}

bool CChart::DragSelectedTool(int x, int y) {
    if (m_selectedTool == nullptr) {
        return false;
    }
    if (!m_buttons.zoomInHeld && !m_buttons.zoomOutHeld && !m_selectedTool->HasFlag(ToolFlag::kLocked)) {
        if (m_selectedHandle < 0) {
            m_selectedTool->UpdateGeometry(x, y, m_pressPoint.x, m_pressPoint.y,
                                           ToolEditTime(TradingInterface().get()));
            m_pressPoint = {x, y};
        } else {
            m_selectedTool->OnDrag(m_selectedHandle, x, y, ToolEditTime(TradingInterface().get()), false);
        }
        MarkDocumentModified();
    }
    m_viewCurrent = false;
    return true;
}

void CChart::FinishCreatingTool(int x, int y) {
    if (!m_creatingTool) {
        return;
    }
    const int kind = m_creatingTool->GetType();
    if (kind == kToolText) {
        return;
    }
    if (IsMultiClickTool(kind)) {
        m_creatingTool->OnDrag(-1, x, y, ToolEditTime(TradingInterface().get()), false);
        return;
    }
    m_creatingTool->OnDrag(-1, x, y, ToolEditTime(TradingInterface().get()), true);
    if (m_creatingTool->GetPlacedCount() != PointsWhenComplete(kind)) {
        return;
    }
    if (kind == kToolZoom) {
        // The magnify rectangle zooms and is gone; the next draw keeps the
        // price range it set.
        ZoomToToolRect(true, x, y);
        m_creatingTool.reset();
        m_priceRangeCached = true;
        RefreshViews();
        return;
    }
    KeepCreatingTool(x, y);
}

int CChart::EndCreatingToolByRightPress(int x, int y) {
    if (!m_creatingTool) {
        return 0;
    }
    const int kind = m_creatingTool->GetType();
    if (EndsByRightPress(kind)) {
        m_creatingTool->OnDrag(-1, x, y, ToolEditTime(TradingInterface().get()), true);
        KeepCreatingTool(x, y);
        return 1;
    }
    if (IsMultiClickTool(kind)) {
        // An unfinished tool of a fixed number of points is dropped.
        m_creatingTool.reset();
        ReturnToPointer();
        SelectToolAtPoint(x, y);
        RefreshViews();
    }
    return 0;
}

void CChart::KeepCreatingTool(int x, int y) {
    ReturnToPointer();
    m_creatingTool->SetSelected(true);
    m_tools.push_back(std::move(m_creatingTool));
    SelectToolAtPoint(x, y);
    RefreshViews();
}

void CChart::ReturnToPointer() {
    ChartDocument* doc = m_document;
    if (doc == nullptr || IsAltHeld()) {
        return;
    }
    SetDocumentMouseMode(kModePointer);
    doc->UpdateAllViews(kHintPointerMode, nullptr);
}

std::optional<std::pair<POINT, POINT>> CChart::MagnifyCorners() {
    if (!m_creatingTool || m_creatingTool->GetType() != kToolZoom || m_creatingTool->Points().size() < 2) {
        return std::nullopt;
    }
    const DrawingToolPoint& first = m_creatingTool->Points()[0];
    const DrawingToolPoint& second = m_creatingTool->Points()[1];
    return std::pair{POINT{TimeToX(first.barDate), PriceToY(first.price)},
                     POINT{TimeToX(second.barDate), PriceToY(second.price)}};
}
