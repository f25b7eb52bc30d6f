/*
 * Declares the advantage lines overlay page as data. It holds a child dialog template of labels,
 * edits, up-downs, pickers and combo boxes, plus a binding per control that ties it to one stored
 * param with a role and the follow-up a change needs. It also lists the params Update All spreads,
 * the chart layer and the spin ranges. kADVPage gathers these for the shared page machinery, and
 * AdvantageLinesHooks::AfterLoad then shows or hides the formula row according to a setting. The
 * period, arrows and formula bindings, and the page's two restore messages, carry autopilot
 * prompts for a system being auto traded.
 */
#include "preferences/IndicatorPageDefinitions.h"
#include "preferences/OverlayPageHooks.h"
#include "preferences/PreferenceSettings.h"
#include "ui/PickerControls.h"

namespace prefs {

namespace {

using plat::Control;
using plat::CustomControl;
using plat::Style;

// Named, unlike the other control ids, because AfterLoad shows and hides this combo box; it must
// stay equal to the id in its item and its binding.
constexpr int IDC_ADV_FORMULA = 1008;
// The formula's label, which AfterLoad hides and shows along with the combo box.
constexpr int IDC_ADV_FORMULA_LABEL = 1647;

// The advantage lines page: ControlTabPrefsOverlay_ADV. The "Predict" row is
// kept hidden: its line is not drawn yet, its pen still travels with the rest.
constexpr plat::DialogItem kADVItems[] = {
    {-1, Control::Static, "Period 1", {2, 4, 30, 8}, Style::NoPrefix},
    {1594, Control::Edit, "", {34, 2, 34, 12}, Style::Right},
    {1881, Control::UpDown, "", {57, 2, 11, 12}, kSpin},
    {-1, Control::Static, "Period2", {74, 4, 30, 8}, Style::NoPrefix},
    {1595, Control::Edit, "", {106, 2, 36, 12}, Style::Right},
    {1882, Control::UpDown, "", {131, 2, 11, 12}, kSpin},
    {-1, Control::Static, "Line1", {2, 19, 30, 8}, Style::NoPrefix},
    {1590, CustomControl(kColorPickerControl), "", {34, 17, 56, 75}, Style::VScroll},
    {1591, CustomControl(kLineStyleControl), "", {90, 17, 30, 58}, Style::VScroll},
    {1178, CustomControl(kLineThickControl), "", {120, 17, 24, 58}, Style::VScroll},
    {-1, Control::Static, "Line2", {2, 34, 30, 8}, Style::NoPrefix},
    {1592, CustomControl(kColorPickerControl), "", {34, 32, 56, 75}, Style::VScroll},
    {1593, CustomControl(kLineStyleControl), "", {90, 32, 30, 58}, Style::VScroll},
    {1179, CustomControl(kLineThickControl), "", {120, 32, 24, 58}, Style::VScroll},
    {-1, Control::Static, "Buy / Sell Arrows", {2, 50, 60, 8}, Style::NoPrefix},
    {-1, Control::Frame, "", {64, 54, 80, 2}, Style::Sunken},
    {1037, Control::ComboBox, "", {2, 62, 80, 40}, Style::VScroll, "Not Displayed\nDisplayed"},
    {1015, CustomControl(kColorPickerControl), "", {86, 62, 58, 75}, Style::VScroll},
    {IDC_ADV_FORMULA_LABEL, Control::Static, "Advantage Formula", {2, 80, 64, 8}, Style::NoPrefix},
    {IDC_ADV_FORMULA,
     Control::ComboBox,
     "",
     {68, 78, 76, 60},
     Style::DropDown | Style::VScroll,
     "Simple\nExponential\nMarbel\nOstrel"},
    {-1, Control::Static, "Predict", {2, 97, 30, 8}, Style::NoPrefix | Style::Hidden},
    {1596, CustomControl(kColorPickerControl), "", {34, 95, 56, 75}, Style::VScroll | Style::Hidden},
    {1599, CustomControl(kLineStyleControl), "", {90, 95, 30, 58}, Style::VScroll | Style::Hidden},
    {1180, CustomControl(kLineThickControl), "", {120, 95, 24, 58}, Style::VScroll | Style::Hidden},
};
// Child dialog 1480, 145 by 119, whose height still takes in the hidden Predict row at 95.
constexpr plat::DialogTemplate kADVTemplate{1480, "", {145, 119}, {}, plat::DialogStyle::Child, kADVItems};

// Each entry ties a control id to a stored param by role. The period, arrow and formula entries
// use kComputeResults and carry the prompt shown when they are changed on an auto-traded system.
// The colors, pen styles and widths use kDraw and carry none. Index 2 of the pen fields belongs to
// the hidden Predict controls.
constexpr Binding kADVBindings[] = {
    {1594,
     Role::Period,
     {Field::Int, 0},
     kComputeResults,
     "You can not change the First Period for the ADV. You\nare auto trading this system.\n\nWould you like "
     "to "
     "turn Autopilot off?\n"},
    {1595,
     Role::Period,
     {Field::Int, 1},
     kComputeResults,
     "You can not change the Second Period for the ADV. You\nare auto trading this system.\n\nWould you like "
     "to "
     "turn Autopilot off?\n"},
    {1590, Role::Color, {Field::PenColor, 0}, kDraw},
    {1592, Role::Color, {Field::PenColor, 1}, kDraw},
    {1596, Role::Color, {Field::PenColor, 2}, kDraw},
    {1591, Role::Style, {Field::PenStyle, 0}, kDraw},
    {1593, Role::Style, {Field::PenStyle, 1}, kDraw},
    {1599, Role::Style, {Field::PenStyle, 2}, kDraw},
    {1178, Role::Width, {Field::PenWidthXY, 0}, kDraw},
    {1179, Role::Width, {Field::PenWidthXY, 1}, kDraw},
    {1180, Role::Width, {Field::PenWidthXY, 2}, kDraw},
    {1037,
     Role::List,
     {Field::Int, 104},
     kComputeResults,
     "You can not change the Arrows for the ADV. You\nare auto trading this system.\n\nWould you like to "
     "turn "
     "Autopilot off?\n"},
    {1015, Role::Color, {Field::Color, 100}, kDraw},
    {IDC_ADV_FORMULA,
     Role::List,
     {Field::Int, 2},
     kComputeResults,
     "You can not change the Formula for the ADV. You\nare auto trading this system.\n\nWould you like to "
     "turn "
     "Autopilot off?\n"},
};
// The formula stays each chart's own.
constexpr Param kADVCopy[] = {
    {Field::Int, 0},      {Field::Int, 1},      {Field::Int, 104},   {Field::PenColor, 0},
    {Field::PenColor, 1}, {Field::PenColor, 2}, {Field::Color, 100},
};
// The one chart layer this page lists; the ATR stop page passes none.
constexpr ChartLayer kADVLists[] = {ChartLayer::ADV};
// Up-down 1881 steps the first period and 1882 the second, each from 1 to 500.
constexpr SpinRange kADVSpins[] = {{1881, 1, 500}, {1882, 1, 500}};

}  // namespace

// 39 sits in the indicator type slot, the one the historical averages page fills with
// kSeasonalType. The two messages before false are the restore prompts, and the last strings are
// the dialog title and the Update All label.
const PageDefinition kADVPage{
    &kADVTemplate,
    "ADV",
    TargetKind::Overlay,
    39,
    kADVBindings,
    kADVCopy,
    kADVLists,
    {},
    {0, -1},
    "You can not Restore User Defaults that would\nchange settings for the ADV system you are "
    "auto trading.\n\nWould you like to turn Autopilot off?\n",
    "You can not Restore Factory Defaults that would\nchange settings for the ADV system you "
    "are auto trading.\n\nWould you like to turn Autopilot off?\n",
    false,
    "Advantage Lines Settings Dialog",
    "Update All ADVs",
    kADVSpins};

// Runs after the stored values are loaded into the controls and reads
// kAdvantageFormulaOfferedSetting on every call, so a change to that setting shows at the next
// load.
void AdvantageLinesHooks::AfterLoad(PageSequence& sequence, PageStore& /*store*/) {
    // Only shown or hidden: the stored formula is left as it is.
    const bool offered = kAdvantageFormulaOfferedSetting.Read();
    // Both controls follow the same flag, so the label never shows without its combo box.
    sequence.Surface().Show(IDC_ADV_FORMULA, offered);
    sequence.Surface().Show(IDC_ADV_FORMULA_LABEL, offered);
}

}  // namespace prefs
