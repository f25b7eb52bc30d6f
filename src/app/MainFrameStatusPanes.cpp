// The status bar's panes: the date, prices and indicator value of the bar
// under the cursor (or of the last bar), the broker connection, the online
// status and the kind of account.
#include <QCursor>
#include <QDateTime>
#include <QLocale>
#include <array>
#include <cstdio>

#include "app/AppResources.h"
#include "app/CommandIds.h"
#include "app/KOVApp.h"
#include "app/MainFrame.h"
#include "chart/CChart.h"
#include "foundation/GDate.h"
#include "foundation/TimeZones.h"
#include "indicators/Indicator_COT.h"
#include "marketdata/BaseData.h"
#include "marketdata/DrawnData.h"
#include "marketdata/PriceRecord.h"
#include "platform/gui/Resources.h"
#include "render/ZeroCentredPanes.h"
#include "trading/TradingApi.h"
#include "workspace/KOVDoc.h"

namespace {

// Price field codes of the four price panes: trade, bid, ask, Heikin-Ashi.
struct PricePane {
    // The fields array is indexed by the row UpdatePricePanes picks: 0 to 2 from the chart's
    // preference and 3 for Heikin-Ashi series.
    int id;
    const char* prefix;
    std::array<std::uint32_t, 4> fields;
};

constexpr PricePane kPricePanes[] = {
    {ID_PANE_OPEN, "O: ", {1, 2, 4, 0x80000}},
    {ID_PANE_HIGH, "H: ", {64, 128, 256, 0x100000}},
    {ID_PANE_LOW, "L: ", {512, 1024, 2048, 0x200000}},
    {ID_PANE_CLOSE, "C: ", {8, 16, 32, 0x400000}},
};

struct PriceTip {
    int id;
    const char* text;
};

// UpdatePriceTips appends the current mode's sentence to each of these texts.
constexpr PriceTip kPriceTips[] = {
    {ID_PANE_DATE, "Date - Displays the date of the quoted price bar.\n"},
    {ID_PANE_OPEN, "Open - Displays the opening price of the quoted price bar.\n"},
    {ID_PANE_HIGH, "High - Displays the highest price of the quoted price bar.\n"},
    {ID_PANE_LOW, "Low - Displays the lowest price of the quoted price bar.\n"},
    {ID_PANE_CLOSE, "Close - Displays the closing price of the quoted price bar.\n"},
    {ID_PANE_INDICATOR,
     "Indicator - Displays the value of the selected indicator for the quoted price bar.\n"},
};

struct OnlineState {
    const char* text;
    int width;
};

// Maps GetBrokerConnectionStatus to the online pane's text and pixel width; any other value, -1
// included, takes the default entry.
OnlineState OnlineStateOf(int status) {
    switch (status) {
        case 0:
            return {"Disconnected", 80};
        case 1:
            return {"Connecting", 60};
        case 2:
            return {"Connected", 60};
        case 3:
            return {"Reconnecting", 80};
        case 4:
            return {"Disconnecting", 80};
        default:
            return {"Unkown", 40};
    }
}

// The format must take a precision before the value, as in "%4.*f": decimals is consumed by the *,
// then value. Output longer than 63 characters is cut off by snprintf.
std::string Printf(const char* format, double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, format, decimals, value);
    return text;
}

