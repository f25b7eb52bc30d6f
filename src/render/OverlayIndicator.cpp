#include "render/OverlayIndicator.h"

#include "marketdata/DrawnData.h"
#include "render/OverlayScale.h"

namespace render {

LOGPEN OverlayIndicator::Pen(int param) const {
    return m_series.IndicatorPen(m_chartId, m_overlay, kOverlayPane, kOverlaySlot, true, param, LOGPEN{});
}

bool OverlayIndicator::Bool(int param) const {
    return m_series.IndicatorBool(m_chartId, m_overlay, kOverlayPane, kOverlaySlot, true, param, false);
}

int OverlayIndicator::Int(int param) const {
    return m_series.IndicatorInt(m_chartId, m_overlay, kOverlayPane, kOverlaySlot, true, param, 0);
}

double OverlayIndicator::Value(int seriesCode, int bar) const {
    return m_series.IndicatorValue(m_chartId, seriesCode, kOverlayPane, kOverlaySlot, bar);
}

}  // namespace render
