/*
 * Declares the Bollinger bands overlay page as data: period, average type, data source and percent
 * deviation, then a color, style and width picker for the upper, middle and lower bands. Each
 * binding ties a control to a stored Int or pen param, with kCompute for values and kDraw for
 * pens. kBBPage gathers the template, bindings, copy list and layer for the shared page machinery,
 * with no autopilot prompts or spin ranges.
 */
#include "preferences/IndicatorPageDefinitions.h"
#include "ui/PickerControls.h"

namespace prefs {

namespace {

using plat::Control;
using plat::CustomControl;
using plat::Style;

// The Bollinger bands page: ControlTabPrefsOverlay_BB. The rows' places are
// our own: label at the left, its controls after it.
constexpr plat::DialogItem kBBItems[] = {
    {-1, Control::Static, "Period", {2, 4, 40, 8}, Style::NoPrefix},
    {1221, Control::Edit, "", {46, 2, 40, 12}, Style::Right},
    {-1, Control::Static, "Type", {2, 19, 40, 8}, Style::NoPrefix},
    {1226,
     Control::ComboBox,
     "",
     {46, 17, 96, 60},
     Style::DropDown | Style::VScroll,
     "Simple\nLinear Weight\nExponential"},
    {-1, Control::Static, "Data", {2, 34, 40, 8}, Style::NoPrefix},
    {1227,
     Control::ComboBox,
     "",
     {46, 32, 96, 60},
     Style::DropDown | Style::VScroll,
     "Open\nHigh\nLow\nClose"},
    {-1, Control::Static, "% Deviation", {2, 49, 42, 8}, Style::NoPrefix},
    {1228, Control::Edit, "", {46, 47, 40, 12}, Style::Right},
    {-1, Control::Static, "Upper", {2, 64, 30, 8}, Style::NoPrefix},
    {1219, CustomControl(kColorPickerControl), "", {34, 62, 56, 75}, Style::VScroll},
    {1220, CustomControl(kLineStyleControl), "", {90, 62, 30, 58}, Style::VScroll},
    {1325, CustomControl(kLineThickControl), "", {120, 62, 24, 58}, Style::VScroll},
    {-1, Control::Static, "Middle", {2, 77, 30, 8}, Style::NoPrefix},
    {1223, CustomControl(kColorPickerControl), "", {34, 75, 56, 75}, Style::VScroll},
    {1222, CustomControl(kLineStyleControl), "", {90, 75, 30, 58}, Style::VScroll},
    {1178, CustomControl(kLineThickControl), "", {120, 75, 24, 58}, Style::VScroll},
    {-1, Control::Static, "Lower", {2, 90, 30, 8}, Style::NoPrefix},
    {1225, CustomControl(kColorPickerControl), "", {34, 88, 56, 75}, Style::VScroll},
    {1224, CustomControl(kLineStyleControl), "", {90, 88, 30, 58}, Style::VScroll},
    {1179, CustomControl(kLineThickControl), "", {120, 88, 24, 58}, Style::VScroll},
};
// Child dialog 1209, 144 by 102, with the Lower row at 88 as its last.
constexpr plat::DialogTemplate kBBTemplate{1209, "", {144, 102}, {}, plat::DialogStyle::Child, kBBItems};

// The % Deviation edit is bound with the Period role to Int 3, so it is checked as a period is.
// The data list (Int 2) is listed before the type list (Int 1).
constexpr Binding kBBBindings[] = {
    {1221, Role::Period, {Field::Int, 0}, kCompute},    {1228, Role::Period, {Field::Int, 3}, kCompute},
    {1219, Role::Color, {Field::PenColor, 0}, kDraw},   {1223, Role::Color, {Field::PenColor, 1}, kDraw},
    {1225, Role::Color, {Field::PenColor, 2}, kDraw},   {1220, Role::Style, {Field::PenStyle, 0}, kDraw},
    {1222, Role::Style, {Field::PenStyle, 1}, kDraw},   {1224, Role::Style, {Field::PenStyle, 2}, kDraw},
    {1227, Role::List, {Field::Int, 2}, kCompute},      {1226, Role::List, {Field::Int, 1}, kCompute},
    {1325, Role::Width, {Field::PenWidthXY, 0}, kDraw}, {1178, Role::Width, {Field::PenWidthXY, 1}, kDraw},
    {1179, Role::Width, {Field::PenWidthXY, 2}, kDraw},
};
// Ints 0 to 3 and the three band colors are spread; pen styles and widths stay with each chart.
constexpr Param kBBCopy[] = {
    {Field::Int, 0},      {Field::Int, 1},      {Field::Int, 2},      {Field::Int, 3},
    {Field::PenColor, 0}, {Field::PenColor, 1}, {Field::PenColor, 2},
};
// The Bollinger layer is the page's one chart layer.
constexpr ChartLayer kBBLists[] = {ChartLayer::BB};

}  // namespace

// 29 fills the indicator type slot; the restore prompt strings are empty, and no spin ranges
// follow the Update All label.
const PageDefinition kBBPage{&kBBTemplate,
                             "BB",
                             TargetKind::Overlay,
                             29,
                             kBBBindings,
                             kBBCopy,
                             kBBLists,
                             {},
                             {},
                             "",
                             "",
                             false,
                             "Bollinger Bands Settings Dialog",
                             "Update All BBs"};

}  // namespace prefs
