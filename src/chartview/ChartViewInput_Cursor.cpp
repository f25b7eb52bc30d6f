// The mouse cursor over the chart view: chosen afresh at every move from the
// place under the mouse, the current tool, the modifier keys and the chart.
#include <QPainter>
#include <QPixmap>
#include <QPolygon>
#include <cmath>
#include <cstdlib>

#include "chart/CChart.h"
#include "chart/ChartMouseInput.h"
#include "chart/ChartRegion.h"
#include "chartview/ChartViewCore.h"
#include "foundation/DebugTrace.h"
#include "platform/gui/Resources.h"
#include "workspace/KOVDoc.h"

namespace chart_views {
namespace {

// Ids looked up in the program's resources; ProgramCursor maps each to its own drawing or a Qt
// shape when the lookup fails. kTextTool is compared with the document's tool command instead.
constexpr int kOpenHandCursor = 1165;
constexpr int kMagnifyInCursor = 1204;
constexpr int kMagnifyOutCursor = 1205;
constexpr int kArrowDownCursor = 1546;
constexpr int kArrowUpCursor = 1579;
constexpr int kSplitRowCursor = 30981;
constexpr int kSplitColumnCursor = 30980;
constexpr int kTextTool = 32859;
// Pixels on either side of a margin line within which the rulers and time axis show the split
// cursor.
constexpr int kMarginGrip = 2;

// The program's small arrow head, hot spot at its tip.
QCursor ArrowHead(bool up) {
    // A 9x9 triangle, black with a white outline; the hot spot (4,0) is the tip of the up head and
    // (4,8) that of the down head.
    QPixmap picture(9, 9);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setPen(Qt::white);
    painter.setBrush(Qt::black);
    const QPolygon head = up ? QPolygon({QPoint(4, 0), QPoint(8, 8), QPoint(0, 8)})
                             : QPolygon({QPoint(0, 0), QPoint(8, 0), QPoint(4, 8)});
    painter.drawPolygon(head);
    return QCursor(picture, 4, up ? 0 : 8);
}

QCursor Magnifier(bool plus) {
    // A lens with a handle and a minus bar, the plus adding a vertical bar; the hot spot (5,5) is
    // the centre of the lens.
    QPixmap picture(16, 16);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 2));
    painter.setBrush(Qt::white);
    painter.drawEllipse(QRect(1, 1, 9, 9));
    painter.drawLine(9, 9, 14, 14);
    painter.setPen(QPen(Qt::black, 1));
    painter.drawLine(3, 5, 8, 5);
    if (plus) {
        painter.drawLine(5, 3, 5, 8);
    }
    return QCursor(picture, 5, 5);
}

// A cursor of the program's resources, or its own drawing of it.
QCursor ProgramCursor(int id) {
    if (const std::optional<QCursor> cursor = plat::Resources::LoadCursor(id)) {
        return *cursor;
    }
    switch (id) {
        case kOpenHandCursor:
            return QCursor(Qt::OpenHandCursor);
        case kMagnifyInCursor:
            return Magnifier(true);
        case kMagnifyOutCursor:
            return Magnifier(false);
        case kArrowDownCursor:
            return ArrowHead(false);
        case kArrowUpCursor:
            return ArrowHead(true);
        case kSplitRowCursor:
            return QCursor(Qt::SplitVCursor);
        case kSplitColumnCursor:
            return QCursor(Qt::SplitHCursor);
        default:
            // Any id without its own drawing gets the arrow after a debug trace.
            DebugTrace(
                "CChart::OnSetCursor(): Could not find splitter cursor - using system provided "
                "alternative.\n");
            return QCursor(Qt::ArrowCursor);
    }
}

// The margin lines of the price area: y of the top and bottom line, x of
// the right line.
struct MarginLines {
    int top;
    int bottom;
    int right;
};

MarginLines MarginLinesOf(const CChart& chart) {
    const RECT& area = chart.GetRect(kRegionPriceArea);
    const int width = area.right - area.left;
    const int height = area.bottom - area.top;
    const auto& margins = chart.GetPreferences().FLT_CHART_MARGINS;
    // Percentages come from the settings file: anything not a sane share
    // counts as no margin rather than being converted.
    const auto share = [](int length, float percent) {
        const double value = static_cast<double>(length) * static_cast<double>(percent) / 100.0;
        return std::isfinite(value) && std::abs(value) <= 1e6 ? static_cast<int>(value) : 0;
    };
    // Top counts down from the area's top, bottom up from its bottom and right in from its right
    // edge, using margins[0], [1] and [2] in that order.
    return MarginLines{area.top + share(height, margins[0]), area.top + height - share(height, margins[1]),
                       area.left + width - share(width, margins[2])};
}

