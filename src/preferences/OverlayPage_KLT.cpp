/*
 * Declares the Keltner bands overlay page as data. It holds the period and average type, a choice
 * between two band calculations with their n and x values, and a color, style and width picker for
 * the upper, middle and lower bands. Bindings tie each control to a stored Int, Double or pen
 * param, with value changes using kCompute and pens using kDraw. kKLTPage gathers them with the
 * copy list and the layer.
 */
#include "preferences/IndicatorPageDefinitions.h"
#include "ui/PickerControls.h"

namespace prefs {

namespace {

using plat::Control;
using plat::CustomControl;
using plat::Style;

// The Keltner bands page: ControlTabPrefsOverlay_KLT.
constexpr plat::DialogItem kKLTItems[] = {
    {-1, Control::Static, "Period", {2, 4, 30, 8}, Style::NoPrefix},
    {1407, Control::Edit, "", {34, 2, 34, 12}, Style::Right},
    {-1, Control::Static, "Type", {2, 19, 30, 8}, Style::NoPrefix},
    {1408,
     Control::ComboBox,
     "",
     {34, 17, 108, 60},
     Style::DropDown | Style::VScroll,
     "Simple\nLinear Weight\nExponential"},
    {-1, Control::Static, "Band Calculation:", {2, 34, 80, 8}, Style::NoPrefix},
    {1530,
     Control::AutoRadioButton,
     "Original (\u00b1n day SMA of High-Low)",
     {4, 44, 138, 10},
     Style::Group},
    {1531, Control::AutoRadioButton, "ATR (\u00b1 n day ATR * x ATR multiplier)", {4, 56, 138, 10}, 0},
    {-1, Control::Static, "n", {8, 72, 8, 8}, Style::NoPrefix | Style::Group},
    {1417, Control::Edit, "", {18, 70, 34, 12}, Style::Right},
    {-1, Control::Static, "x", {60, 72, 8, 8}, Style::NoPrefix},
    {1418, Control::Edit, "", {70, 70, 50, 12}, Style::Right},
    {-1, Control::Static, "Upper", {2, 90, 30, 8}, Style::NoPrefix},
    {1409, CustomControl(kColorPickerControl), "", {34, 88, 56, 75}, Style::VScroll},
    {1412, CustomControl(kLineStyleControl), "", {90, 88, 30, 58}, Style::VScroll},
    {1325, CustomControl(kLineThickControl), "", {120, 88, 24, 58}, Style::VScroll},
    {-1, Control::Static, "Middle", {2, 105, 30, 8}, Style::NoPrefix},
    {1410, CustomControl(kColorPickerControl), "", {34, 103, 56, 75}, Style::VScroll},
    {1413, CustomControl(kLineStyleControl), "", {90, 103, 30, 58}, Style::VScroll},
    {1178, CustomControl(kLineThickControl), "", {120, 103, 24, 58}, Style::VScroll},
    {-1, Control::Static, "Lower", {2, 120, 30, 8}, Style::NoPrefix},
    {1411, CustomControl(kColorPickerControl), "", {34, 118, 56, 75}, Style::VScroll},
    {1414, CustomControl(kLineStyleControl), "", {90, 118, 30, 58}, Style::VScroll},
    {1179, CustomControl(kLineThickControl), "", {120, 118, 24, 58}, Style::VScroll},
};
// Child dialog 1401, 144 by 135, the tallest of the pages here.
constexpr plat::DialogTemplate kKLTTemplate{1401, "", {144, 135}, {}, plat::DialogStyle::Child, kKLTItems};

// The two radio buttons share Int 2 and store their last number: 0 for the original calculation
// and 1 for ATR. n is Int 1 and is checked as a period, while the x multiplier is bound with the
// Positive role to Double 0.
constexpr Binding kKLTBindings[] = {
    {1407, Role::Period, {Field::Int, 0}, kCompute},
    {1417, Role::Period, {Field::Int, 1}, kCompute},
    {1418, Role::Positive, {Field::Double, 0}, kCompute, {}, 0, 6},
    {1530, Role::Radio, {Field::Int, 2}, kCompute, {}, 0},
    {1531, Role::Radio, {Field::Int, 2}, kCompute, {}, 1},
    {1409, Role::Color, {Field::PenColor, 0}, kDraw},
    {1410, Role::Color, {Field::PenColor, 1}, kDraw},
    {1411, Role::Color, {Field::PenColor, 2}, kDraw},
    {1412, Role::Style, {Field::PenStyle, 0}, kDraw},
    {1413, Role::Style, {Field::PenStyle, 1}, kDraw},
    {1414, Role::Style, {Field::PenStyle, 2}, kDraw},
    {1408, Role::List, {Field::Int, 3}, kCompute},
    {1325, Role::Width, {Field::PenWidthXY, 0}, kDraw},
    {1178, Role::Width, {Field::PenWidthXY, 1}, kDraw},
    {1179, Role::Width, {Field::PenWidthXY, 2}, kDraw},
};
// Every bound value, the calculation choice Int 2 among them, plus the three band colors; pen
// styles and widths stay with each chart.
constexpr Param kKLTCopy[] = {
    {Field::Int, 0},    {Field::Int, 1},      {Field::Int, 3},      {Field::Int, 2},
    {Field::Double, 0}, {Field::PenColor, 0}, {Field::PenColor, 1}, {Field::PenColor, 2},
};
// The Keltner layer is the page's one chart layer.
constexpr ChartLayer kKLTLists[] = {ChartLayer::KLT};

}  // namespace

// 37 fills the indicator type slot; the restore prompt strings are empty and no spin ranges are
// passed.
const PageDefinition kKLTPage{&kKLTTemplate,
                              "KLT",
                              TargetKind::Overlay,
                              37,
                              kKLTBindings,
                              kKLTCopy,
                              kKLTLists,
                              {},
                              {},
                              "",
                              "",
                              false,
                              "Keltner Bands Settings Dialog",
                              "Update All KLTs"};

}  // namespace prefs
