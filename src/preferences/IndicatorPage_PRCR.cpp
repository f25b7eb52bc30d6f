/*
 * Declares the Williams %R settings page as constant data: layout, bindings, threshold-row
 * settings, copy list, layer and spin ranges, gathered into kPRCRPage. Its layout has no %/Value
 * combos, so the threshold rows take no kinds. It fills in the other row options: an extra refresh
 * flag for row 1, Auto Pilot warnings for rows 1 and 2, and up-downs 1882 and 1883 for those two
 * rows. Bindings that feed the computation spell out kRecalc | kList | kRedraw | kResults rather
 * than using kComputeResults.
 */
#include "preferences/IndicatorPageDefinitions.h"

#include "preferences/ThresholdRows.h"
#include "ui/PickerControls.h"

namespace prefs {

namespace {

using plat::Control;
using plat::CustomControl;
using plat::Style;

// The Williams %R page: ControlTabPrefsIndicator_PRCR. The up-downs of
// thresholds 1 and 2 get no position at a load, so the edits show the stored
// levels as they are.
constexpr plat::DialogItem kPRCRItems[] = {
    {1085, Control::Edit, "", {89, 2, 52, 12}, Style::Right},
    {1881, Control::UpDown, "", {71, 1, 10, 14}, kSpin},
    {1087, CustomControl(kColorPickerControl), "", {23, 15, 58, 75}, Style::VScroll},
    {1086, CustomControl(kLineStyleControl), "", {82, 15, 33, 58}, Style::VScroll},
    {1325, CustomControl(kLineThickControl), "", {115, 15, 28, 58}, Style::VScroll},
    {1008,
     Control::ComboBox,
     "",
     {50, 30, 91, 45},
     Style::VScroll | Style::Sorted,
     "Common ( h - c ) / ( h - l )\nUpdated ( c - l) / ( h - l )"},
    {1038, Control::AutoCheckBox, "1", {2, 61, 17, 10}, 0},
    {1043, Control::Edit, "", {21, 60, 38, 12}, Style::Right},
    {1882, Control::UpDown, "", {49, 54, 11, 14}, kSpin},
    {1056, CustomControl(kColorPickerControl), "", {71, 60, 72, 75}, Style::VScroll},
    {1039, Control::AutoCheckBox, "2", {2, 76, 17, 10}, 0},
    {1044, Control::Edit, "", {21, 75, 38, 12}, Style::Right},
    {1883, Control::UpDown, "", {49, 71, 11, 14}, kSpin},
    {1057, CustomControl(kColorPickerControl), "", {71, 75, 72, 75}, Style::VScroll},
    {-1, Control::Frame, "", {42, 51, 99, 2}, Style::Sunken},
    {1040, Control::AutoCheckBox, "3", {2, 91, 17, 10}, 0},
    {1045, Control::Edit, "", {21, 90, 38, 12}, Style::Right},
    {1058, CustomControl(kColorPickerControl), "", {71, 90, 72, 75}, Style::VScroll},
    {1041, Control::AutoCheckBox, "4", {2, 106, 17, 10}, 0},
    {1046, Control::Edit, "", {21, 105, 38, 12}, Style::Right},
    {1059, CustomControl(kColorPickerControl), "", {71, 105, 72, 75}, Style::VScroll},
    {1037, Control::ComboBox, "", {2, 136, 62, 70}, Style::VScroll, "Not Displayed\nDisplayed"},
    {1015, CustomControl(kColorPickerControl), "", {64, 136, 77, 75}, Style::VScroll},
    {-1, Control::Static, "%R", {2, 17, 12, 8}, Style::NoPrefix},
    {-1, Control::Static, "Buy / Sell Arrows", {2, 125, 55, 8}, Style::NoPrefix},
    {-1, Control::Frame, "", {57, 129, 84, 2}, Style::Sunken},
    {-1, Control::Static, "Calculation", {2, 32, 48, 8}, Style::NoPrefix},
    {-1, Control::Static, "%R Period", {2, 4, 55, 8}, Style::NoPrefix},
    {-1, Control::Static, "Thresholds", {2, 47, 36, 8}, Style::NoPrefix},
    {-1,
     Control::Static,
     "When calculating Buy / Sell arrows for %R:\nThreshold 1 is used as the upper threshold.\nThreshold 2 "
     "is "
     "used as the lower threshold.",
     {2, 155, 139, 26},
     Style::NoPrefix},
    {-1, Control::Static, "%", {61, 62, 8, 8}, Style::NoPrefix},
    {-1, Control::Static, "%", {62, 78, 8, 8}, Style::NoPrefix},
    {-1, Control::Static, "%", {61, 92, 8, 8}, Style::NoPrefix},
    {-1, Control::Static, "%", {61, 108, 8, 8}, Style::NoPrefix},
};
// Template 1142, 143 by 181; combo 1008 is Sorted, but "Common ..." already sorts before "Updated
// ...", so the listed order is the order shown.
constexpr plat::DialogTemplate kPRCRTemplate{
    1142, "", {143, 181}, {"MS Sans Serif", 8}, plat::DialogStyle::Child, kPRCRItems};
// .kinds is left out, as the layout has no 1048-1051 combos. .guards holds one message each for
// rows 1 and 2, which the static text names as the upper and lower arrow thresholds. .spins gives
// those same two rows their up-downs.
constexpr ThresholdRows kPRCRThresholds{
    // Row 1 also marks the %R drawing stale.
    .firstCheck = kList | kRedraw,
    .guards = {"You can not change the First Threshold for the %R. You\n"
               "are auto trading this system.\n\nWould you like to turn Autopilot off?\n",
               "You can not change the Second Threshold for the %R. You\n"
               "are auto trading this system.\n\nWould you like to turn Autopilot off?\n"},
    .spins = {1882, 1883},
};
// Period 1085 (Int 0), calculation 1008 (Int 1) and arrows 1037 (Int 104) recalculate and carry
// the Auto Pilot warning; pen 0 color, style and width and arrow color 1015 only redraw.
constexpr Binding kPRCROwnBindings[] = {
    {1037,
     Role::List,
     {Field::Int, 104},
     kRecalc | kList | kRedraw | kResults,
     "You can not change the Arrows for the %R. You\nare auto trading this system.\n\nWould you like to "
     "turn Autopilot off?\n"},
    {1015, Role::Color, {Field::Color, 100}, kList | kRedraw},
    {1085,
     Role::Period,
     {Field::Int, 0},
     kRecalc | kList | kRedraw | kResults,
     "You can not change the Period for the %R. You\nare auto trading this system.\n\nWould you like to "
     "turn Autopilot off?\n"},
    {1086, Role::Style, {Field::PenStyle, 0}, kList | kRedraw},
    {1087, Role::Color, {Field::PenColor, 0}, kList | kRedraw},
    {1008,
     Role::List,
     {Field::Int, 1},
     kRecalc | kList | kRedraw | kResults,
     "You can not change the Calculation for the %R. You\nare auto trading this system.\n\nWould you like "
     "to turn Autopilot off?\n"},
    {1325, Role::Width, {Field::PenWidthXY, 0}, kList | kRedraw},
};
// Joins the own bindings with the rows built from kPRCRThresholds, guards and spins included.
constexpr auto kPRCRBindings = WithThresholdRows<kPRCRThresholds>(kPRCROwnBindings);
// Has no Int 100-103, which appear only on pages whose threshold rows set kinds, and no PenStyle 0
// or PenWidthXY 0.
constexpr Param kPRCRCopy[] = {
    {Field::Int, 0},        {Field::Int, 1},        {Field::Int, 104},      {Field::PenColor, 0},
    {Field::PenColor, 100}, {Field::PenColor, 101}, {Field::PenColor, 102}, {Field::PenColor, 103},
    {Field::Bool, 100},     {Field::Bool, 101},     {Field::Bool, 102},     {Field::Bool, 103},
    {Field::Double, 100},   {Field::Double, 101},   {Field::Double, 102},   {Field::Double, 103},
    {Field::Color, 100},
};
// One entry, ChartLayer::PRCR.
constexpr ChartLayer kPRCRLists[] = {ChartLayer::PRCR};
// 1881 beside the period runs 1 to 500; 1882 and 1883, the row 1 and row 2 up-downs, run 0 to 100,
// matching the % labels beside those edits.
constexpr SpinRange kPRCRSpins[] = {{1881, 1, 500}, {1882, 0, 100}, {1883, 0, 100}};
}  // namespace

// Type 14 keys the stored settings, and {19, -1} sits where the PVO page puts its system number;
// both restore warnings name the %R system.
const PageDefinition kPRCRPage{
    &kPRCRTemplate,
    "%R",
    TargetKind::Indicator,
    14,
    kPRCRBindings,
    kPRCRCopy,
    kPRCRLists,
    {},
    {19, -1},
    "You can not Restore User Defaults that would\nchange settings for the %R system you "
    "are auto trading.\n\nWould you like to turn Autopilot off?\n",
    "You can not Restore Factory Defaults that would\nchange settings for the %R system "
    "you are auto trading.\n\nWould you like to turn Autopilot off?\n",
    false,
    "WPR Settings Dialog",
    "Update All %Rs",
    kPRCRSpins};

}  // namespace prefs
