/*
 * Declares the market probability page as constant data: the layout, two own bindings joined with
 * threshold rows from kPROBThresholds, the copy list and the layer, gathered into kPROBPage. The
 * page has no periods, arrows or Auto Pilot warnings: no binding carries warning text, both
 * restore warnings are empty strings and the spin list is empty.
 */
#include "preferences/IndicatorPageDefinitions.h"

#include "preferences/ThresholdRows.h"
#include "ui/PickerControls.h"

namespace prefs {

namespace {

using plat::Control;
using plat::CustomControl;
using plat::Style;

// The market probability page: ControlTabPrefsIndicator_PROB. A probability
// pane (type 27) is drawn from a seasonals indicator cached under its own
// pane and slot, so the page keys everything with type 26: years under int
// 3, the line under pen 3, the threshold rows under 100-103.
constexpr plat::DialogItem kPROBItems[] = {
    {1038, Control::AutoCheckBox, "1", {2, 47, 17, 10}, 0},
    {1043, Control::Edit, "", {21, 46, 29, 12}, Style::Right},
    {1048, Control::ComboBox, "", {51, 46, 38, 45}, Style::VScroll | Style::Sorted, "%\nValue"},
    {1056, CustomControl(kColorPickerControl), "", {90, 46, 51, 75}, Style::VScroll},
    {1039, Control::AutoCheckBox, "2", {2, 62, 17, 10}, 0},
    {1044, Control::Edit, "", {21, 61, 29, 12}, Style::Right},
    {1049, Control::ComboBox, "", {51, 61, 38, 45}, Style::VScroll | Style::Sorted, "%\nValue"},
    {1057, CustomControl(kColorPickerControl), "", {90, 61, 51, 75}, Style::VScroll},
    {1040, Control::AutoCheckBox, "3", {2, 77, 17, 10}, 0},
    {1045, Control::Edit, "", {21, 76, 29, 12}, Style::Right},
    {1050, Control::ComboBox, "", {51, 76, 38, 45}, Style::VScroll | Style::Sorted, "%\nValue"},
    {1058, CustomControl(kColorPickerControl), "", {90, 76, 51, 75}, Style::VScroll},
    {1041, Control::AutoCheckBox, "4", {2, 92, 17, 10}, 0},
    {1046, Control::Edit, "", {21, 91, 29, 12}, Style::Right},
    {1051, Control::ComboBox, "", {51, 91, 38, 45}, Style::VScroll | Style::Sorted, "%\nValue"},
    {1059, CustomControl(kColorPickerControl), "", {90, 91, 51, 75}, Style::VScroll},
    {-1, Control::Frame, "", {42, 37, 99, 2}, Style::Sunken},
    {-1, Control::Static, "Thresholds", {2, 33, 36, 8}, Style::NoPrefix | Style::Group},
    {1060, CustomControl(kColorPickerControl), "", {36, 17, 107, 75}, Style::VScroll},
    {-1, Control::Static, "Color", {0, 19, 18, 8}, Style::NoPrefix | Style::Group},
    {1661,
     Control::ComboBox,
     "",
     {95, 2, 48, 30},
     Style::DropDown | Style::VScroll,
     "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n13\n14\n15\n16\n17\n18\n19\n20"},
    {-1, Control::Static, "Years", {0, 4, 19, 8}, Style::NoPrefix | Style::Group},
};
// Template 1521, 143 by 137; years combo 1661 is a drop-down without Sorted, so "10" to "20" stay
// after "9" instead of sorting between "1" and "2".
constexpr plat::DialogTemplate kPROBTemplate{
    1521, "", {143, 137}, {"MS Shell Dlg", 8}, plat::DialogStyle::Child, kPROBItems};

// Sets kinds for the %/Value combos 1048-1051 and an extra flag for row 1, but leaves guards and
// spins at their defaults.
constexpr ThresholdRows kPROBThresholds{
    .kinds = true,
    // Row 1 also marks the probability drawing stale.
    .firstCheck = kList | kRedraw,
};
// The pen 3 color only redraws, while the years choice in Int 3 recalculates. The years binding
// passes an empty guard and then kSeasonalFirstYears, the only binding in these pages with that
// extra field.
constexpr Binding kPROBOwnBindings[] = {
    {1060, Role::Color, {Field::PenColor, 3}, kList | kRedraw},
    {1661, Role::List, {Field::Int, 3}, kRecalc | kList | kRedraw, {}, kSeasonalFirstYears},
};
// Adds the four threshold rows to the two own bindings.
constexpr auto kPROBBindings = WithThresholdRows<kPROBThresholds>(kPROBOwnBindings);
// Copies the years, the line color and slots 100-103 of Int, PenColor, Bool and Double; there is
// no Color 100, as the page has no arrow color.
constexpr Param kPROBCopy[] = {
    {Field::Int, 3},        {Field::Int, 100},      {Field::Int, 101},      {Field::Int, 102},
    {Field::Int, 103},      {Field::PenColor, 3},   {Field::PenColor, 100}, {Field::PenColor, 101},
    {Field::PenColor, 102}, {Field::PenColor, 103}, {Field::Bool, 100},     {Field::Bool, 101},
    {Field::Bool, 102},     {Field::Bool, 103},     {Field::Double, 100},   {Field::Double, 101},
    {Field::Double, 102},   {Field::Double, 103},
};
// One entry, ChartLayer::PROB.
constexpr ChartLayer kPROBLists[] = {ChartLayer::PROB};
}  // namespace

// Type 26 keys the settings, {-1, -1} fills the system slot, the two restore warnings are empty
// and {} gives no spin ranges.
const PageDefinition kPROBPage{&kPROBTemplate,
                               "PROB",
                               TargetKind::Indicator,
                               26,
                               kPROBBindings,
                               kPROBCopy,
                               kPROBLists,
                               {},
                               {-1, -1},
                               "",
                               "",
                               false,
                               "PROB Settings Dialog",
                               "Update All MPROBs",
                               {}};

}  // namespace prefs
