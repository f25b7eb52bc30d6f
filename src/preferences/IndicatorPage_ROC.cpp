/*
 * Declares the rate-of-change page as constant data: a period edit, pen 0 color, style and width,
 * and four threshold rows with %/Value kinds. These are gathered into kROCPage with a copy list
 * and a layer. There is no arrows choice and no up-down, so no binding carries a warning and the
 * spin list is empty.
 */
#include "preferences/IndicatorPageDefinitions.h"

#include "preferences/ThresholdRows.h"
#include "ui/PickerControls.h"

namespace prefs {

namespace {

using plat::Control;
using plat::CustomControl;
using plat::Style;

// The rate-of-change page: ControlTabPrefsIndicator_ROC.
constexpr plat::DialogItem kROCItems[] = {
    {1127, Control::Edit, "", {108, 2, 32, 12}, Style::Right},
    {1118, CustomControl(kColorPickerControl), "", {23, 17, 58, 75}, Style::VScroll},
    {1119, CustomControl(kLineStyleControl), "", {82, 17, 33, 58}, Style::VScroll},
    {1325, CustomControl(kLineThickControl), "", {115, 17, 28, 58}, Style::VScroll},
    {1038, Control::AutoCheckBox, "1", {1, 52, 17, 10}, 0},
    {1043, Control::Edit, "", {21, 51, 29, 12}, Style::Right},
    {1048, Control::ComboBox, "", {51, 51, 38, 45}, Style::VScroll | Style::Sorted, "%\nValue"},
    {1056, CustomControl(kColorPickerControl), "", {89, 51, 51, 75}, Style::VScroll},
    {1039, Control::AutoCheckBox, "2", {1, 67, 17, 10}, 0},
    {1044, Control::Edit, "", {21, 66, 29, 12}, Style::Right},
    {1049, Control::ComboBox, "", {51, 66, 38, 45}, Style::VScroll | Style::Sorted, "%\nValue"},
    {1057, CustomControl(kColorPickerControl), "", {89, 66, 51, 75}, Style::VScroll},
    {1040, Control::AutoCheckBox, "3", {1, 82, 17, 10}, 0},
    {1045, Control::Edit, "", {21, 81, 29, 12}, Style::Right},
    {1050, Control::ComboBox, "", {51, 81, 38, 45}, Style::VScroll | Style::Sorted, "%\nValue"},
    {1058, CustomControl(kColorPickerControl), "", {89, 81, 51, 75}, Style::VScroll},
    {1041, Control::AutoCheckBox, "4", {1, 97, 17, 10}, 0},
    {1046, Control::Edit, "", {21, 96, 29, 12}, Style::Right},
    {1051, Control::ComboBox, "", {51, 96, 38, 45}, Style::VScroll | Style::Sorted, "%\nValue"},
    {1059, CustomControl(kColorPickerControl), "", {89, 96, 51, 75}, Style::VScroll},
    {-1, Control::Static, "ROC", {2, 19, 16, 8}, Style::NoPrefix},
    {-1, Control::Static, "ROC Period", {2, 4, 48, 8}, Style::NoPrefix},
    {-1, Control::Frame, "", {41, 43, 99, 2}, Style::Sunken},
    {-1, Control::Static, "Thresholds", {1, 39, 36, 8}, Style::NoPrefix},
};
// Template 1153, 143 by 120; period edit 1127 has no up-down beside it.
constexpr plat::DialogTemplate kROCTemplate{
    1153, "", {143, 120}, {"MS Sans Serif", 8}, plat::DialogStyle::Child, kROCItems};
// Only kinds is set, for the %/Value combos 1048-1051.
constexpr ThresholdRows kROCThresholds{.kinds = true};
// Period 1127 in Int 0 recalculates; pen 0 color, style and width only redraw.
constexpr Binding kROCOwnBindings[] = {
    {1127, Role::Period, {Field::Int, 0}, kRecalc | kList | kRedraw},
    {1118, Role::Color, {Field::PenColor, 0}, kList | kRedraw},
    {1119, Role::Style, {Field::PenStyle, 0}, kList | kRedraw},
    {1325, Role::Width, {Field::PenWidthXY, 0}, kList | kRedraw},
};
// Joins these four bindings with the threshold rows from kROCThresholds.
constexpr auto kROCBindings = WithThresholdRows<kROCThresholds>(kROCOwnBindings);
// Copies the period, threshold slots 100-103 and pen 0 color; pen style and width are not listed,
// and there is no Color 100, as the page has no arrow color.
constexpr Param kROCCopy[] = {
    {Field::Int, 0},        {Field::Int, 100},      {Field::Int, 101},      {Field::Int, 102},
    {Field::Int, 103},      {Field::PenColor, 0},   {Field::PenColor, 100}, {Field::PenColor, 101},
    {Field::PenColor, 102}, {Field::PenColor, 103}, {Field::Bool, 100},     {Field::Bool, 101},
    {Field::Bool, 102},     {Field::Bool, 103},     {Field::Double, 100},   {Field::Double, 101},
    {Field::Double, 102},   {Field::Double, 103},
};
// One entry, ChartLayer::ROC.
constexpr ChartLayer kROCLists[] = {ChartLayer::ROC};
}  // namespace

// Type 15 keys the settings; {-1, -1}, empty restore warnings and {} for spins match a page with
// no system number or up-downs.
const PageDefinition kROCPage{&kROCTemplate,
                              "ROC",
                              TargetKind::Indicator,
                              15,
                              kROCBindings,
                              kROCCopy,
                              kROCLists,
                              {},
                              {-1, -1},
                              "",
                              "",
                              false,
                              "ROC Settings Dialog",
                              "Update All ROCs",
                              {}};

}  // namespace prefs
