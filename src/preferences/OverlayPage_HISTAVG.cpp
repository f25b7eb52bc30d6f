/*
 * Declares the historical averages overlay page and the hooks that run its two year lists. Checks,
 * weighting and pens go through ordinary bindings. AfterLoad, OnNotify and WriteYears move each
 * year count between a combo box and its stored Int through the page sequence's target.
 * SaveDocumentHistoricalAverages finds the seasonal indicator behind a page target and asks it to
 * save these settings, and SaveDefaults hands the sequence's target to the saver given at
 * construction.
 */
#include <algorithm>
#include <cctype>

#include "chart/CChart.h"
#include "indicators/Indicator_SEAS.h"
#include "marketdata/DrawnData.h"
#include "preferences/DocumentPageServices.h"
#include "preferences/IndicatorPageDefinitions.h"
#include "preferences/OverlayPageHooks.h"
#include "ui/PickerControls.h"

namespace prefs {

namespace {

using plat::Control;
using plat::CustomControl;
using plat::Style;

// The historical averages live in a seasonal object of their own under the
// seasonal indicator's type.
constexpr int kSeasonalType = 26;
// Highest year count; OnNotify clamps typed counts to it, so it must match the number of entries
// in kYearItems.
constexpr int kMaxYears = 20;
// Twenty entries in order, so entry index i stands for i + 1 years and a count maps to index count
// minus one.
constexpr char kYearItems[] = "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n13\n14\n15\n16\n17\n18\n19\n20";
// The year lists and the int each stands for.
struct YearList {
    // Combo box id, as given in the dialog items.
    int control;
    // Index of the stored Int that holds this list's year count.
    int param;
};
// Average 1's list stores Int 4 and Average 2's stores Int 5; neither id appears in the bindings.
constexpr YearList kYearLists[] = {{1661, 4}, {1662, 5}};

// The historical averages page: ControlTabPrefsOverlay_HISTAVG.
constexpr plat::DialogItem kHISTAVGItems[] = {
    {1717, Control::AutoCheckBox, "Average 1", {2, 4, 50, 10}, 0},
    {1688, Control::AutoCheckBox, "Weighted", {56, 4, 44, 10}, 0},
    {1661, Control::ComboBox, "", {104, 2, 38, 120}, Style::DropDown | Style::VScroll, kYearItems},
    {1060, CustomControl(kColorPickerControl), "", {2, 18, 84, 75}, Style::VScroll},
    {1715, CustomControl(kLineStyleControl), "", {88, 18, 30, 58}, Style::VScroll},
    {1716, CustomControl(kLineThickControl), "", {118, 18, 24, 58}, Style::VScroll},
    {1720, Control::AutoCheckBox, "Average 2", {2, 42, 50, 10}, 0},
    {1689, Control::AutoCheckBox, "Weighted", {56, 42, 44, 10}, 0},
    {1662, Control::ComboBox, "", {104, 40, 38, 120}, Style::DropDown | Style::VScroll, kYearItems},
    {1061, CustomControl(kColorPickerControl), "", {2, 56, 84, 75}, Style::VScroll},
    {1718, CustomControl(kLineStyleControl), "", {88, 56, 30, 58}, Style::VScroll},
    {1719, CustomControl(kLineThickControl), "", {118, 56, 24, 58}, Style::VScroll},
};
// Child dialog 1523, 144 by 79.
constexpr plat::DialogTemplate kHISTAVGTemplate{1523,         "", {144, 79}, {}, plat::DialogStyle::Child,
                                                kHISTAVGItems};

// Load order; the year lists are the hooks'.
constexpr Binding kHISTAVGBindings[] = {
    {1060, Role::Color, {Field::PenColor, 4}, kDraw},   {1715, Role::Style, {Field::PenStyle, 4}, kDraw},
    {1716, Role::Width, {Field::PenWidthXY, 4}, kDraw}, {1061, Role::Color, {Field::PenColor, 5}, kDraw},
    {1718, Role::Style, {Field::PenStyle, 5}, kDraw},   {1719, Role::Width, {Field::PenWidthXY, 5}, kDraw},
    {1717, Role::Check, {Field::Bool, 5}, kDraw},       {1720, Role::Check, {Field::Bool, 6}, kDraw},
    {1688, Role::Check, {Field::Bool, 7}, kCompute},    {1689, Role::Check, {Field::Bool, 8}, kCompute},
};
// The seasonal panes' settings in the same object stay each chart's own.
constexpr Param kHISTAVGCopy[] = {
    {Field::Int, 4},  {Field::Int, 5},  {Field::Bool, 5},     {Field::Bool, 6},
    {Field::Bool, 7}, {Field::Bool, 8}, {Field::PenColor, 4}, {Field::PenColor, 5},
};
constexpr ChartLayer kHISTAVGLists[] = {ChartLayer::HISTAVG};

// Writes a year count to the page's target, then passes kCompute to FollowUp for that store; if no
// target store opens, the change is dropped.
void WriteYears(PageSequence& sequence, int param, int years) {
    // The store is owned here and released when the block ends, after FollowUp has used it.
    if (std::unique_ptr<PageStore> store = sequence.OpenTarget()) {
        store->SetInt(param, years);
        sequence.FollowUp(*store, kCompute);
    }
}

}  // namespace

// Uses kSeasonalType rather than a type of its own, so the target resolves to the seasonal object
// that holds the averages.
const PageDefinition kHISTAVGPage{&kHISTAVGTemplate,
                                  "HIST",
                                  TargetKind::Overlay,
                                  kSeasonalType,
                                  kHISTAVGBindings,
                                  kHISTAVGCopy,
                                  kHISTAVGLists,
                                  {},
                                  {},
                                  "",
                                  "",
                                  false,
                                  "Historical Averages Settings Dialog",
                                  "Update All HISTs"};

// Returns false when the active document has no chart with the target's id or the chart has no
// data. It also returns false when the indicator found for the target is missing or not an
// Indicator_SEAS; otherwise it returns what the indicator's save reports.
bool SaveDocumentHistoricalAverages(const DocumentPageServices& services, const PageTarget& target) {
    const std::shared_ptr<CChart> chart = FindChart(services.ActiveDocument(), target.chartId);
    // A null chart yields a null series, so both misses end in the same early return.
    const std::shared_ptr<TRAPI::DrawnData> series = chart ? chart->GetChartData() : nullptr;
    if (!series) {
        return false;
    }
    // Looks the indicator up by chart id, type, pane and slot; the cast yields null for any other
    // indicator class.
    const auto seasonal = std::dynamic_pointer_cast<indicators::Indicator_SEAS>(
        series->ResolveIndicator(target.chartId, target.type, target.pane, target.slot));
    return seasonal && seasonal->SaveHistoricalAverageSettings();
}

// The saver is moved in and used only by SaveDefaults.
HistoricalAveragesHooks::HistoricalAveragesHooks(Saver saver) : m_saver(std::move(saver)) {}

// Runs after the bindings load; for example, a stored 3 selects index 2, the entry "3".
void HistoricalAveragesHooks::AfterLoad(PageSequence& sequence, PageStore& store) {
    for (const YearList& list : kYearLists) {
        // A count outside the list selects nothing.
        sequence.Surface().SetCurSel(list.control, store.GetInt(list.param) - 1);
    }
}

// Returns false for any id outside the year lists. For a year list it returns true whatever the
// code, acting only on a selection change or on typed text.
bool HistoricalAveragesHooks::OnNotify(PageSequence& sequence, int id, plat::Notify code) {
    const auto list = std::ranges::find(kYearLists, id, &YearList::control);
    if (list == std::end(kYearLists)) {
        return false;
    }
    ControlSurface& surface = sequence.Surface();
    // A picked entry: index 4 writes 5 years.
    if (code == plat::Notify::SelChange) {
        const int index = surface.GetCurSel(id);
        // A negative index, meaning no selection, writes nothing.
        if (index >= 0) {
            WriteYears(sequence, list->param, index + 1);
        }
    } else if (code == plat::Notify::ComboEditChange) {
        // A typed number of years selects its own entry; more than the list
        // holds is its last entry; text that is no number changes nothing.
        const std::string text = surface.GetText(id);
        // Skips leading whitespace; the unsigned char parameter keeps isspace defined for bytes
        // above 127.
        const auto first = std::ranges::find_if_not(text, [](unsigned char c) { return std::isspace(c); });
        // Empty, blank or non-digit text is consumed without touching the stored count.
        if (first == text.end() || !std::isdigit(static_cast<unsigned char>(*first))) {
            return true;
        }
        // For example, if LeadingInt reads 35 the count becomes 20, and 0 becomes 1.
        const int years = std::clamp(LeadingInt(text), 1, kMaxYears);
        // Moves the selection to the clamped count so the list and the stored value agree.
        surface.SetCurSel(id, years - 1);
        WriteYears(sequence, list->param, years);
    }
    return true;
}

// Hands the sequence's current target to the saver and reports true even when there is no target,
// without looking at any result from the saver.
bool HistoricalAveragesHooks::SaveDefaults(PageSequence& sequence, PageStore& /*store*/) {
    if (const std::optional<PageTarget>& target = sequence.Target()) {
        m_saver(*target);
    }
    return true;
}

}  // namespace prefs
