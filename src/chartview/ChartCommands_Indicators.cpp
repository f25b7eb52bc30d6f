// The indicator commands: indicators put into a chart's panes, switched and
// taken out again, keeping the panes' entries, the tools placed on them and
// the series' cached indicators in step.
#include <cstdint>
#include <memory>

#include "chart/CChart.h"
#include "chart/IndicatorPane.h"
#include "chart/tools/DrawingTool.h"
#include "chartview/ChartCommandIds.h"
#include "chartview/ChartCommands.h"
#include "chartview/ChartCommandsAutoTrade.h"
#include "chartview/ChartCommandsTables.h"
#include "foundation/UpdateHints.h"
#include "marketdata/BaseData.h"
#include "trading/TradingApi.h"
#include "workspace/KOVDoc.h"

using namespace chart_commands;

namespace {

// Passed to ConfirmAutoTradedChange when a clicked entry would take another type while its system
// is auto traded; kRemoveQuestion below serves both the toggle that removes an entry and the
// Remove item.
constexpr const char* kSwitchQuestion =
    "You can not remove this indicator.\nYou are auto trading this system.\n\nWould you like to turn "
    "Autopilot "
    "off and switch this indicator?\n";
constexpr const char* kRemoveQuestion =
    "You can not remove this indicator.\nYou are auto trading this system.\n\nWould you like to turn "
    "Autopilot "
    "off and remove this indicator?\n";

// IndicatorState greys these command ids by time frame: the first two on any frame but the daily
// one, the third on any frame but daily or weekly.
constexpr int kSeasonalItem = 32821;
constexpr int kProbabilityItem = 32822;
constexpr int kCotItem = 32823;

// Builds the key under which the series caches one indicator: the chart's id, the cache type
// derived from the indicator type, and the pane and slot narrowed to 16 bits. A cached entry is
// found again only while its pane and position still match the slot it was cached under, which is
// why RemoveIndicator rekeys the later entries after a removal.
IndicatorKey KeyOf(const CChart& chart, int type, int pane, int slot) {
    IndicatorKey key;
    key.chartId = static_cast<std::uint32_t>(chart.GetChartId());
    key.type = PaneIndicator::CacheType(type);
    key.pane = static_cast<std::int16_t>(pane);
    key.slot = static_cast<std::int16_t>(slot);
    return key;
}

// Drawing and refreshes skip the chart while its entries, tools and cached
// indicators do not agree yet.
class Restructuring {
public:
    // Sets the chart's redraw flag and marks its panes as moving before any change is made; the
    // destructor clears both in reverse order, so an early return or an exception still restores
    // drawing.
    Restructuring(KOVDoc& document, CChart& chart) : m_document(document), m_chart(chart) {
        m_document.SetRedrawFlag(&m_chart, true);
        m_chart.SetPanesMoving(true);
    }
    ~Restructuring() {
        m_chart.SetPanesMoving(false);
        m_document.SetRedrawFlag(&m_chart, false);
    }
    // A copy would run the destructor twice and clear the flags while the first guard still
    // expects them set.
    Restructuring(const Restructuring&) = delete;
    Restructuring& operator=(const Restructuring&) = delete;

private:
    KOVDoc& m_document;
    CChart& m_chart;
};

// Takes the entry at position p out of pane n. The pane's only entry takes
// the pane with it.
void RemoveIndicator(KOVDoc& document, CChart& chart, int n, int p) {
    // A pane number or position out of range yields no entry, and the call then does nothing.
    IndicatorPane* pane = chart.GetPane(n);
    const PaneIndicator* entry = pane ? pane->GetIndicator(p) : nullptr;
    if (entry == nullptr) {
        return;
    }
    // A single-entry pane is dropped whole through RemovePane, without the guard, the cache
    // rekeying or the tool shifting below; the selection is cleared because the pane it named is
    // gone.
    if (pane->GetIndicatorCount() == 1) {
        chart.RemovePane(n);
        document.UpdateAllViews(kHintSelection, kSelectNothing);
        return;
    }
    // From here to the end the chart is skipped by drawing, since the cache, the tools and the
    // entries change one after another.
    const Restructuring restructuring(document, chart);
    // Without a trading interface or series data for the symbol, the cache steps are skipped and
    // only the chart's own entries and tools change.
    const auto api = document.GetSession().TradingInterface();
    const auto dataSet = api ? api->FindSymbolData(chart.GetSymbol(), true) : nullptr;
    if (dataSet) {
        dataSet->RemoveIndicatorFromSeries(KeyOf(chart, entry->type, n, p));
    }
    // Tools drawn on the removed entry go first, so the renumbering below only meets tools of the
    // entries that follow it.
    chart.DeleteIndicatorTools(n, p);
    // Tools name their pane by a letter: pane 0 is 'A', pane 2 is 'C'.
    const int paneCode = 'A' + n;
    for (const auto& tool : chart.GetTools()) {
        // Placed tools on a later entry of this pane move down one position: with p = 1, a tool at
        // position 3 moves to 2, while tools at 0 or 1 stay.
        if (tool->GetPlaceCode() != 0 && tool->GetPlacePane() == paneCode && tool->GetPlacePosition() > p) {
            tool->SetPlace(paneCode, tool->GetPlacePosition() - 1);
        }
    }
    // After this the entries that followed p sit one position lower, so index k now holds what was
    // cached at k + 1.
    pane->RemoveIndicator(entry);
    // Walks upward so each cache key moves into the slot just freed: removing position 1 of four
    // entries moves slot 2 to 1, then slot 3 to 2.
    for (int k = p; k < pane->GetIndicatorCount(); ++k) {
        const int type = pane->GetIndicator(k)->type;
        if (dataSet) {
            dataSet->RekeyIndicatorInSeries(KeyOf(chart, type, n, k + 1), KeyOf(chart, type, n, k), true);
        }
    }
    // The selection hint names a pane as kSelectPane minus its number, the encoding each pane
    // selection in this file uses.
    document.UpdateAllViews(kHintSelection, kSelectPane - n);
}

// The volume-based command ids; IndicatorState disables them when the session's traits report no
// traded volume.
bool IsVolumeItem(int id) {
    return id == 32799 || id == 32808 || id == 32809 || id == 32829;
}

}  // namespace

