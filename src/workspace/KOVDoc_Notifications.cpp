// Changes of market data and orders routed to the charts concerned.
#include <cstddef>

#include "foundation/UpdateHints.h"
#include "workspace/KOVDoc.h"
#include "chart/CChart.h"
#include "chart/ChartSettings.h"
#include "foundation/DebugTrace.h"
#include "foundation/SignalColumns.h"
#include "marketdata/DrawnData.h"
#include "marketdata/PriceRecord.h"
#include "trading/TradingApi.h"

namespace {

// The document's consumer of a series' change flags.
constexpr int kDocumentConsumer = 0;

// Codes passed to the frame's PlaySoundEvent.
enum SoundEvent : int {
    kMarketUpdated = 0,
    kNewPriceBar = 1,
    kNewBuySignal = 2,
    kNewSellSignal = 3,
};

// A new bar completed the bar before it: its signals sound, else the new
// bar does. A quote that only updated the last bar is a market update.
void PlayChangeSounds(DocumentFrame& frame, TRAPI::DrawnData& series) {
    if (series.HasNewBar(kDocumentConsumer)) {
        PriceRecord bar;
        // MoveLast's index minus one is the completed bar; for example, 42 checks bar 41. A
        // negative index skips the signal check, and the new-bar sound plays.
        const int completed = series.MoveLast(bar) - 1;
        bool sounded = false;
        if (completed >= 0) {
            // Buy and sell masks combine all signal columns at that bar, so both sounds can play
            // for one bar.
            const SignalMasks any = series.GetSignals().Combined(static_cast<std::size_t>(completed));
            if (any.buy != 0) {
                frame.PlaySoundEvent(kNewBuySignal);
                DebugTrace("Buy Signal!\n");
                sounded = true;
            }
            if (any.sell != 0) {
                frame.PlaySoundEvent(kNewSellSignal);
                DebugTrace("Sell Signal!\n");
                sounded = true;
            }
        }
        if (!sounded) {
            frame.PlaySoundEvent(kNewPriceBar);
        }
    }
    // Independent of the new-bar check, so both kinds of sound can play for one change.
    if (series.IsUpdated(kDocumentConsumer)) {
        frame.PlaySoundEvent(kMarketUpdated);
    }
}

}  // namespace

int KOVDoc::OnSeriesRebuilt(const std::string& symbol, int minutes) {
    ShowSeriesChange(symbol, minutes, true);
    return 0;
}

int KOVDoc::OnSeriesChanged(const std::string& symbol, int minutes) {
    ShowSeriesChange(symbol, minutes, false);
    return 0;
}

// Acts only on charts whose symbol and timeframe minutes match. A rebuild invalidates lists and
// scrolls to the end. Sounds play only for the active chart with a frame, and autopilot runs on
// each matching chart with a new bar. The document's change flags are cleared last, since both
// sounds and autopilot read them.
void KOVDoc::ShowSeriesChange(const std::string& symbol, int minutes, bool rebuilt) {
    for (const auto& chart : GetCharts()) {
        if (chart->GetSymbol() != symbol || chart->GetTimeFrameMinutes() != minutes) {
            continue;
        }
        if (rebuilt) {
            chart->InvalidateAllLists();
            chart->SetScrollToEnd(true);
        }
        const int id = chart->GetChartId();
        const auto series = chart->GetChartData();
        chart->RefreshViews();
        if (series) {
            DocumentFrame* frame = m_session.frame;
            if (id == m_activeChartId && frame) {
                PlayChangeSounds(*frame, *series);
            }
            if (series->HasNewBar(kDocumentConsumer)) {
                series->ExecuteAutoPilot(symbol, static_cast<std::uint32_t>(id));
            }
            series->ClearChangeFlags(kDocumentConsumer);
        }
        UpdateAllViews(kHintChartDataChanged, id);
    }
}

// Only the active chart's symbol produces a quote hint.
int KOVDoc::OnQuoteChanged(const std::string& symbol) {
    const auto chart = GetActiveChart();
    if (chart && chart->GetSymbol() == symbol) {
        UpdateAllViews(kHintQuoteChanged, chart->GetChartId());
    }
    return 0;
}

// An empty symbol selects every chart. Otherwise a chart matches when its symbol occurs inside the
// given text, so a chart of "ES" matches "ESZ4". The setting picks which of two selector values
// every chart receives.
void KOVDoc::SyncOrdersOnCharts(const std::string& symbol, bool flag) {
    const auto api = m_session.TradingInterface();
    if (!api) {
        return;
    }
    const int selector = kDrawClosedOrdersSetting.Read() != 0 ? 1 : 94;
    for (const auto& chart : GetCharts()) {
        if (symbol.empty() || symbol.find(chart->GetSymbol()) != std::string::npos) {
            chart->SyncDrawnOrders(*api, flag, selector);
        }
    }
}

// The highlight is stored even for an unknown chart id. The chart scrolls only when the bar
// exists, but it is refreshed either way.
void KOVDoc::ShowBar(int barIndex, int indicatorCode, int chartId) {
    m_highlightedBar = barIndex;
    m_highlightedIndicator = indicatorCode;
    const auto chart = GetChart(chartId);
    if (!chart) {
        return;
    }
    const auto series = chart->GetChartData();
    PriceRecord bar;
    if (series && series->GetBar(barIndex, bar)) {
        chart->ScrollToTime(plat::OleDate(bar.GetDate()));
    }
    chart->RefreshViews();
}
