/*
 * Builds the data tab's columns for a chart and turns each cell into text. BuildDataColumns lays
 * down the six bar columns, then the optional Volume and OI columns. It then adds one group per
 * overlay that the chart's preferences switch on, and one column per line of each listed indicator
 * type in each pane; DataTableSource::Rebuild stores that list. For each cell, CellText packs the
 * active chart, its series and the trading interface into a DataTableContext and hands it, with
 * the stored column, to DataCellText, which picks by column kind how a bar field or series value
 * becomes text. Zig-zag cells binary-search the series' turn points, which must be in bar order.
 */
#include "controlpanel/DataTableColumns.h"

#include <QDate>
#include <QLocale>
#include <QTime>
#include <algorithm>
#include <cmath>
#include <limits>

#include "chart/CChart.h"
#include "chart/IndicatorPane.h"
#include "foundation/TimeZones.h"
#include "marketdata/BaseData.h"
#include "marketdata/DrawnData.h"
#include "marketdata/PriceRecord.h"
#include "platform/StrFormat.h"
#include "render/OverlayLegendLayout.h"
#include "trading/Conn.h"
#include "trading/TradingApi.h"
#include "workspace/KOVDoc.h"
#include "workspace/Session.h"

namespace {

using Kind = DataColumn::Kind;
using Format = DataColumn::Format;

// Every overlay column reads the price pane's overlay slot; indicator columns instead carry the
// pane and slot they were found in.
constexpr int kOverlayPane = CChart::kPricePane;
constexpr int kOverlaySlot = CChart::kOverlaySlot;
constexpr int kZigZagType = 35;
constexpr int kAlligatorType = 36;
// The MACD type, and the parameter that, when nonzero, moves its two columns onto series 49 and
// 50.
constexpr int kMacdType = 8;
constexpr int kMacdSignalParam = 4;

// Columns default to 60 pixels, left-aligned, reading price field 0; the bar kinds never read
// pane, slot or series, so those stay 0.
DataColumn Bar(std::string title, Kind kind, int width = 60, int price = 0, UINT alignment = DT_LEFT) {
    DataColumn column;
    column.title = std::move(title);
    column.kind = kind;
    column.width = width;
    column.price = price;
    column.alignment = alignment;
    return column;
}

// An overlay line of the price pane's overlay slot; lastBarShown lets its cell show on the forming
// last bar, which DataCellText otherwise blanks.
DataColumn Overlay(std::string title, int series, bool lastBarShown = false) {
    DataColumn column = Bar(std::move(title), Kind::Overlay);
    column.pane = kOverlayPane;
    column.slot = kOverlaySlot;
    column.series = series;
    column.lastBarShown = lastBarShown;
    return column;
}

// Starts as an overlay and then switches kind, so DataCellText reads the shift from the
// alligator's parameter shiftParam and offsets the row by it.
DataColumn Alligator(std::string title, int series, int shiftParam) {
    DataColumn column = Overlay(std::move(title), series);
    column.kind = Kind::Alligator;
    column.shiftParam = shiftParam;
    return column;
}

// One value line of an indicator: its title pattern and the value series it reads.
struct IndicatorLine {
    const char* format;  // the title, with the pane index for %d
    int series;
};

// Per indicator type: its lines, the factor each value is multiplied by and the format the product
// is shown in; for example, factor 100 with NoDecimals turns 0.4567 into "46".
struct IndicatorColumns {
    int type;
    std::vector<IndicatorLine> lines;
    double factor;
    Format format;
};

// The columns of each indicator kind; kinds not listed (volume, ribbon,
// commitments) get none.
const std::vector<IndicatorColumns>& IndicatorTable() {
    // Built once on the first call and shared by later calls. Titles go through StrFormat with the
    // pane index, hence the doubled %: "%%R %d" in pane 2 becomes "%R 2".
    static const std::vector<IndicatorColumns> table = {
        {0, {{"ATR %d", 0}}, 1, Format::PriceDecimals},
        {1, {{"AD %d", 1}, {"ADMA %d", 55}}, 1, Format::PriceDecimals},
        {2, {{"CCI %d", 2}}, 1, Format::TwoDecimals},
        {3, {{"CMF %d", 3}}, 100, Format::NoDecimals},
        {4, {{"DMI+ %d", 51}, {"DMI- %d", 52}, {"DMI DX %d", 4}, {"DMI ADX %d", 53}}, 1, Format::TwoDecimals},
        {5, {{"GTR %d", 5}}, 1, Format::TwoDecimals},
        {6, {{"HVOL %d", 6}}, 100, Format::NoDecimals},
        {7, {{"KST %d", 7}}, 10, Format::TwoDecimals},
        {8, {{"MACD %d", 48}, {"MACD T %d", 47}}, 1, Format::PriceDecimals},
        {9, {{"MFI %d", 9}}, 1, Format::TwoDecimals},
        {10, {{"MOM %d", 10}, {"MOMMA %d", 54}}, 1, Format::TwoDecimals},
        {11, {{"PPO %d", 11}, {"PPO T %d", 59}}, 1, Format::TwoDecimals},
        {12, {{"PVO %d", 12}, {"PVO T %d", 58}}, 1, Format::TwoDecimals},
        {13, {{"OBV %d", 13}}, 1, Format::Whole},
        {14, {{"%%R %d", 14}}, 1, Format::TwoDecimals},
        {15, {{"ROC %d", 15}}, 100, Format::NoDecimals},
        {16, {{"RSI %d", 16}}, 100, Format::NoDecimals},
        {17, {{"SRSI %d", 17}}, 100, Format::NoDecimals},
        {18, {{"FSTO %%K %d", 18}, {"FSTO %%D %d", 44}}, 1, Format::NoDecimals},
        {19, {{"SSTO %%K %d", 19}, {"SSTO %%D %d", 45}}, 1, Format::NoDecimals},
        {20, {{"TRIX %d", 20}}, 1, Format::TwoDecimals},
        {21, {{"ULT %d", 21}}, 1, Format::TwoDecimals},
        {23, {{"%%B %d", 23}}, 1, Format::TwoDecimals},
        {24, {{"BW %d", 24}}, 10, Format::TwoDecimals},
        {26, {{"SEAS %d", 26}, {"SEAS2 %d", 62}}, 100, Format::Percent},
        {27, {{"PROB %d", 27}}, 1, Format::NoDecimals},
    };
    return table;
}

// Appends the overlay groups in the fixed order below, each only when its preference flag is set,
// so turning one overlay on or off shifts the index of every later column.
void AddOverlayColumns(const CChart& chart, std::vector<DataColumn>& columns) {
    const chart::ChartPreferences& prefs = chart.GetPreferences();
    // Appends a whole group in its listed order.
    const auto add = [&columns](std::initializer_list<DataColumn> group) {
        columns.insert(columns.end(), group.begin(), group.end());
    };
    if (prefs.BOOL_OVERLAY_SHOW_ALLIGATOR) {
        add({Alligator("All teeth", 110, 4), Alligator("All lips", 36, 5), Alligator("All jaws", 109, 3)});
    }
    if (prefs.BOOL_OVERLAY_SHOW_BB) {
        // The upper band is known on the forming bar as well.
        add({Overlay("BB up", 106, true), Overlay("BB", 29), Overlay("BB down", 107)});
    }
    if (prefs.BOOL_OVERLAY_SHOW_DON) {
        add({Overlay("DON up", 30), Overlay("DON down", 108)});
    }
    if (prefs.BOOL_OVERLAY_SHOW_KLT) {
        add({Overlay("Kelt up", 111), Overlay("Kelt down", 37)});
    }
    if (prefs.BOOL_OVERLAY_SHOW_MAC) {
        add({Overlay("10x8 1", 102), Overlay("10x8 2", 103), Overlay("3x3 1", 104), Overlay("3x3 2", 105)});
    }
    if (prefs.BOOL_OVERLAY_SHOW_MA) {
        add({Overlay("MA1", 95), Overlay("MA2", 96), Overlay("MA3", 97), Overlay("MA4", 98),
             Overlay("MA5", 99), Overlay("MA6", 100), Overlay("MAX", 101)});
    }
    if (prefs.BOOL_OVERLAY_SHOW_PVT_DAILY) {
        add({Overlay("PPR2", 71), Overlay("PPR1", 69), Overlay("PP", 67), Overlay("PPS1", 68),
             Overlay("PPS2", 70)});
    }
    if (prefs.BOOL_OVERLAY_SHOW_PSAR) {
        add({Overlay("PSAR", 32)});
    }
    // Both zig-zag columns read overlay series 35; their kinds, not the series, decide whether
    // DataCellText gives the price or the swing mark.
    if (prefs.BOOL_OVERLAY_SHOW_ZZ) {
        DataColumn zigZag = Overlay("ZZ", 35);
        zigZag.kind = Kind::ZigZag;
        DataColumn swing = Overlay("ZZ Swing", 35);
        swing.kind = Kind::ZigZagSwing;
        add({zigZag, swing});
    }
    if (prefs.BOOL_OVERLAY_SHOW_HISTAVG) {
        add({Overlay("Hist1", 40, true), Overlay("Hist2", 124, true)});
    }
}

// Walks every pane and each indicator in it, adding one column per line for types found in
// IndicatorTable; missing panes or indicators and unlisted types add nothing. Each column records
// pane p and slot q, so two indicators of one type read their own values even when their titles
// match.
void AddIndicatorColumns(CChart& chart, std::vector<DataColumn>& columns) {
    const std::shared_ptr<TRAPI::DrawnData> series = chart.GetChartData();
    for (int p = 0; p < chart.GetPaneCount(); ++p) {
        const IndicatorPane* pane = chart.GetPane(p);
        if (!pane) {
            continue;
        }
        for (int q = 0; q < pane->GetIndicatorCount(); ++q) {
            const PaneIndicator* indicator = pane->GetIndicator(q);
            if (!indicator) {
                continue;
            }
            const auto& table = IndicatorTable();
            // Linear search by type over the small table.
            const auto kind = std::find_if(table.begin(), table.end(), [&](const IndicatorColumns& entry) {
                return entry.type == indicator->type;
            });
            if (kind == table.end()) {
                continue;
            }
            for (std::size_t line = 0; line < kind->lines.size(); ++line) {
                DataColumn column;
                column.title = plat::StrFormat(kind->lines[line].format, p);
                column.kind = Kind::Indicator;
                column.pane = p;
                column.slot = q;
                column.series = kind->lines[line].series;
                column.factor = kind->factor;
                column.format = kind->format;
                // For MACD, a nonzero value of its signal parameter at this pane and slot makes
                // the first line read series 49 and the second 50 instead of 48 and 47; without a
                // series the table's codes stand.
                if (kind->type == kMacdType && series &&
                    series->IndicatorInt(static_cast<std::uint32_t>(chart.GetChartId()), kMacdType, p, q,
                                         true, kMacdSignalParam, 0) != 0) {
                    column.series = line == 0 ? 49 : 50;
                }
                columns.push_back(std::move(column));
            }
        }
    }
}

// Formats an already scaled value; decimals matters only for PriceDecimals.
std::string Number(double value, Format format, int decimals) {
    switch (format) {
        case Format::TwoDecimals:
            return plat::StrFormat("%0.2f", value);
        case Format::NoDecimals:
            return plat::StrFormat("%0.0f", value);
        case Format::PriceDecimals:
            return plat::StrFormat("%0.*f", decimals, value);
        case Format::Percent:
            return plat::StrFormat("%0.2f%%", value);
        case Format::Whole: {
            // Truncated toward zero; a value no whole number holds shows nothing.
            const double whole = std::trunc(value);
            // A value of about 9.2e18 or more in size would not fit a long long, so it, NaN and
            // infinity all give an empty cell; 12.9 shows "12" and -3.7 shows "-3".
            if (!std::isfinite(whole) || std::fabs(whole) >= 9.2e18) {
                return {};
            }
            return plat::StrFormat("%lld", static_cast<long long>(whole));
        }
    }
    // Reached only by a Format value outside the cases above.
    return {};
}

// On daily charts whose symbol's session crosses midnight, the bar's date moves forward one day;
// on intraday charts it is converted from UTC to the display zone. Without a trading interface
// neither change is made. Intraday cells add hours and minutes, and both parts use the system
// locale's short format.
std::string DateText(const DataTableContext& context, const PriceRecord& bar) {
    plat::OleDate date(bar.GetDate());
    const int mode = context.chart->GetTimeFrameMode();
    if (mode == CChart::kDailyMode && context.api &&
        context.api->SessionCrossesMidnight(context.chart->GetSymbol())) {
        date = plat::OleDate(bar.GetDate() + 1.0);
    } else if (mode < CChart::kDailyMode && context.api) {
        date = UtcToZoneTime(date, context.api->GetDisplayTimeZone());
    }
    // An invalid date, whether shifted or not, leaves the cell empty.
    if (!date.IsValid()) {
        return {};
    }
    const QLocale locale;
    QString text =
        locale.toString(QDate(date.GetYear(), date.GetMonth(), date.GetDay()), QLocale::ShortFormat);
    if (mode < CChart::kDailyMode) {
        text +=
            QLatin1Char(' ') + locale.toString(QTime(date.GetHour(), date.GetMinute()), QLocale::ShortFormat);
    }
    return text.toStdString();
}

// The four field codes for open, high, low and close, chosen by Heikin-Ashi and the chart's
// display preference; indices 0 to 3 match DataColumn::price.
std::array<std::uint32_t, 4> PriceFields(const DataTableContext& context) {
    return render::BarLineFields(context.series->IsHeikinAshi(),
                                 context.chart->GetPreferences().VAL_CHART_FXDISP_AS);
}

// Uses the trading interface's price format for the symbol when there is one, and otherwise the
// chart's decimal count: 1.5 with 4 decimals gives "1.5000".
std::string PriceText(const DataTableContext& context, double value) {
    return context.api ? context.api->FormatPrice(context.chart->GetSymbol(), value,
                                                  context.chart->GetPriceDecimals())
                       : plat::StrFormat("%0.*f", context.chart->GetPriceDecimals(), value);
}

// The zig-zag price at a row without the help of rows asked before: the price
// of the nearest turn at or before the row, read from that turn's bar.
std::string ZigZagText(const DataTableContext& context, int row) {
    TRAPI::DrawnData& series = *context.series;
    const auto chartId = static_cast<std::uint32_t>(context.chart->GetChartId());
    // Walks back from the row to the nearest bar with a positive zig-zag value, so the cost grows
    // with the distance to that bar.
    int turn = row;
    while (turn >= 0 && series.IndicatorValue(chartId, kZigZagType, kOverlayPane, kOverlaySlot, turn) <= 0) {
        --turn;
    }
    // With no turn at or before the row, the cell shows a price of 0.
    if (turn < 0) {
        return PriceText(context, 0.0);
    }
    // The points are in bar order: the last one at or before the turn.
    int low = 0;
    int high = series.IndicatorPointCount(chartId, kOverlayPane, kOverlaySlot);
    // Upper-bound search: low ends as the number of points whose bar is at or before turn. With
    // points on bars 3, 8 and 12 and turn 10, low ends at 2 and last is 1, the point on bar 8.
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (series.IndicatorPoint(chartId, kOverlayPane, kOverlaySlot, middle).first <= turn) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    const int last = low - 1;
    // With no point at or before the turn, bar -1 never matches and second stays 0, so the price
    // becomes the bar's high.
    std::pair<int, int> point{-1, 0};
    if (last >= 0) {
        point = series.IndicatorPoint(chartId, kOverlayPane, kOverlaySlot, last);
    }
    PriceRecord bar;
    {
        // The bar is copied inside the lock's scope, so the lock ends before formatting; a turn
        // beyond the stored bars gives an empty cell.
        const TRAPI::LockedBars bars = series.LockBars();
        if (static_cast<std::size_t>(turn) >= bars.size()) {
            return {};
        }
        bar = bars[static_cast<std::size_t>(turn)];
    }
    const std::array<std::uint32_t, 4> fields = PriceFields(context);
    const double barHigh = bar.GetField(fields[1]);
    const double barLow = bar.GetField(fields[2]);
    const bool onTurn = point.first == turn;
    // A nonzero second member marks a high point. Past the last point the opposite extreme shows:
    // with a low point on bar 8 and turn 10, the cell shows bar 10's high.
    const bool highPoint = point.second != 0;
    // On a point: its own extreme; past the last point: the other extreme.
    const double price = onTurn ? (highPoint ? barHigh : barLow) : (highPoint ? barLow : barHigh);
    return PriceText(context, price);
}

// True only when the row has a positive zig-zag value and a turn point lies exactly on its bar;
// this is an exact-match binary search over the points, which must be sorted by bar.
bool IsSwing(const DataTableContext& context, int row) {
    TRAPI::DrawnData& series = *context.series;
    const auto chartId = static_cast<std::uint32_t>(context.chart->GetChartId());
    if (series.IndicatorValue(chartId, kZigZagType, kOverlayPane, kOverlaySlot, row) <= 0) {
        return false;
    }
    int low = 0;
    int high = series.IndicatorPointCount(chartId, kOverlayPane, kOverlaySlot);
    while (low < high) {
        const int middle = low + (high - low) / 2;
        const int bar = series.IndicatorPoint(chartId, kOverlayPane, kOverlaySlot, middle).first;
        if (bar == row) {
            return true;
        }
        if (bar < row) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    return false;
}

}  // namespace

// Columns in table order: Day, Date, Open, High, Low, Close, then Volume, and OI when the time
// frame mode exceeds 4, both left out under noVolume; after them come the overlays, then the
// indicators.
std::vector<DataColumn> BuildDataColumns(CChart& chart, bool noVolume) {
    std::vector<DataColumn> columns = {
        Bar("Day", Kind::Day, 40, 0, DT_RIGHT), Bar("Date", Kind::Date, 80),
        Bar("Open", Kind::Price, 60, 0),        Bar("High", Kind::Price, 60, 1),
        Bar("Low", Kind::Price, 60, 2),         Bar("Close", Kind::Price, 60, 3)};
    if (!noVolume) {
        columns.push_back(Bar("Volume", Kind::Volume));
        if (chart.GetTimeFrameMode() > 4) {
            columns.push_back(Bar("OI", Kind::Interest));
        }
    }
    AddOverlayColumns(chart, columns);
    AddIndicatorColumns(chart, columns);
    return columns;
}

std::string DataCellText(const DataTableContext& context, const DataColumn& column, const PriceRecord& bar,
                         int row) {
    // Without a chart or its series, every cell is empty.
    if (!context.chart || !context.series) {
        return {};
    }
    const auto chartId = static_cast<std::uint32_t>(context.chart->GetChartId());
    // Every kind other than the five bar kinds counts here, so overlay, alligator and zig-zag
    // cells are also blanked on the forming last bar unless lastBarShown is set.
    const bool isIndicator = column.kind != Kind::Day && column.kind != Kind::Date &&
                             column.kind != Kind::Price && column.kind != Kind::Volume &&
                             column.kind != Kind::Interest;
    if (isIndicator && context.lastBarForming && !column.lastBarShown &&
        row == context.series->GetBarCount() - 1) {
        return {};
    }
    switch (column.kind) {
        case Kind::Day:
            // Rows count from 1, so row 0 shows "1".
            return plat::StrFormat("%d", row + 1);
        case Kind::Date:
            return DateText(context, bar);
        case Kind::Price:
            return PriceText(context,
                             bar.GetField(PriceFields(context)[static_cast<std::size_t>(column.price)]));
        case Kind::Volume:
            return plat::StrFormat("%lld", static_cast<long long>(bar.GetVolume()));
        case Kind::Interest:
            return plat::StrFormat("%.0f", static_cast<double>(bar.GetOpenInterest()));
        case Kind::Overlay:
            // Overlay values always show two decimals, whatever the chart's price decimals.
            return plat::StrFormat("%0.2f", context.series->IndicatorValue(chartId, column.series,
                                                                           column.pane, column.slot, row));
        case Kind::Alligator: {
            const int shift = context.series->IndicatorInt(chartId, kAlligatorType, column.pane, column.slot,
                                                           true, column.shiftParam, 0);
            // The shift is read from the alligator's own parameter on every call. Rows before the
            // shift read their own index: with shift 8, row 20 reads index 12 and row 5 reads
            // index 5.
            const int index = row >= shift ? row - shift : row;
            return plat::StrFormat("%0.2f", context.series->IndicatorValue(chartId, column.series,
                                                                           column.pane, column.slot, index));
        }
        case Kind::ZigZag:
            return ZigZagText(context, row);
        case Kind::ZigZagSwing:
            return IsSwing(context, row) ? "Swing" : "";
        case Kind::Indicator: {
            // The raw value is multiplied by the column's factor and then formatted; with factor
            // 10 and TwoDecimals, 1.234 shows "12.34".
            const double value =
                context.series->IndicatorValue(chartId, column.series, column.pane, column.slot, row) *
                column.factor;
            return Number(value, column.format, context.chart->GetPriceDecimals());
        }
    }
    return {};
}

// Reads the active document's active chart now; with no document or chart the columns are cleared,
// so every cell becomes empty.
void DataTableSource::Rebuild(bool noVolume) {
    KOVDoc* document = m_session.ActiveDocument();
    const std::shared_ptr<CChart> chart = document ? document->GetActiveChart() : nullptr;
    m_columns = chart ? BuildDataColumns(*chart, noVolume) : std::vector<DataColumn>{};
}

// Gives nothing unless a chart, a trading interface and the chart's series all exist; the series
// is passed on as a plain pointer.
std::optional<BarListSource::Chart> DataTableSource::ActiveChart() {
    KOVDoc* document = m_session.ActiveDocument();
    const std::shared_ptr<CChart> chart = document ? document->GetActiveChart() : nullptr;
    const std::shared_ptr<TRAPI::TradingApi> api = m_session.TradingInterface();
    if (!chart || !api) {
        return std::nullopt;
    }
    const std::shared_ptr<TRAPI::DrawnData> series = chart->GetChartData();
    if (!series) {
        return std::nullopt;
    }
    return Chart{api->FindSymbolData(chart->GetSymbol(), false), series.get(), chart->GetTimeFrameMode()};
}

foundation::MarketTraits DataTableSource::Traits() const {
    return m_session.Traits();
}

// Asks the active chart, if there is one, to refresh its views; with no chart nothing happens.
void DataTableSource::RefreshViews() {
    KOVDoc* document = m_session.ActiveDocument();
    if (const std::shared_ptr<CChart> chart = document ? document->GetActiveChart() : nullptr) {
        chart->RefreshViews();
    }
}

// A column out of range or a missing chart gives an empty cell. The context is gathered anew for
// each cell from whichever chart is active, while the column list comes from the last Rebuild.
std::string DataTableSource::CellText(const PriceRecord& bar, int row, int column) {
    if (column < 0 || column >= static_cast<int>(m_columns.size())) {
        return {};
    }
    KOVDoc* document = m_session.ActiveDocument();
    DataTableContext context;
    context.chart = document ? document->GetActiveChart() : nullptr;
    if (!context.chart) {
        return {};
    }
    context.series = context.chart->GetChartData();
    context.api = m_session.TradingInterface();
    // Whether the connection leaves its last bar forming is read for each cell; without an
    // interface it is false.
    context.lastBarForming = context.api && context.api->Traits().lastBarForming;
    return DataCellText(context, m_columns[static_cast<std::size_t>(column)], bar, row);
}