// Runs an indicator item on the pane last right-clicked. A pane of -1 does nothing, and any other
// negative pane adds a new pane. On an indicator label, the clicked entry switches to the chosen
// type. Elsewhere in a pane the item toggles: an absent type is added, and a present one is
// removed after the auto-trade check.
void ChartCommands::OnIndicatorCommand(int id) {
    const std::optional<IndicatorItem> item = IndicatorItemOf(id);
    if (!item) {
        return;
    }
    if (const std::shared_ptr<CChart> chart = ClickedChart()) {
        const int n = m_click.pane;
        if (n < 0) {
            if (n == -1) {
                return;
            }
            // The remaining negative value is the -2 that AdjustChartMenu records when the
            // indicator list hangs under its "Add Indicator Window" item, so the new pane holds
            // only the chosen type.
            auto entry = std::make_unique<PaneIndicator>();
            entry->type = item->type;
            // All ten panes in use: nothing is added, nothing is told.
            if (chart->AddPane(std::move(entry))) {
                // kSelectPane + 1 - count selects the new last pane: with three panes after the
                // add this gives kSelectPane - 2, the same encoding as kSelectPane - n.
                m_document.UpdateAllViews(kHintSelection, kSelectPane + 1 - chart->GetPaneCount());
                m_document.UpdateAllViews(kHintRescale);
                m_document.UpdateAllViews(kHintChartDataChanged);
                m_document.UpdateAllViews(kHintChartSetChanged);
                m_document.SetModifiedFlag(true);
                Render();
            }
        } else if (IndicatorPane* pane = chart->GetPane(n)) {
            // changed stays true when nothing is done on purpose, as on a refused confirmation or
            // an unchanged type, so the chart is still rendered and marked modified; only a
            // missing entry or an add that yields no entry clears it.
            bool changed = true;
            if (m_click.onIndicator) {
                PaneIndicator* entry = pane->GetIndicator(m_click.indicator);
                if (entry == nullptr) {
                    changed = false;
                } else if (entry->type != item->type &&
                           ConfirmAutoTradedChange(*chart, SystemOfIndicatorType(entry->type),
                                                   kSwitchQuestion)) {
                    // The entry takes the new type in place: its place and
                    // the tools drawn on it stay.
                    entry->type = item->type;
                }
                if (changed) {
                    m_document.UpdateAllViews(kHintSelection, kSelectPane - n);
                }
            } else {
                // When a type appears more than once, the last position holding it wins.
                int found = -1;
                for (int position = 0; position < pane->GetIndicatorCount(); ++position) {
                    if (pane->GetIndicator(position)->type == item->type) {
                        found = position;
                    }
                }
                if (found < 0) {
                    // The new entry goes to the first free position; a full
                    // pane has none, so its fourth entry takes the new type
                    // in place of the indicator there.
                    pane->AddIndicator();
                    // The pane, position and type are written on the entry found at the end, so an
                    // appended entry records where it sits.
                    const int last = pane->GetIndicatorCount() - 1;
                    if (PaneIndicator* entry = pane->GetIndicator(last)) {
                        entry->pane = n;
                        entry->position = last;
                        entry->type = item->type;
                        m_document.UpdateAllViews(kHintSelection, kSelectPane - n);
                    } else {
                        changed = false;
                    }
                } else if (ConfirmAutoTradedChange(*chart, item->system, kRemoveQuestion)) {
                    RemoveIndicator(m_document, *chart, n, found);
                } else {
                    m_document.UpdateAllViews(kHintSelection, kSelectPane - n);
                }
            }
            if (changed) {
                Render();
                m_document.UpdateAllViews(kHintChartDataChanged);
                m_document.UpdateAllViews(kHintChartSetChanged);
                m_document.SetModifiedFlag(true);
            }
        }
    }
    // The chart id, pane and label flag of the click are reset so a later command does not act on
    // this click; the indicator index is left as it was.
    m_click.chartId = -1;
    m_click.pane = -1;
    m_click.onIndicator = false;
}

