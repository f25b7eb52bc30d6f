/*
 * Declares the alligator overlay page as data. It holds a child dialog with a period and a shift
 * edit for each of jaws, teeth and lips, the type and data lists, and a color, style and width
 * picker per line. The bindings tie each control to a stored Int or pen param, the copy list names
 * the params Update All spreads, and kALLIPage gathers these for the shared page machinery. No
 * binding carries an autopilot prompt, and the page passes no spin ranges.
 */
#include "preferences/IndicatorPageDefinitions.h"
#include "ui/PickerControls.h"

namespace prefs {

namespace {

using plat::Control;
using plat::CustomControl;
using plat::Style;

// The alligator page: ControlTabPrefsOverlay_Alligator. A shift below one
// bar is corrected as a period is.
constexpr plat::DialogItem kALLIItems[] = {
    {-1, Control::Static, "Period", {40, 2, 40, 8}, Style::NoPrefix | Style::Center},
    {-1, Control::Static, "Shift", {90, 2, 40, 8}, Style::NoPrefix | Style::Center},
    {-1, Control::Static, "Jaws", {2, 14, 30, 8}, Style::NoPrefix},
    {1331, Control::Edit, "", {40, 12, 40, 12}, Style::Right},
    {1334, Control::Edit, "", {90, 12, 40, 12}, Style::Right},
    {-1, Control::Static, "Teeth", {2, 28, 30, 8}, Style::NoPrefix},
    {1332, Control::Edit, "", {40, 26, 40, 12}, Style::Right},
    {1335, Control::Edit, "", {90, 26, 40, 12}, Style::Right},
    {-1, Control::Static, "Lips", {2, 42, 30, 8}, Style::NoPrefix},
    {1333, Control::Edit, "", {40, 40, 40, 12}, Style::Right},
    {1336, Control::Edit, "", {90, 40, 40, 12}, Style::Right},
    {-1, Control::Static, "Type", {2, 58, 30, 8}, Style::NoPrefix},
    {1348,
     Control::ComboBox,
     "",
     {40, 56, 102, 60},
     Style::DropDown | Style::VScroll,
     "Simple\nLinear Weight\nExponential"},
    {-1, Control::Static, "Data", {2, 73, 30, 8}, Style::NoPrefix},
    {1349,
     Control::ComboBox,
     "",
     {40, 71, 102, 90},
     Style::DropDown | Style::VScroll,
     "Open\nHigh\nLow\nClose\nMean\nMedian\nMode"},
    {-1, Control::Static, "Jaws", {2, 90, 30, 8}, Style::NoPrefix},
    {1339, CustomControl(kColorPickerControl), "", {34, 88, 56, 75}, Style::VScroll},
    {1342, CustomControl(kLineStyleControl), "", {90, 88, 30, 58}, Style::VScroll},
    {1345, CustomControl(kLineThickControl), "", {120, 88, 24, 58}, Style::VScroll},
    {-1, Control::Static, "Teeth", {2, 105, 30, 8}, Style::NoPrefix},
    {1340, CustomControl(kColorPickerControl), "", {34, 103, 56, 75}, Style::VScroll},
    {1343, CustomControl(kLineStyleControl), "", {90, 103, 30, 58}, Style::VScroll},
    {1346, CustomControl(kLineThickControl), "", {120, 103, 24, 58}, Style::VScroll},
    {-1, Control::Static, "Lips", {2, 120, 30, 8}, Style::NoPrefix},
    {1341, CustomControl(kColorPickerControl), "", {34, 118, 56, 75}, Style::VScroll},
    {1344, CustomControl(kLineStyleControl), "", {90, 118, 30, 58}, Style::VScroll},
    {1347, CustomControl(kLineThickControl), "", {120, 118, 24, 58}, Style::VScroll},
};
// Child dialog 1230, 144 by 132, with the Lips pen row at 118 as its lowest line.
constexpr plat::DialogTemplate kALLITemplate{1230, "", {144, 132}, {}, plat::DialogStyle::Child, kALLIItems};

// Periods fill Ints 0 to 2 and shifts fill Ints 3 to 5, in the same jaws, teeth, lips order as
// pens 0 to 2. The type list is Int 6 and the data list is Int 7, with the data list listed first.
// Value changes use kCompute and pen changes use kDraw.
constexpr Binding kALLIBindings[] = {
    {1331, Role::Period, {Field::Int, 0}, kCompute},    {1332, Role::Period, {Field::Int, 1}, kCompute},
    {1333, Role::Period, {Field::Int, 2}, kCompute},    {1334, Role::Period, {Field::Int, 3}, kCompute},
    {1335, Role::Period, {Field::Int, 4}, kCompute},    {1336, Role::Period, {Field::Int, 5}, kCompute},
    {1349, Role::List, {Field::Int, 7}, kCompute},      {1348, Role::List, {Field::Int, 6}, kCompute},
    {1339, Role::Color, {Field::PenColor, 0}, kDraw},   {1340, Role::Color, {Field::PenColor, 1}, kDraw},
    {1341, Role::Color, {Field::PenColor, 2}, kDraw},   {1342, Role::Style, {Field::PenStyle, 0}, kDraw},
    {1343, Role::Style, {Field::PenStyle, 1}, kDraw},   {1344, Role::Style, {Field::PenStyle, 2}, kDraw},
    {1345, Role::Width, {Field::PenWidthXY, 0}, kDraw}, {1346, Role::Width, {Field::PenWidthXY, 1}, kDraw},
    {1347, Role::Width, {Field::PenWidthXY, 2}, kDraw},
};
// Every Int the page binds plus the three pen colors; pen styles and widths are left out, so they
// stay with each chart.
constexpr Param kALLICopy[] = {
    {Field::Int, 0},      {Field::Int, 1},      {Field::Int, 2},      {Field::Int, 3},
    {Field::Int, 4},      {Field::Int, 5},      {Field::Int, 6},      {Field::Int, 7},
    {Field::PenColor, 0}, {Field::PenColor, 1}, {Field::PenColor, 2},
};
// The alligator layer is the page's one chart layer.
constexpr ChartLayer kALLILists[] = {ChartLayer::ALLI};

}  // namespace

// 36 fills the indicator type slot. Where the ADV and ATR stop pages put their restore prompts
// this page passes empty strings, and no spin ranges follow the Update All label.
const PageDefinition kALLIPage{&kALLITemplate,
                               "Gator",
                               TargetKind::Overlay,
                               36,
                               kALLIBindings,
                               kALLICopy,
                               kALLILists,
                               {},
                               {},
                               "",
                               "",
                               false,
                               "Alligator Settings Dialog",
                               "Update All Gators"};

}  // namespace prefs
