/*
 * Turns one update hint of the workspace document into the ordered list of steps the control panel
 * runs: page operations tagged with a tab kind, and the panel's own steps tagged with kind -1. The
 * small helpers build the panel's steps and append runs of steps in order. Which steps a hint
 * yields can depend on the kind of the current tab and on whether the depth-of-market page's
 * window exists. A hint this table does not know yields no steps.
 */
#include "panelpage/PanelHints.h"

#include <initializer_list>

#include "foundation/UpdateHints.h"
#include "panelpage/TabKinds.h"

namespace {

// The kind that marks a step as the panel's own act rather than a page's.
constexpr int kPanel = -1;

// Hold and Release are used in pairs: every Hold that StepsForHint pushes is followed by a Release
// later in the same list, so the panel's redraw hold always ends.
PanelStep Hold() {
    return {kPanel, PageAction::HoldRedraw};
}
PanelStep Release() {
    return {kPanel, PageAction::ReleaseRedraw};
}
// The kind to show and select travels in the step's value, as the panel's SelectKind expects.
PanelStep SelectKind(int kind) {
    return {kPanel, PageAction::SelectKind, kind};
}

// Reserves once for the whole run and keeps its order, because the panel runs the steps in list
// order.
void Append(std::vector<PanelStep>& steps, std::initializer_list<PanelStep> more) {
    steps.reserve(steps.size() + more.size());
    for (const PanelStep& step : more) {
        steps.push_back(step);
    }
}

// Only the page whose tab is current gets a repaint: with currentKind kTabData this adds nothing.
void QuoteRepaints(std::vector<PanelStep>& steps, int currentKind) {
    if (currentKind == kTabQuickTrade) {
        steps.push_back({kTabQuickTrade, PageAction::RepaintAccount});
    }
    if (currentKind == kTabDepthOfMarket) {
        steps.push_back({kTabDepthOfMarket, PageAction::RepaintPanels});
    }
}

}  // namespace