std::string Printf(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// The indicator pane's text of a value, by the indicator's type code; empty
// for the codes that show none.
std::string IndicatorText(int type, double value, int decimals, int mode) {
    // Only ATR, AD and MACD use the chart's price decimals; the other formats fix two places, or
    // none for VOL. Example: ATR 1.23456 with 4 decimals gives "ATR: 1.2346", and RSI 0.6523 gives
    // "RSI: 65.23%". A doubled %% prints a single %, so case 14 shows "%R".
    switch (type) {
        case 0:
            return Printf("ATR: %4.*f", value, decimals);
        case 1:
            return Printf("AD: %4.*f", value, decimals);
        case 2:
            return Printf("CCI: %4.2f", value);
        case 3:
            return Printf("CMF: %4.2f", value);
        case 4:
            return Printf("DMI: %4.2f", value);
        case 5:
            return Printf("GTR: %4.2f", value);
        case 7:
            return Printf("KST: %4.2f", value);
        case 9:
            return Printf("MFI: %4.2f", value);
        case 10:
            return Printf("MOM: %4.2f", value);
        case 13:
            return Printf("OBV: %4.2f", value);
        case 15:
            return Printf("ROC: %4.2f", value);
        case 20:
            return Printf("TRIX: %4.2f", value);
        // HVOL, RSI and SRSI hold fractions: shown as percentages, the
        // figures of their panes' legends.
        case 6:
            return Printf("HVOL: %4.2f%%", value * 100.0);
        case 11:
            return Printf("PPO: %4.2f%%", value);
        case 12:
            return Printf("PVO: %4.2f%%", value);
        case 14:
            return Printf("%%R: %4.2f%%", value);
        case 16:
            return Printf("RSI: %4.2f%%", value * 100.0);
        case 17:
            return Printf("SRSI: %4.2f%%", value * 100.0);
        case 18:
            return Printf("FSTO: %4.2f%%", value);
        case 19:
            return Printf("SSTO: %4.2f%%", value);
        case 21:
            return Printf("ULT: %4.2f%%", value);
        case 8:
            return Printf("MACD: %4.*f", value, decimals);
        case 22:
            return Printf("VOL: %4.0f", value);
        case 26:
            // SEAS and PROB are shown only in daily mode and are empty in any other.
            return mode == CChart::kDailyMode ? Printf("SEAS: %4.2f%%", value * 100.0) : std::string();
        case 27:
            return mode == CChart::kDailyMode ? Printf("PROB: %4.2f", value) : std::string();
        default:
            return {};
    }
}

// The COT pane's text: the net commercial position of the report of the
// cursor's day, in the report set the indicator reads; empty without one.
std::string CotText(TRAPI::TradingApi& api, const CChart& chart, TRAPI::DrawnData& series,
                    const PaneIndicator& entry, const plat::OleDate& day) {
    // The report is found by the cursor's calendar day, so its time of day plays no part.
    const std::shared_ptr<TRAPI::BaseData> set = api.FindSymbolData(chart.GetSymbol(), true);
    GDate reportDay;
    reportDay.SetYMD(day.GetYear(), day.GetMonth(), day.GetDay());
    const std::optional<DataRecCOT> report = set ? set->FindCotRecord(reportDay) : std::nullopt;
    if (!report) {
        return {};
    }
    const int reportSet = series.IndicatorInt(
        static_cast<std::uint32_t>(chart.GetChartId()), indicators::Indicator_COT::kTypeCode, entry.pane,
        entry.position, true, indicators::Indicator_COT::kReportSetParam, 0);
    // A nonzero report-set parameter selects the other group. Example: commercial long 120000 and
    // short 95000 give "COT: 25000".
    const DataRecCOT::Positions& group = report->Group(reportSet != 0);
    return "COT: " + std::to_string(group.commercialLong - group.commercialShort);
}

QString DateText(const plat::OleDate& date) {
    const QDate day(date.GetYear(), date.GetMonth(), date.GetDay());
    // Dates follow the user's locale in its short form.
    return QLocale().toString(day, QLocale::ShortFormat);
}

QString TimeText(const plat::OleDate& date) {
    return QLocale().toString(QTime(date.GetHour(), date.GetMinute()), QLocale::ShortFormat);
}

}  // namespace

void MainFrame::UpdatePriceTips() {
    // The sentence names the mode now in use and the one a click switches to.
    const std::string sentence = m_lastBarMode
                                     ? "Now displaying last quote. Click to switch to current quote."
                                     : "Now displaying current quote. Click to switch to last quote.";
    for (const PriceTip& tip : kPriceTips) {
        m_statusBar->SetPaneTip(m_statusBar->CommandToIndex(static_cast<UINT>(tip.id)), tip.text + sentence);
    }
}

