#pragma once

#include "preferences/PreferencePage.h"

struct PaneIndicator;

namespace prefs {

// A settings page of a pane indicator: its target is (active chart, the
// definition's type, the entry's pane and position) in the chart's series.
class IndicatorPage : public PreferencePage {
public:
    using PreferencePage::PreferencePage;

    // Fills the page from the entry of the chart of the id (the active
    // chart); null changes nothing.
    void LoadFromIndicator(std::uint32_t chartId, const PaneIndicator* entry);
    // The Indicators page loads its pages itself.
    void LoadPage(int /*argument*/) override {}
};

// A settings page of a price-pane overlay: its target is (chart, the page definition's
// type, pane 10, slot 4).
class OverlayPage : public PreferencePage {
public:
    static constexpr int kOverlayPane = 10;
    static constexpr int kOverlaySlot = 4;

    using PreferencePage::PreferencePage;

    // Fills the page from the chart of the id; none: the page has no target.
    void LoadFromChart(std::uint32_t chartId);
    void LoadPage(int /*argument*/) override {}
};

}  // namespace prefs
