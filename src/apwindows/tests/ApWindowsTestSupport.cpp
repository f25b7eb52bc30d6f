/*
 * Sets up the Auto Pilot test fixture and the chart it trades. The constructor installs an engine
 * factory that finds the fixture document's chart side when it is called, then wires the session
 * and the recording main window to the back-end and binds charts to the document. The destructor
 * undoes this in reverse order and restores the saved factory last. SwingChart fills a chart with
 * 80 synthetic daily bars whose mid price follows a sine, so a back-test of it has trades.
 * Received counts recorded messages, and Pump runs queued events.
 */
#include "apwindows/tests/ApWindowsTestSupport.h"

#include <QCoreApplication>
#include <QWidget>
#include <cmath>
#include <filesystem>

#include "chart/CChart.h"
#include "marketdata/DrawnData.h"
#include "testing/WidgetPicture.h"

namespace apwindows_test {

namespace {

// Builds one bar around mid. High and low are mid ±0.0010, close is 0.0002 above open, ask is bid
// plus a fixed 0.0001 spread, and trade equals bid. For example, mid 1.1000 gives a bid high of
// 1.1010 and an ask high of 1.1011.
PriceRecord SwingBar(double date, double mid) {
    const double spread = 0.0001;
    PriceRecord bar;
    bar.Reset();
    bar.SetDate(date);
    const double open = mid;
    const double high = mid + 0.0010;
    const double low = mid - 0.0010;
    const double close = mid + 0.0002;
    bar.SetField(PriceField::kBidOpen, open).SetField(PriceField::kBidHigh, high);
    bar.SetField(PriceField::kBidLow, low).SetField(PriceField::kBidClose, close);
    bar.SetField(PriceField::kAskOpen, open + spread).SetField(PriceField::kAskHigh, high + spread);
    bar.SetField(PriceField::kAskLow, low + spread).SetField(PriceField::kAskClose, close + spread);
    bar.SetField(PriceField::kTradeOpen, open).SetField(PriceField::kTradeHigh, high);
    bar.SetField(PriceField::kTradeLow, low).SetField(PriceField::kTradeClose, close);
    return bar;
}

}  // namespace

ApFixture::ApFixture()
    : m_previousEngine(autopilot::BindAutoPilotEngine(m_backEnd, [this]() -> ChartDocument* {
          return m_document ? &m_document->ChartSide() : nullptr;
      })) {
    m_session.api = m_backEnd;
    m_backEnd->SetMainWindow(m_mainWindow.Handle());
    m_chartBindings = std::make_unique<DocumentChartBindings>(*m_document);
}

ApFixture::~ApFixture() {
    // Teardown runs in reverse of construction: the bindings go first, then background work stops,
    // and only then is the saved factory put back.
    m_chartBindings.reset();
    m_backEnd->StopBackgroundWork();
    marketdata::SetAutoPilotEngineFactory(std::move(m_previousEngine));
}

std::shared_ptr<CChart> ApFixture::SwingChart() {
    const std::shared_ptr<CChart> chart = Open("EURUSD");
    chart->GetPreferences().BOOL_OVERLAY_SHOW_PSAR = true;
    TRAPI::PriceSeries source;
    // Builds 80 trading days with mid = 1.1000 + 0.0050·sin(i/3.5), which repeats about every 22
    // bars (2π·3.5). The series therefore swings several times, and keying by date keeps the bars
    // in order.
    for (int i = 0; i < 80; ++i) {
        const PriceRecord bar =
            SwingBar(document_test::TradingDay(i).Raw(), 1.1000 + 0.0050 * std::sin(i / 3.5));
        source[bar.GetDate()] = bar;
    }
    const std::shared_ptr<TRAPI::DrawnData> series = chart->GetChartData();
    const int minutes = chart->GetTimeFrameMinutes();
    series->InsertBar(minutes, minutes, source, chart->GetSymbol(), plat::OleDate(2000, 1, 1));
    series->IndicatorInt(static_cast<std::uint32_t>(chart->GetChartId()), 32, 10, 4, false, 104, 1);
    autopilot::Auto_Pilot_System& engine = EngineOf(*chart);
    engine.Strategy().system = 4;
    engine.initialBalance = 10000.0;
    engine.backTestStart = plat::OleDate(2000, 1, 1);
    return chart;
}

autopilot::Auto_Pilot_System& ApFixture::EngineOf(CChart& chart) {
    // A dynamic_cast on a reference throws std::bad_cast if the chart's engine is not an
    // Auto_Pilot_System.
    return dynamic_cast<autopilot::Auto_Pilot_System&>(*chart.GetChartData()->GetAutoPilot());
}

int ApFixture::Received(UINT message) const {
    int count = 0;
    for (const auto& received : m_mainWindow.Messages()) {
        // Only exact matches of the message number are counted; other messages add nothing.
        count += received.message == message ? 1 : 0;
    }
    return count;
}

void ApFixture::SavePicture(QWidget& widget, const char* name) {
    testing_support::SaveWidgetPicture(widget, name);
}

void ApFixture::Pump() {
    // A second pass runs the events that handlers posted while the first pass was running.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

}  // namespace apwindows_test
