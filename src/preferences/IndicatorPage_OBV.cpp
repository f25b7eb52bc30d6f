/*
 * Declares the on-balance volume preferences page, the plainest of these. It has one pen (color,
 * style and width, slot 0) and four %/Value threshold rows, with no period, no arrows controls and
 * no up-downs. None of its bindings carries an Autopilot prompt. Where the other pages put a
 * number pair and restore prompts, kOBVPage passes {-1, -1} and empty text.
 */
#include "preferences/IndicatorPageDefinitions.h"

#include "preferences/ThresholdRows.h"
#include "ui/PickerControls.h"

namespace prefs {

namespace {

using plat::Control;
using plat::CustomControl;
using plat::Style;

// The on-balance volume page: ControlTabPrefsIndicator_OBV.
constexpr plat::DialogItem kOBVItems[] = {
    {1116, CustomControl(kColorPickerControl), "", {23, 2, 58, 75}, Style::VScroll},
    {1117, CustomControl(kLineStyleControl), "", {82, 2, 33, 58}, Style::VScroll},
    {1325, CustomControl(kLineThickControl), "", {115, 2, 28, 58}, Style::VScroll},
    {1038, Control::AutoCheckBox, "1", {1, 36, 17, 10}, 0},
    {1043, Control::Edit, "", {21, 35, 29, 12}, Style::Right},
    {1048, Control::ComboBox, "", {51, 35, 38, 45}, Style::VScroll | Style::Sorted, "%\nValue"},
    {1056, CustomControl(kColorPickerControl), "", {89, 35, 51, 75}, Style::VScroll},
    {1039, Control::AutoCheckBox, "2", {1, 51, 17, 10}, 0},
    {1044, Control::Edit, "", {21, 50, 29, 12}, Style::Right},
    {1049, Control::ComboBox, "", {51, 50, 38, 45}, Style::VScroll | Style::Sorted, "%\nValue"},
    {1057, CustomControl(kColorPickerControl), "", {89, 50, 51, 75}, Style::VScroll},
    {1040, Control::AutoCheckBox, "3", {1, 66, 17, 10}, 0},
    {1045, Control::Edit, "", {21, 65, 29, 12}, Style::Right},
    {1050, Control::ComboBox, "", {51, 65, 38, 45}, Style::VScroll | Style::Sorted, "%\nValue"},
    {1058, CustomControl(kColorPickerControl), "", {89, 65, 51, 75}, Style::VScroll},
    {1041, Control::AutoCheckBox, "4", {1, 81, 17, 10}, 0},
    {1046, Control::Edit, "", {21, 80, 29, 12}, Style::Right},
    {1051, Control::ComboBox, "", {51, 80, 38, 45}, Style::VScroll | Style::Sorted, "%\nValue"},
    {1059, CustomControl(kColorPickerControl), "", {89, 80, 51, 75}, Style::VScroll},
    {-1, Control::Static, "OBV", {2, 4, 16, 8}, Style::NoPrefix},
    {-1, Control::Frame, "", {41, 27, 99, 2}, Style::Sunken},
    {-1, Control::Static, "Thresholds", {1, 23, 36, 8}, Style::NoPrefix},
};
// 143 by 102 units. The fourth threshold row at y 80 is the lowest.
constexpr plat::DialogTemplate kOBVTemplate{
    1152, "", {143, 102}, {"MS Sans Serif", 8}, plat::DialogStyle::Child, kOBVItems};
// kinds is set to match the %/Value combos 1048–1051; no guard texts are given.
constexpr ThresholdRows kOBVThresholds{.kinds = true};
// Only the OBV pen, slot 0. All three entries are kList | kRedraw with no prompt.
constexpr Binding kOBVOwnBindings[] = {
    {1116, Role::Color, {Field::PenColor, 0}, kList | kRedraw},
    {1117, Role::Style, {Field::PenStyle, 0}, kList | kRedraw},
    {1325, Role::Width, {Field::PenWidthXY, 0}, kList | kRedraw},
};
// kOBVPage receives this merged table, not kOBVOwnBindings.
constexpr auto kOBVBindings = WithThresholdRows<kOBVThresholds>(kOBVOwnBindings);
// 17 params. Apart from PenColor 0 they are all threshold fields, index 100–103 of Int, PenColor,
// Bool and Double. There is no Int 104 or Color 100, since the page has no arrows controls.
constexpr Param kOBVCopy[] = {
    {Field::Int, 100},      {Field::Int, 101},      {Field::Int, 102},      {Field::Int, 103},
    {Field::PenColor, 0},   {Field::PenColor, 100}, {Field::PenColor, 101}, {Field::PenColor, 102},
    {Field::PenColor, 103}, {Field::Bool, 100},     {Field::Bool, 101},     {Field::Bool, 102},
    {Field::Bool, 103},     {Field::Double, 100},   {Field::Double, 101},   {Field::Double, 102},
    {Field::Double, 103},
};
// A single layer, ChartLayer::OBV.
constexpr ChartLayer kOBVLists[] = {ChartLayer::OBV};
}  // namespace

// Enable rules and spin ranges are both {}, and the restore prompts are empty text, unlike on the
// pages with guarded settings.
const PageDefinition kOBVPage{&kOBVTemplate,
                              "OBV",
                              TargetKind::Indicator,
                              13,
                              kOBVBindings,
                              kOBVCopy,
                              kOBVLists,
                              {},
                              {-1, -1},
                              "",
                              "",
                              false,
                              "OBV Settings Dialog",
                              "Update All OBVs",
                              {}};

}  // namespace prefs
