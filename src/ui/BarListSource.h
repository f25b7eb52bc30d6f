#pragma once

#include <memory>
#include <optional>
#include <string>

#include "foundation/MarketTraits.h"

class PriceRecord;

namespace TRAPI {
class BaseData;
class DrawnData;
}  // namespace TRAPI

// What the bar data list needs of the program: the active chart's bar
// series with the data set that guards it, the connection's market, the
// chart's redraw and the row texts. The control panel's data tab binds it;
// tests bind a fake.
class BarListSource {
public:
    // Time-frame modes of a chart: 0 to 4 intraday, 5 daily, then weekly,
    // monthly and the ninth mode.
    static constexpr int kLastDailyMode = 5;

    struct Chart {
        std::shared_ptr<TRAPI::BaseData> dataSet;  // its set lock guards the series
        TRAPI::DrawnData* series = nullptr;        // lives while the set does
        int timeFrameMode = 0;
    };

    virtual ~BarListSource() = default;

    // The active chart; nullopt without one, or when the document has no
    // current chart.
    virtual std::optional<Chart> ActiveChart() = 0;
    // What the current back-end's connection decides; a default record
    // without one.
    virtual foundation::MarketTraits Traits() const = 0;
    // Redraws the active chart's views after a bar changed.
    virtual void RefreshViews() = 0;
    // The text of one column of the bar at row (the bar's index in the series).
    virtual std::string CellText(const PriceRecord& bar, int row, int column) = 0;
};