void MainFrame::TogglePriceMode() {
    // After the mode flips, the tips are rewritten and the frame is repainted so the panes show
    // the new mode.
    m_lastBarMode = !m_lastBarMode;
    UpdatePriceTips();
    update();
}

void MainFrame::UpdateStatusPanes() {
    UpdatePricePanes();
    UpdateApiPanes();
}

void MainFrame::UpdatePricePanes() {
    CStatusBarACT& bar = *m_statusBar;
    const auto setPane = [&bar](int id, const std::string& text) {
        bar.SetPaneText(bar.CommandToIndex(static_cast<UINT>(id)), text);
    };
    const auto clearAll = [&] {
        for (const int id :
             {ID_PANE_DATE, ID_PANE_OPEN, ID_PANE_HIGH, ID_PANE_LOW, ID_PANE_CLOSE, ID_PANE_INDICATOR}) {
            setPane(id, "");
        }
    };
    KOVDoc* document = GetActiveDocument();
    const auto& api = m_app.GetTradingApi();
    // If any of the three is missing, all six panes are blanked.
    if (!document || !m_chartView || !api) {
        clearAll();
        return;
    }
    const QPoint mouse = m_chartView->mapFromGlobal(QCursor::pos());
    bool lastBar = m_lastBarMode;
    // Without a chart under the cursor, the active chart is used and the last bar is always
    // quoted.
    std::shared_ptr<CChart> chart = document->ChartAtPoint(mouse.x(), mouse.y());
    if (!chart) {
        chart = document->GetActiveChart();
        lastBar = true;
    }
    // A chart with no bars shows only "Current: ", at the narrow 87 px width.
    if (!chart || !chart->HasBars()) {
        clearAll();
        setPane(ID_PANE_DATE, "Current: ");
        bar.SetPaneWidth(bar.CommandToIndex(ID_PANE_DATE), 87);
        return;
    }
    const std::shared_ptr<TRAPI::DrawnData> series = chart->GetChartData();
    PriceRecord last;
    {
        // The bars stay locked only long enough to copy the last one.
        const TRAPI::LockedBars bars = series->LockBars();
        if (bars.empty()) {
            clearAll();
            return;
        }
        last = bars[bars.size() - 1];
    }
    // The limit is the last bar's date when autofollowing and the replay date otherwise; a cursor
    // past the limit is not quoted.
    const plat::OleDate limit =
        document->GetPlayCommand() == ID_AUTOFOLLOW ? plat::OleDate(last.GetDate()) : document->GetPlayDate();
    const plat::OleDate cursor = chart->XToBar(mouse.x());

    // The price panes.
    PriceRecord quoted = last;
    // A cursor at or before the limit seeks its bar, and a failed seek keeps the last bar.
    if (!lastBar && cursor.Raw() <= limit.Raw()) {
        PriceRecord found;
        if (series->SeekDate(cursor, found)) {
            quoted = found;
        }
    }
    const int row =
        series->IsHeikinAshi() ? 3 : std::clamp(chart->GetPreferences().VAL_CHART_FXDISP_AS, 0, 2);
    const std::string symbol = chart->GetSymbol();
    for (const PricePane& pane : kPricePanes) {
        if (pane.id == ID_PANE_LOW && symbol.empty()) {
            setPane(pane.id, "");
            continue;
        }
        const double value = quoted.GetField(pane.fields[static_cast<std::size_t>(row)]);
        setPane(pane.id, pane.prefix + api->FormatPrice(symbol, value, chart->GetPriceDecimals()));
    }

    // The date pane.
    const int mode = chart->GetTimeFrameMode();
    // Only a cursor strictly before the limit counts as current; one exactly at the limit shows
    // "Last:" with the limit's date.
    const bool current = !lastBar && cursor.Raw() < limit.Raw();
    plat::OleDate shown = current ? cursor : limit;
    // Intraday times are converted from UTC to the display zone. Daily bars of a session that
    // crosses midnight are shown one day later, since Raw() counts days.
    if (mode < CChart::kDailyMode) {
        shown = UtcToZoneTime(shown, api->GetDisplayTimeZone());
    } else if (mode == CChart::kDailyMode && api->SessionCrossesMidnight(symbol)) {
        shown = plat::OleDate(shown.Raw() + 1.0);
    }
    // A time is shown for intraday modes and for modes past monthly; the widths below are in
    // pixels.
    const bool withTime = mode < CChart::kDailyMode || mode > CChart::kMonthlyMode;
    const QString prefix = current ? QStringLiteral("Current: ") : QStringLiteral("Last: ");
    QString text = prefix + " " + DateText(shown);
    if (withTime) {
        text += " " + TimeText(shown);
    }
    setPane(ID_PANE_DATE, text.toStdString());
    const int width = withTime ? (current ? 155 : 135) : (current ? 107 : 87);
    bar.SetPaneWidth(bar.CommandToIndex(ID_PANE_DATE), width);

    // The indicator pane: the selected pane's selected entry, never on the
    // last, still forming bar.
    std::string indicatorText;
    const IndicatorPane* pane =
        chart->GetActivePane() >= 0 ? chart->GetPane(chart->GetActivePane()) : nullptr;
    const PaneIndicator* entry = pane ? pane->GetIndicator(pane->GetActiveEntry()) : nullptr;
    if (entry) {
        const int count = series->GetBarCount();
        int index = series->GetBarIndex(lastBar ? limit : cursor);
        // The last, still-forming bar, or an index not found, falls back to the bar before it.
        // With one bar, count - 2 is -1 and nothing is shown.
        if (index < 0 || index >= count - 1) {
            index = count - 2;
        }
        if (index >= 0) {
            int seriesCode = entry->type;
            const auto chartId = static_cast<std::uint32_t>(chart->GetChartId());
            // For MACD the pane's integer parameter picks which calculated series the value is
            // read from.
            if (entry->type == 8) {
                // The figure the pane draws as the MACD, by its calculation.
                seriesCode = render::MacdSeriesOf(
                                 series->IndicatorInt(chartId, 8, entry->pane, entry->position, true, 4, 0))
                                 .macd;
            }
            if (entry->type == indicators::Indicator_COT::kTypeCode) {
                // COT text appears only at daily mode and above, and it reads the cursor's day
                // even in last-bar mode.
                if (mode >= CChart::kDailyMode) {
                    indicatorText = CotText(*api, *chart, *series, *entry, cursor);
                }
            } else {
                const double value =
                    series->IndicatorValue(chartId, seriesCode, entry->pane, entry->position, index);
                indicatorText = IndicatorText(entry->type, value, chart->GetPriceDecimals(), mode);
            }
        }
    }
    setPane(ID_PANE_INDICATOR, indicatorText);
}

