// A workspace document for the benchmarks of windows that work on the active
// chart: a private settings folder, a fake trading back-end, the document with
// its chart bindings and a frame that swallows what a main window would do.
// The bindings of the process are put back when it goes.
#pragma once

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>

#include "autopilot/Auto_Pilot_System.h"
#include "bench/BenchFrame.h"
#include "bench/BenchHome.h"
#include "chart/CChart.h"
#include "foundation/Edition.h"
#include "indicators/IndicatorFactory.h"
#include "marketdata/DrawnData.h"
#include "marketdata/SeriesOwner.h"
#include "trading/tests/FakeBackEnd.h"
#include "workspace/DocumentChartBindings.h"
#include "workspace/KOVDoc.h"

namespace bench {

// A bid/ask bar of a deterministic swinging walk.
inline PriceRecord SwingBar(double date, int i) {
    const double mid = 1.1000 + 0.0060 * std::sin(i / 7.0) + 0.0015 * std::sin(i * 2.7);
    const double open = mid - 0.0004 * std::cos(i * 1.7);
    const double close = mid + 0.0004 * std::sin(i * 1.3);
    const double high = std::max(open, close) + 0.0009;
    const double low = std::min(open, close) - 0.0011;
    PriceRecord bar;
    bar.Reset();
    bar.SetDate(date);
    bar.SetField(PriceField::kBidOpen, open).SetField(PriceField::kBidHigh, high);
    bar.SetField(PriceField::kBidLow, low).SetField(PriceField::kBidClose, close);
    bar.SetField(PriceField::kAskOpen, open + 0.0001).SetField(PriceField::kAskHigh, high + 0.0001);
    bar.SetField(PriceField::kAskLow, low + 0.0001).SetField(PriceField::kAskClose, close + 0.0001);
    return bar;
}

// The forex edition's document with one daily EURUSD chart of `bars` bars
// from the day `firstDate` on, active.
class BenchDocument {
public:
    explicit BenchDocument(int bars, double firstDate = 2000.0) {
        m_folder = MakeBenchHome();
        m_api = std::make_shared<trading_testing::FakeBackEnd>(TRAPI::CreateConn(0x10001));
        m_previousOwner = marketdata::BindSeriesOwner(m_api);
        m_previousFactory = indicators::BindIndicatorFactory();
        m_previousEngine = autopilot::BindAutoPilotEngine(
            m_api, [this]() -> ChartDocument* { return m_document ? &m_document->ChartSide() : nullptr; });
        SetEdition(foundation::kEditionForex);

        m_session = Session{m_api, &m_frame};
        m_document = std::make_unique<KOVDoc>(m_session);
        m_frame.document = m_document.get();
        m_document->OnNewDocument();
        m_bindings = std::make_unique<DocumentChartBindings>(*m_document);
        m_chart = m_document->AddChart("EURUSD", false, true, CChart::kDailyMode);
        TRAPI::PriceSeries source;
        for (int i = 0; i < bars; ++i) {
            const PriceRecord bar = SwingBar(firstDate + i, i);
            source[bar.GetDate()] = bar;
        }
        const int minutes = m_chart->GetTimeFrameMinutes();
        Series().InsertBar(minutes, minutes, source, m_chart->GetSymbol(), plat::OleDate(1900, 1, 1));
        m_document->SetActiveChart(m_chart->GetChartId(), true);
    }
    ~BenchDocument() {
        m_chart.reset();
        m_bindings.reset();
        m_document.reset();
        marketdata::SetAutoPilotEngineFactory(std::move(m_previousEngine));
        marketdata::SetIndicatorFactory(std::move(m_previousFactory));
        marketdata::BindSeriesOwner(m_previousOwner);
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }
    BenchDocument(const BenchDocument&) = delete;
    BenchDocument& operator=(const BenchDocument&) = delete;

    KOVDoc& Document() { return *m_document; }
    Session& GetSession() { return m_session; }
    CChart& Chart() { return *m_chart; }
    TRAPI::DrawnData& Series() { return *m_chart->GetChartData(); }
    std::uint32_t ChartId() const { return static_cast<std::uint32_t>(m_chart->GetChartId()); }

    // The chart's Auto Pilot trading the parabolic stop-and-reverse from a
    // balance of 10,000, the overlay shown with its system on.
    autopilot::Auto_Pilot_System& ParabolicAutoPilot() {
        m_chart->GetPreferences().BOOL_OVERLAY_SHOW_PSAR = true;
        Series().IndicatorInt(ChartId(), 32, 10, 4, false, 104, 1);
        auto& engine = *static_cast<autopilot::Auto_Pilot_System*>(Series().GetAutoPilot());
        engine.Strategy().system = 4;
        engine.initialBalance = 10000.0;
        return engine;
    }

private:
    std::filesystem::path m_folder;
    std::shared_ptr<trading_testing::FakeBackEnd> m_api;
    std::shared_ptr<marketdata::SeriesOwner> m_previousOwner;
    marketdata::IndicatorFactory m_previousFactory;
    marketdata::AutoPilotEngineFactory m_previousEngine;
    BenchFrame m_frame;
    Session m_session;
    std::unique_ptr<KOVDoc> m_document;
    std::unique_ptr<DocumentChartBindings> m_bindings;
    std::shared_ptr<CChart> m_chart;
};

}  // namespace bench
