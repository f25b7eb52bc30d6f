/*
 * Resolves one cached indicator per OverlayIndicator and forwards each accessor to it, with a
 * fixed fallback when none could be made. Settings are read with the true flag and a zero or empty
 * default. Value, state and point reads pass the chart id the object was made with.
 */
#include "render/OverlayIndicator.h"

#include "marketdata/DrawnData.h"
#include "marketdata/IndicatorServices.h"
#include "render/OverlayScale.h"

namespace render {
namespace {
constexpr int kNeutralState = 2;
}  // namespace

// Delegates to the general constructor with the overlay pane and slot.
OverlayIndicator::OverlayIndicator(TRAPI::DrawnData& series, std::uint32_t chartId, int overlay)
    : OverlayIndicator(series, chartId, overlay, kOverlayPane, kOverlaySlot) {}

OverlayIndicator::OverlayIndicator(TRAPI::DrawnData& series, std::uint32_t chartId, int type, int pane, int slot)
    : m_indicator(series.ResolveIndicator(chartId, type, pane, slot)), m_chartId(chartId) {}

LOGPEN OverlayIndicator::Pen(int param) const {
    return m_indicator ? m_indicator->LinePen(true, param, LOGPEN{}) : LOGPEN{};
}

bool OverlayIndicator::Bool(int param) const {
    // Short-circuits to false when there is no indicator, without reading the setting.
    return m_indicator && m_indicator->BoolParam(true, param, false);
}

int OverlayIndicator::Int(int param) const {
    return m_indicator ? m_indicator->IntParam(true, param, 0) : 0;
}

double OverlayIndicator::Double(int param) const {
    return m_indicator ? m_indicator->DoubleParam(true, param, 0.0) : 0.0;
}

COLORREF OverlayIndicator::Color(int param) const {
    return m_indicator ? m_indicator->ArrowColor(true, param, 0) : 0;
}

LOGFONT OverlayIndicator::Font() const {
    return m_indicator ? m_indicator->Font(true, LOGFONT{}) : LOGFONT{};
}

double OverlayIndicator::Value(int seriesCode, int bar) const {
    return m_indicator ? m_indicator->GetValue(m_chartId, seriesCode, bar) : 0.0;
}

int OverlayIndicator::State(int bar) const {
    // Without an indicator a bar reads as the neutral state, not as 0.
    return m_indicator ? m_indicator->GetState(m_chartId, bar) : kNeutralState;
}

int OverlayIndicator::PointCount() const {
    return m_indicator ? m_indicator->GetPointCount(m_chartId) : 0;
}

std::pair<int, int> OverlayIndicator::Point(int index) const {
    // A missing indicator gives the same (-1, 0) that marks no point.
    return m_indicator ? m_indicator->GetPoint(m_chartId, index) : std::pair<int, int>{-1, 0};
}

}  // namespace render
