/*
 * Paints the document's active chart as a header line and a line through the closing prices of its
 * bars, scaled to fill the widget. The view registers with the document when built and leaves it
 * when destroyed. OnUpdate queues a repaint, while RenderChart repaints at once. The last mouse
 * position is kept, with -1,-1 once the mouse has left.
 */
#include "app/ChartView.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <vector>

#include "app/document/KOVDoc.h"
#include "chart/CChart.h"
#include "marketdata/DrawnData.h"
#include "marketdata/PriceRecord.h"

namespace {

// The field index each bar is asked for to get its close.
constexpr std::uint32_t kTradeClose = 8;

QString ModeText(const CChart& chart) {
    switch (chart.GetTimeFrameMode()) {
        case CChart::kDailyMode:
            return QStringLiteral("Daily");
        case CChart::kWeeklyMode:
            return QStringLiteral("Weekly");
        case CChart::kMonthlyMode:
            return QStringLiteral("Monthly");
        default:
            // Any other mode shows its minutes, so 15 gives "15 min".
            return QStringLiteral("%1 min").arg(chart.GetTimeFrameMinutes());
    }
}

}  // namespace

ChartView::ChartView(KOVDoc& document, QWidget* parent) : QWidget(parent), m_document(document) {
    setMouseTracking(true);
    // Every paint fills the whole rectangle first, so Qt need not clear the background.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_document.AddView(this);
}

ChartView::~ChartView() {
    m_document.RemoveView(this);
}

void ChartView::OnUpdate(int /*hint*/, const int* /*value*/) {
    update();
}

void ChartView::RenderChart(int /*chartId*/) {
    repaint();
}

void ChartView::mouseMoveEvent(QMouseEvent* event) {
    m_lastMouse = POINT{event->position().toPoint().x(), event->position().toPoint().y()};
}

void ChartView::leaveEvent(QEvent* /*event*/) {
    // -1,-1 marks the mouse as outside the view.
    m_lastMouse = POINT{-1, -1};
}

void ChartView::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(16, 24, 40));
    painter.setPen(QColor(220, 225, 235));
    const std::shared_ptr<CChart> chart = m_document.GetActiveChart();
    if (!chart) {
        m_header.clear();
        painter.drawText(rect(), Qt::AlignCenter, QStringLiteral("No chart open"));
        return;
    }
    std::vector<double> closes;
    const std::shared_ptr<TRAPI::DrawnData> series = chart->GetChartData();
    if (series) {
        // The bars stay locked only while their closes are copied; the lock ends with this block,
        // before any drawing.
        const TRAPI::LockedBars bars = series->LockBars();
        closes.reserve(bars.size());
        for (const PriceRecord& bar : bars) {
            closes.push_back(bar.GetField(kTradeClose));
        }
    }
    m_header = QStringLiteral("%1   %2   %3 bars")
                   .arg(QString::fromStdString(chart->GetSymbol()), ModeText(*chart))
                   .arg(closes.size());
    if (!closes.empty()) {
        m_header +=
            QStringLiteral("   Close %1").arg(closes.back(), 0, 'f', std::max(0, chart->GetPriceDecimals()));
    }
    QFont font = painter.font();
    font.setPointSize(11);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(rect().adjusted(10, 6, -10, 0), Qt::AlignLeft | Qt::AlignTop, m_header);
    // A line needs two points, and the x step below divides by the count minus one.
    if (closes.size() < 2) {
        return;
    }
    const QRectF plot = QRectF(rect()).adjusted(10, 34, -10, -10);
    const auto [low, high] = std::minmax_element(closes.begin(), closes.end());
    // A flat series has a span of 0; the tiny floor keeps the division finite and puts every point
    // on the bottom edge.
    const double span = std::max(*high - *low, 1e-9);
    QPainterPath line;
    for (std::size_t i = 0; i < closes.size(); ++i) {
        // Spreads the points evenly: 5 closes on a 400-pixel plot fall at 0, 100, 200, 300 and 400
        // from its left. The lowest close sits at the bottom and the highest at the top.
        const double x =
            plot.left() + plot.width() * static_cast<double>(i) / static_cast<double>(closes.size() - 1);
        const double y = plot.bottom() - plot.height() * (closes[i] - *low) / span;
        if (i == 0) {
            line.moveTo(x, y);
        } else {
            line.lineTo(x, y);
        }
    }
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(90, 200, 120), 1.2));
    painter.drawPath(line);
    if (m_firstChartDrawn) {
        // Told after this paint: a listener may grab the window, which paints again.
        QMetaObject::invokeMethod(this, std::move(m_firstChartDrawn), Qt::QueuedConnection);
        m_firstChartDrawn = nullptr;
    }
}
