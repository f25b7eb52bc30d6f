// The display, layout and replay commands: time frame and bar type, the
// chart's display switches, the user's defaults, closing a chart and playing
// the replay to a clicked bar.
#include <cstddef>
#include <memory>

#include "chart/CChart.h"
#include "chartview/ChartCommandIds.h"
#include "chartview/ChartCommands.h"
#include "chartview/ChartCommandsTables.h"
#include "foundation/UpdateHints.h"
#include "marketdata/DrawnData.h"
#include "platform/Prompter.h"
#include "platform/Services.h"
#include "workspace/KOVDoc.h"

using namespace chart_commands;

namespace {

// SaveDefaults shows this message whenever SaveLayoutAsDefault reports a failure.
constexpr const char* kDefaultsNotSaved =
    "Your default settings could not be saved. The settings file could not be written.";

// The current mode's index into the per-mode settings.
std::size_t ModeIndex(const CChart& chart) {
    const int mode = chart.GetTimeFrameMode();
    // A mode outside 0 to kModes-1 falls back to index 0, so the per-mode arrays are never indexed
    // out of bounds; a mode of -1, for example, reads slot 0.
    return mode >= 0 && mode < CChart::kModes ? static_cast<std::size_t>(mode) : 0;
}

// The bar type is the id's offset from OHLC, so ID_BAR_TYPE_OHLC + 2 gives 2. ID_BAR_TYPE_NONE
// maps to kBarsNone instead. DisplayState uses this same mapping, so the check mark matches what
// was stored.
int BarTypeOf(int id) {
    return id == ID_BAR_TYPE_NONE ? chart::ChartPreferences::kBarsNone : id - ID_BAR_TYPE_OHLC;
}

// Stores the chart's layout as the user's defaults; tells the user when the
// settings file did not take them.
bool SaveDefaults(CChart& chart) {
    if (chart.SaveLayoutAsDefault(false)) {
        return true;
    }
    // The user is told here, so callers only use the result to decide what to do next.
    plat::Services::GetPrompter().MessageBox(kDefaultsNotSaved, "Save Settings", MB_OK | MB_ICONERROR);
    return false;
}

}  // namespace

// Acts on the document's active chart, not the clicked chart. The time-frame index is the id minus
// the first id: ID_TIME_FRAME_FIRST + 3 calls SetTimeFrame(3), and DisplayState then checks mode
// 3.
void ChartCommands::OnTimeFrame(int id) {
    if (m_document.GetActiveChartId() == -1) {
        return;
    }
    if (const std::shared_ptr<CChart> chart = m_document.GetActiveChart()) {
        chart->SetTimeFrame(id - ID_TIME_FRAME_FIRST);
        m_target.InvalidateView();
        m_document.UpdateAllViews(kHintSelection, kSelectSettingsChanged);
        m_document.UpdateAllViews(kHintChartDataChanged);
    }
    // The click is reset only for ids up to the last intraday frame, even when there was no active
    // chart. Later frames keep the clicked chart id.
    if (id <= ID_TIME_FRAME_LAST_INTRADAY) {
        ResetChart();
    }
}

void ChartCommands::OnBarType(int id) {
    if (const std::shared_ptr<CChart> chart = ClickedChart()) {
        // Only the slot of the current time-frame mode changes, so every other mode keeps its own
        // bar type.
        chart->GetPreferences().VAL_CHART_TIC_TYPE[ModeIndex(*chart)] = BarTypeOf(id);
        // The OpenGL view keeps the bars in a display list of their look.
        chart->InvalidateGLList_PriceBars();
        m_document.UpdateAllViews(kHintSelection, kSelectSettingsChanged);
        m_document.SetModifiedFlag(true);
        Render();
    }
    // The reset runs whether or not a chart was found, so the next command never reuses this
    // click.
    ResetChart();
}