// Half-open test: points on the right and bottom edges are outside, as with RECT.
bool Inside(const RECT& r, QPoint point) {
    return point.x() >= r.left && point.x() < r.right && point.y() >= r.top && point.y() < r.bottom;
}

}  // namespace

std::optional<QCursor> ChartViewCore::CursorAt(QPoint point, bool ctrl, bool alt) {
    std::shared_ptr<CChart> chart;
    // In single-chart mode that chart decides the cursor wherever the mouse is; otherwise the
    // first chart whose client rectangle holds the point does.
    if (IsSingleChartMode()) {
        chart = m_document.GetChart(m_document.GetSingleChartId());
    } else {
        for (const std::shared_ptr<CChart>& candidate : m_document.GetCharts()) {
            if (candidate && Inside(candidate->GetRect(kRegionClient), point)) {
                chart = candidate;
                break;
            }
        }
    }
    if (!chart) {
        return QCursor(Qt::ArrowCursor);
    }
    // A chart still without bars shows the wait cursor over all of it.
    if (!chart->HasBars()) {
        return QCursor(Qt::WaitCursor);
    }
    const int region = chart->RegionFromPoint(point.x(), point.y());
    switch (region) {
        case kRegionHeader:
        case kRegionCloseButton:
            return QCursor(Qt::ArrowCursor);
        case kRegionRulerLeft:
        case kRegionRulerRight: {
            const MarginLines lines = MarginLinesOf(*chart);
            // Near the top or bottom margin line the ruler offers the margin split; elsewhere a
            // vertical drag.
            if (std::abs(point.y() - lines.top) <= kMarginGrip ||
                std::abs(point.y() - lines.bottom) <= kMarginGrip) {
                return ProgramCursor(kSplitRowCursor);
            }
            return QCursor(Qt::SizeVerCursor);
        }
        case kRegionTimeAxisUpper:
        case kRegionTimeAxisLower:
        case kRegionTimeZoneStrip: {
            const MarginLines lines = MarginLinesOf(*chart);
            if (std::abs(point.x() - lines.right) <= kMarginGrip) {
                return ProgramCursor(kSplitColumnCursor);
            }
            return QCursor(Qt::SizeHorCursor);
        }
        case kRegionSplitter:
            return QCursor(Qt::SizeVerCursor);
        case kRegionPriceArea:
        case kRegionPaneArea:
            break;
        default:
            // The window's own cursor.
            return QCursor(Qt::ArrowCursor);
    }
    // Ctrl takes precedence over every tool in the price and pane areas.
    if (ctrl) {
        return ProgramCursor(kOpenHandCursor);
    }
    const int tool = m_document.GetToolCommand();
    const bool orderTool = tool == kModePlaceOrder || IsQuickOrderMode(tool);
    if (tool == kTextTool) {
        return QCursor(Qt::IBeamCursor);
    }
    // Order tools show the arrow of the quick order's side only over the price area; over panes
    // they fall through to the cross.
    if (orderTool && region == kRegionPriceArea) {
        return ProgramCursor(chart->GetQuickOrderSide() ? kArrowUpCursor : kArrowDownCursor);
    }
    if (orderTool || (tool >= kModeFirstTool && tool <= kModeLastTool)) {
        return QCursor(Qt::CrossCursor);
    }
    if (tool == kModeHand) {
        // During a hand drag the cursor is left alone (nullopt), so UpdateCursor keeps whatever
        // was set before.
        if (chart->GetDragFlags().hand) {
            return std::nullopt;
        }
        return ProgramCursor(kOpenHandCursor);
    }
    if (tool == kModeMagnify) {
        // Alt turns the magnifier to zoom out.
        return ProgramCursor(alt ? kMagnifyOutCursor : kMagnifyInCursor);
    }
    return QCursor(Qt::ArrowCursor);
}

}  // namespace chart_views
