#pragma once

#include <string>

// What the strategy box asks of the Auto Pilot and the active document. The
// program implements it; tests use a fake. Called on the GUI thread.
class StrategyHost {
public:
    // The "Save New Strategy" dialog's values: the name, the slot (-1 for a
    // new strategy) and the default flag.
    struct Choice {
        std::string name;
        int index = -1;
        bool isDefault = false;
    };

    virtual ~StrategyHost() = default;

    // Runs the dialog on the choice; true, with the choice updated, when the
    // user saves.
    virtual bool RunStrategyDialog(Choice& choice) = 0;
    // With an active chart: its series' Auto Pilot engine saves its strategy
    // under the name and takes the name as its strategy's.
    virtual void SaveActiveChartStrategy(const std::string& name) = 0;
    // Updates every view of the active document, when there is one.
    virtual void UpdateAllViews(long hint, int chartId) = 0;
};