void ChartCommands::OnChartFlag(int id) {
    if (const std::shared_ptr<CChart> chart = ClickedChart()) {
        chart::ChartPreferences& prefs = chart->GetPreferences();
        switch (id) {
            case ID_AUTOSCALE_CHART:
                // Besides the settings hint, autoscale sends a rescale hint so the views fit the
                // price range again.
                prefs.BOOL_CHART_SCALE_AUTO = !prefs.BOOL_CHART_SCALE_AUTO;
                m_document.UpdateAllViews(kHintSelection, kSelectSettingsChanged);
                m_document.UpdateAllViews(kHintRescale);
                m_document.SetModifiedFlag(true);
                break;
            case ID_PROPORTIONAL_WIDTH: {
                // Proportional width is kept per mode, like the bar type.
                bool& proportional = prefs.BOOL_CHART_PROP_WIDTH[ModeIndex(*chart)];
                proportional = !proportional;
                m_document.UpdateAllViews(kHintSelection, kSelectSettingsChanged);
                m_document.SetModifiedFlag(true);
                break;
            }
            default:
                // Execute sends only ID_HIDE_BUY_SELL_ARROWS here. The flag stores "show", while
                // DisplayState checks the item when the flag is off.
                prefs.BOOL_CHART_SHOW_BUY_SELL = !prefs.BOOL_CHART_SHOW_BUY_SELL;
                m_document.UpdateAllViews(kHintSelection, kSelectSettingsChanged);
                break;
        }
        Render();
    }
    ResetChart();
}

void ChartCommands::OnOnScreenText(int id) {
    if (const std::shared_ptr<CChart> chart = ClickedChart()) {
        chart::ChartPreferences& prefs = chart->GetPreferences();
        switch (id) {
            case ID_SHOW_ON_SCREEN_TEXT:
                prefs.BOOL_CHART_SHOW_HUD = !prefs.BOOL_CHART_SHOW_HUD;
                break;
            case ID_SHOW_BAR_TEXT:
                prefs.BOOL_CHART_SHOW_BAR_TEXT = !prefs.BOOL_CHART_SHOW_BAR_TEXT;
                break;
            default:
                // True means upper left. Setting either position therefore clears the other, and
                // the two items act as a radio pair in DisplayState.
                prefs.BOOL_CHART_HUD_POS = id == ID_ON_SCREEN_TEXT_UPPER_LEFT;
                break;
        }
        m_document.UpdateAllViews(kHintOverlayPage, kSelectNothing);
        m_document.SetModifiedFlag(true);
    }
    // The refresh and the reset run even without a chart; the refresh then gets chartId -1.
    RefreshClicked();
    ResetChart();
}

// This command leaves the click as it is. The modified flag is set whether or not the save
// succeeded.
void ChartCommands::OnSaveAsMyDefault() {
    if (const std::shared_ptr<CChart> chart = ClickedChart()) {
        SaveDefaults(*chart);
        m_document.SetModifiedFlag(true);
    }
}

void ChartCommands::OnRestoreDefaults(bool factory) {
    if (const std::shared_ptr<CChart> chart = ClickedChart()) {
        if (factory) {
            chart->RestoreFactoryDefaults();
        } else {
            chart->LoadLayout(true);
        }
        m_document.UpdateAllViews(kHintOverlayPage, kSelectNothing);
        m_document.SetModifiedFlag(true);
    }
    RefreshClicked();
}

void ChartCommands::OnApplySettingsToAll() {
    if (const std::shared_ptr<CChart> chart = ClickedChart()) {
        // Defaults the settings file did not take would load stale ones
        // into the other charts: they stay as they are then.
        if (SaveDefaults(*chart)) {
            // The wait cursor calls come in a pair around the loop. The loop skips null entries
            // and the clicked chart itself.
            m_target.BeginWaitCursor();
            for (const std::shared_ptr<CChart>& other : m_document.GetCharts()) {
                if (other && other != chart) {
                    other->LoadLayout(false);
                }
            }
            m_target.EndWaitCursor();
        }
    }
    const int single = m_document.GetSingleChartId();
    // A single-chart id of 0 or below refreshes with -1, so 0 and -5 both become -1.
    m_document.RefreshChartViews(single > 0 ? single : -1);
    m_document.SetModifiedFlag(true);
    ResetChart();
}

// The drawing-tools switch belongs to the document, not to one chart. With no single chart every
// view is refreshed; otherwise only the active chart is rendered.
void ChartCommands::OnShowDrawingTools() {
    m_document.ToggleShowDrawingTools();
    if (m_document.GetSingleChartId() < 0) {
        m_document.RefreshChartViews(-1);
    } else {
        m_target.RenderChart(m_document.GetActiveChartId());
    }
}

