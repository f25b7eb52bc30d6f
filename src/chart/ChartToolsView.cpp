// The view of a chart that its drawing tools work with, and the tools made
// and read for a chart.

#include <array>
#include <memory>
#include <utility>

#include "chart/CChart.h"
#include "chart/ChartDocument.h"
#include "chart/IndicatorPane.h"
#include "chart/tools/DrawingTool.h"
#include "marketdata/DrawnData.h"
#include "marketdata/PriceRecord.h"

namespace {

// The high, low, close and open codes of each price row the chart shows
// (trade, bid, ask), and of the smoothed row of a Heikin-Ashi series.
constexpr std::array<std::array<std::uint32_t, 4>, 3> kRowFields = {{
    {PriceField::kTradeHigh, PriceField::kTradeLow, PriceField::kTradeClose, PriceField::kTradeOpen},
    {PriceField::kBidHigh, PriceField::kBidLow, PriceField::kBidClose, PriceField::kBidOpen},
    {PriceField::kAskHigh, PriceField::kAskLow, PriceField::kAskClose, PriceField::kAskOpen},
}};
constexpr std::array<std::uint32_t, 4> kSmoothedFields = {PriceField::kSmoothedHigh, PriceField::kSmoothedLow,
                                                          PriceField::kSmoothedClose,
                                                          PriceField::kSmoothedOpen};

// Adapts a CChart to the ToolChart interface the drawing tools use; it holds only a reference to
// the chart, so the chart must outlive this view and every tool built with it.
class ChartToolView final : public ToolChart {
public:
    explicit ChartToolView(CChart& chart) : m_chart(chart) {}

    // These calls forward to the chart unchanged, so the tools' coordinate conversions are the
    // chart's own.
    plat::OleDate XToBar(int x) const override { return m_chart.XToBar(x); }
    int TimeToX(const plat::OleDate& date) const override { return m_chart.TimeToX(date); }
    int PriceToY(double price) const override { return m_chart.PriceToY(price); }
    double YToPrice(int x, int y) const override { return m_chart.YToPrice(x, y); }
    int GetBarSpacingValue() const override { return m_chart.GetBarSpacingValue(); }
    RECT GetPriceArea() const override { return m_chart.GetRect(kRegionPriceArea); }

    // Maps a pane's vertical extent to an indicator's value range. A missing pane gives a default
    // scale, and a negative position picks the pane's active entry. The range is looked up by the
    // indicator's own type code; hasIndicator stays unset when the entry is missing or its type
    // lies outside 0 to kTypeCodes - 1.
    ToolPaneScale GetPaneScale(int pane, int position) const override {
        const IndicatorPane* found = m_chart.GetPane(pane);
        if (!found) {
            return {};
        }
        ToolPaneScale scale;
        scale.top = found->GetRect().top;
        scale.bottom = found->GetRect().bottom;
        const PaneIndicator* indicator =
            found->GetIndicator(position < 0 ? found->GetActiveEntry() : position);
        if (indicator && indicator->type >= 0 && indicator->type < PaneIndicator::kTypeCodes) {
            const PaneIndicator::ValueRange& range =
                indicator->ranges[static_cast<std::size_t>(indicator->type)];
            scale.hasIndicator = true;
            scale.topValue = range.top;
            scale.bottomValue = range.bottom;
        }
        return scale;
    }

    // Reports whether a bar date lies between the series' first bar and the current end and, if
    // so, that bar's four prices for snapping. Without a document, a series, or a first and last
    // record, the default snap comes back.
    ToolSnapBar GetSnapBar(const plat::OleDate& bar) const override {
        ChartDocument* document = m_chart.GetDocument();
        const std::shared_ptr<TRAPI::DrawnData> series = m_chart.GetChartData();
        PriceRecord first;
        PriceRecord last;
        if (!document || !series || !series->MoveFirst(first) || series->MoveLast(last) < 0) {
            return {};
        }
        // During a replay the bars after the play date are not there yet.
        double current = last.GetDate();
        if (!document->IsAutofollowPlay()) {
            current = document->GetPlayDate().Raw();
        }
        ToolSnapBar snap;
        // Raw OLE date values are compared; a bar equal to either end counts as in range.
        snap.inRange = first.GetDate() <= bar.Raw() && bar.Raw() <= current;
        PriceRecord record;
        record.SetDate(bar.Raw());
        if (snap.inRange && m_chart.ReloadBarAtDate(record)) {
            // Outside Heikin-Ashi the preference picks the row: 0 trade, 1 bid, 2 ask; any other
            // value falls back to trade, so 5 gives the trade fields.
            const int row = m_chart.GetPreferences().VAL_CHART_FXDISP_AS;
            const std::array<std::uint32_t, 4>& fields =
                series->IsHeikinAshi() ? kSmoothedFields
                                       : kRowFields[static_cast<std::size_t>(row >= 0 && row < 3 ? row : 0)];
            // The prices keep the fields' order: high, low, close, open.
            std::array<double, 4> prices{};
            for (std::size_t i = 0; i < prices.size(); ++i) {
                prices[i] = record.GetField(fields[i]);
            }
            snap.prices = prices;
        }
        return snap;
    }

private:
    CChart& m_chart;
};

}  // namespace

// The returned view borrows the chart by reference, while the caller owns the view.
std::unique_ptr<ToolChart> MakeToolChart(CChart& chart) {
    return std::make_unique<ChartToolView>(chart);
}

// Builds a tool of the given kind over a fresh view of this chart, through the overload that takes
// a ToolChart.
std::unique_ptr<DrawingTool> CreateDrawingTool(int kind, CChart& chart) {
    return CreateDrawingTool(kind, MakeToolChart(chart));
}

// Reads a tool from the archive the same way, giving it its own view of the chart.
std::unique_ptr<DrawingTool> ReadDrawingTool(plat::ArchiveReader& in, std::uint8_t fileVersion,
                                             CChart& chart) {
    return ReadDrawingTool(in, fileVersion, MakeToolChart(chart));
}
