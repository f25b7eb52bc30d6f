/*
 * Adapts one indicator's settings to the PageStore interface that preference pages read and write
 * through, addressing it by the chart id, type, pane and slot held in m_key. Each getter calls the
 * series' matching Indicator accessor with true and a zeroed placeholder, then returns the result.
 * Each setter calls the same accessor with false and the new value. Defaults, recalculation and
 * the auto-pilot queries also go to the series. Only InvalidateLists and SwitchAutoTradingOff use
 * the chart, and only SwitchAutoTradingOff passes on the trading interface.
 */
#include "preferences/SeriesIndicatorStore.h"

#include "autopilot/Auto_Pilot_System.h"
#include "chart/CChart.h"
#include "marketdata/DrawnData.h"
#include "marketdata/SignalLog.h"
#include "trading/TradingApi.h"

namespace prefs {

namespace {

// Null when the series has no auto-pilot engine or its engine is some other kind; the dynamic_cast
// makes that check so Strategy can return nothing instead of reading a wrong type.
const autopilot::Auto_Pilot_System* EngineOf(const TRAPI::DrawnData& series) {
    return dynamic_cast<const autopilot::Auto_Pilot_System*>(series.GetAutoPilot());
}

}  // namespace

SeriesIndicatorStore::SeriesIndicatorStore(std::shared_ptr<CChart> chart,
                                           std::shared_ptr<TRAPI::DrawnData> series, const PageTarget& key,
                                           std::shared_ptr<TRAPI::TradingApi> api)
    : m_chart(std::move(chart)), m_series(std::move(series)), m_key(key), m_api(std::move(api)) {}

int SeriesIndicatorStore::GetInt(int id) {
    // The key is passed whole on every call, so the store holds no copy of any value: each get
    // reads the series' current setting.
    return m_series->IndicatorInt(m_key.chartId, m_key.type, m_key.pane, m_key.slot, true, id, 0);
}

void SeriesIndicatorStore::SetInt(int id, int value) {
    m_series->IndicatorInt(m_key.chartId, m_key.type, m_key.pane, m_key.slot, false, id, value);
}

bool SeriesIndicatorStore::GetBool(int id) {
    return m_series->IndicatorBool(m_key.chartId, m_key.type, m_key.pane, m_key.slot, true, id, false);
}

void SeriesIndicatorStore::SetBool(int id, bool value) {
    m_series->IndicatorBool(m_key.chartId, m_key.type, m_key.pane, m_key.slot, false, id, value);
}

double SeriesIndicatorStore::GetDouble(int id) {
    return m_series->IndicatorDouble(m_key.chartId, m_key.type, m_key.pane, m_key.slot, true, id, 0.0);
}

void SeriesIndicatorStore::SetDouble(int id, double value) {
    m_series->IndicatorDouble(m_key.chartId, m_key.type, m_key.pane, m_key.slot, false, id, value);
}

LOGPEN SeriesIndicatorStore::GetPen(int id) {
    return m_series->IndicatorPen(m_key.chartId, m_key.type, m_key.pane, m_key.slot, true, id, LOGPEN{});
}

void SeriesIndicatorStore::SetPen(int id, const LOGPEN& pen) {
    m_series->IndicatorPen(m_key.chartId, m_key.type, m_key.pane, m_key.slot, false, id, pen);
}

COLORREF SeriesIndicatorStore::GetColor(int id) {
    return m_series->IndicatorArrowColor(m_key.chartId, m_key.type, m_key.pane, m_key.slot, true, id, 0);
}

void SeriesIndicatorStore::SetColor(int id, COLORREF color) {
    m_series->IndicatorArrowColor(m_key.chartId, m_key.type, m_key.pane, m_key.slot, false, id, color);
}

// The id is ignored: every font control on a page reads and writes the indicator's one LOGFONT.
LOGFONT SeriesIndicatorStore::GetFont(int /*id*/) {
    return m_series->IndicatorFont(m_key.chartId, m_key.type, m_key.pane, m_key.slot, true, LOGFONT{});
}

void SeriesIndicatorStore::SetFont(int /*id*/, const LOGFONT& font) {
    m_series->IndicatorFont(m_key.chartId, m_key.type, m_key.pane, m_key.slot, false, font);
}

// The store's only recalculation step, handed the same key as every accessor.
void SeriesIndicatorStore::Recalc() {
    m_series->ResetIndicator(m_key.chartId, m_key.type, m_key.pane, m_key.slot, true);
}

// The layer caches belong to the chart, not the series; each listed layer is invalidated in turn,
// and an empty span does nothing.
void SeriesIndicatorStore::InvalidateLists(std::span<const ChartLayer> layers) {
    for (const ChartLayer layer : layers) {
        m_chart->GetLayerCaches().Invalidate(layer);
    }
}

void SeriesIndicatorStore::SaveDefaults() {
    m_series->SaveIndicatorDefaults(m_key.chartId, m_key.type, m_key.pane, m_key.slot);
}

void SeriesIndicatorStore::RestoreUserDefaults() {
    m_series->RestoreIndicatorUserDefaults(m_key.chartId, m_key.type, m_key.pane, m_key.slot);
}

void SeriesIndicatorStore::RestoreFactoryDefaults() {
    m_series->RestoreIndicatorFactoryDefaults(m_key.chartId, m_key.type, m_key.pane, m_key.slot);
}

// Empty when EngineOf finds no Auto_Pilot_System; otherwise the four strategy fields are copied
// out, so the caller keeps no reference into the engine.
std::optional<StrategySystems> SeriesIndicatorStore::Strategy() const {
    const autopilot::Auto_Pilot_System* engine = EngineOf(*m_series);
    if (!engine) {
        return std::nullopt;
    }
    const autopilot::Auto_Pilot_Strategy& strategy = engine->Strategy();
    return StrategySystems{strategy.system, strategy.useCondition, strategy.conditionSystem,
                           strategy.trailingKind};
}

bool SeriesIndicatorStore::IsAutoTraded() const {
    return m_series->IsAutoTraded();
}

// Auto-trading is switched through the free SetAutoPilot with this chart's symbol and timeframe in
// minutes and false, not through the series itself.
void SeriesIndicatorStore::SwitchAutoTradingOff() {
    marketdata::SetAutoPilot(*m_series, m_api.get(), m_chart->GetSymbol(), m_chart->GetTimeFrameMinutes(),
                             false);
}

// Unlike Strategy, this takes any auto-pilot engine without a cast; a series with none is left
// untouched.
void SeriesIndicatorStore::InvalidateResults() {
    if (marketdata::AutoPilotEngine* engine = m_series->GetAutoPilot()) {
        engine->InvalidateResults(false);
    }
}

}  // namespace prefs
