#pragma once

// The columns of the data tab's table and the text of each cell: one row per
// bar of the active chart's series, the bar columns, then a column for every
// line of every price overlay the chart shows and for every indicator of its
// panes. Each column remembers the indicator it was made for (pane,
// position and value series), so two indicators of one kind each show their
// own values.

#include <memory>
#include <string>
#include <vector>

#include "platform/GdiObjects.h"
#include "ui/BarListSource.h"

struct Session;

class CChart;
class PriceRecord;

namespace TRAPI {
class DrawnData;
class TradingApi;
}  // namespace TRAPI

struct DataColumn {
    enum class Kind {
        Day,        // row + 1
        Date,       // the bar's date (and time on intraday charts)
        Price,      // price 0 open, 1 high, 2 low, 3 close
        Volume,     // the bar's volume
        Interest,   // the bar's open interest
        Overlay,    // an overlay line's value
        Alligator,  // an alligator line, its bar shifted by the line's parameter
        ZigZag,     // the zig-zag price
        ZigZagSwing,
        Indicator,  // an indicator line's value times the factor
    };
    enum class Format {
        TwoDecimals,    // "%0.2f"
        NoDecimals,     // "%0.0f"
        PriceDecimals,  // "%0.*f" with the chart's price decimals
        Whole,          // a whole number
        Percent,        // "%0.2f%%"
    };

    std::string title;
    int width = 60;
    // Of the header and the cells: DT_RIGHT for "Day", DT_LEFT for the others.
    UINT alignment = DT_LEFT;
    Kind kind = Kind::Day;
    int price = 0;  // Price: which of the four
    int pane = 0;
    int slot = 0;
    int series = 0;       // the value series code
    double factor = 1.0;  // Indicator
    Format format = Format::TwoDecimals;
    int shiftParam = 0;         // Alligator: the parameter holding the line's shift
    bool lastBarShown = false;  // Overlay: shown on the forming last bar of the forex broker
};

// What the cells read besides the bar: the chart, its series and the trading
// interface, with the connection's facts taken once.
struct DataTableContext {
    std::shared_ptr<CChart> chart;
    std::shared_ptr<TRAPI::DrawnData> series;
    std::shared_ptr<TRAPI::TradingApi> api;
    bool lastBarForming = false;  // its overlay and indicator cells stay empty
};

// The bar, overlay and indicator columns of a chart; noVolume leaves out the
// Volume and OI columns.
std::vector<DataColumn> BuildDataColumns(CChart& chart, bool noVolume);

// The cell of a column at a row whose bar is given.
std::string DataCellText(const DataTableContext& context, const DataColumn& column, const PriceRecord& bar,
                         int row);

// The data tab's source of rows: the active chart's series, cells by the
// columns last built. The list asks for the cells it shows, so a long
// series costs no more than its visible rows.
class DataTableSource : public BarListSource {
public:
    explicit DataTableSource(const Session& session) : m_session(session) {}

    // Columns of the active chart anew; none without one.
    void Rebuild(bool noVolume);
    const std::vector<DataColumn>& Columns() const { return m_columns; }

    std::optional<Chart> ActiveChart() override;
    foundation::MarketTraits Traits() const override;
    void RefreshViews() override;
    std::string CellText(const PriceRecord& bar, int row, int column) override;

private:
    const Session& m_session;
    std::vector<DataColumn> m_columns;
};
