/*
 * Builds the Preferences window's chart page on the shared page engine. The engine loads and
 * writes most controls through kBindings and ChartPreferenceStore. ChartPageHooks hands everything
 * else back to the page: after a load ShowLoaded fills the unbound controls, unbound notifications
 * reach OnUnboundControl, and AfterBoundWrite follows up writes whose effects reach other controls
 * or views. Unbound edits write straight into the chart's preferences or go through the write
 * helpers, then redraw. LoadFromChart re-targets the sequence on the active chart, and the page
 * reloads that way after a time frame change, a restore or a price row change.
 */
#include "preferences/ChartPreferencePage.h"

#include <QAbstractSlider>
#include <QLocale>
#include <string>

#include "chart/CChart.h"
#include "chart/ChartPreferences.h"
#include "platform/gui/ComboBoxControl.h"
#include "preferences/ChartPageActions.h"
#include "preferences/ChartPreferencePageTemplate.h"
#include "preferences/ChartPreferencePageValues.h"
#include "preferences/ChartPreferencePageWrites.h"
#include "preferences/ChartPreferenceStore.h"
#include "preferences/DocumentPageServices.h"
#include "preferences/FontStyleIcons.h"
#include "preferences/HeikinAshiSwitch.h"
#include "ui/FontPicker.h"
#include "workspace/KOVDoc.h"

