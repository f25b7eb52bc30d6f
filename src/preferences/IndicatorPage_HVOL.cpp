/*
 * Declares the historical volatility settings page: one period, one line with colour, style and
 * width, a relative-scale checkbox and four threshold rows. These are compile-time tables that
 * kHVOLPage gathers and exports. Its threshold settings are left at their defaults, so the rows
 * get no guards, up-downs or kind combos. Like GTR, the page has no guard texts and no spin table.
 */
#include "preferences/IndicatorPageDefinitions.h"

#include "preferences/ThresholdRows.h"
#include "ui/PickerControls.h"

namespace prefs {

namespace {

using plat::Control;
using plat::CustomControl;
using plat::Style;

// The historical volatility page: ControlTabPrefsIndicator_HVOL.
constexpr plat::DialogItem kHVOLItems[] = {
    {1073, Control::Edit, "", {105, 2, 36, 12}, Style::Right},
    {1075, CustomControl(kColorPickerControl), "", {23, 15, 58, 75}, Style::VScroll},
    {1074, CustomControl(kLineStyleControl), "", {81, 15, 33, 58}, Style::VScroll},
    {1325, CustomControl(kLineThickControl), "", {115, 15, 28, 58}, Style::VScroll},
    {1038, Control::AutoCheckBox, "1", {2, 59, 17, 10}, 0},
    {1043, Control::Edit, "", {21, 58, 38, 12}, Style::Right},
    {1056, CustomControl(kColorPickerControl), "", {71, 58, 72, 75}, Style::VScroll},
    {1039, Control::AutoCheckBox, "2", {2, 72, 17, 10}, 0},
    {1044, Control::Edit, "", {21, 71, 38, 12}, Style::Right},
    {1057, CustomControl(kColorPickerControl), "", {71, 71, 72, 75}, Style::VScroll},
    {1040, Control::AutoCheckBox, "3", {2, 85, 17, 10}, 0},
    {1045, Control::Edit, "", {21, 84, 38, 12}, Style::Right},
    {1058, CustomControl(kColorPickerControl), "", {71, 84, 72, 75}, Style::VScroll},
    {1041, Control::AutoCheckBox, "4", {2, 98, 17, 10}, 0},
    {1046, Control::Edit, "", {21, 97, 38, 12}, Style::Right},
    {1059, CustomControl(kColorPickerControl), "", {71, 97, 72, 75}, Style::VScroll},
    {-1, Control::Static, "HVOL", {2, 17, 20, 8}, Style::NoPrefix},
    {-1, Control::Frame, "", {42, 51, 99, 2}, Style::Sunken},
    {-1, Control::Static, "HVOL Period", {2, 4, 55, 8}, Style::NoPrefix},
    {-1, Control::Static, "Thresholds", {2, 47, 36, 8}, Style::NoPrefix},
    {1101, Control::AutoCheckBox, "Use Relative Scale", {2, 31, 77, 10}, 0},
    {-1, Control::Static, "%", {61, 100, 8, 8}, Style::NoPrefix},
    {-1, Control::Static, "%", {61, 86, 8, 8}, Style::NoPrefix},
    {-1, Control::Static, "%", {61, 73, 8, 8}, Style::NoPrefix},
    {-1, Control::Static, "%", {61, 60, 8, 8}, Style::NoPrefix},
};
// Dialog 1139 is 143 by 110, the smallest of these pages, with a child style and MS Sans Serif 8.
constexpr plat::DialogTemplate kHVOLTemplate{
    1139, "", {143, 110}, {"MS Sans Serif", 8}, plat::DialogStyle::Child, kHVOLItems};
// Default-constructed, with no guard texts, no spins and no .kinds. This fits the template, whose
// threshold rows hold only a checkbox, an edit, a % label and a picker.
constexpr ThresholdRows kHVOLThresholds{};
// The period edit (Int 0) is the only own setting with kRecalc. The relative-scale checkbox stores
// Bool 0 with kList | kRedraw only, like the line's colour, style and width, so by its flags
// switching it asks for no recalculation.
constexpr Binding kHVOLOwnBindings[] = {
    {1073, Role::Period, {Field::Int, 0}, kRecalc | kList | kRedraw},
    {1074, Role::Style, {Field::PenStyle, 0}, kList | kRedraw},
    {1075, Role::Color, {Field::PenColor, 0}, kList | kRedraw},
    {1101, Role::Check, {Field::Bool, 0}, kList | kRedraw},
    {1325, Role::Width, {Field::PenWidthXY, 0}, kList | kRedraw},
};
// Threshold controls 1038–1046 and 1056–1059 are named by no own binding and are left to this
// compile-time merge.
constexpr auto kHVOLBindings = WithThresholdRows<kHVOLThresholds>(kHVOLOwnBindings);
// The period and the relative-scale switch, each once, then the lines and rows.
constexpr Param kHVOLCopy[] = {
    {Field::Int, 0},        {Field::Bool, 0},       {Field::PenColor, 0},   {Field::PenColor, 100},
    {Field::PenColor, 101}, {Field::PenColor, 102}, {Field::PenColor, 103}, {Field::Bool, 100},
    {Field::Bool, 101},     {Field::Bool, 102},     {Field::Bool, 103},     {Field::Double, 100},
    {Field::Double, 101},   {Field::Double, 102},   {Field::Double, 103},
};
// The page names a single chart layer, the HVOL one.
constexpr ChartLayer kHVOLLists[] = {ChartLayer::HVOL};
}  // namespace

// Exported as "HVOL" with empty restore texts and no spin table, matching a template with no
// up-downs.
const PageDefinition kHVOLPage{&kHVOLTemplate,
                               "HVOL",
                               TargetKind::Indicator,
                               6,
                               kHVOLBindings,
                               kHVOLCopy,
                               kHVOLLists,
                               {},
                               {-1, -1},
                               "",
                               "",
                               false,
                               "HVOL Settings Dialog",
                               "Update All HVOLs",
                               {}};

}  // namespace prefs
