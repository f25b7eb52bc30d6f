// The chart commands: which ids belong to the chart window, and the dispatch
// to the command families.
#include "chartview/ChartCommands.h"

#include <algorithm>
#include <array>

#include "chart/CChart.h"
#include "chart/tools/DrawingTool.h"
#include "chartview/ChartCommandIds.h"
#include "chartview/ChartCommandsTables.h"
#include "workspace/KOVDoc.h"

namespace {

// Both ends are inclusive: InRange(5, 5, 9) and InRange(9, 5, 9) are true, and InRange(10, 5, 9)
// is false.
bool InRange(int id, int first, int last) {
    return id >= first && id <= last;
}

// The single ids of the chart window besides its ranges.
constexpr std::array kSingleIds{
    ID_ADD_INDICATOR_WINDOW,
    ID_AUTOSCALE_CHART,
    ID_PLAY_TO_CLICKED_DATE,
    ID_TOOL_PROPERTIES,
    ID_CHART_PREFERENCES,
    ID_TOOL_DELETE,
    ID_INDICATOR_PROPERTIES,
    ID_ORDER_PROPERTIES,
    ID_ORDER_DELETE,
    ID_REMOVE_ITEM,
    ID_TOOL_SEND_TO_BACK,
    ID_SAVE_AS_MY_DEFAULT,
    ID_RESTORE_MY_DEFAULTS,
    ID_RESTORE_FACTORY_DEFAULTS,
    ID_ORDER_EDIT,
    ID_SHOW_ON_SCREEN_TEXT,
    ID_ON_SCREEN_TEXT_LOWER_LEFT,
    ID_ON_SCREEN_TEXT_UPPER_LEFT,
    ID_APPLY_SETTINGS_TO_ALL,
    ID_PROPORTIONAL_WIDTH,
    ID_TOOL_HELP,
    ID_HIDE_BUY_SELL_ARROWS,
    ID_TOOL_LOCK,
    ID_SHOW_BAR_TEXT,
    ID_ORDER_SHOW_TEXT,
    ID_CHART_PROPERTIES,
    ID_ORDER_SEND_TO_BACK,
    ID_CLOSE_POSITION,
    ID_ADD_SCHIFF_MEDIAN,
    ID_DELETE_CHART,
    ID_CHART_SHOW_DRAWING_TOOLS,
    ID_REVERSE_POSITION,
    ID_ADD_OCO,
    ID_OVERLAY_TIME_ZONES,
    ID_TIME_ZONES_PREFERENCES,
};

}  // namespace

// Keeps references to the document and the target, so both must outlive this object. The click
// state starts empty, with chartId -1 and a null tool.
ChartCommands::ChartCommands(KOVDoc& document, ChartCommandTarget& target, chart_views::ViewKind kind)
    : m_document(document), m_target(target), m_kind(kind) {}

// The indicator range is answered only by the item table, so an id in that range without an item
// is not a command. This holds even if the same id also appeared in another test below, because
// the function returns early.
bool ChartCommands::IsChartCommand(int id) {
    if (InRange(id, ID_INDICATOR_FIRST, ID_INDICATOR_LAST)) {
        return chart_commands::IndicatorItemOf(id).has_value();
    }
    // The ranges are checked first, then the overlay switch table, and last a linear scan of
    // kSingleIds.
    return InRange(id, ID_TIME_FRAME_FIRST, ID_TIME_FRAME_LAST) ||
           InRange(id, ID_BAR_TYPE_OHLC, ID_BAR_TYPE_NONE) ||
           InRange(id, ID_OVERLAY_PREFERENCES_FIRST, ID_OVERLAY_PREFERENCES_LAST) ||
           chart_commands::OverlaySwitchOf(id) != nullptr ||
           std::ranges::find(kSingleIds, id) != kSingleIds.end();
}