namespace chart_page {

namespace {

using prefs::Binding;
using prefs::Field;
using prefs::kRecalc;
using prefs::kRedraw;
using prefs::Role;
using Prefs = chart::ChartPreferences;

// Controls.
constexpr int kChartType = 1025;
// Dialog control ids used by the page's own code; ids used only in one binding appear there as
// literals.
constexpr int kDisplayRowList = 1135;
constexpr int kModeGroup = 1468;
constexpr int kHeikinAshiBox = 1832;
constexpr int kTrackbar = 1470;
constexpr int kPeriodicEdit = 1324;
constexpr int kPeriodicSpin = 1375;
constexpr int kWeekList = 1378;
constexpr int kMonthList = 1379;
constexpr int kYearList = 1380;
constexpr int kPriceGridEdit = 1322;
constexpr int kFixedBox = 1321;
constexpr int kLogList = 1024;
constexpr int kAutoScaleBox = 1136;
constexpr int kFirstTabBox = 1388;
constexpr int kFirstTabEdit = 1383;
constexpr int kRulerSize = 1029;
constexpr int kRulerFace = 1028;
constexpr int kHudSize = 1158;
constexpr int kHudFace = 1159;
constexpr int kHudBold = 1434;
constexpr int kHudItalic = 1085;
constexpr int kCursorState = 1369;
constexpr int kLastState = 1365;
constexpr int kBidAskState = 1575;
constexpr int kBidAskColor = 1371;
constexpr int kByClose = 1514;
constexpr int kByDays = 1515;
// The rows and colour buttons shown when bars are coloured by close (higher, lower, unchanged),
// and those shown when they are coloured by days; ShowColorBy swaps the two sets.
constexpr std::array<int, 3> kCloseRows{1516, 1517, 1518};
constexpr std::array<int, 3> kCloseColors{1014, 1011, 1016};
constexpr std::array<int, 2> kDayRows{1519, 1520};
constexpr std::array<int, 2> kDayColors{1012, 1019};

// The values one control stands for, shown by the table on each load and
// written through as the control changes; the store marks the chart's lists.
constexpr Binding kBindings[] = {
    {kRulerFace, Role::FontFace, {Field::FontFace, kRulerFont}, kRedraw},
    {kRulerSize, Role::FontSize, {Field::FontSize, kRulerFont}, kRedraw},
    {1013, Role::Color, {Field::Color, kRulerBackground}, kRedraw},
    {1009, Role::Color, {Field::Color, kRulerText}, kRedraw},
    {kHudFace, Role::FontFace, {Field::FontFace, kHudFont}, kRedraw},
    {kHudSize, Role::FontSize, {Field::FontSize, kHudFont}, kRedraw},
    {kHudBold, Role::Check, {Field::FontBold, kHudFont}, kRedraw},
    {kHudItalic, Role::Check, {Field::FontItalic, kHudFont}, kRedraw},
    {1406, Role::Check, {Field::Bool, kHudShown}, kRedraw},
    {1543, Role::Check, {Field::Bool, kBarText}, kRedraw},
    {1008, Role::List, {Field::Bool, kHudTop}, kRedraw},
    {1533, Role::Check, {Field::Bool, kSplitMarks}, kRedraw},
    {1017, Role::Color, {Field::Color, kSplitColor}, kRedraw},
    {1018, Role::Color, {Field::Color, kGridLines}, kRedraw},
    {1010, Role::Color, {Field::Color, kBackground}, kRedraw},
    {1012, Role::Color, {Field::Color, kDays}, kRedraw},
    {1019, Role::Color, {Field::Color, kDays2}, kRedraw},
    {1014, Role::Color, {Field::Color, kHigher}, kRedraw},
    {1011, Role::Color, {Field::Color, kLower}, kRedraw},
    {1016, Role::Color, {Field::Color, kUnchanged}, kRedraw},
    {1015, Role::Color, {Field::Color, kHighlightColor}, kRedraw},
    {1031, Role::List, {Field::Int, kHighlight}, kRedraw},
    {1462, Role::Check, {Field::Bool, kPropWidth}, kRedraw},
    {kLogList, Role::List, {Field::Bool, kLogScale}, kRecalc | kRedraw},
    {kAutoScaleBox, Role::Check, {Field::Bool, kAutoScale}, kRedraw},
    {1215, Role::List, {Field::Int, kBarTypeItem}, kRedraw},
    {kFixedBox, Role::Check, {Field::Bool, kFixedDivisions}, kRedraw},
    {kDisplayRowList, Role::List, {Field::Int, kDisplayRow}, kRecalc | kRedraw},
    {1367, Role::Style, {Field::PenStyle, kLocationStyle}, kRedraw},
    {1368, Role::Width, {Field::PenWidthXY, kLocationWidths}, kRedraw},
    {1370, Role::Color, {Field::PenColor, kCursorPen}, kRedraw},
    {1366, Role::Color, {Field::PenColor, kLastPen}, kRedraw},
    {kBidAskColor, Role::Color, {Field::PenColor, kBidAskPen}, kRedraw},
    {1388, Role::Check, {Field::Bool, kTabShown + 0}, kRedraw},
    {1389, Role::Check, {Field::Bool, kTabShown + 1}, kRedraw},
    {1390, Role::Check, {Field::Bool, kTabShown + 2}, kRedraw},
    {1391, Role::Check, {Field::Bool, kTabShown + 3}, kRedraw},
    {1392, Role::Check, {Field::Bool, kTabShown + 4}, kRedraw},
    {1847, Role::Check, {Field::Bool, kFillCandles}, kRedraw},
};

// The periodic bar count spin runs from 0 to 100.
constexpr prefs::SpinRange kSpins[] = {{kPeriodicSpin, 0, 100}};

// The page's fixed description for the engine: the template, the title Chart, a chart target,
// kBindings and kSpins, plus the strings Charts Dialog and Update All Charts; the empty braces and
// strings leave the other entries empty.
const prefs::PageDefinition kDefinition{
    &ChartPreferencePageTemplate(),
    "Chart",
    prefs::TargetKind::Chart,
    0,
    kBindings,
    {},
    {},
    {},
    {},
    "",
    "",
    false,
    "Charts Dialog",
    "Update All Charts",
    kSpins,
};

// English ordinal for the month list: 11 to 13 take th whatever the last digit, so 12 gives 12th
// while 22 gives 22nd and 31 gives 31st.
std::string Ordinal(int day) {
    const int lastTwo = day % 100;
    const char* suffix = "th";
    if (lastTwo < 11 || lastTwo > 13) {
        suffix = day % 10 == 1 ? "st" : day % 10 == 2 ? "nd" : day % 10 == 3 ? "rd" : "th";
    }
    return std::to_string(day) + suffix;
}

}  // namespace

// --- Hooks: the engine hands the page what its table does not hold.

void ChartPageHooks::AfterLoad(prefs::PageSequence& /*sequence*/, prefs::PageStore& store) {
    // Only a chart store has a chart to show; after a load through any other store the unbound
    // controls stay as they are.
    if (auto* chartStore = dynamic_cast<ChartPreferenceStore*>(&store)) {
        m_page->ShowLoaded(chartStore->Chart());
    }
}

bool ChartPageHooks::OnNotify(prefs::PageSequence& /*sequence*/, int id, plat::Notify code) {
    // The page's answer tells the engine whether it handled the notification.
    return m_page->OnUnboundControl(id, code);
}

void ChartPageHooks::AfterWrite(prefs::PageSequence& /*sequence*/, prefs::PageStore& store,
                                const prefs::Binding& binding) {
    if (auto* chartStore = dynamic_cast<ChartPreferenceStore*>(&store)) {
        // Passes on the control id of the binding just written, so the page can update what
        // depends on it.
        m_page->AfterBoundWrite(chartStore->Chart(), binding.control);
    }
}

// --- The page.

const prefs::PageDefinition& ChartPreferencePage::PageDefinitionOf() {
    return kDefinition;
}

// The base gets the raw hooks pointer while m_hooks keeps ownership, so the hooks live as long as
// the page. Attach runs once the base exists and gives the hooks the page. Trackbar scrolls reach
// OnTrackbar through the message map, not the table.
ChartPreferencePage::ChartPreferencePage(prefs::DocumentPageServices& services,
                                         std::unique_ptr<ChartPageHooks> hooks, QWidget* parent)
    : PreferencePage(kDefinition, services, hooks.get(), parent),
      m_services(services),
      m_hooks(std::move(hooks)) {
    m_hooks->Attach(*this);
    AddMessageMap<ChartPreferencePage>({
        {kTrackbar, plat::Notify::HScroll, &ChartPreferencePage::OnTrackbar},
    });
}

ChartPreferencePage::~ChartPreferencePage() = default;

// Null when the services have no active document; every caller checks.
KOVDoc* ChartPreferencePage::Document() const {
    return m_services.ActiveDocument();
}

// Whether the current trading interface quotes prices in bid/ask rows; the price row list and the
// bid/ask line controls are shown only then.
bool ChartPreferencePage::QuotesBidAskRows() const {
    return chart::QuotesInBidAskRows(m_services.TradingInterface().get());
}

std::shared_ptr<CChart> ChartPreferencePage::TargetChart() {
    // The chart the sequence last loaded, found again by its id; null when the page loaded without
    // a target.
    const std::optional<prefs::PageTarget>& target = Sequence().Target();
    return target ? prefs::FindChart(Document(), target->chartId) : nullptr;
}

bool ChartPreferencePage::OnInitDialog() {
    // The base runs first so the controls exist before they are filled.
    PreferencePage::OnInitDialog();
    for (const int id : {kRulerFace, kHudFace}) {
        auto& faces = Item<CFontPreviewCombo>(id);
        // Both font face lists show each name in its own face, with 15-pixel samples.
        faces.SetSampleHeight(15, false);
        faces.SetDisplayMode(CFontPreviewCombo::kNameInFace, false);
        faces.FillFontList();
    }
    PutFontStyleIcons(*this, kHudBold, kHudItalic);
    // Two entries whose positions are the integer the highlight binding stores: 0 colours the
    // price bar, 1 highlights the day.
    Combo(1031).ResetContent();
    Combo(1031).InsertString(0, "Color Price Bar");
    Combo(1031).InsertString(1, "Highlight Day");
    Item<QAbstractSlider>(kTrackbar).setRange(kTrackbarMin, kTrackbarMax);

    // Each calendar list's position is the value stored as the grid position. The week list has
    // Beginning, the five weekday names from the locale in Qt's Monday-first order, and End: 7
    // entries. The month list has Beginning, 1st to 31st and End: 33 entries. The year list has
    // Beginning, the twelve month names and End: 14 entries.
    const QLocale locale;
    plat::ComboBoxControl& weeks = Combo(kWeekList);
    weeks.AddString("Beginning of Week");
    for (int day = 1; day <= 5; ++day) {
        weeks.AddString(locale.dayName(day, QLocale::LongFormat).toStdString());
    }
    weeks.AddString("End of Week");
    plat::ComboBoxControl& months = Combo(kMonthList);
    months.AddString("Beginning of Month");
    for (int day = 1; day <= 31; ++day) {
        months.AddString(Ordinal(day) + " of Month");
    }
    months.AddString("End of Month");
    plat::ComboBoxControl& years = Combo(kYearList);
    years.AddString("Beginning of Year");
    for (int month = 1; month <= 12; ++month) {
        years.AddString(locale.monthName(month, QLocale::LongFormat).toStdString());
    }
    years.AddString("End or Year");

    // Without bid/ask rows the price row list and the bid/ask line controls are hidden.
    const bool rows = QuotesBidAskRows();
    for (const int id : {kDisplayRowList, kBidAskState, kBidAskColor}) {
        ShowWindow(id, rows ? SW_SHOW : SW_HIDE);
    }
    return true;
}

void ChartPreferencePage::OnSize(UINT sizeType, int cx, int cy) {
    PreferencePage::OnSize(sizeType, cx, cy);
    // Runs after the base layout; there is nothing to adjust when either control is missing or the
    // row list is hidden.
    QWidget* chartType = GetDlgItem(kChartType);
    QWidget* row = GetDlgItem(kDisplayRowList);
    if (!chartType || !row || !QuotesBidAskRows()) {
        return;
    }
    // The price row list shares the chart type's row where it is shown.
    QRect place = chartType->geometry();
    // The right edge sits five pixels left of the row list: with the list at x 200, the chart type
    // ends at 195.
    place.setRight(row->geometry().left() - 4 - 1);
    chartType->setGeometry(place);
}

void ChartPreferencePage::LoadFromChart() {
    KOVDoc* document = Document();
    if (!document) {
        return;
    }
    document->SetRedrawFlag(nullptr, true);
    const std::shared_ptr<CChart> chart =
        document->GetActiveChartId() >= 0 ? document->GetActiveChart() : nullptr;
    // Without an active chart the page edits none.
    Sequence().Load(chart ? std::optional(prefs::PageTarget{static_cast<std::uint32_t>(chart->GetChartId())})
                          : std::nullopt);
    document->SetRedrawFlag(nullptr, false);
}

void ChartPreferencePage::SaveAsMyDefault() {
    if (KOVDoc* document = Document()) {
        // A failed save is reported by the action itself, and the page has nothing to reload.
        chart_page::SaveAsMyDefault(*document);
    }
}

void ChartPreferencePage::RestoreMyDefault() {
    KOVDoc* document = Document();
    // The page reloads only when the restore went through; a refused or chartless restore leaves
    // the page showing what the chart still holds.
    if (document && chart_page::RestoreMyDefault(*document)) {
        LoadFromChart();
    }
}

void ChartPreferencePage::RestoreFactoryDefault() {
    KOVDoc* document = Document();
    if (document && chart_page::RestoreFactoryDefault(*document)) {
        LoadFromChart();
    }
}

void ChartPreferencePage::ApplyToAllCharts() {
    if (KOVDoc* document = Document()) {
        // Only the other charts change, so the page does not reload.
        chart_page::ApplyToAllCharts(*document);
    }
}

// --- Loading what the table does not show.

void ChartPreferencePage::ShowLoaded(CChart& chart) {
    // Values come from the time frame the chart shows now, through ModeIndex.
    const Prefs& p = chart.GetPreferences();
    const std::size_t mode = p.ModeIndex();
    // The bar spacing is turned into a slider position.
    Item<QAbstractSlider>(kTrackbar).setValue(TrackbarOfSpacing(chart.GetBarSpacingValue()));
    CheckDlgButton(kHeikinAshiBox, p.BOOL_CHART_HEIKIN_ASHI[mode] ? BST_CHECKED : BST_UNCHECKED);
    SetDlgItemText(kPriceGridEdit,
                   FormatPriceGrid(p.VAL_CHART_VERT_RULING[mode], p.BOOL_CHART_H_SCALE_AUTO[mode],
                                   chart.GetPriceDecimals()));
    ShowChartTypes(chart);
    if (KOVDoc* document = Document()) {
        ShowModeCaption(*document, chart);
    }
    ShowGridPeriod(chart);
    // The three line states are stored integers passed straight through as check states.
    CheckDlgButton(kCursorState, static_cast<UINT>(p.VAL_CHART_SHOW_CURSOR_LINE));
    CheckDlgButton(kBidAskState, static_cast<UINT>(p.VAL_CHART_SHOW_BIDASK_LINE));
    CheckDlgButton(kLastState, static_cast<UINT>(p.VAL_CHART_SHOW_LAST_LINE));
    for (int tab = 0; tab < CChart::kCustomFrames; ++tab) {
        // m_tabMinutes keeps each tab's minutes as loaded; WriteTabMinutes gets that value as its
        // fallback and returns the new cached value.
        m_tabMinutes[static_cast<std::size_t>(tab)] = chart.GetCustomFrameMinutes(tab);
        SetDlgItemText(kFirstTabEdit + tab, FormatTabMinutes(chart.GetCustomFrameMinutes(tab)));
    }
    ShowColorBy(p.BOOL_CHART_BY_CLOSE);
}

void ChartPreferencePage::ShowChartTypes(const CChart& chart) {
    // The type list's entries depend on the custom tab minutes, so the list is rebuilt on each
    // load.
    std::array<int, 5> minutes{};
    for (int tab = 0; tab < CChart::kCustomFrames; ++tab) {
        minutes[static_cast<std::size_t>(tab)] = chart.GetCustomFrameMinutes(tab);
    }
    plat::ComboBoxControl& types = Combo(kChartType);
    types.ResetContent();
    for (const std::string& item : ChartTypeItems(minutes)) {
        types.AddString(item);
    }
    // Time frame modes from kNinthMode on have no entry, so the selection is cleared with CB_ERR.
    types.SetCurSel(chart.GetTimeFrameMode() < CChart::kNinthMode ? chart.GetTimeFrameMode() : CB_ERR);
}

void ChartPreferencePage::ShowModeCaption(KOVDoc& document, const CChart& chart) {
    std::array<int, 5> minutes{};
    for (int tab = 0; tab < CChart::kCustomFrames; ++tab) {
        minutes[static_cast<std::size_t>(tab)] = chart.GetCustomFrameMinutes(tab);
    }
    SetDlgItemText(kModeGroup, ModeCaption(chart.GetTimeFrameMode(), minutes));
    // Also refreshes the active chart's views.
    document.RefreshChartViews(document.GetActiveChartId());
}

void ChartPreferencePage::ShowGridPeriod(const CChart& chart) {
    const Prefs& p = chart.GetPreferences();
    const std::size_t mode = p.ModeIndex();
    // The stored grid kind indexes both kGridPeriodRadios and kGridPeriodParameters.
    const int kind = p.VAL_CHART_HORZ_RULING_MODE[mode];
    for (std::size_t k = 0; k < kGridPeriodRadios.size(); ++k) {
        CheckDlgButton(kGridPeriodRadios[k], static_cast<int>(k) == kind ? BST_CHECKED : BST_UNCHECKED);
    }
    // Hourly lines are offered only below the daily mode; ShowGridRadios may set this again.
    EnableWindow(kGridPeriodRadios[Prefs::kGridHourly], chart.GetTimeFrameMode() < CChart::kDailyMode);
    // The edit shows the position whatever the kind; only the kind's own
    // list shows it, the others keep their entries.
    SetDlgItemText(kPeriodicEdit, std::to_string(p.VAL_CHART_HORZ_RULING[mode]));
    if (kind >= Prefs::kGridWeekly && kind <= Prefs::kGridYearly) {
        // Only the weekly, monthly and yearly kinds have lists, and the stored position is the
        // list index.
        Combo(kGridPeriodParameters[static_cast<std::size_t>(kind)]).SetCurSel(p.VAL_CHART_HORZ_RULING[mode]);
    }
    ShowGridParameterControls(kind);
    ShowGridRadios(chart.GetTimeFrameMode());
}

void ChartPreferencePage::ShowGridParameterControls(int kind) {
    for (std::size_t k = 0; k < kGridPeriodParameters.size(); ++k) {
        // A zero entry means the kind has no parameter control.
        if (kGridPeriodParameters[k] != 0) {
            EnableWindow(kGridPeriodParameters[k], static_cast<int>(k) == kind);
        }
    }
}

void ChartPreferencePage::ShowGridRadios(int mode) {
    const std::optional<GridRadioOffer> offer = GridRadiosOffered(mode);
    // With no offer for the mode, the radios keep their enabled state.
    if (!offer) {
        return;
    }
    EnableWindow(kGridPeriodRadios[Prefs::kGridHourly], offer->hourly);
    for (const int kind : {Prefs::kGridWeekly, Prefs::kGridMonthly, Prefs::kGridYearly}) {
        EnableWindow(kGridPeriodRadios[static_cast<std::size_t>(kind)], offer->calendar);
    }
}

void ChartPreferencePage::ShowColorBy(bool byClose) {
    // The two radios are always set opposite each other.
    CheckDlgButton(kByClose, byClose ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(kByDays, byClose ? BST_UNCHECKED : BST_CHECKED);
    for (const int id : kCloseRows) {
        ShowWindow(id, byClose ? SW_SHOW : SW_HIDE);
    }
    for (const int id : kCloseColors) {
        ShowWindow(id, byClose ? SW_SHOW : SW_HIDE);
    }
    for (const int id : kDayRows) {
        ShowWindow(id, byClose ? SW_HIDE : SW_SHOW);
    }
    for (const int id : kDayColors) {
        ShowWindow(id, byClose ? SW_HIDE : SW_SHOW);
    }
}

// --- Writes the table does not hold.

bool ChartPreferencePage::OnUnboundControl(int id, plat::Notify code) {
    // Returns false for anything it does not handle, including when there is no document or target
    // chart, so the engine treats the notification as unhandled.
    KOVDoc* document = Document();
    const std::shared_ptr<CChart> chart = TargetChart();
    if (!document || !chart) {
        return false;
    }
    // Negative when the id is not a grid period radio.
    const int gridKind = GridKindOfRadio(id);
    if (code == plat::Notify::Clicked) {
        if (id == kHeikinAshiBox) {
            OnHeikinAshi(*document, *chart);
        } else if (gridKind >= 0) {
            OnGridPeriod(*document, *chart, gridKind);
        } else if (id == kByClose || id == kByDays) {
            OnColorBy(*document, *chart, id == kByClose);
        } else if (id == kCursorState || id == kLastState || id == kBidAskState) {
            Prefs& p = chart->GetPreferences();
            // Binds a reference to the field of the clicked box, so one line stores any of the
            // three.
            std::int32_t& state = id == kCursorState ? p.VAL_CHART_SHOW_CURSOR_LINE
                                  : id == kLastState ? p.VAL_CHART_SHOW_LAST_LINE
                                                     : p.VAL_CHART_SHOW_BIDASK_LINE;
            // Stores the button's check state as the integer.
            state = static_cast<std::int32_t>(IsDlgButtonChecked(id));
            Redraw(*document);
        } else {
            return false;
        }
        return true;
    }
    if (code == plat::Notify::EditChange) {
        if (id == kPeriodicEdit) {
            // When WritePeriodicBars returns a text, the edit shows that text instead of what was
            // typed.
            if (const std::optional<std::string> shown =
                    WritePeriodicBars(*document, *chart, GetDlgItemText(id))) {
                SetDlgItemText(id, *shown);
            }
        } else if (id == kPriceGridEdit) {
            WritePriceGrid(*document, *chart, GetDlgItemText(id));
        } else if (id >= kFirstTabEdit && id < kFirstTabEdit + CChart::kCustomFrames) {
            // Tab edits take consecutive ids from kFirstTabEdit: id 1385 is tab 2.
            const int tab = id - kFirstTabEdit;
            int& cached = m_tabMinutes[static_cast<std::size_t>(tab)];
            // The cached value goes in, and the returned value is kept as the new cache.
            cached = WriteTabMinutes(*document, *chart, tab, GetDlgItemText(id), cached);
        } else {
            return false;
        }
        return true;
    }
    if (code == plat::Notify::SelChange) {
        if (id == kChartType) {
            OnChartType(*document, *chart);
        } else if (id == kWeekList || id == kMonthList || id == kYearList) {
            // No selection (CB_ERR) writes nothing; otherwise the list index is the grid position.
            if (const int position = Combo(id).GetCurSel(); position != CB_ERR) {
                WriteGridPosition(*document, *chart, position);
            }
        } else {
            return false;
        }
        return true;
    }
    return false;
}

void ChartPreferencePage::AfterBoundWrite(CChart& chart, int id) {
    KOVDoc* document = Document();
    if (!document) {
        return;
    }
    // Follow-ups for bound controls whose write affects more than their own field.
    switch (id) {
        case kFixedBox:
            // The edit shows the grid value as the new kind reads it; its
            // change stores that value.
            SetDlgItemText(kPriceGridEdit, WriteFixedDivisions(*document, chart,
                                                               IsDlgButtonChecked(kFixedBox) == BST_CHECKED));
            break;
        case kAutoScaleBox:
        case kLogList:
        case kRulerFace:
        case kRulerSize:
            // Scale and ruler font changes alter the rulers, so the views are rescaled.
            UpdateViewsToRescale(*document);
            break;
        case kDisplayRowList:
            // After the price row changes, the whole page reloads from the chart.
            LoadFromChart();
            break;
        default:
            break;
    }
}

void ChartPreferencePage::OnHeikinAshi(KOVDoc& document, CChart& chart) {
    // SetHeikinAshi returns false when it refuses the change.
    if (!SetHeikinAshi(document.GetSession(), chart, IsDlgButtonChecked(kHeikinAshiBox) == BST_CHECKED)) {
        // Refused: the box shows the stored value again.
        const Prefs& p = chart.GetPreferences();
        CheckDlgButton(kHeikinAshiBox, p.BOOL_CHART_HEIKIN_ASHI[p.ModeIndex()] ? BST_CHECKED : BST_UNCHECKED);
        update();
    }
}

void ChartPreferencePage::OnChartType(KOVDoc& document, CChart& chart) {
    const int mode = Combo(kChartType).GetCurSel();
    // With no selection nothing changes.
    if (mode == CB_ERR) {
        return;
    }
    // The vertical ruling list is invalidated before the time frame changes.
    chart.InvalidateGLList_VertRuling();
    chart.SetTimeFrame(mode);
    Redraw(document);
    // The settings of the time frame the chart shows now (or kept, when it
    // refused the change).
    LoadFromChart();
}

void ChartPreferencePage::OnGridPeriod(KOVDoc& document, CChart& chart, int kind) {
    // WriteGridPeriod stores the kind and returns the position the periodic edit should show.
    const int position = WriteGridPeriod(document, chart, kind, GetDlgItemText(kPeriodicEdit));
    for (std::size_t k = 0; k < kGridPeriodRadios.size(); ++k) {
        CheckDlgButton(kGridPeriodRadios[k], static_cast<int>(k) == kind ? BST_CHECKED : BST_UNCHECKED);
    }
    const int parameter = kGridPeriodParameters[static_cast<std::size_t>(kind)];
    // Periodic shows the returned count; a calendar kind starts its list at its Beginning entry; a
    // kind with no parameter control changes nothing more.
    if (kind == Prefs::kGridPeriodic) {
        SetDlgItemText(kPeriodicEdit, std::to_string(position));
    } else if (parameter != 0) {
        Combo(parameter).SetCurSel(0);
    }
    ShowGridRadios(chart.GetTimeFrameMode());
    ShowGridParameterControls(kind);
}

void ChartPreferencePage::OnColorBy(KOVDoc& document, CChart& chart, bool byClose) {
    // Written straight into the preferences, after which the price bar list is stale.
    chart.GetPreferences().BOOL_CHART_BY_CLOSE = byClose;
    ShowColorBy(byClose);
    chart.InvalidateGLList_PriceBars();
    Redraw(document);
}

void ChartPreferencePage::OnTrackbar(plat::Notification& /*notification*/) {
    KOVDoc* document = Document();
    const std::shared_ptr<CChart> chart = TargetChart();
    // Ignored while the sequence loads, so the position ShowLoaded puts in the slider is not
    // written back as an edit.
    if (!document || !chart || Sequence().IsLoading()) {
        return;
    }
    // The slider's current position is written through WriteVisiblePeriods.
    WriteVisiblePeriods(*document, *chart, Item<QAbstractSlider>(kTrackbar).value());
}

std::unique_ptr<prefs::PrefsPage> MakeChartPage(prefs::DocumentPageServices& services) {
    // Registers the chart store opener each time a page is made, then gives the page fresh hooks.
    services.RegisterStore(prefs::TargetKind::Chart, &ChartPreferenceStore::Open);
    return std::make_unique<ChartPreferencePage>(services, std::make_unique<ChartPageHooks>());
}

}  // namespace chart_page
