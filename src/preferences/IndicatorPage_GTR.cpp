/*
 * Declares the gator oscillator settings page as compile-time tables: a child dialog template,
 * bindings from control ids to stored fields, threshold-row settings folded in by
 * WithThresholdRows, a copy list and one chart layer, all gathered by kGTRPage, the only exported
 * name. Unlike the FSTO and KST pages, no binding carries a guard text or kResults, and the
 * restore texts are empty. The template has no up-down controls, so the page has no spin table
 * either.
 */
#include "preferences/IndicatorPageDefinitions.h"

#include "preferences/ThresholdRows.h"
#include "ui/PickerControls.h"

namespace prefs {

namespace {

using plat::Control;
using plat::CustomControl;
using plat::Style;

// The gator oscillator page: ControlTabPrefsIndicator_GTR.
constexpr plat::DialogItem kGTRItems[] = {
    {1331, Control::Edit, "", {72, 14, 34, 12}, Style::Right},
    {1334, Control::Edit, "", {106, 14, 34, 12}, Style::Right},
    {1332, Control::Edit, "", {72, 27, 34, 12}, Style::Right},
    {1335, Control::Edit, "", {106, 27, 34, 12}, Style::Right},
    {1333, Control::Edit, "", {72, 40, 34, 12}, Style::Right},
    {1336, Control::Edit, "", {106, 40, 34, 12}, Style::Right},
    {1337,
     Control::ComboBox,
     "",
     {72, 54, 68, 68},
     Style::VScroll | Style::DropDown,
     "Simple\nLinear Weight\nExponential"},
    {1338,
     Control::ComboBox,
     "",
     {72, 69, 68, 72},
     Style::VScroll | Style::DropDown,
     "Open\nHigh\nLow\nClose\nMean\nMedian\nMode"},
    {1350, CustomControl(kColorPickerControl), "", {72, 82, 68, 75}, Style::VScroll},
    {1062, CustomControl(kColorPickerControl), "", {72, 95, 68, 75}, Style::VScroll},
    {1038, Control::AutoCheckBox, "1", {1, 126, 17, 10}, 0},
    {1043, Control::Edit, "", {21, 125, 29, 12}, Style::Right},
    {1048, Control::ComboBox, "", {51, 125, 38, 45}, Style::VScroll | Style::Sorted, "%\nValue"},
    {1056, CustomControl(kColorPickerControl), "", {89, 125, 51, 75}, Style::VScroll},
    {1039, Control::AutoCheckBox, "2", {1, 141, 17, 10}, 0},
    {1044, Control::Edit, "", {21, 140, 29, 12}, Style::Right},
    {1049, Control::ComboBox, "", {51, 140, 38, 45}, Style::VScroll | Style::Sorted, "%\nValue"},
    {1057, CustomControl(kColorPickerControl), "", {89, 140, 51, 75}, Style::VScroll},
    {1040, Control::AutoCheckBox, "3", {1, 156, 17, 10}, 0},
    {1045, Control::Edit, "", {21, 155, 29, 12}, Style::Right},
    {1050, Control::ComboBox, "", {51, 155, 38, 45}, Style::VScroll | Style::Sorted, "%\nValue"},
    {1058, CustomControl(kColorPickerControl), "", {89, 155, 51, 75}, Style::VScroll},
    {1041, Control::AutoCheckBox, "4", {1, 171, 17, 10}, 0},
    {1046, Control::Edit, "", {21, 170, 29, 12}, Style::Right},
    {1051, Control::ComboBox, "", {51, 170, 38, 45}, Style::VScroll | Style::Sorted, "%\nValue"},
    {1059, CustomControl(kColorPickerControl), "", {89, 170, 51, 75}, Style::VScroll},
    {-1, Control::Frame, "", {41, 117, 99, 2}, Style::Sunken},
    {-1, Control::Static, "Thresholds", {1, 113, 36, 8}, Style::NoPrefix},
    {-1, Control::Static, "Jaws", {1, 16, 17, 8}, Style::NoPrefix},
    {-1, Control::Static, "Teeth", {1, 29, 20, 8}, Style::NoPrefix},
    {-1, Control::Static, "Lips", {1, 42, 13, 8}, Style::NoPrefix},
    {-1, Control::Static, "Period", {78, 3, 21, 8}, Style::NoPrefix},
    {-1, Control::Static, "Shift", {115, 3, 16, 8}, Style::NoPrefix},
    {-1, Control::Static, "Type", {1, 58, 17, 8}, Style::NoPrefix},
    {-1, Control::Static, "Data", {1, 72, 16, 8}, Style::NoPrefix},
    {-1, Control::Static, "Value Up", {1, 85, 29, 8}, Style::NoPrefix},
    {-1, Control::Static, "Value Down", {1, 99, 38, 8}, Style::NoPrefix},
};
// Dialog 1228 is 143 by 188 with a child style. It uses MS Shell Dlg 8, where the FSTO and HVOL
// pages use MS Sans Serif.
constexpr plat::DialogTemplate kGTRTemplate{
    1228, "", {143, 188}, {"MS Shell Dlg", 8}, plat::DialogStyle::Child, kGTRItems};
// The shifts take the period rule as the periods do.
constexpr ThresholdRows kGTRThresholds{.kinds = true};
// Periods sit in Int 0–2 for Jaws, Teeth and Lips (edits 1331–1333, Period column) and shifts in
// Int 3–5 (1334–1336, Shift column), so a row's shift index is its period index plus 3; e.g. Teeth
// uses Int 1 and Int 4. The Type and Data combos store Int 6 and 7. Every one of these carries
// kRecalc, while the Value Up and Value Down pickers set PenColor 0 and 1 with kList | kRedraw
// only.
constexpr Binding kGTROwnBindings[] = {
    {1331, Role::Period, {Field::Int, 0}, kRecalc | kList | kRedraw},
    {1332, Role::Period, {Field::Int, 1}, kRecalc | kList | kRedraw},
    {1333, Role::Period, {Field::Int, 2}, kRecalc | kList | kRedraw},
    {1334, Role::Period, {Field::Int, 3}, kRecalc | kList | kRedraw},
    {1335, Role::Period, {Field::Int, 4}, kRecalc | kList | kRedraw},
    {1336, Role::Period, {Field::Int, 5}, kRecalc | kList | kRedraw},
    {1337, Role::List, {Field::Int, 6}, kRecalc | kList | kRedraw},
    {1338, Role::List, {Field::Int, 7}, kRecalc | kList | kRedraw},
    {1350, Role::Color, {Field::PenColor, 0}, kList | kRedraw},
    {1062, Role::Color, {Field::PenColor, 1}, kList | kRedraw},
};
// kGTRThresholds sets .kinds, which fits the %/Value combos 1048–1051 that each threshold row adds
// here. Neither those combos nor the other threshold controls appear in an own binding, so they
// are left to this compile-time step.
constexpr auto kGTRBindings = WithThresholdRows<kGTRThresholds>(kGTROwnBindings);
// The copy order follows the bindings: periods and shifts (Int 0–5), then type and data (Int 6,
// 7), then the 100–103 entries of Int, PenColor, Bool and Double for the four rows. Int 100–103
// appear here and in KST, the two pages that set .kinds. There is no Int 104 or Color 100, since
// the page has no arrows controls.
constexpr Param kGTRCopy[] = {
    {Field::Int, 0},        {Field::Int, 1},        {Field::Int, 2},        {Field::Int, 3},
    {Field::Int, 4},        {Field::Int, 5},        {Field::Int, 6},        {Field::Int, 7},
    {Field::Int, 100},      {Field::Int, 101},      {Field::Int, 102},      {Field::Int, 103},
    {Field::PenColor, 0},   {Field::PenColor, 1},   {Field::PenColor, 100}, {Field::PenColor, 101},
    {Field::PenColor, 102}, {Field::PenColor, 103}, {Field::Bool, 100},     {Field::Bool, 101},
    {Field::Bool, 102},     {Field::Bool, 103},     {Field::Double, 100},   {Field::Double, 101},
    {Field::Double, 102},   {Field::Double, 103},
};
// The page names a single chart layer, the GTR one.
constexpr ChartLayer kGTRLists[] = {ChartLayer::GTR};
}  // namespace

// Exported as "GTR" with {-1, -1} where FSTO and KST have 13 or 14 first. It has empty restore
// texts and {} for spins, matching a template with no up-downs.
const PageDefinition kGTRPage{&kGTRTemplate,
                              "GTR",
                              TargetKind::Indicator,
                              5,
                              kGTRBindings,
                              kGTRCopy,
                              kGTRLists,
                              {},
                              {-1, -1},
                              "",
                              "",
                              false,
                              "GTR Settings Dialog",
                              "Update All GTRs",
                              {}};

}  // namespace prefs
