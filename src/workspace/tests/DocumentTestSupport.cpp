/*
 * Implements the recording doubles and bar helpers that DocumentFixture builds on. The back-end
 * logs each order question as text, records released symbols and answers from fields the tests
 * set. The frame and view record what they are asked. The fixture binds its back-end as series
 * owner and installs a fresh indicator factory, then resets the document so each test starts from
 * an empty workspace with cleared hints and commands. Destruction undoes these bindings, after the
 * back-end's history work has stopped.
 */
#include "workspace/tests/DocumentTestSupport.h"

#include <algorithm>

#include "chart/CChart.h"
#include "foundation/Edition.h"
#include "indicators/IndicatorFactory.h"
#include "marketdata/DrawnData.h"
#include "marketdata/SeriesOwner.h"

namespace document_test {

bool DocumentBackEnd::HasTrailingOrders(const std::string& symbol) {
    orderCalls.push_back("HasTrailingOrders(" + symbol + ")");
    return trailingOrders;
}

bool DocumentBackEnd::HasLocalOrders(const std::string& symbol) {
    orderCalls.push_back("HasLocalOrders(" + symbol + ")");
    return localOrders;
}

void DocumentBackEnd::SendLocalOrders(const std::string& symbol) {
    orderCalls.push_back("SendLocalOrders(" + symbol + ")");
}

void DocumentBackEnd::DeleteLocalOrders(const std::string& symbol) {
    orderCalls.push_back("DeleteLocalOrders(" + symbol + ")");
}

void DocumentBackEnd::StopTrailingOrders(const std::string& symbol) {
    orderCalls.push_back("StopTrailingOrders(" + symbol + ")");
}

// The base is still called, so its own handling of the release runs too.
void DocumentBackEnd::ReleaseSymbolData(const std::string& symbol) {
    released.push_back(symbol);
    FakeBackEnd::ReleaseSymbolData(symbol);
}

void DocumentBackEnd::SubscribeQuotes(const std::string& /*symbol*/) {}

// The base call records the call text that CallsOf reads. An unsupported symbol answers 0, and any
// other symbol gets the answer set in GetAnswers().
int DocumentBackEnd::CheckSymbol(const std::string& symbol) {
    FakeBackEnd::CheckSymbol(symbol);
    return std::find(unsupported.begin(), unsupported.end(), symbol) != unsupported.end()
               ? 0
               : GetAnswers().checkSymbol;
}

std::optional<plat::OleDate> RecordingFrame::PickPlayDate(const plat::OleDate& preset) {
    pickerPresets.push_back(preset);
    return pickedDate;
}

// The mouse position is stored with each render, so tests can see which render drew the mouse.
void RecordingView::RenderChart(int chartId) {
    rendered.push_back(chartId);
    mouseAtRender.push_back(mouse);
}

std::vector<int> RecordingView::ValuesOf(int hint) const {
    std::vector<int> values;
    for (const auto& [number, value] : hints) {
        if (number == hint) {
            values.push_back(value);
        }
    }
    return values;
}

// Each 5 trading days span a 7-day week. Day 7 is 1 * 7 + 2 = 9 days after the Monday, a
// Wednesday.
plat::OleDate TradingDay(int day) {
    const plat::OleDate monday(2009, 1, 5);
    return plat::OleDate(monday.Raw() + day / 5 * 7 + day % 5);
}

// The bar opens and closes at close, with its high one above and its low one below.
PriceRecord DailyBar(int day, double close) {
    PriceRecord bar;
    bar.Reset();
    bar.SetDate(TradingDay(day).Raw());
    bar.SetField(PriceField::kTradeOpen, close).SetField(PriceField::kTradeHigh, close + 1);
    bar.SetField(PriceField::kTradeLow, close - 1).SetField(PriceField::kTradeClose, close);
    return bar;
}

// m_api is declared before m_previousOwner, so it exists when it is bound as series owner. The
// edition is set before the document is built. The hints and commands of the initial reset are
// cleared so tests see only their own.
DocumentFixture::DocumentFixture(int connType)
    : m_api(std::make_shared<DocumentBackEnd>(connType)),
      m_previousOwner(marketdata::BindSeriesOwner(m_api)),
      m_previousFactory(indicators::BindIndicatorFactory()) {
    SetEdition(foundation::kEditionForex);
    m_document = std::make_unique<KOVDoc>(m_session);
    m_frame.document = m_document.get();
    m_document->AddView(&m_view);
    m_document->OnNewDocument();
    m_view.hints.clear();
    m_frame.commands.clear();
}

// The document goes first, while the back-end and bindings it may use are still in place.
DocumentFixture::~DocumentFixture() {
    m_document.reset();
    // No history job may still reach the bindings undone below.
    m_api->StopBackgroundWork();
    marketdata::SetIndicatorFactory(std::move(m_previousFactory));
    marketdata::BindSeriesOwner(std::move(m_previousOwner));
}

std::shared_ptr<CChart> DocumentFixture::Open(const std::string& symbol, int mode) {
    return m_document->AddChart(symbol, false, true, mode);
}

// The bars are keyed by date, and all are inserted at the chart's own time frame into the series
// the chart shares.
std::shared_ptr<TRAPI::DrawnData> DocumentFixture::Fill(CChart& chart, int count) {
    std::shared_ptr<TRAPI::DrawnData> series = chart.GetChartData();
    TRAPI::PriceSeries source;
    for (int day = 0; day < count; ++day) {
        const PriceRecord bar = DailyBar(day, 100 + day);
        source[bar.GetDate()] = bar;
    }
    const int minutes = chart.GetTimeFrameMinutes();
    series->InsertBar(minutes, minutes, source, chart.GetSymbol(), plat::OleDate(2000, 1, 1));
    return series;
}

// A prefix match: the name "CheckSymbol" finds the call "CheckSymbol(EURUSD)".
std::vector<std::string> DocumentFixture::CallsOf(const std::string& name) const {
    std::vector<std::string> calls;
    for (const std::string& call : m_api->Calls()) {
        if (call.starts_with(name)) {
            calls.push_back(call);
        }
    }
    return calls;
}

}  // namespace document_test
