/*
 * Describes the volume page as constant tables. It has pens for volume and its alternate, a pen
 * with width for open interest, the compare-with and display-as lists, four threshold rows each
 * with a %/Value choice, and a rule that enables the alternate controls. kVOLPage gathers these
 * and names two chart layers. Unlike the ULT and AD pages, no binding here carries kRecalc or a
 * guard text. There are also no up-down controls, so the spin list is empty.
 */
#include "preferences/IndicatorPageDefinitions.h"

#include "preferences/ThresholdRows.h"
#include "ui/PickerControls.h"

namespace prefs {

namespace {

using plat::Control;
using plat::CustomControl;
using plat::Style;

// The volume page: ControlTabPrefsIndicator_VOL.
constexpr plat::DialogItem kVOLItems[] = {
    {-1, Control::Static, "Volume", {2, 4, 24, 8}, Style::NoPrefix},
    {1102, CustomControl(kColorPickerControl), "", {45, 2, 63, 75}, Style::VScroll},
    {1103, CustomControl(kLineStyleControl), "", {108, 2, 33, 58}, Style::VScroll},
    {1137, Control::AutoCheckBox, "Alternate", {0, 19, 42, 10}, 0},
    {1105, CustomControl(kColorPickerControl), "", {45, 17, 63, 75}, Style::VScroll},
    {1104, CustomControl(kLineStyleControl), "", {108, 17, 33, 58}, Style::VScroll},
    {-1, Control::Static, "Compare with", {0, 34, 44, 8}, Style::NoPrefix},
    {1135,
     Control::ComboBox,
     "",
     {45, 32, 96, 94},
     Style::VScroll,
     "Previous period open\nPrevious period high\nPrevious period low\nPrevious period close\nCurrent period "
     "open\nCurrent period high\nCurrent period low"},
    {-1, Control::Static, "Display as", {0, 49, 33, 8}, Style::NoPrefix},
    {1052, Control::ComboBox, "", {45, 47, 95, 79}, Style::VScroll, "Histogram\nLine\nFilled Line"},
    {-1, Control::Static, "Open Interest", {1, 64, 44, 8}, Style::NoPrefix},
    {-1, Control::Frame, "", {48, 68, 92, 2}, Style::Sunken},
    {-1, Control::Static, "Line", {0, 81, 14, 8}, Style::NoPrefix},
    {1725, CustomControl(kColorPickerControl), "", {22, 78, 58, 75}, Style::VScroll},
    {1726, CustomControl(kLineStyleControl), "", {81, 78, 33, 58}, Style::VScroll},
    {1325, CustomControl(kLineThickControl), "", {114, 78, 28, 58}, Style::VScroll},
    {1829, Control::AutoCheckBox, "Show Open Interest", {22, 95, 79, 10}, 0},
    {-1, Control::Static, "Thresholds", {0, 106, 36, 8}, Style::NoPrefix},
    {-1, Control::Frame, "", {41, 109, 99, 2}, Style::Sunken},
    {1038, Control::AutoCheckBox, "1", {1, 118, 17, 10}, 0},
    {1043, Control::Edit, "", {21, 117, 29, 12}, Style::Right},
    {1048, Control::ComboBox, "", {51, 117, 38, 45}, Style::VScroll | Style::Sorted, "%\nValue"},
    {1056, CustomControl(kColorPickerControl), "", {89, 117, 51, 75}, Style::VScroll},
    {1039, Control::AutoCheckBox, "2", {1, 133, 17, 10}, 0},
    {1044, Control::Edit, "", {21, 133, 29, 12}, Style::Right},
    {1049, Control::ComboBox, "", {51, 133, 38, 45}, Style::VScroll | Style::Sorted, "%\nValue"},
    {1057, CustomControl(kColorPickerControl), "", {89, 133, 51, 75}, Style::VScroll},
    {1040, Control::AutoCheckBox, "3", {1, 149, 17, 10}, 0},
    {1045, Control::Edit, "", {21, 147, 29, 12}, Style::Right},
    {1050, Control::ComboBox, "", {51, 147, 38, 45}, Style::VScroll | Style::Sorted, "%\nValue"},
    {1058, CustomControl(kColorPickerControl), "", {89, 147, 51, 75}, Style::VScroll},
    {1041, Control::AutoCheckBox, "4", {1, 163, 17, 10}, 0},
    {1046, Control::Edit, "", {21, 162, 29, 12}, Style::Right},
    {1051, Control::ComboBox, "", {51, 162, 38, 45}, Style::VScroll | Style::Sorted, "%\nValue"},
    {1059, CustomControl(kColorPickerControl), "", {89, 162, 51, 75}, Style::VScroll},
};
// Taller than the ULT template (206 against 170) to hold the open-interest block above the four
// threshold rows, the last of which sits at y=162.
constexpr plat::DialogTemplate kVOLTemplate{
    1135, "", {143, 206}, {"MS Sans Serif", 8}, plat::DialogStyle::Child, kVOLItems};
// Setting .kinds = true pairs with the %/Value lists 1048–1051 in kVOLItems and with Int 100–103
// in kVOLCopy; no guard texts are given.
constexpr ThresholdRows kVOLThresholds{.kinds = true};
// Pen index 0 is volume, 1 is the alternate and 2 is open interest. Only index 2 has a width
// control, bound as PenWidth where ULT and AD use PenWidthXY. The compare list 1135 is Int 0,
// display-as 1052 is Int 1, Alternate 1137 is Bool 0, and Show Open Interest 1829 is Bool 1.
constexpr Binding kVOLOwnBindings[] = {
    {1102, Role::Color, {Field::PenColor, 0}, kList | kRedraw},
    {1103, Role::Style, {Field::PenStyle, 0}, kList | kRedraw},
    {1105, Role::Color, {Field::PenColor, 1}, kList | kRedraw},
    {1104, Role::Style, {Field::PenStyle, 1}, kList | kRedraw},
    {1725, Role::Color, {Field::PenColor, 2}, kList | kRedraw},
    {1726, Role::Style, {Field::PenStyle, 2}, kList | kRedraw},
    {1325, Role::Width, {Field::PenWidth, 2}, kList | kRedraw},
    {1052, Role::List, {Field::Int, 1}, kList | kRedraw},
    {1137, Role::Check, {Field::Bool, 0}, kList | kRedraw},
    {1829, Role::Check, {Field::Bool, 1}, kList | kRedraw},
    {1135, Role::List, {Field::Int, 0}, kList | kRedraw},
};
// kVOLPage takes this combined table, so the threshold controls are bound only through
// kVOLThresholds.
constexpr auto kVOLBindings = WithThresholdRows<kVOLThresholds>(kVOLOwnBindings);
// Copies Int 0–1 and 100–103, pen colors 0–2 and 100–103, Bool 0–1 and 100–103, and Double
// 100–103. There is no Color field, as this page has no arrow picker.
constexpr Param kVOLCopy[] = {
    {Field::Int, 0},        {Field::Int, 1},        {Field::Int, 100},      {Field::Int, 101},
    {Field::Int, 102},      {Field::Int, 103},      {Field::PenColor, 0},   {Field::PenColor, 1},
    {Field::PenColor, 2},   {Field::PenColor, 100}, {Field::PenColor, 101}, {Field::PenColor, 102},
    {Field::PenColor, 103}, {Field::Bool, 0},       {Field::Bool, 1},       {Field::Bool, 100},
    {Field::Bool, 101},     {Field::Bool, 102},     {Field::Bool, 103},     {Field::Double, 100},
    {Field::Double, 101},   {Field::Double, 102},   {Field::Double, 103},
};
// Two layers are named, VOL2 first, where the other indicator pages name one.
constexpr ChartLayer kVOLLists[] = {ChartLayer::VOL2, ChartLayer::VOL};
constexpr int kVOLEnabled[] = {1105, 1104, 1135};
// While Bool 0, the Alternate box 1137, is false, the alternate color 1105, its style 1104 and the
// compare list 1135 in kVOLEnabled are disabled. Ticking Alternate enables all three.
constexpr EnableRule kVOLEnable[] = {{{Field::Bool, 0}, kVOLEnabled}};
}  // namespace

// Empty restore texts, false and an empty spin list; 22 and {-1, -1} are passed as they stand.
const PageDefinition kVOLPage{&kVOLTemplate,
                              "VOL",
                              TargetKind::Indicator,
                              22,
                              kVOLBindings,
                              kVOLCopy,
                              kVOLLists,
                              kVOLEnable,
                              {-1, -1},
                              "",
                              "",
                              false,
                              "VOL Settings Dialog",
                              "Update All VOLs",
                              {}};

}  // namespace prefs