void MainFrame::UpdateApiPanes() {
    const auto& api = m_app.GetTradingApi();
    if (!api) {
        return;
    }
    CStatusBarACT& bar = *m_statusBar;
    const int status = api->GetBrokerConnectionStatus();
    // Only the states 0, 1, 3 and 4 are "not connected": a back-end that never
    // reports a state (-1) counts as connected.
    const bool connected = !(status == 0 || status == 1 || status == 3 || status == 4);
    // The icon follows the connected test above, while the text below comes from the raw status.
    bar.SetPaneIcon(bar.CommandToIndex(ID_PANE_CONNECTION),
                    plat::Resources::LoadIcon(connected ? IDI_CONNECTED : IDI_NOT_CONNECTED));
    const OnlineState state = OnlineStateOf(status);
    const int online = bar.CommandToIndex(ID_PANE_ONLINE);
    bar.SetText(online, std::string(state.text) + "\nOnline status indicator (" + state.text + ")");
    bar.SetPaneWidth(online, state.width);
    const bool real = api->IsRealAccount();
    const int kind = bar.CommandToIndex(ID_PANE_ACCOUNT_KIND);
    bar.SetText(kind, real ? "R\nReal Money Account" : "D\nDemo Account");
    bar.SetPaneWidth(kind, 0);
}