// The branches test ranges and the overlay table in the same order as IsChartCommand, so a range
// wins before the single-id switch. The result is true once a handler ran, even when that handler
// found no clicked chart and changed nothing.
bool ChartCommands::Execute(int id) {
    if (!IsChartCommand(id)) {
        return false;
    }
    if (InRange(id, ID_INDICATOR_FIRST, ID_INDICATOR_LAST)) {
        OnIndicatorCommand(id);
    } else if (InRange(id, ID_TIME_FRAME_FIRST, ID_TIME_FRAME_LAST)) {
        OnTimeFrame(id);
    } else if (InRange(id, ID_BAR_TYPE_OHLC, ID_BAR_TYPE_NONE)) {
        OnBarType(id);
    } else if (InRange(id, ID_OVERLAY_PREFERENCES_FIRST, ID_OVERLAY_PREFERENCES_LAST)) {
        OnOverlayPreferences(id);
    } else if (chart_commands::OverlaySwitchOf(id) != nullptr) {
        OnOverlaySwitch(id);
    } else {
        // Only the ids of kSingleIds get here. ID_TOOL_PROPERTIES and ID_CHART_PREFERENCES share
        // one handler.
        switch (id) {
            case ID_ADD_INDICATOR_WINDOW:
                OnAddIndicatorWindow();
                break;
            case ID_REMOVE_ITEM:
                OnRemoveItem();
                break;
            case ID_OVERLAY_TIME_ZONES:
                OnTimeZones();
                break;
            case ID_TOOL_PROPERTIES:
            case ID_CHART_PREFERENCES:
                OnToolProperties();
                break;
            case ID_INDICATOR_PROPERTIES:
                OnIndicatorProperties();
                break;
            case ID_ORDER_PROPERTIES:
                OnOrderProperties();
                break;
            case ID_CHART_PROPERTIES:
                OnChartProperties();
                break;
            case ID_TIME_ZONES_PREFERENCES:
                OnTimeZonesPreferences();
                break;
            case ID_TOOL_DELETE:
                OnToolDelete();
                break;
            case ID_TOOL_LOCK:
                OnToolLock();
                break;
            case ID_TOOL_HELP:
                OnToolHelp();
                break;
            case ID_TOOL_SEND_TO_BACK:
                OnToolSendToBack();
                break;
            case ID_ADD_SCHIFF_MEDIAN:
                OnAddSchiffMedian();
                break;
            case ID_ADD_OCO:
                OnAddOco();
                break;
            case ID_ORDER_DELETE:
                OnOrderDelete();
                break;
            case ID_ORDER_EDIT:
                OnOrderEdit();
                break;
            case ID_ORDER_SHOW_TEXT:
                OnOrderShowText();
                break;
            case ID_ORDER_SEND_TO_BACK:
                OnOrderSendToBack();
                break;
            case ID_CLOSE_POSITION:
                // The position commands share one handler; the flag picks close (false) or reverse
                // (true).
                OnPosition(false);
                break;
            case ID_REVERSE_POSITION:
                OnPosition(true);
                break;
            case ID_AUTOSCALE_CHART:
            case ID_PROPORTIONAL_WIDTH:
            case ID_HIDE_BUY_SELL_ARROWS:
                OnChartFlag(id);
                break;
            case ID_SHOW_ON_SCREEN_TEXT:
            case ID_SHOW_BAR_TEXT:
            case ID_ON_SCREEN_TEXT_UPPER_LEFT:
            case ID_ON_SCREEN_TEXT_LOWER_LEFT:
                OnOnScreenText(id);
                break;
            case ID_SAVE_AS_MY_DEFAULT:
                OnSaveAsMyDefault();
                break;
            case ID_RESTORE_MY_DEFAULTS:
                // False reloads the user's saved layout, and true restores the factory layout.
                OnRestoreDefaults(false);
                break;
            case ID_RESTORE_FACTORY_DEFAULTS:
                OnRestoreDefaults(true);
                break;
            case ID_APPLY_SETTINGS_TO_ALL:
                OnApplySettingsToAll();
                break;
            case ID_CHART_SHOW_DRAWING_TOOLS:
                OnShowDrawingTools();
                break;
            case ID_DELETE_CHART:
                OnDeleteChart();
                break;
            case ID_PLAY_TO_CLICKED_DATE:
                OnPlayToClickedDate();
                break;
            // A new id that is added to kSingleIds but given no case here ends up in this branch.
            // It then reports as not run, although IsChartCommand accepts it.
            default:
                return false;
        }
    }
    return true;
}

