/*
 * Declares the Bollinger bandwidth preferences page entirely as constant data. It holds the dialog
 * layout from kBWItems, a binding table that ties each control id to a stored parameter, a role
 * and follow-up flags, the list of parameters copied between charts, and the chart layer. kBWPage
 * gathers all of it. The four threshold rows are not in the page's own table; their entries come
 * from the shared ThresholdRows helper and are merged in at compile time.
 */
#include "preferences/IndicatorPageDefinitions.h"

#include "preferences/ThresholdRows.h"
#include "ui/PickerControls.h"

namespace prefs {

namespace {

using plat::Control;
using plat::CustomControl;
using plat::Style;

// The Bollinger bandwidth page: ControlTabPrefsIndicator_BW.
constexpr plat::DialogItem kBWItems[] = {
    {-1, Control::Static, "Period", {2, 4, 48, 8}, Style::NoPrefix},
    {1394, Control::Edit, "", {106, 2, 36, 12}, Style::Right},
    {-1, Control::Static, "Type", {2, 19, 30, 8}, Style::NoPrefix},
    {1395,
     Control::ComboBox,
     "",
     {62, 17, 80, 68},
     Style::VScroll | Style::DropDown,
     "Simple\nLinear Weight\nExponential"},
    {-1, Control::Static, "Data", {2, 34, 30, 8}, Style::NoPrefix},
    {1396,
     Control::ComboBox,
     "",
     {62, 32, 80, 68},
     Style::VScroll | Style::DropDown,
     "Open\nHigh\nLow\nClose"},
    {-1, Control::Static, "% Deviation", {2, 49, 48, 8}, Style::NoPrefix},
    {1397, Control::Edit, "", {106, 47, 36, 12}, Style::Right},
    {-1, Control::Static, "Line", {2, 64, 18, 8}, Style::NoPrefix},
    {1217, CustomControl(kColorPickerControl), "", {23, 62, 58, 75}, Style::VScroll},
    {1218, CustomControl(kLineStyleControl), "", {82, 62, 33, 58}, Style::VScroll},
    {1325, CustomControl(kLineThickControl), "", {115, 62, 28, 58}, Style::VScroll},
    {-1, Control::Static, "Thresholds", {2, 79, 36, 8}, Style::NoPrefix},
    {-1, Control::Frame, "", {41, 83, 99, 2}, Style::Sunken},
    {1038, Control::AutoCheckBox, "1", {1, 92, 17, 10}, 0},
    {1043, Control::Edit, "", {21, 91, 29, 12}, Style::Right},
    {1048, Control::ComboBox, "", {51, 91, 38, 45}, Style::VScroll | Style::Sorted, "%\nValue"},
    {1056, CustomControl(kColorPickerControl), "", {89, 91, 51, 75}, Style::VScroll},
    {1039, Control::AutoCheckBox, "2", {1, 107, 17, 10}, 0},
    {1044, Control::Edit, "", {21, 106, 29, 12}, Style::Right},
    {1049, Control::ComboBox, "", {51, 106, 38, 45}, Style::VScroll | Style::Sorted, "%\nValue"},
    {1057, CustomControl(kColorPickerControl), "", {89, 106, 51, 75}, Style::VScroll},
    {1040, Control::AutoCheckBox, "3", {1, 122, 17, 10}, 0},
    {1045, Control::Edit, "", {21, 121, 29, 12}, Style::Right},
    {1050, Control::ComboBox, "", {51, 121, 38, 45}, Style::VScroll | Style::Sorted, "%\nValue"},
    {1058, CustomControl(kColorPickerControl), "", {89, 121, 51, 75}, Style::VScroll},
    {1041, Control::AutoCheckBox, "4", {1, 137, 17, 10}, 0},
    {1046, Control::Edit, "", {21, 136, 29, 12}, Style::Right},
    {1051, Control::ComboBox, "", {51, 136, 38, 45}, Style::VScroll | Style::Sorted, "%\nValue"},
    {1059, CustomControl(kColorPickerControl), "", {89, 136, 51, 75}, Style::VScroll},
};
// Child dialog template of 144 by 153 built over kBWItems, so the page sits inside a host window
// rather than standing alone.
constexpr plat::DialogTemplate kBWTemplate{
    1242, "", {144, 153}, {"MS Shell Dlg", 8}, plat::DialogStyle::Child, kBWItems};
// .kinds is set because every threshold row here has a "% / Value" combo (1048 to 1051); the DMI
// page, whose rows lack those combos, leaves it off.
constexpr ThresholdRows kBWThresholds{.kinds = true};
// All four calculation inputs carry kRecalc, while pen 0's colour, style and width carry only
// kList and kRedraw. Unlike the auto-traded pages, no entry has kResults or a question text, so no
// change here is refused or asked about.
constexpr Binding kBWOwnBindings[] = {
    {1394, Role::Period, {Field::Int, 0}, kRecalc | kList | kRedraw},
    {1395, Role::List, {Field::Int, 1}, kRecalc | kList | kRedraw},
    {1396, Role::List, {Field::Int, 2}, kRecalc | kList | kRedraw},
    // A deviation of 0 or less is refused as a period is.
    {1397, Role::Period, {Field::Int, 3}, kRecalc | kList | kRedraw},
    {1217, Role::Color, {Field::PenColor, 0}, kList | kRedraw},
    {1218, Role::Style, {Field::PenStyle, 0}, kList | kRedraw},
    {1325, Role::Width, {Field::PenWidthXY, 0}, kList | kRedraw},
};
// The table the page runs on: these own entries plus the entries for the threshold controls 1038
// to 1059, which kBWOwnBindings leaves out.
constexpr auto kBWBindings = WithThresholdRows<kBWThresholds>(kBWOwnBindings);
// Ints 0 to 3 are the four inputs bound above; every other entry is either pen colour 0 or an
// index from 100 to 103, the same four indices in each field.
constexpr Param kBWCopy[] = {
    {Field::Int, 0},        {Field::Int, 1},        {Field::Int, 2},        {Field::Int, 3},
    {Field::Int, 100},      {Field::Int, 101},      {Field::Int, 102},      {Field::Int, 103},
    {Field::PenColor, 0},   {Field::PenColor, 100}, {Field::PenColor, 101}, {Field::PenColor, 102},
    {Field::PenColor, 103}, {Field::Bool, 100},     {Field::Bool, 101},     {Field::Bool, 102},
    {Field::Bool, 103},     {Field::Double, 100},   {Field::Double, 101},   {Field::Double, 102},
    {Field::Double, 103},
};
// One layer only, where the COT page lists three.
constexpr ChartLayer kBWLists[] = {ChartLayer::BW};
}  // namespace

// No enable rules and no spin ranges. Empty strings stand where the auto-traded pages put their
// questions for restoring user and factory defaults.
const PageDefinition kBWPage{&kBWTemplate,
                             "BW",
                             TargetKind::Indicator,
                             24,
                             kBWBindings,
                             kBWCopy,
                             kBWLists,
                             {},
                             {-1, -1},
                             "",
                             "",
                             false,
                             "BW Settings Dialog",
                             "Update All BWs",
                             {}};

}  // namespace prefs
