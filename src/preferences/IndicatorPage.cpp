/*
 * Builds the PageTarget an indicator or overlay page loads from and hands it to the page's
 * sequence. The drawing identity is always 0.
 */
#include "preferences/IndicatorPage.h"

#include "chart/IndicatorPane.h"

namespace prefs {

void IndicatorPage::LoadFromIndicator(std::uint32_t chartId, const PaneIndicator* entry) {
    if (!entry) {
        return;
    }
    Sequence().Load(PageTarget{chartId, Definition().type, entry->pane, entry->position, 0});
}

void OverlayPage::LoadFromChart(std::uint32_t chartId) {
    Sequence().Load(PageTarget{chartId, Definition().type, kOverlayPane, kOverlaySlot, 0});
}

}  // namespace prefs
