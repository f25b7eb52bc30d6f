/*
 * Builds the system entries a chart offers. The overlay systems come first, in the table's order,
 * when the overlay is shown and its arrows parameter is nonzero. Each pane indicator then follows
 * when a pane system trades on its type and its arrows parameter is nonzero; it is named by its
 * kind plus a count kept per kind.
 */
#include "controlpanel/SystemChoices.h"

#include <cstdlib>

#include "autopilot/Snapshot.h"
#include "autopilot/TradingSystems.h"
#include "chart/CChart.h"
#include "chart/IndicatorPane.h"
#include "marketdata/DrawnData.h"

namespace {

// The parameter number asked of the drawn data for the arrows; a nonzero answer counts as on.
constexpr int kArrowsParameter = 104;

struct OverlayEntry {
    int system;
    const char* text;
};

// In the order the boxes list them.
constexpr OverlayEntry kOverlays[] = {
    {1, "Torvane"}, {0, "Advantage Lines"},  {2, "Zig Zag"},
    {4, "PSAR"},    {23, "Moving Averages"}, {25, "ATR Stop"},
};

// Short names of the pane-indicator systems 5 .. 22.
constexpr const char* kPaneNames[] = {"MACD", "SSTO", "RSI", "CCI", "PRCB", "AD", "CMF",  "DMI",  "FSTO",
                                      "KST",  "MFI",  "MOM", "PPO", "PVO",  "%R", "SRSI", "TRIX", "ULT"};

// The system trading on a pane indicator of that type; -1 none.
int SystemOfPaneType(int type) {
    // Scans systems 5 to 22 and returns the first whose type code matches.
    for (int system = kFirstPaneSystem; system <= kLastPaneSystem; ++system) {
        if (autopilot::SystemOf(system).typeCode == type) {
            return system;
        }
    }
    return -1;
}

}  // namespace

bool IsPaneSystem(int system) {
    return system >= kFirstPaneSystem && system <= kLastPaneSystem;
}

bool IsOverlaySystem(int system) {
    return system == 0 || system == 1 || system == 2 || system == 4 || system == 23 || system == 25;
}

std::vector<SystemChoice> SystemChoicesOf(CChart& chart, TRAPI::DrawnData& series) {
    std::vector<SystemChoice> choices;
    const auto chartId = static_cast<std::uint32_t>(chart.GetChartId());
    for (const OverlayEntry& overlay : kOverlays) {
        const int type = autopilot::SystemOf(overlay.system).typeCode;
        if (autopilot::OverlayShown(chart.GetPreferences(), type) &&
            series.IndicatorInt(chartId, type, CChart::kPricePane, CChart::kOverlaySlot, true,
                                kArrowsParameter, 0) != 0) {
            choices.push_back({overlay.text, overlay.system, CChart::kPricePane, CChart::kOverlaySlot, 0});
        }
    }
    // One counter per pane system, so each kind counts its own instances across all panes in pane
    // then slot order: a MACD at pane 0 and another at pane 2 become MACD_0 and MACD_1.
    int counters[kLastPaneSystem - kFirstPaneSystem + 1] = {};
    for (int p = 0; p < chart.GetPaneCount(); ++p) {
        const IndicatorPane* pane = chart.GetPane(p);
        // A missing pane or indicator is skipped.
        for (int i = 0; pane && i < pane->GetIndicatorCount(); ++i) {
            const PaneIndicator* indicator = pane->GetIndicator(i);
            const int system = indicator ? SystemOfPaneType(indicator->type) : -1;
            if (system < 0 ||
                series.IndicatorInt(chartId, indicator->type, p, i, true, kArrowsParameter, 0) == 0) {
                continue;
            }
            int& counter = counters[system - kFirstPaneSystem];
            choices.push_back(
                {std::string(kPaneNames[system - kFirstPaneSystem]) + "_" + std::to_string(counter), system,
                 p, i, counter});
            ++counter;
        }
    }
    return choices;
}

int InstanceOfChoiceText(const std::string& text) {
    const std::size_t underscore = text.find('_');
    if (underscore == std::string::npos) {
        return 0;
    }
    // strtol parses the digits after the first "_": "%R_0" gives 0, "MACD_12" gives 12, and text
    // with no digits there gives 0.
    return static_cast<int>(std::strtol(text.c_str() + underscore + 1, nullptr, 10));
}
