#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <vector>

#include "workspace/tests/DocumentTestSupport.h"
#include "chart/CChart.h"
#include "chart/ChartRegion.h"
#include "marketdata/DrawnData.h"
#include "marketdata/PriceRecord.h"
#include "platform/RecordingCanvas.h"
#include "render/tests/RendererTestSupport.h"

namespace render_test {

// An intraday mode of minute bars.
inline constexpr int kMinutesMode = 2;
// The daily mode's index into the chart's per-mode preferences.
inline constexpr auto kDaily = static_cast<std::size_t>(CChart::kDailyMode);

// A daily bar of trading day `day` with its own open, high, low and close.
inline PriceRecord OhlcBar(int day, double open, double high, double low, double close) {
    PriceRecord bar;
    bar.Reset();
    bar.SetDate(document_test::TradingDay(day).Raw());
    bar.SetField(PriceField::kTradeOpen, open).SetField(PriceField::kTradeHigh, high);
    bar.SetField(PriceField::kTradeLow, low).SetField(PriceField::kTradeClose, close);
    return bar;
}

// The chart's daily series holding exactly these bars.
inline void FillBars(CChart& chart, const std::vector<PriceRecord>& bars) {
    const auto series = chart.GetChartData();
    TRAPI::PriceSeries source;
    for (const PriceRecord& bar : bars) {
        source[bar.GetDate()] = bar;
    }
    const int minutes = chart.GetTimeFrameMinutes();
    series->InsertBar(minutes, minutes, source, chart.GetSymbol(), plat::OleDate(2000, 1, 1));
}

// The segments drawn with a pen of the colour.
inline std::vector<plat::RecordedLine> LinesOfColour(const plat::RecordingCanvas& canvas, COLORREF colour) {
    std::vector<plat::RecordedLine> lines;
    for (const plat::RecordedLine& line : canvas.LinesDrawn()) {
        if (line.pen.color == colour) {
            lines.push_back(line);
        }
    }
    return lines;
}

inline bool SamePoints(const std::vector<POINT>& a, const std::vector<POINT>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const POINT& p, const POINT& q) { return p.x == q.x && p.y == q.y; });
}

// The rows of horizontal segments, top to bottom.
inline std::vector<int> RowsOf(const std::vector<plat::RecordedLine>& lines) {
    std::vector<int> rows;
    for (const plat::RecordedLine& line : lines) {
        if (line.from.y == line.to.y) {
            rows.push_back(line.from.y);
        }
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

// The columns of vertical segments, left to right.
inline std::vector<int> ColumnsOf(const std::vector<plat::RecordedLine>& lines) {
    std::vector<int> columns;
    for (const plat::RecordedLine& line : lines) {
        if (line.from.x == line.to.x) {
            columns.push_back(line.from.x);
        }
    }
    std::sort(columns.begin(), columns.end());
    return columns;
}

}  // namespace render_test
