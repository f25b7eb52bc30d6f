/*
 * Implements ChartLayerCaches on a fixed array indexed by ChartLayer. Lists from dead contexts are
 * hidden, and setting the price-bar list drops its recorded basis. Invalidation clears only the
 * valid flags.
 */
#include "gl/ChartLayerCaches.h"

namespace {

bool IsPaneLayer(ChartLayer layer) {
    // Relies on the enum order: every layer from VertRuling through ULT belongs to a pane.
    return layer >= ChartLayer::VertRuling && layer <= ChartLayer::ULT;
}

}  // namespace

std::shared_ptr<GL::DisplayList> ChartLayerCaches::GetList(ChartLayer layer) const {
    const std::shared_ptr<GL::DisplayList>& list = At(layer).list;
    // A list of a context that has gone is no list: the drawer makes a new one.
    return list && list->Live() ? list : nullptr;
}

void ChartLayerCaches::SetList(ChartLayer layer, std::shared_ptr<GL::DisplayList> list) {
    At(layer).list = std::move(list);
    if (layer == ChartLayer::PriceBars) {
        // The old basis describes the old list, so it must not outlive it.
        m_priceBarsBasis.reset();
    }
}

void ChartLayerCaches::InvalidateAllPaneLists() {
    for (int i = 0; i < kChartLayerCount; ++i) {
        if (IsPaneLayer(static_cast<ChartLayer>(i))) {
            m_caches[static_cast<std::size_t>(i)].valid = false;
        }
    }
}

void ChartLayerCaches::InvalidateAllLists() {
    for (Cache& cache : m_caches) {
        cache.valid = false;
    }
}

void ChartLayerCaches::ValidateWithScales(ChartLayer layer, double scale, double scale2) {
    Cache& cache = At(layer);
    cache.valid = true;
    cache.scale[0] = scale;
    cache.scale[1] = scale2;
}
