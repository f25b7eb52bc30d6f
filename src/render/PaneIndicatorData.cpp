/*
 * Resolves one indicator once, by chart id, type, pane and slot. Each accessor forwards to it with
 * the read flag set and a zero default. When resolution yields nothing, each accessor returns that
 * default itself.
 */
#include "render/PaneIndicatorData.h"

#include "marketdata/DrawnData.h"
#include "marketdata/IndicatorServices.h"

namespace render {

PaneIndicatorData::PaneIndicatorData(TRAPI::DrawnData& series, std::uint32_t chartId, int type, int pane,
                                     int slot)
    : m_indicator(series.ResolveIndicator(chartId, type, pane, slot)), m_chartId(chartId) {}

LOGPEN PaneIndicatorData::Pen(int param) const {
    return m_indicator ? m_indicator->LinePen(true, param, LOGPEN{}) : LOGPEN{};
}

bool PaneIndicatorData::Bool(int param) const {
    return m_indicator ? m_indicator->BoolParam(true, param, false) : false;
}

int PaneIndicatorData::Int(int param) const {
    return m_indicator ? m_indicator->IntParam(true, param, 0) : 0;
}

double PaneIndicatorData::Double(int param) const {
    return m_indicator ? m_indicator->DoubleParam(true, param, 0.0) : 0.0;
}

COLORREF PaneIndicatorData::Color(int param) const {
    return m_indicator ? m_indicator->ArrowColor(true, param, 0) : 0;
}

double PaneIndicatorData::Value(int seriesCode, int bar) const {
    // The chart id stored at construction also selects the values; without an indicator every bar
    // reads 0.0.
    return m_indicator ? m_indicator->GetValue(m_chartId, seriesCode, bar) : 0.0;
}

}  // namespace render
