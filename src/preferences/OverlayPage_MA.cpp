/*
 * Builds the moving-averages preference page: a dialog template with six average rows, a buy/sell
 * arrows row and a Max Average row, and two page definitions that bind those controls to overlay
 * settings. The main MA page binds most controls through its tables. MovingAverageHooks handles
 * what the tables do not: the "period offset" edits, the arrows' dependence on averages 1 and 2,
 * and a second PageSequence for the Max Average that shares the same surface. Save, restore and
 * apply-to-all on the main page are each repeated on that second sequence, and AfterLoad loads it
 * after the main page's own edits.
 */
#include <algorithm>
#include <cstdlib>
#include <string>

#include "preferences/IndicatorPageDefinitions.h"
#include "preferences/OverlayPageHooks.h"
#include "ui/PickerControls.h"

namespace prefs {

namespace {

using plat::Control;
using plat::CustomControl;
using plat::Style;

// Overlay type of the Max Average target: AfterLoad builds that target from the main page's chart,
// pane and slot, with this type in place of the page's own.
constexpr int kMaxAverageType = 101;
// Average n's own line, for a reset of that line alone.
constexpr int kFirstLineType = 95;

// The two show checkboxes whose combined state enables the arrows controls; AfterWrite reacts to
// exactly these two ids.
constexpr int IDC_MA_SHOW_1 = 1232;
constexpr int IDC_MA_SHOW_2 = 1240;
// ArrowsRule enables the arrows combo and its color picker only while averages 1 and 2 are both
// shown.
constexpr int IDC_MA_ARROWS = 1037;
constexpr int IDC_MA_ARROW_COLOR = 1015;
// The period edits of averages 1 to 6: "period" or "period offset".
constexpr int kPeriodEdits[] = {1229, 1237, 1243, 1249, 1255, 1261};

// The moving averages page: ControlTabPrefsOverlay_MA, one row an average,
// the arrows row under averages 1 and 2, and the Max Average's row.
constexpr char kMAPrices[] = "Open\nHigh\nLow\nClose\nMean\nMedian\nMode\nPivot";

// Each average row runs checkbox, pen controls, period, type and data. Only averages 1 and 2 get
// an up-down beside their period edit (1881, 1882), and the arrows row sits between average 2 and
// average 3. The last row adds a Power edit beside the Max Average's period.
constexpr plat::DialogItem kMAItems[] = {
    {-1, Control::GroupBox, "", {0, 0, 144, 175}},
    {IDC_MA_SHOW_1, Control::AutoCheckBox, "Average 1", {2, 6, 60, 10}, 0},
    {-1, Control::Frame, "", {64, 11, 78, 2}, Style::Sunken},
    {-1, Control::Static, "Line", {2, 20, 24, 8}, Style::NoPrefix},
    {1233, CustomControl(kColorPickerControl), "", {30, 18, 56, 75}, Style::VScroll},
    {1234, CustomControl(kLineStyleControl), "", {88, 18, 30, 58}, Style::VScroll},
    {1325, CustomControl(kLineThickControl), "", {118, 18, 24, 58}, Style::VScroll},
    {-1, Control::Static, "Period", {2, 35, 24, 8}, Style::NoPrefix},
    {1229, Control::Edit, "", {30, 33, 40, 12}, Style::Right},
    {1881, Control::UpDown, "", {70, 33, 11, 12}, kSpin},
    {-1, Control::Static, "Type", {2, 50, 24, 8}, Style::NoPrefix},
    {1230, Control::ComboBox, "", {30, 48, 112, 60}, Style::DropDown | Style::VScroll, kAverageKinds},
    {-1, Control::Static, "Data", {2, 65, 24, 8}, Style::NoPrefix},
    {1231, Control::ComboBox, "", {30, 63, 112, 90}, Style::DropDown | Style::VScroll, kMAPrices},
    {IDC_MA_SHOW_2, Control::AutoCheckBox, "Average 2", {2, 77, 60, 10}, 0},
    {-1, Control::Frame, "", {64, 82, 78, 2}, Style::Sunken},
    {-1, Control::Static, "Line", {2, 91, 24, 8}, Style::NoPrefix},
    {1236, CustomControl(kColorPickerControl), "", {30, 89, 56, 75}, Style::VScroll},
    {1235, CustomControl(kLineStyleControl), "", {88, 89, 30, 58}, Style::VScroll},
    {1178, CustomControl(kLineThickControl), "", {118, 89, 24, 58}, Style::VScroll},
    {-1, Control::Static, "Period", {2, 106, 24, 8}, Style::NoPrefix},
    {1237, Control::Edit, "", {30, 104, 40, 12}, Style::Right},
    {1882, Control::UpDown, "", {70, 104, 11, 12}, kSpin},
    {-1, Control::Static, "Type", {2, 121, 24, 8}, Style::NoPrefix},
    {1238, Control::ComboBox, "", {30, 119, 112, 60}, Style::DropDown | Style::VScroll, kAverageKinds},
    {-1, Control::Static, "Data", {2, 136, 24, 8}, Style::NoPrefix},
    {1239, Control::ComboBox, "", {30, 134, 112, 90}, Style::DropDown | Style::VScroll, kMAPrices},
    {-1, Control::Static, "Buy / Sell Arrows For Ave. 1 && 2", {2, 150, 120, 8}, 0},
    {IDC_MA_ARROWS, Control::ComboBox, "", {2, 160, 80, 40}, Style::VScroll, "Not Displayed\nDisplayed"},
    {IDC_MA_ARROW_COLOR, CustomControl(kColorPickerControl), "", {86, 160, 56, 75}, Style::VScroll},
    {1246, Control::AutoCheckBox, "Average 3", {2, 176, 60, 10}, 0},
    {-1, Control::Frame, "", {64, 181, 78, 2}, Style::Sunken},
    {-1, Control::Static, "Line", {2, 190, 24, 8}, Style::NoPrefix},
    {1242, CustomControl(kColorPickerControl), "", {30, 188, 56, 75}, Style::VScroll},
    {1241, CustomControl(kLineStyleControl), "", {88, 188, 30, 58}, Style::VScroll},
    {1179, CustomControl(kLineThickControl), "", {118, 188, 24, 58}, Style::VScroll},
    {-1, Control::Static, "Period", {2, 205, 24, 8}, Style::NoPrefix},
    {1243, Control::Edit, "", {30, 203, 40, 12}, Style::Right},
    {-1, Control::Static, "Type", {2, 220, 24, 8}, Style::NoPrefix},
    {1244, Control::ComboBox, "", {30, 218, 112, 60}, Style::DropDown | Style::VScroll, kAverageKinds},
    {-1, Control::Static, "Data", {2, 235, 24, 8}, Style::NoPrefix},
    {1245, Control::ComboBox, "", {30, 233, 112, 90}, Style::DropDown | Style::VScroll, kMAPrices},
    {1252, Control::AutoCheckBox, "Average 4", {2, 247, 60, 10}, 0},
    {-1, Control::Frame, "", {64, 252, 78, 2}, Style::Sunken},
    {-1, Control::Static, "Line", {2, 261, 24, 8}, Style::NoPrefix},
    {1248, CustomControl(kColorPickerControl), "", {30, 259, 56, 75}, Style::VScroll},
    {1247, CustomControl(kLineStyleControl), "", {88, 259, 30, 58}, Style::VScroll},
    {1328, CustomControl(kLineThickControl), "", {118, 259, 24, 58}, Style::VScroll},
    {-1, Control::Static, "Period", {2, 276, 24, 8}, Style::NoPrefix},
    {1249, Control::Edit, "", {30, 274, 40, 12}, Style::Right},
    {-1, Control::Static, "Type", {2, 291, 24, 8}, Style::NoPrefix},
    {1250, Control::ComboBox, "", {30, 289, 112, 60}, Style::DropDown | Style::VScroll, kAverageKinds},
    {-1, Control::Static, "Data", {2, 306, 24, 8}, Style::NoPrefix},
    {1251, Control::ComboBox, "", {30, 304, 112, 90}, Style::DropDown | Style::VScroll, kMAPrices},
    {1258, Control::AutoCheckBox, "Average 5", {2, 318, 60, 10}, 0},
    {-1, Control::Frame, "", {64, 323, 78, 2}, Style::Sunken},
    {-1, Control::Static, "Line", {2, 332, 24, 8}, Style::NoPrefix},
    {1254, CustomControl(kColorPickerControl), "", {30, 330, 56, 75}, Style::VScroll},
    {1253, CustomControl(kLineStyleControl), "", {88, 330, 30, 58}, Style::VScroll},
    {1329, CustomControl(kLineThickControl), "", {118, 330, 24, 58}, Style::VScroll},
    {-1, Control::Static, "Period", {2, 347, 24, 8}, Style::NoPrefix},
    {1255, Control::Edit, "", {30, 345, 40, 12}, Style::Right},
    {-1, Control::Static, "Type", {2, 362, 24, 8}, Style::NoPrefix},
    {1256, Control::ComboBox, "", {30, 360, 112, 60}, Style::DropDown | Style::VScroll, kAverageKinds},
    {-1, Control::Static, "Data", {2, 377, 24, 8}, Style::NoPrefix},
    {1257, Control::ComboBox, "", {30, 375, 112, 90}, Style::DropDown | Style::VScroll, kMAPrices},
    {1264, Control::AutoCheckBox, "Average 6", {2, 389, 60, 10}, 0},
    {-1, Control::Frame, "", {64, 394, 78, 2}, Style::Sunken},
    {-1, Control::Static, "Line", {2, 403, 24, 8}, Style::NoPrefix},
    {1260, CustomControl(kColorPickerControl), "", {30, 401, 56, 75}, Style::VScroll},
    {1259, CustomControl(kLineStyleControl), "", {88, 401, 30, 58}, Style::VScroll},
    {1331, CustomControl(kLineThickControl), "", {118, 401, 24, 58}, Style::VScroll},
    {-1, Control::Static, "Period", {2, 418, 24, 8}, Style::NoPrefix},
    {1261, Control::Edit, "", {30, 416, 40, 12}, Style::Right},
    {-1, Control::Static, "Type", {2, 433, 24, 8}, Style::NoPrefix},
    {1262, Control::ComboBox, "", {30, 431, 112, 60}, Style::DropDown | Style::VScroll, kAverageKinds},
    {-1, Control::Static, "Data", {2, 448, 24, 8}, Style::NoPrefix},
    {1263, Control::ComboBox, "", {30, 446, 112, 90}, Style::DropDown | Style::VScroll, kMAPrices},
    {1270, Control::AutoCheckBox, "Max Average", {2, 460, 60, 10}, 0},
    {-1, Control::Frame, "", {64, 465, 78, 2}, Style::Sunken},
    {-1, Control::Static, "Line", {2, 474, 24, 8}, Style::NoPrefix},
    {1266, CustomControl(kColorPickerControl), "", {30, 472, 56, 75}, Style::VScroll},
    {1265, CustomControl(kLineStyleControl), "", {88, 472, 30, 58}, Style::VScroll},
    {1332, CustomControl(kLineThickControl), "", {118, 472, 24, 58}, Style::VScroll},
    {-1, Control::Static, "Period", {2, 489, 24, 8}, Style::NoPrefix},
    {1267, Control::Edit, "", {30, 487, 40, 12}, Style::Right},
    {-1, Control::Static, "Power", {74, 489, 24, 8}, Style::NoPrefix},
    {1268, Control::Edit, "", {100, 487, 42, 12}, Style::Right},
};
// Child dialog 144 units wide and 503 tall, enough for the last row's edits at y 487 with their
// 12-unit height.
constexpr plat::DialogTemplate kMATemplate{1212, "", {144, 503}, {}, plat::DialogStyle::Child, kMAItems};

// Steps for an average setting with no Autopilot question; kGuardedLine adds kResults and goes
// with each setting that carries one: averages 1 and 2 and the arrows.
constexpr Steps kLine = kRecalc | kList | kRedraw;
constexpr Steps kGuardedLine = kRecalc | kList | kRedraw | kResults;

// Shared by the Average 1 and Average 2 checkboxes; writing either can also reset the stored
// arrows setting through ArrowsRule.
constexpr std::string_view kShowQuestion =
    "You can not change the showing of the arrows for the MA. You\nare auto trading this system.\n\nWould "
    "you "
    "like to turn Autopilot off?\n";
// Indexed by average minus one, and asked only for averages 1 and 2, the two period edits
// OnPeriodChanged guards.
constexpr std::string_view kPeriodQuestions[] = {
    "You can not change the First Period for the MA. You\nare auto trading this system.\n\nWould you like to "
    "turn Autopilot off?\n",
    "You can not change the Second Period for the MA. You\nare auto trading this system.\n\nWould you like "
    "to "
    "turn Autopilot off?\n",
};

// Load order: shown flags, kinds, price fields, pens, arrows; the period
// pairs are the hooks'.
constexpr Binding kMABindings[] = {
    {IDC_MA_SHOW_1, Role::Check, {Field::Bool, 1}, kGuardedLine, kShowQuestion, 0, 2, 95},
    {IDC_MA_SHOW_2, Role::Check, {Field::Bool, 2}, kGuardedLine, kShowQuestion, 0, 2, 96},
    {1246, Role::Check, {Field::Bool, 3}, kDraw},
    {1252, Role::Check, {Field::Bool, 4}, kDraw},
    {1258, Role::Check, {Field::Bool, 5}, kDraw},
    {1264, Role::Check, {Field::Bool, 6}, kDraw},
    {1230,
     Role::List,
     {Field::Int, 0},
     kGuardedLine,
     "You can not change the First Type for the MA. You\nare auto trading this system.\n\nWould you like to "
     "turn Autopilot off?\n",
     0,
     2,
     95},
    {1238,
     Role::List,
     {Field::Int, 1},
     kGuardedLine,
     "You can not change the Second Type for the MA. You\nare auto trading this system.\n\nWould you like to "
     "turn Autopilot off?\n",
     0,
     2,
     96},
    {1244, Role::List, {Field::Int, 2}, kLine, {}, 0, 2, 97},
    {1250, Role::List, {Field::Int, 3}, kLine, {}, 0, 2, 98},
    {1256, Role::List, {Field::Int, 4}, kLine, {}, 0, 2, 99},
    {1262, Role::List, {Field::Int, 5}, kLine, {}, 0, 2, 100},
    {1231,
     Role::List,
     {Field::Int, 6},
     kGuardedLine,
     "You can not change the First Data for the MA. You\nare auto trading this system.\n\nWould you like to "
     "turn Autopilot off?\n",
     0,
     2,
     95},
    {1239,
     Role::List,
     {Field::Int, 7},
     kGuardedLine,
     "You can not change the Second Data for the MA. You\nare auto trading this system.\n\nWould you like to "
     "turn Autopilot off?\n",
     0,
     2,
     96},
    {1245, Role::List, {Field::Int, 8}, kLine, {}, 0, 2, 97},
    {1251, Role::List, {Field::Int, 9}, kLine, {}, 0, 2, 98},
    {1257, Role::List, {Field::Int, 10}, kLine, {}, 0, 2, 99},
    {1263, Role::List, {Field::Int, 11}, kLine, {}, 0, 2, 100},
    {1233, Role::Color, {Field::PenColor, 0}, kDraw},
    {1236, Role::Color, {Field::PenColor, 1}, kDraw},
    {1242, Role::Color, {Field::PenColor, 2}, kDraw},
    {1248, Role::Color, {Field::PenColor, 3}, kDraw},
    {1254, Role::Color, {Field::PenColor, 4}, kDraw},
    {1260, Role::Color, {Field::PenColor, 5}, kDraw},
    {1234, Role::Style, {Field::PenStyle, 0}, kDraw},
    {1235, Role::Style, {Field::PenStyle, 1}, kDraw},
    {1241, Role::Style, {Field::PenStyle, 2}, kDraw},
    {1247, Role::Style, {Field::PenStyle, 3}, kDraw},
    {1253, Role::Style, {Field::PenStyle, 4}, kDraw},
    {1259, Role::Style, {Field::PenStyle, 5}, kDraw},
    {1325, Role::Width, {Field::PenWidthXY, 0}, kDraw},
    {1178, Role::Width, {Field::PenWidthXY, 1}, kDraw},
    {1179, Role::Width, {Field::PenWidthXY, 2}, kDraw},
    {1328, Role::Width, {Field::PenWidthXY, 3}, kDraw},
    {1329, Role::Width, {Field::PenWidthXY, 4}, kDraw},
    {1331, Role::Width, {Field::PenWidthXY, 5}, kDraw},
    {IDC_MA_ARROWS,
     Role::List,
     {Field::Int, 104},
     kGuardedLine,
     "You can not change the Arrows for the MA. You\nare auto trading this system.\n\nWould you like to turn "
     "Autopilot off?\n"},
    {IDC_MA_ARROW_COLOR, Role::Color, {Field::Color, 100}, kDraw},
};
// The offsets stay each chart's own.
constexpr Param kMACopy[] = {
    {Field::Bool, 1},     {Field::Bool, 2},     {Field::Bool, 3},     {Field::Bool, 4},
    {Field::Bool, 5},     {Field::Bool, 6},     {Field::Int, 12},     {Field::Int, 13},
    {Field::Int, 14},     {Field::Int, 15},     {Field::Int, 16},     {Field::Int, 17},
    {Field::Int, 0},      {Field::Int, 1},      {Field::Int, 2},      {Field::Int, 3},
    {Field::Int, 4},      {Field::Int, 5},      {Field::Int, 6},      {Field::Int, 7},
    {Field::Int, 8},      {Field::Int, 9},      {Field::Int, 10},     {Field::Int, 11},
    {Field::Int, 104},    {Field::PenColor, 0}, {Field::PenColor, 1}, {Field::PenColor, 2},
    {Field::PenColor, 3}, {Field::PenColor, 4}, {Field::PenColor, 5}, {Field::Color, 100},
};
// Shared with kMAXPage, so both pages mark the same display list.
constexpr ChartLayer kMALists[] = {ChartLayer::MA};
// Up-down ranges for the period edits of averages 1 and 2; the other four period edits have no
// spin.
constexpr SpinRange kMASpins[] = {{1881, 1, 1000}, {1882, 1, 1000}};

// The Max Average: its own overlay, edited by the controls of the last row.
constexpr Binding kMAXBindings[] = {
    {1270, Role::Check, {Field::Bool, 0}, kDraw},
    {1267, Role::Period, {Field::Int, 0}, kLine},
    {1268, Role::Positive, {Field::Double, 0}, kLine, {}, 0, 6},
    {1266, Role::Color, {Field::PenColor, 0}, kDraw},
    {1265, Role::Style, {Field::PenStyle, 0}, kDraw},
    {1332, Role::Width, {Field::PenWidthXY, 0}, kDraw},
};
// The power stays each chart's own.
constexpr Param kMAXCopy[] = {{Field::Bool, 0}, {Field::Int, 0}, {Field::PenColor, 0}};

// Formats a period edit as "period" or "period offset" and drops a zero offset: (20, 0) gives "20"
// and (20, -3) gives "20 -3". The text parses back through OnPeriodChanged, where a missing offset
// reads as 0.
std::string PeriodText(int period, int offset) {
    return offset != 0 ? std::to_string(period) + " " + std::to_string(offset) : std::to_string(period);
}

}  // namespace

// Main page definition. Only this one carries the restore-default questions and the spin ranges;
// kMAXPage leaves both empty.
const PageDefinition kMAPage{
    &kMATemplate,
    "MA",
    TargetKind::Overlay,
    31,
    kMABindings,
    kMACopy,
    kMALists,
    {},
    {23, -1},
    "You can not Restore User Defaults that would\nchange settings for the MA system you are "
    "auto trading.\n\nWould you like to turn Autopilot off?\n",
    "You can not Restore Factory Defaults that would\nchange settings for the MA system you "
    "are auto trading.\n\nWould you like to turn Autopilot off?\n",
    false,
    "Moving Aves Settings Dialog",
    "Update All MAs",
    kMASpins};

// Shares the moving averages' page, template and display list.
const PageDefinition kMAXPage{&kMATemplate,
                              "MAX",
                              TargetKind::Overlay,
                              kMaxAverageType,
                              kMAXBindings,
                              kMAXCopy,
                              kMALists,
                              {},
                              {},
                              "",
                              "",
                              false,
                              "Moving Aves Settings Dialog",
                              "Update All MAs"};

// m_maxAverage starts empty; MaxAverage creates it on first use.
MovingAverageHooks::MovingAverageHooks(PageServices& services) : m_services(services) {}

MovingAverageHooks::~MovingAverageHooks() = default;

// Builds the Max Average's sequence once, on the surface of the sequence first passed in, so both
// pages work in one dialog. Later calls reuse it and ignore the argument.
PageSequence& MovingAverageHooks::MaxAverage(PageSequence& sequence) {
    if (!m_maxAverage) {
        m_maxAverage = std::make_unique<PageSequence>(kMAXPage, sequence.Surface(), m_services);
    }
    return *m_maxAverage;
}

// Fills each period edit from the store, with the period in Int average+11 and the offset in Int
// average+17; average 3 reads Int 14 and Int 20. The arrows are only enabled or disabled here, not
// written. The Max Average is then loaded for the same chart, pane and slot with type
// kMaxAverageType, which reads target-> and so needs the sequence to have a target.
void MovingAverageHooks::AfterLoad(PageSequence& sequence, PageStore& store) {
    for (int average = 1; average <= 6; ++average) {
        sequence.Surface().SetText(kPeriodEdits[average - 1],
                                   PeriodText(store.GetInt(average + 11), store.GetInt(average + 17)));
    }
    ArrowsRule(sequence, store, false);
    const std::optional<PageTarget>& target = sequence.Target();
    MaxAverage(sequence).Load(PageTarget{target->chartId, kMaxAverageType, target->pane, target->slot, 0});
}

// Returns true for every id. Notifications for a period edit stop here, and only EditChange is
// acted on. Any other id goes to the Max Average sequence, and its result is dropped.
bool MovingAverageHooks::OnNotify(PageSequence& sequence, int id, plat::Notify code) {
    for (int average = 1; average <= 6; ++average) {
        if (id == kPeriodEdits[average - 1]) {
            if (code == plat::Notify::EditChange) {
                OnPeriodChanged(sequence, average);
            }
            return true;
        }
    }
    // The Max Average's row.
    MaxAverage(sequence).OnNotify(id, code);
    return true;
}

// Does nothing when no target opens. Otherwise parses "period offset" and corrects an out-of-range
// entry in the edit. For averages 1 and 2 it asks about Autopilot. It then stores both numbers and
// follows up on that average's own line.
void MovingAverageHooks::OnPeriodChanged(PageSequence& sequence, int average) {
    std::unique_ptr<PageStore> store = sequence.OpenTarget();
    if (!store) {
        return;
    }
    const int id = kPeriodEdits[average - 1];
    // "period" or "period offset": the offset shifts the line by whole bars.
    const std::string text = sequence.Surface().GetText(id);
    char* rest = nullptr;
    // strtol leaves rest just after the period's digits, so the second strtol reads the offset:
    // "20 -3" gives 20 and -3, "20" gives 20 and 0, and "abc" gives 0 for both.
    const long period = std::strtol(text.c_str(), &rest, 10);
    const long offset = std::strtol(rest, nullptr, 10);
    const bool offsetFits = offset >= -kMaxPeriod && offset <= kMaxPeriod;
    // kMaxPeriod bounds both the period and the size of the offset in either direction.
    if (period < 1 || period > kMaxPeriod || !offsetFits) {
        // Corrected in the edit; the corrected text writes itself.
        const int fixedPeriod = period < 1 ? 1 : static_cast<int>(std::min<long>(period, kMaxPeriod));
        const int fixedOffset =
            period < 1 ? 0 : static_cast<int>(std::clamp<long>(offset, -kMaxPeriod, kMaxPeriod));
        sequence.Surface().SetText(id, PeriodText(fixedPeriod, fixedOffset));
        // Beeps to mark the correction; nothing is stored on this pass.
        sequence.Services().Prompter().Beep(MB_ICONINFORMATION);
        return;
    }
    // If the question is declined, the edit gets back the stored period and offset, and nothing is
    // written.
    if (average <= 2 && !sequence.AskAutoPilot(*store, kPeriodQuestions[average - 1])) {
        sequence.SetTextSilently(id, PeriodText(store->GetInt(average + 11), store->GetInt(average + 17)));
        sequence.Surface().Repaint();
        return;
    }
    // For averages 1 to 6, the store holds the period at Int 12 to 17 and the offset at Int 18 to
    // 23.
    store->SetInt(average + 11, static_cast<int>(period));
    store->SetInt(average + 17, static_cast<int>(offset));
    // Follows up on the average's own line: average 4 passes 95 + 3 = 98, the same number its kind
    // and data bindings carry.
    sequence.FollowUp(*store, average <= 2 ? kGuardedLine : kLine, kFirstLineType + average - 1);
}

// Only the two show checkboxes affect the arrows, so only their writes rerun ArrowsRule, this time
// with write set.
void MovingAverageHooks::AfterWrite(PageSequence& sequence, PageStore& store, const Binding& binding) {
    if (binding.control == IDC_MA_SHOW_1 || binding.control == IDC_MA_SHOW_2) {
        ArrowsRule(sequence, store, true);
    }
}

// With write false it only enables or disables the arrows controls; with write true it also brings
// Int 104 in line with them.
void MovingAverageHooks::ArrowsRule(PageSequence& sequence, PageStore& store, bool write) {
    ControlSurface& surface = sequence.Surface();
    // The arrows mark where averages 1 and 2 cross: usable while both show.
    const bool both = store.GetBool(1) && store.GetBool(2);
    surface.Enable(IDC_MA_ARROWS, both);
    surface.Enable(IDC_MA_ARROW_COLOR, both);
    if (!write) {
        return;
    }
    // The combo keeps the choice, so showing both again brings it back.
    const int arrows = both ? std::max(0, surface.GetCurSel(IDC_MA_ARROWS)) : 0;
    // Writes and follows up only on a real change, so a checkbox toggle that leaves the value as
    // it was causes no recalculation.
    if (arrows != store.GetInt(104)) {
        store.SetInt(104, arrows);
        sequence.FollowUp(store, kGuardedLine);
    }
}

// Each After hook repeats the main page's action on the Max Average sequence, creating that
// sequence here if no load has done so yet.
void MovingAverageHooks::AfterSaveDefaults(PageSequence& sequence) {
    MaxAverage(sequence).SaveAsMyDefault();
}

// factory picks the factory defaults; otherwise the user's own defaults are restored.
void MovingAverageHooks::AfterRestore(PageSequence& sequence, bool factory) {
    if (factory) {
        MaxAverage(sequence).RestoreFactoryDefault();
    } else {
        MaxAverage(sequence).RestoreMyDefault();
    }
}

void MovingAverageHooks::AfterApplyToAll(PageSequence& sequence) {
    MaxAverage(sequence).ApplyToAllCharts();
}

}  // namespace prefs