// The clicked id is passed as it stands and the click is not reset afterwards.
void ChartCommands::OnDeleteChart() {
    m_document.DeleteChart(m_click.chartId);
}

void ChartCommands::OnPlayToClickedDate() {
    const std::shared_ptr<CChart> chart = ClickedChart();
    // Nothing moves without a valid clicked bar date, but the click is reset either way.
    if (chart && m_click.date.IsValid()) {
        const std::shared_ptr<TRAPI::DrawnData> series = chart->GetChartData();
        if (m_document.GetPlayCommand() == KOVDoc::kPlayAutofollow) {
            m_document.OnPlayCommand(KOVDoc::kPlayAutofollow);
        }
        m_document.SetPlayDate(m_click.date);
        // Playing to the last bar follows new data again.
        if (series && series->GetBarIndex(m_document.GetStoredPlayDate()) >= series->GetBarCount() - 1) {
            m_document.OnPlayCommand(KOVDoc::kPlayAutofollow);
        }
        // On an autoscaled chart the price range is invalidated, so it is computed again for the
        // bars up to the new date.
        if (chart->GetPreferences().BOOL_CHART_SCALE_AUTO) {
            chart->InvalidatePriceRange();
        }
        if (m_document.GetSingleChartId() < 0) {
            m_document.RefreshChartViews(-1);
        } else {
            m_target.RenderChart(m_document.GetActiveChartId());
        }
    }
    ResetChart();
}

// The time-frame items and the drawing-tools item do not depend on a click. All other items need a
// clicked chart and show all false without one.
ChartCommandState ChartCommands::DisplayState(int id) const {
    if (id >= ID_TIME_FRAME_FIRST && id <= ID_TIME_FRAME_LAST) {
        const std::shared_ptr<CChart> current =
            m_document.GetActiveChartId() == -1 ? nullptr : m_document.GetActiveChart();
        if (!current) {
            return {};
        }
        // The item is checked when the active chart's mode equals the id's offset, the same offset
        // OnTimeFrame passes to SetTimeFrame.
        return {true, true, current->GetTimeFrameMode() == id - ID_TIME_FRAME_FIRST};
    }
    if (id == ID_CHART_SHOW_DRAWING_TOOLS) {
        return {true, true, m_document.GetShowDrawingTools()};
    }
    const std::shared_ptr<CChart> chart = ClickedChart();
    if (!chart) {
        return {};
    }
    const chart::ChartPreferences& prefs = chart->GetPreferences();
    const std::size_t mode = ModeIndex(*chart);
    if (id >= ID_BAR_TYPE_OHLC && id <= ID_BAR_TYPE_NONE) {
        return {true, true, prefs.VAL_CHART_TIC_TYPE[mode] == BarTypeOf(id)};
    }
    switch (id) {
        case ID_AUTOSCALE_CHART:
            return {true, true, prefs.BOOL_CHART_SCALE_AUTO};
        case ID_PROPORTIONAL_WIDTH:
            return {true, true, prefs.BOOL_CHART_PROP_WIDTH[mode]};
        case ID_HIDE_BUY_SELL_ARROWS:
            return {true, true, !prefs.BOOL_CHART_SHOW_BUY_SELL};
        case ID_SHOW_ON_SCREEN_TEXT:
            return {true, true, prefs.BOOL_CHART_SHOW_HUD};
        case ID_SHOW_BAR_TEXT:
            return {true, true, prefs.BOOL_CHART_SHOW_BAR_TEXT};
        case ID_ON_SCREEN_TEXT_UPPER_LEFT:
            return {true, true, prefs.BOOL_CHART_HUD_POS};
        case ID_ON_SCREEN_TEXT_LOWER_LEFT:
            return {true, true, !prefs.BOOL_CHART_HUD_POS};
        case ID_PLAY_TO_CLICKED_DATE:
            // Enabled only while the click offered a valid bar date, and it never carries a check
            // mark.
            return {m_click.date.IsValid(), false, false};
        default:
            // This covers the defaults commands, apply-to-all and delete chart: enabled, with no
            // check mark.
            return {true, false, false};
    }
}
