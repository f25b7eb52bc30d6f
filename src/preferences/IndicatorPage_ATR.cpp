/*
 * Defines the average-true-range settings page: its dialog layout, how each control binds to an
 * indicator field, which fields Apply To All copies, and which chart layer a change makes stale.
 * The threshold rows' bindings come from ThresholdRows with its kinds option set, and are appended
 * to the page's own four bindings.
 */
#include "preferences/IndicatorPageDefinitions.h"

#include "preferences/ThresholdRows.h"
#include "ui/PickerControls.h"

namespace prefs {

namespace {

using plat::Control;
using plat::CustomControl;
using plat::Style;

// The average true range page: ControlTabPrefsIndicator_ATR.
constexpr plat::DialogItem kATRItems[] = {
    {-1, Control::Static, "ATR Period", {2, 4, 48, 8}, Style::NoPrefix},
    {1129, Control::Edit, "", {105, 2, 36, 12}, Style::Right},
    {-1, Control::Static, "ATR", {2, 19, 18, 8}, Style::NoPrefix},
    {1106, CustomControl(kColorPickerControl), "", {23, 17, 58, 75}, Style::VScroll},
    {1107, CustomControl(kLineStyleControl), "", {82, 17, 33, 58}, Style::VScroll},
    {1327, CustomControl(kLineThickControl), "", {115, 17, 28, 58}, Style::VScroll},
    {-1, Control::Static, "Thresholds", {2, 34, 36, 8}, Style::NoPrefix},
    {-1, Control::Frame, "", {41, 38, 99, 2}, Style::Sunken},
    {1038, Control::AutoCheckBox, "1", {1, 47, 17, 10}, 0},
    {1043, Control::Edit, "", {21, 46, 29, 12}, Style::Right},
    {1048, Control::ComboBox, "", {51, 46, 38, 45}, Style::VScroll | Style::Sorted, "%\nValue"},
    {1056, CustomControl(kColorPickerControl), "", {89, 46, 51, 75}, Style::VScroll},
    {1039, Control::AutoCheckBox, "2", {1, 62, 17, 10}, 0},
    {1044, Control::Edit, "", {21, 61, 29, 12}, Style::Right},
    {1049, Control::ComboBox, "", {51, 61, 38, 45}, Style::VScroll | Style::Sorted, "%\nValue"},
    {1057, CustomControl(kColorPickerControl), "", {89, 61, 51, 75}, Style::VScroll},
    {1040, Control::AutoCheckBox, "3", {1, 77, 17, 10}, 0},
    {1045, Control::Edit, "", {21, 76, 29, 12}, Style::Right},
    {1050, Control::ComboBox, "", {51, 76, 38, 45}, Style::VScroll | Style::Sorted, "%\nValue"},
    {1058, CustomControl(kColorPickerControl), "", {89, 76, 51, 75}, Style::VScroll},
    {1041, Control::AutoCheckBox, "4", {1, 92, 17, 10}, 0},
    {1046, Control::Edit, "", {21, 91, 29, 12}, Style::Right},
    {1051, Control::ComboBox, "", {51, 91, 38, 45}, Style::VScroll | Style::Sorted, "%\nValue"},
    {1059, CustomControl(kColorPickerControl), "", {89, 91, 51, 75}, Style::VScroll},
};
// The surface is 143 by 112 dialog units, enough for the last threshold row, which starts at y 91
// and is 12 units high.
constexpr plat::DialogTemplate kATRTemplate{
    1147, "", {143, 112}, {"MS Sans Serif", 8}, plat::DialogStyle::Child, kATRItems};
// Four threshold rows, matching the template: check boxes 1038 to 1041, edits 1043 to 1046, combos
// 1048 to 1051 and colours 1056 to 1059. The copy list carries indexes 100 to 103 of int, pen
// colour, bool and double for them.
constexpr ThresholdRows kATRThresholds{.kinds = true};
// Only the period changes computed values, so only it carries kRecalc. Style, colour and width
// only rebuild the display list and redraw.
constexpr Binding kATROwnBindings[] = {
    {1129, Role::Period, {Field::Int, 0}, kRecalc | kList | kRedraw},
    {1107, Role::Style, {Field::PenStyle, 0}, kList | kRedraw},
    {1106, Role::Color, {Field::PenColor, 0}, kList | kRedraw},
    {1327, Role::Width, {Field::PenWidthXY, 0}, kList | kRedraw},
};
// The own bindings and the threshold rows' bindings are combined at compile time, so the result is
// a constant table.
constexpr auto kATRBindings = WithThresholdRows<kATRThresholds>(kATROwnBindings);
// Int 1, the calculation kind, has no control here but travels with the period.
constexpr Param kATRCopy[] = {
    {Field::Int, 0},        {Field::Int, 1},        {Field::Int, 100},      {Field::Int, 101},
    {Field::Int, 102},      {Field::Int, 103},      {Field::PenColor, 0},   {Field::PenColor, 100},
    {Field::PenColor, 101}, {Field::PenColor, 102}, {Field::PenColor, 103}, {Field::Bool, 100},
    {Field::Bool, 101},     {Field::Bool, 102},     {Field::Bool, 103},     {Field::Double, 100},
    {Field::Double, 101},   {Field::Double, 102},   {Field::Double, 103},
};
// The ATR layer is the only display list this page's changes make stale.
constexpr ChartLayer kATRLists[] = {ChartLayer::ATR};
}  // namespace

// Ties the template, bindings, copy list and layer together under the name ATR for indicator
// targets, with the dialog and update-all captions. The other slots are left empty, false or -1.
const PageDefinition kATRPage{&kATRTemplate,
                              "ATR",
                              TargetKind::Indicator,
                              0,
                              kATRBindings,
                              kATRCopy,
                              kATRLists,
                              {},
                              {-1, -1},
                              "",
                              "",
                              false,
                              "ATR Settings Dialog",
                              "Update All ATRs",
                              {}};

}  // namespace prefs