// Ids that are not chart commands get the all-false default state. The tests run in order:
// indicator items, Add Indicator Window and Remove Item go to IndicatorState first, and the
// overlay switches and time zones go to OverlayState. Everything the switch does not name falls to
// DisplayState.
ChartCommandState ChartCommands::GetState(int id) const {
    if (!IsChartCommand(id)) {
        return {};
    }
    if (InRange(id, ID_INDICATOR_FIRST, ID_INDICATOR_LAST) || id == ID_ADD_INDICATOR_WINDOW ||
        id == ID_REMOVE_ITEM) {
        return IndicatorState(id);
    }
    if (chart_commands::OverlaySwitchOf(id) != nullptr || id == ID_OVERLAY_TIME_ZONES) {
        return OverlayState(id);
    }
    if (InRange(id, ID_OVERLAY_PREFERENCES_FIRST, ID_OVERLAY_PREFERENCES_LAST)) {
        return PreferencesState(id);
    }
    switch (id) {
        case ID_TOOL_PROPERTIES:
        case ID_CHART_PREFERENCES:
        case ID_INDICATOR_PROPERTIES:
        case ID_ORDER_PROPERTIES:
        case ID_CHART_PROPERTIES:
        case ID_TIME_ZONES_PREFERENCES:
            return PreferencesState(id);
        case ID_TOOL_DELETE:
        case ID_TOOL_LOCK:
        case ID_TOOL_HELP:
        case ID_TOOL_SEND_TO_BACK:
        case ID_ADD_SCHIFF_MEDIAN:
        case ID_ADD_OCO:
        case ID_ORDER_DELETE:
        case ID_ORDER_EDIT:
        case ID_ORDER_SHOW_TEXT:
        case ID_ORDER_SEND_TO_BACK:
        case ID_CLOSE_POSITION:
        case ID_REVERSE_POSITION:
            return ToolOrderState(id);
        default:
            // This branch covers time frames, bar types, the chart flags, on-screen text,
            // defaults, drawing tools, delete chart and play-to-date.
            return DisplayState(id);
    }
}

// A negative id gives null without asking the document; any other id is looked up by the document.
std::shared_ptr<CChart> ChartCommands::ClickedChart() const {
    return m_click.chartId < 0 ? nullptr : m_document.GetChart(m_click.chartId);
}

// The stored tool pointer may be stale once the chart has dropped that tool. For that reason it is
// only compared by address against the tools the chart still owns, and it is never dereferenced. A
// tool the chart no longer holds gives null.
DrawingTool* ChartCommands::ClickedTool(const CChart& chart) const {
    if (m_click.tool == nullptr) {
        return nullptr;
    }
    const auto& tools = chart.GetTools();
    const auto found =
        std::ranges::find_if(tools, [this](const auto& owned) { return owned.get() == m_click.tool; });
    return found == tools.end() ? nullptr : found->get();
}

// Renders only the clicked chart; the chart id is passed as it stands, including -1.
void ChartCommands::Render() {
    m_target.RenderChart(m_click.chartId);
}

// The document refreshes first, so the immediate redraw already shows the refreshed chart.
void ChartCommands::RefreshClicked() {
    m_document.RefreshChartViews(m_click.chartId);
    m_target.RedrawNow();
}