// Cases that assign with "=" replace the list; the others push onto it, so the order of the pushes
// is the order in which the steps run.
std::vector<PanelStep> StepsForHint(int hint, int value, int currentKind, bool domPageExists) {
    std::vector<PanelStep> steps;
    switch (hint) {
        // Both hints update the row of the chart named by value, with the hint passed in value2 so
        // the Charts page can tell an opening from a closing.
        case kHintChartOpened:
        case kHintChartClosed:
            steps = {{kTabCharts, PageAction::UpdateChartRow, value, hint},
                     {kTabQuickTrade, PageAction::RepaintAccount},
                     {kTabKey, PageAction::RefreshKey}};
            break;
        case kHintQuoteChanged:
        case kHintOrderChanged:
            QuoteRepaints(steps, currentKind);
            break;
        // For a settings change the Preferences page reloads the page it shows now (-1); for any
        // other value it shows the tool page that value selects.
        case kHintSelection:
            steps.push_back({kTabCharts, PageAction::UpdateChartRow, -1, kHintSelection});
            if (value == kSelectSettingsChanged) {
                Append(steps, {Hold(), {kTabPrefs, PageAction::LoadPrefsPage, -1}, Release()});
            } else {
                steps.push_back({kTabPrefs, PageAction::ShowToolPage, value});
            }
            // The last Hold in this run stays open and is closed at the end of the case, so the
            // Data steps below run under it too.
            Append(steps, {Hold(), {kTabNotes, PageAction::LoadNotes}, Release(), Hold(),
                                       {kTabQuickTrade, PageAction::RefreshAccount}, Release(),
                                       {kTabDepthOfMarket, PageAction::RefreshPanels}, Hold()});
            // With kSelectNothing and Data current the list ends with MarkDataStale, RefreshData
            // and Release; with Data not current RefreshData is left out.
            if (value == kSelectNothing) {
                steps.push_back({kTabData, PageAction::MarkDataStale});
                if (currentKind == kTabData) {
                    steps.push_back({kTabData, PageAction::RefreshData});
                }
            }
            steps.push_back(Release());
            break;
        // The Preferences tab is selected first, so the tool page is shown on a page that is in
        // view.
        case kHintShowPage:
            steps = {SelectKind(kTabPrefs), {kTabPrefs, PageAction::ShowToolPage, value}};
            break;
        // Data is always marked stale, but it refreshes only when its tab is current and the hint
        // names no chart: value 5 with Data current only marks it stale.
        case kHintChartDataChanged:
            steps.push_back({kTabData, PageAction::MarkDataStale});
            if (currentKind == kTabData && value == -1) {
                steps.push_back({kTabData, PageAction::RefreshData});
            }
            if (currentKind == kTabCharts) {
                steps.push_back({kTabCharts, PageAction::UpdateChartRow, value, kHintChartDataChanged});
            }
            break;
        case kHintPointerMode:
            steps = {{kTabQuickTrade, PageAction::ClearOrderButtons},
                     {kTabDepthOfMarket, PageAction::ReleaseOrderButtons}};
            break;
        // Repaints whichever quote page is current; the Charts page gets its three steps only when
        // its tab is current.
        case kHintPlayDateChanged:
            QuoteRepaints(steps, currentKind);
            if (currentKind == kTabCharts) {
                Append(steps, {{kTabCharts, PageAction::RepaintCharts},
                                           {kTabCharts, PageAction::UpdateChartRow, value, kHintPlayDateChanged},
                                           {kTabCharts, PageAction::SelectChartRow, value}});
            }
            break;
        case kHintOverlayPage:
            steps = {{kTabPrefs, PageAction::ShowOverlayPage, value}};
            break;
        case kHintApplyToAllCharts:
            steps = {{kTabPrefs, PageAction::ShowToolPage, -1}, {kTabPrefs, PageAction::ApplyToAllCharts}};
            break;
        case kHintShowOverlayPage:
            steps = {SelectKind(kTabPrefs), {kTabPrefs, PageAction::SelectOverlayPage, value}};
            break;
        case kHintSelectChartInList: {
            // Any negative value is passed on as -1, so -7 and -1 both reach the pages as -1.
            const int chart = value < 0 ? -1 : value;
            steps = {{kTabCharts, PageAction::SelectChartRow, chart}, {kTabQuickTrade, PageAction::SelectChart, chart}};
            break;
        }
        case kHintSelectTab:
            // The value is passed on as the kind without a range check.
            steps = {SelectKind(value)};
            break;
        case kHintDepthChanged:
            steps = {{kTabDepthOfMarket, PageAction::RefreshQuote}};
            break;
        case kHintOcoPresetsChanged:
            steps = {{kTabQuickTrade, PageAction::LoadAllOcoPresets}};
            break;
        case kHintNewDocumentComplete:
            // A new workspace has no charts: the rows of the last one's go
            // with them, in every market.
            steps = {{kTabCharts, PageAction::RebuildWatchRows}};
            break;
        case kHintDomCollapse:
            steps = {{kTabDepthOfMarket, PageAction::ToggleCollapse}};
            break;
        case kHintDomVolume:
            steps = {{kTabDepthOfMarket, PageAction::ToggleVolume}};
            break;
        // Without the depth-of-market window the hint yields no steps at all, not even marking
        // Data stale.
        case kHintChartSetChanged:
            if (!domPageExists) {
                break;
            }
            steps.push_back(Hold());
            // Only a value of -1 reaches the current page; with value 3 the list is Hold,
            // MarkDataStale, Release.
            if (value == -1 && currentKind == kTabDepthOfMarket) {
                steps.push_back({kTabDepthOfMarket, PageAction::Recentre, 1});
            }
            if (value == -1 && currentKind == kTabKey) {
                steps.push_back({kTabKey, PageAction::RefreshKey});
            }
            steps.push_back({kTabData, PageAction::MarkDataStale});
            if (value == -1 && currentKind == kTabData) {
                steps.push_back({kTabData, PageAction::RefreshData});
            }
            if (value == -1 && currentKind == kTabAutopilot) {
                steps.push_back({kTabAutopilot, PageAction::UpdateFromAutoPilot, 0});
            }
            steps.push_back(Release());
            break;
        case kHintWatchRowsChanged:
            steps = {{kTabCharts, PageAction::RebuildWatchRows}};
            break;
        default:
            break;
    }
    return steps;
}
