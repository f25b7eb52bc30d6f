/*
 * Declares the %B settings page as compile-time data with no code of its own. A dialog template
 * lays out the controls, and a binding table ties each control ID to a typed {Field, index} slot.
 * Each binding carries refresh flags and, for settings that change results, an Auto Pilot warning.
 * kPRCBPage gathers these with the copy list, chart layer and spin ranges. The four threshold rows
 * are not written out here: WithThresholdRows builds their bindings from kPRCBThresholds and joins
 * them to the page's own. A control ID must agree across the item list, the bindings and the spin
 * table, or an entry in one has no counterpart in the others.
 */
#include "preferences/IndicatorPageDefinitions.h"

#include "preferences/ThresholdRows.h"
#include "ui/PickerControls.h"

namespace prefs {

namespace {

using plat::Control;
using plat::CustomControl;
using plat::Style;

// The %B page: ControlTabPrefsIndicator_PRCB.
constexpr plat::DialogItem kPRCBItems[] = {
    {1394, Control::Edit, "", {74, 1, 68, 12}, Style::Right},
    {1881, Control::UpDown, "", {59, 1, 11, 14}, kSpin},
    {1395,
     Control::ComboBox,
     "",
     {74, 15, 68, 68},
     Style::DropDown | Style::VScroll,
     "Simple\nLinear Weight\nExponential"},
    {1396,
     Control::ComboBox,
     "",
     {74, 29, 68, 72},
     Style::DropDown | Style::VScroll,
     "Open\nHigh\nLow\nClose"},
    {1397, Control::Edit, "", {74, 43, 68, 12}, Style::Right},
    {1882, Control::UpDown, "", {60, 42, 11, 14}, kSpin},
    {1008, Control::ComboBox, "", {47, 57, 95, 83}, Style::VScroll, "Histogram\nLine"},
    {1214, CustomControl(kColorPickerControl), "", {23, 76, 58, 75}, Style::VScroll},
    {1215, CustomControl(kLineStyleControl), "", {82, 76, 33, 58}, Style::VScroll},
    {1216, CustomControl(kLineThickControl), "", {115, 76, 28, 58}, Style::VScroll},
    {1222, CustomControl(kColorPickerControl), "", {23, 91, 58, 75}, Style::VScroll},
    {1221, CustomControl(kLineStyleControl), "", {82, 91, 33, 58}, Style::VScroll},
    {1326, CustomControl(kLineThickControl), "", {115, 91, 28, 58}, Style::VScroll},
    {1038, Control::AutoCheckBox, "1", {2, 123, 17, 10}, 0},
    {1043, Control::Edit, "", {21, 122, 29, 12}, Style::Right},
    {1048, Control::ComboBox, "", {51, 122, 38, 45}, Style::VScroll | Style::Sorted, "%\nValue"},
    {1056, CustomControl(kColorPickerControl), "", {90, 122, 51, 75}, Style::VScroll},
    {1039, Control::AutoCheckBox, "2", {2, 138, 17, 10}, 0},
    {1044, Control::Edit, "", {21, 137, 29, 12}, Style::Right},
    {1049, Control::ComboBox, "", {51, 137, 38, 45}, Style::VScroll | Style::Sorted, "%\nValue"},
    {1057, CustomControl(kColorPickerControl), "", {90, 137, 51, 75}, Style::VScroll},
    {1040, Control::AutoCheckBox, "3", {2, 153, 17, 10}, 0},
    {1045, Control::Edit, "", {21, 152, 29, 12}, Style::Right},
    {1050, Control::ComboBox, "", {51, 152, 38, 45}, Style::VScroll | Style::Sorted, "%\nValue"},
    {1058, CustomControl(kColorPickerControl), "", {90, 152, 51, 75}, Style::VScroll},
    {1041, Control::AutoCheckBox, "4", {2, 168, 17, 10}, 0},
    {1046, Control::Edit, "", {21, 167, 29, 12}, Style::Right},
    {1051, Control::ComboBox, "", {51, 167, 38, 45}, Style::VScroll | Style::Sorted, "%\nValue"},
    {1059, CustomControl(kColorPickerControl), "", {90, 167, 51, 75}, Style::VScroll},
    {1037, Control::ComboBox, "", {2, 195, 58, 70}, Style::VScroll, "Not Displayed\nDisplayed"},
    {1015, CustomControl(kColorPickerControl), "", {60, 195, 81, 75}, Style::VScroll},
    {-1, Control::Static, "Period", {2, 4, 21, 8}, Style::NoPrefix},
    {-1, Control::Static, "B +", {2, 78, 12, 8}, Style::NoPrefix},
    {-1, Control::Static, "Type", {2, 17, 17, 8}, Style::NoPrefix},
    {-1, Control::Static, "Data", {2, 31, 16, 8}, Style::NoPrefix},
    {-1, Control::Static, "% Deviation", {2, 45, 40, 8}, Style::NoPrefix},
    {-1, Control::Static, "B -", {2, 93, 10, 8}, Style::NoPrefix},
    {-1, Control::Static, "Display as", {2, 59, 33, 8}, Style::NoPrefix},
    {-1, Control::Frame, "", {42, 113, 99, 2}, Style::Sunken},
    {-1, Control::Static, "Thresholds", {2, 109, 36, 8}, Style::NoPrefix},
    {-1, Control::Static, "Buy / Sell Arrows", {2, 182, 55, 8}, Style::NoPrefix},
    {-1, Control::Frame, "", {60, 186, 81, 2}, Style::Sunken},
};
// Child-style template 1238, empty caption, 144 by 215; item rectangles are {x, y, width, height},
// and combo heights such as 68 for 1395 at y 15 run past the next row at y 29, so they cover the
// dropped list rather than the closed box.
constexpr plat::DialogTemplate kPRCBTemplate{
    1238, "", {144, 215}, {"MS Shell Dlg", 8}, plat::DialogStyle::Child, kPRCBItems};

// Only .kinds is set, matching the %/Value combos 1048-1051 in the layout; firstCheck, guards and
// spins keep their defaults, whereas the %R page fills them in.
constexpr ThresholdRows kPRCBThresholds{.kinds = true};
// Period, type, price, deviation and arrows carry kComputeResults plus a warning, while colors,
// styles and widths carry kList | kRedraw only. Int 0-4 are period, type, price, deviation and
// display mode, and Int 104 is the arrows choice. PenColor/PenStyle/PenWidthXY 0 is the B + line
// at y 76 and index 1 the B - line at y 91; Color 100 is the arrow color.
constexpr Binding kPRCBOwnBindings[] = {
    {1037,
     Role::List,
     {Field::Int, 104},
     kComputeResults,
     "You can not change the Arrows for the %B. You\nare auto trading this system.\n\nWould you like to "
     "turn Autopilot off?\n"},
    {1015, Role::Color, {Field::Color, 100}, kList | kRedraw},
    {1394,
     Role::Period,
     {Field::Int, 0},
     kComputeResults,
     "You can not change the Period for the %B. You\nare auto trading this system.\n\nWould you like to "
     "turn Autopilot off?\n"},
    {1395,
     Role::List,
     {Field::Int, 1},
     kComputeResults,
     "You can not change the Type for the %B. You\nare auto trading this system.\n\nWould you like to turn "
     "Autopilot off?\n"},
    // The price field asks the type's question.
    {1396,
     Role::List,
     {Field::Int, 2},
     kComputeResults,
     "You can not change the Type for the %B. You\nare auto trading this system.\n\nWould you like to turn "
     "Autopilot off?\n"},
    // Histogram or line changes only the drawing.
    {1008, Role::List, {Field::Int, 4}, kList | kRedraw},
    {1397,
     Role::Period,
     {Field::Int, 3},
     kComputeResults,
     "You can not change the % Deviation for the %B. You\nare auto trading this system.\n\nWould you like "
     "to turn Autopilot off?\n"},
    {1214, Role::Color, {Field::PenColor, 0}, kList | kRedraw},
    {1215, Role::Style, {Field::PenStyle, 0}, kList | kRedraw},
    {1216, Role::Width, {Field::PenWidthXY, 0}, kList | kRedraw},
    {1222, Role::Color, {Field::PenColor, 1}, kList | kRedraw},
    {1221, Role::Style, {Field::PenStyle, 1}, kList | kRedraw},
    {1326, Role::Width, {Field::PenWidthXY, 1}, kList | kRedraw},
};
// The threshold settings are a template argument, so the joined table is built at compile time
// like the tables it comes from.
constexpr auto kPRCBBindings = WithThresholdRows<kPRCBThresholds>(kPRCBOwnBindings);
// The display mode stays each chart's own.
constexpr Param kPRCBCopy[] = {
    {Field::Int, 0},        {Field::Int, 1},        {Field::Int, 2},        {Field::Int, 3},
    {Field::Int, 100},      {Field::Int, 101},      {Field::Int, 102},      {Field::Int, 103},
    {Field::Int, 104},      {Field::PenColor, 0},   {Field::PenColor, 1},   {Field::PenColor, 100},
    {Field::PenColor, 101}, {Field::PenColor, 102}, {Field::PenColor, 103}, {Field::Bool, 100},
    {Field::Bool, 101},     {Field::Bool, 102},     {Field::Bool, 103},     {Field::Double, 100},
    {Field::Double, 101},   {Field::Double, 102},   {Field::Double, 103},   {Field::Color, 100},
};
// One entry, ChartLayer::PRCB; each page here lists only its own layer.
constexpr ChartLayer kPRCBLists[] = {ChartLayer::PRCB};
// Entries are {up-down ID, min, max}: 1881 beside the period edit runs 1 to 500, and 1882 beside
// the % Deviation edit runs 1 to 1000.
constexpr SpinRange kPRCBSpins[] = {{1881, 1, 500}, {1882, 1, 1000}};
}  // namespace

// Fields are positional: template, title, target kind, type 23 that keys the stored settings,
// bindings, copy list, layers, an empty slot, and {9, -1}, in the place where the PVO page puts
// its system number 18. These are followed by the two restore warnings, a flag, the dialog name,
// the update-all label and the spin ranges.
const PageDefinition kPRCBPage{
    &kPRCBTemplate,
    "%B",
    TargetKind::Indicator,
    23,
    kPRCBBindings,
    kPRCBCopy,
    kPRCBLists,
    {},
    {9, -1},
    "You can not Restore User Defaults that would\nchange settings for the %B system you "
    "are auto trading.\n\nWould you like to turn Autopilot off?\n",
    "You can not Restore Factory Defaults that would\nchange settings for the %B system "
    "you are auto trading.\n\nWould you like to turn Autopilot off?\n",
    false,
    "PRCB Settings Dialog",
    "Update All PRCBs",
    kPRCBSpins};

}  // namespace prefs
