/*
 * Declares the fast stochastic settings page as compile-time tables: a child dialog template of
 * labelled controls, bindings that tie control ids to stored fields with a role and update flags,
 * threshold-row settings that WithThresholdRows folds into those bindings, a copy list, a layer
 * list and up-down ranges. Every table sits in an anonymous namespace, so kFSTOPage, which gathers
 * them, is the only name the file exports. Control ids link the tables: the template places them,
 * and the bindings, guards and spin ranges refer to them by number, so renumbering a control means
 * changing it everywhere here.
 */
#include "preferences/IndicatorPageDefinitions.h"

#include "preferences/ThresholdRows.h"
#include "ui/PickerControls.h"

namespace prefs {

namespace {

using plat::Control;
using plat::CustomControl;
using plat::Style;

// The fast stochastic page: ControlTabPrefsIndicator_FSTO. The up-downs of
// thresholds 1 and 2 get no position at a load, so the edits show the stored
// levels as they are.
constexpr plat::DialogItem kFSTOItems[] = {
    {1095, Control::Edit, "", {105, 2, 36, 12}, Style::Right},
    {1881, Control::UpDown, "", {71, 1, 10, 14}, kSpin},
    {1096, Control::Edit, "", {105, 15, 36, 12}, Style::Right},
    {1882, Control::UpDown, "", {71, 14, 11, 14}, kSpin},
    {1094, CustomControl(kColorPickerControl), "", {23, 28, 58, 75}, Style::VScroll},
    {1093, CustomControl(kLineStyleControl), "", {81, 28, 33, 58}, Style::VScroll},
    {1325, CustomControl(kLineThickControl), "", {115, 28, 28, 58}, Style::VScroll},
    {1092, CustomControl(kColorPickerControl), "", {23, 43, 58, 75}, Style::VScroll},
    {1090, CustomControl(kLineStyleControl), "", {81, 43, 33, 58}, Style::VScroll},
    {1178, CustomControl(kLineThickControl), "", {115, 43, 28, 58}, Style::VScroll},
    {1098, Control::ComboBox, "", {60, 58, 81, 45}, Style::VScroll | Style::Sorted, "Exponential\nSimple"},
    {1038, Control::AutoCheckBox, "1", {2, 89, 17, 10}, 0},
    {1043, Control::Edit, "", {21, 88, 38, 12}, Style::Right},
    {1883, Control::UpDown, "", {47, 80, 11, 14}, kSpin},
    {1056, CustomControl(kColorPickerControl), "", {71, 88, 72, 75}, Style::VScroll},
    {1039, Control::AutoCheckBox, "2", {2, 104, 17, 10}, 0},
    {1044, Control::Edit, "", {21, 103, 38, 12}, Style::Right},
    {1884, Control::UpDown, "", {47, 99, 11, 14}, kSpin},
    {1057, CustomControl(kColorPickerControl), "", {71, 103, 72, 75}, Style::VScroll},
    {1040, Control::AutoCheckBox, "3", {2, 119, 17, 10}, 0},
    {1045, Control::Edit, "", {21, 118, 38, 12}, Style::Right},
    {1058, CustomControl(kColorPickerControl), "", {71, 118, 72, 75}, Style::VScroll},
    {1041, Control::AutoCheckBox, "4", {2, 134, 17, 10}, 0},
    {1046, Control::Edit, "", {21, 133, 38, 12}, Style::Right},
    {1059, CustomControl(kColorPickerControl), "", {71, 133, 72, 75}, Style::VScroll},
    {1037, Control::ComboBox, "", {2, 163, 58, 70}, Style::VScroll, "Not Displayed\nDisplayed"},
    {1015, CustomControl(kColorPickerControl), "", {60, 163, 81, 75}, Style::VScroll},
    {-1, Control::Static, "%K", {2, 30, 11, 8}, Style::NoPrefix},
    {-1, Control::Static, "Buy / Sell Arrows", {2, 150, 55, 8}, Style::NoPrefix},
    {-1, Control::Frame, "", {42, 80, 99, 2}, Style::Sunken},
    {-1, Control::Frame, "", {60, 154, 81, 2}, Style::Sunken},
    {-1, Control::Static, "Calculation", {2, 60, 55, 8}, Style::NoPrefix},
    {-1, Control::Static, "FSTO Period", {2, 4, 48, 8}, Style::NoPrefix},
    {-1, Control::Static, "Thresholds", {2, 76, 36, 8}, Style::NoPrefix},
    {-1, Control::Static, "FSTO Smoothing", {2, 17, 55, 8}, Style::NoPrefix},
    {-1, Control::Static, "%D", {83, 17, 12, 8}, Style::NoPrefix},
    {-1, Control::Static, "%D", {2, 45, 12, 8}, Style::NoPrefix},
    {-1,
     Control::Static,
     "When calculating arrows for FSTO:\nThreshold 1 is used as the upper threshold.\nThreshold 2 is used as "
     "the lower threshold.",
     {2, 182, 139, 26},
     Style::NoPrefix},
    {-1, Control::Static, "%", {61, 90, 8, 8}, Style::NoPrefix},
    {-1, Control::Static, "%", {61, 105, 8, 8}, Style::NoPrefix},
    {-1, Control::Static, "%", {61, 120, 8, 8}, Style::NoPrefix},
    {-1, Control::Static, "%", {61, 135, 8, 8}, Style::NoPrefix},
};
// Dialog 1145 has an empty caption, a 143 by 223 size, a child style and MS Sans Serif 8. The item
// rectangles read as x, y, width, height within it: each item's x plus width stays within 143,
// e.g. 71 + 72 for the threshold colour pickers.
constexpr plat::DialogTemplate kFSTOTemplate{
    1145, "", {143, 223}, {"MS Sans Serif", 8}, plat::DialogStyle::Child, kFSTOItems};
// Only the first two threshold rows get a guard text and an up-down, which fits the template: only
// edits 1043 and 1044 have up-downs (1883, 1884) next to them, and the arrow note names thresholds
// 1 and 2. No .kinds is set because the FSTO rows have no %/Value combos.
constexpr ThresholdRows kFSTOThresholds{
    .guards = {"You can not change the First Threshold for the FSTO. You\n"
               "are auto trading this system.\n\nWould you like to turn Autopilot off?\n",
               "You can not change the Second Threshold for the FSTO. You\n"
               "are auto trading this system.\n\nWould you like to turn Autopilot off?\n"},
    // Placed before the edits show the levels, so the edits keep their decimals.
    .spins = {1883, 1884},
};
// Each entry reads as control id, role, the stored field (kind and index), update flags and an
// optional guard text. Period (Int 0), %D period (Int 1), calculation (Int 2) and arrows (Int 104)
// carry kRecalc and kResults plus an Autopilot guard. Colours, styles and widths carry only kList
// | kRedraw. Pen index 0 is the row beside the %K label (y 28) and index 1 the row beside %D (y
// 43).
constexpr Binding kFSTOOwnBindings[] = {
    {1037,
     Role::List,
     {Field::Int, 104},
     kRecalc | kList | kRedraw | kResults,
     "You can not change the Arrows for the FSTO. You\nare auto trading this system.\n\nWould you like to "
     "turn Autopilot off?\n"},
    {1015, Role::Color, {Field::Color, 100}, kList | kRedraw},
    {1095,
     Role::Period,
     {Field::Int, 0},
     kRecalc | kList | kRedraw | kResults,
     "You can not change the Period for the FSTO. You\nare auto trading this system.\n\nWould you like to "
     "turn Autopilot off?\n"},
    {1096,
     Role::Period,
     {Field::Int, 1},
     kRecalc | kList | kRedraw | kResults,
     "You can not change the %D Period for the FSTO. You\nare auto trading this system.\n\nWould you like to "
     "turn Autopilot off?\n"},
    {1093, Role::Style, {Field::PenStyle, 0}, kList | kRedraw},
    {1094, Role::Color, {Field::PenColor, 0}, kList | kRedraw},
    {1090, Role::Style, {Field::PenStyle, 1}, kList | kRedraw},
    {1092, Role::Color, {Field::PenColor, 1}, kList | kRedraw},
    {1098,
     Role::List,
     {Field::Int, 2},
     kRecalc | kList | kRedraw | kResults,
     "You can not change the Calculation for the FSTO. You\nare auto trading this system.\n\nWould you like "
     "to turn Autopilot off?\n"},
    {1325, Role::Width, {Field::PenWidthXY, 0}, kList | kRedraw},
    {1178, Role::Width, {Field::PenWidthXY, 1}, kList | kRedraw},
};
// None of the threshold controls (checkboxes 1038–1041, edits 1043–1046, pickers 1056–1059) has an
// own binding, so they are left to this step. kFSTOThresholds is passed as a template argument, so
// it must stay constexpr.
constexpr auto kFSTOBindings = WithThresholdRows<kFSTOThresholds>(kFSTOOwnBindings);
// The list holds the four Ints the page edits (0, 1, 2, 104) and the two line colours. It then
// holds the 100–103 entries of PenColor, Bool and Double, one per numbered threshold row, and the
// arrow colour (Color 100). It has no PenStyle or PenWidthXY entries, although both lines' styles
// and widths are bound above.
constexpr Param kFSTOCopy[] = {
    {Field::Int, 0},        {Field::Int, 1},        {Field::Int, 2},        {Field::Int, 104},
    {Field::PenColor, 0},   {Field::PenColor, 1},   {Field::PenColor, 100}, {Field::PenColor, 101},
    {Field::PenColor, 102}, {Field::PenColor, 103}, {Field::Bool, 100},     {Field::Bool, 101},
    {Field::Bool, 102},     {Field::Bool, 103},     {Field::Double, 100},   {Field::Double, 101},
    {Field::Double, 102},   {Field::Double, 103},   {Field::Color, 100},
};
// The page names a single chart layer, the FSTO one.
constexpr ChartLayer kFSTOLists[] = {ChartLayer::FSTO};
// The entries read as id, low, high. The period and %D up-downs (1881, 1882) run from 1 to 500, so
// stepping cannot take either period to 0 bars. The threshold up-downs (1883, 1884) run from 0 to
// 100, the span implied by the % labels beside those edits.
constexpr SpinRange kFSTOSpins[] = {{1881, 1, 500}, {1882, 1, 500}, {1883, 0, 100}, {1884, 0, 100}};
}  // namespace

// Exports the page as "FSTO", an indicator page. Unlike GTR and HVOL, it supplies texts that
// refuse a restore of user or factory defaults while the FSTO system is auto traded and offer to
// turn Autopilot off. It also supplies a spin table. The window title and the "Update All FSTOs"
// label follow the same name.
const PageDefinition kFSTOPage{
    &kFSTOTemplate,
    "FSTO",
    TargetKind::Indicator,
    18,
    kFSTOBindings,
    kFSTOCopy,
    kFSTOLists,
    {},
    {13, -1},
    "You can not Restore User Defaults that would\nchange settings for the FSTO system "
    "you are auto trading.\n\nWould you like to turn Autopilot off?\n",
    "You can not Restore Factory Defaults that would\nchange settings for the FSTO "
    "system you are auto trading.\n\nWould you like to turn Autopilot off?\n",
    false,
    "FSTO Settings Dialog",
    "Update All FSTOs",
    kFSTOSpins};

}  // namespace prefs