// Removes what the last right-click named. When no pane was hit, the selected legend overlay is
// turned off through its switch command. Otherwise the clicked indicator entry is removed. Nothing
// happens when neither a label nor an overlay was selected.
void ChartCommands::OnRemoveItem() {
    if (const std::shared_ptr<CChart> chart = ClickedChart()) {
        if (!m_click.onIndicator && chart->GetSelectedOverlay() < 0) {
            return;
        }
        if (m_click.pane < 0) {
            // The legend code maps to an overlay switch command id, and 0 means the code has none.
            // OnOverlaySwitch asks its own auto-trade question before switching a guarded overlay
            // off.
            if (const int id = OverlaySwitchIdOfLegendCode(chart->GetSelectedOverlay()); id != 0) {
                OnOverlaySwitch(id);
            }
        } else if (IndicatorPane* pane = chart->GetPane(m_click.pane)) {
            const PaneIndicator* entry = pane->GetIndicator(m_click.indicator);
            // Removing asks like the toggle does: a strategy must not go on
            // trading an indicator that left the chart.
            if (entry != nullptr &&
                ConfirmAutoTradedChange(*chart, SystemOfIndicatorType(entry->type), kRemoveQuestion)) {
                RemoveIndicator(m_document, *chart, m_click.pane, m_click.indicator);
                // RemoveIndicator sends only selection hints, so the data and set hints and the
                // modified flag are sent here.
                m_document.UpdateAllViews(kHintChartDataChanged);
                m_document.UpdateAllViews(kHintChartSetChanged);
                m_document.SetModifiedFlag(true);
                Render();
            }
        }
    }
    m_click.chartId = -1;
    m_click.pane = -1;
    m_click.indicator = -1;
    m_click.onIndicator = false;
}

// Adds a pane to the clicked chart. A chart that refuses the pane sends nothing, but ResetChart
// still runs once a chart id was recorded.
void ChartCommands::OnAddIndicatorWindow() {
    if (m_click.chartId == -1) {
        return;
    }
    if (const std::shared_ptr<CChart> chart = ClickedChart()) {
        // The new pane's entry is the chart's default one until the user
        // picks an indicator for it.
        if (chart->AddPane()) {
            m_document.UpdateAllViews(kHintSelection, kSelectSettingsChanged);
            m_document.UpdateAllViews(kHintRescale);
            Render();
        }
    }
    ResetChart();
}

// Reports the state of the indicator items, with enabled first and checked last. Time-frame and
// volume rules grey items before the pane is looked at. A pending new pane (-2) adds only the pane
// limit. On a label, only the clicked entry's type is checked; elsewhere in a pane, any entry of
// that type checks the item.
ChartCommandState ChartCommands::IndicatorState(int id) const {
    const std::shared_ptr<CChart> chart = ClickedChart();
    if (!chart) {
        return {};
    }
    if (id == ID_ADD_INDICATOR_WINDOW) {
        return {chart->GetPaneCount() < CChart::kMaxPanes, false, false};
    }
    if (id == ID_REMOVE_ITEM) {
        return {m_click.onIndicator || chart->GetSelectedOverlay() >= 0, false, false};
    }
    const std::optional<IndicatorItem> item = IndicatorItemOf(id);
    const int mode = chart->GetTimeFrameMode();
    ChartCommandState state{true, true, false};
    if ((id == kSeasonalItem || id == kProbabilityItem) && mode != CChart::kDailyMode) {
        state.enabled = false;
    }
    if (id == kCotItem && mode != CChart::kDailyMode && mode != CChart::kWeeklyMode) {
        state.enabled = false;
    }
    if (IsVolumeItem(id) && !m_document.GetSession().Traits().tradedVolume) {
        state.enabled = false;
    }
    if (m_click.pane == -2) {
        state.enabled = state.enabled && chart->GetPaneCount() < CChart::kMaxPanes;
        return state;
    }
    // Any other pane number the chart does not have, -1 included, yields the default state.
    const IndicatorPane* pane = chart->GetPane(m_click.pane);
    if (pane == nullptr) {
        return {};
    }
    if (m_click.onIndicator) {
        const PaneIndicator* entry = pane->GetIndicator(m_click.indicator);
        state.checked = entry != nullptr && entry->type == item->type;
        return state;
    }
    for (int position = 0; position < pane->GetIndicatorCount(); ++position) {
        // The item is checked when any entry of the pane has its type.
        state.checked = state.checked || pane->GetIndicator(position)->type == item->type;
    }
    return state;
}
