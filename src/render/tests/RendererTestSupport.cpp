/*
 * Fixture helpers that build what a renderer draws. OpenChart opens a daily chart through the
 * document, fills it when bars are asked for and makes it active. The other helpers start from an
 * empty chart or add to one: swinging bars, panes, overlays. MakeRenderer binds a renderer to the
 * document's chart by id and to the fixture's back-end.
 */
#include "render/tests/RendererTestSupport.h"

#include "chart/CChart.h"
#include "chart/IndicatorPane.h"
#include "marketdata/DrawnData.h"
#include "marketdata/PriceRecord.h"

namespace render_test {

std::shared_ptr<CChart> RendererFixture::OpenChart(int bars, const std::string& symbol) {
    std::shared_ptr<CChart> chart = Open(symbol, CChart::kDailyMode);
    // A refused chart is reported as a test failure but returned null, so callers must check it
    // before use.
    if (!chart) {
        ADD_FAILURE() << "the document refused a chart of " << symbol;
        return chart;
    }
    if (bars > 0) {
        Fill(*chart, bars);
    }
    m_document->SetActiveChart(chart->GetChartId(), true);
    return chart;
}

std::shared_ptr<CChart> RendererFixture::OpenSwingingChart(int bars, const std::string& symbol) {
    std::shared_ptr<CChart> chart = OpenChart(0, symbol);
    if (!chart) {
        return chart;
    }
    TRAPI::PriceSeries source;
    for (int day = 0; day < bars; ++day) {
        // Every three days the offset flips between +6 and -6 on a rise of 0.5 a day: day 0 closes
        // at 106, and day 3 at 100 + 1.5 - 6 = 95.5.
        const PriceRecord bar = document_test::DailyBar(day, 100 + day * 0.5 + ((day / 3) % 2 == 0 ? 6 : -6));
        source[bar.GetDate()] = bar;
    }
    const int minutes = chart->GetTimeFrameMinutes();
    chart->GetChartData()->InsertBar(minutes, minutes, source, chart->GetSymbol(), plat::OleDate(2000, 1, 1));
    return chart;
}

int RendererFixture::AddIndicatorPane(CChart& chart, int type) {
    auto entry = std::make_unique<PaneIndicator>();
    entry->type = type;
    if (!chart.AddPane(std::move(entry))) {
        return -1;
    }
    // A pane that was added is the last one, so its index is the count less one.
    return chart.GetPaneCount() - 1;
}

void RendererFixture::AddMovingAverageOverlay(CChart& chart, bool second) {
    if (second) {
        chart.GetPreferences().BOOL_OVERLAY_SHOW_MAX = true;
    } else {
        chart.GetPreferences().BOOL_OVERLAY_SHOW_MA = true;
    }
}

std::unique_ptr<ChartRendererGDI> RendererFixture::MakeRenderer(plat::GdiCanvas& canvas, const CChart& chart,
                                                                const RECT& tile, bool buttonStrip) {
    return std::make_unique<ChartRendererGDI>(canvas, tile, *m_document, chart.GetChartId(), m_api,
                                              buttonStrip);
}

}  // namespace render_test
