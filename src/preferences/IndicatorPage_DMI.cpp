/*
 * Declares the directional movement preferences page as constant data: dialog layout, bindings,
 * copy list, spin ranges and the PageDefinition that joins them. Three pens draw the DMI, DM+ and
 * DM- lines. The threshold rows show fixed percent labels instead of unit combos, and only the
 * first row, used for trend strength, has a spin and an auto-trading guard. The arrows switch, the
 * three rule switches and both periods carry kRecalc and kResults with a question.
 */
#include "preferences/IndicatorPageDefinitions.h"

#include "preferences/ThresholdRows.h"
#include "ui/PickerControls.h"

namespace prefs {

namespace {

using plat::Control;
using plat::CustomControl;
using plat::Style;

// The directional movement page: ControlTabPrefsIndicator_DMI.
constexpr plat::DialogItem kDMIItems[] = {
    {-1, Control::Static, "DMI Period", {2, 4, 48, 8}, Style::NoPrefix},
    {1071, Control::Edit, "", {104, 2, 36, 12}, Style::Right},
    {1881, Control::UpDown, "", {129, 1, 11, 14}, kSpin},
    {-1, Control::Static, "ADX Period:", {2, 19, 48, 8}, Style::NoPrefix},
    {1073, Control::Edit, "", {104, 17, 36, 12}, Style::Right},
    {1882, Control::UpDown, "", {129, 16, 11, 14}, kSpin},
    {-1, Control::Static, "DMI", {2, 34, 18, 8}, Style::NoPrefix},
    {1065, CustomControl(kColorPickerControl), "", {23, 32, 58, 75}, Style::VScroll},
    {1064, CustomControl(kLineStyleControl), "", {82, 32, 33, 58}, Style::VScroll},
    {1325, CustomControl(kLineThickControl), "", {115, 32, 28, 58}, Style::VScroll},
    {-1, Control::Static, "DM+", {2, 49, 18, 8}, Style::NoPrefix},
    {1063, CustomControl(kColorPickerControl), "", {23, 47, 58, 75}, Style::VScroll},
    {1062, CustomControl(kLineStyleControl), "", {82, 47, 33, 58}, Style::VScroll},
    {1178, CustomControl(kLineThickControl), "", {115, 47, 28, 58}, Style::VScroll},
    {-1, Control::Static, "DM-", {2, 64, 18, 8}, Style::NoPrefix},
    {1061, CustomControl(kColorPickerControl), "", {23, 62, 58, 75}, Style::VScroll},
    {1060, CustomControl(kLineStyleControl), "", {82, 62, 33, 58}, Style::VScroll},
    {1179, CustomControl(kLineThickControl), "", {115, 62, 28, 58}, Style::VScroll},
    {1072, Control::AutoCheckBox, "Use Relative Scaling", {2, 78, 100, 10}, 0},
    {-1, Control::Static, "Thresholds", {2, 93, 36, 8}, Style::NoPrefix},
    {-1, Control::Frame, "", {41, 97, 99, 2}, Style::Sunken},
    {1038, Control::AutoCheckBox, "1", {1, 106, 17, 10}, 0},
    {1043, Control::Edit, "", {21, 105, 38, 12}, Style::Right},
    {1883, Control::UpDown, "", {48, 105, 11, 14}, kSpin},
    {1056, CustomControl(kColorPickerControl), "", {71, 105, 72, 75}, Style::VScroll},
    {-1, Control::Static, "%", {61, 108, 8, 8}, Style::NoPrefix},
    {1039, Control::AutoCheckBox, "2", {1, 121, 17, 10}, 0},
    {1044, Control::Edit, "", {21, 120, 38, 12}, Style::Right},
    {1057, CustomControl(kColorPickerControl), "", {71, 120, 72, 75}, Style::VScroll},
    {-1, Control::Static, "%", {61, 123, 8, 8}, Style::NoPrefix},
    {1040, Control::AutoCheckBox, "3", {1, 136, 17, 10}, 0},
    {1045, Control::Edit, "", {21, 135, 38, 12}, Style::Right},
    {1058, CustomControl(kColorPickerControl), "", {71, 135, 72, 75}, Style::VScroll},
    {-1, Control::Static, "%", {61, 138, 8, 8}, Style::NoPrefix},
    {1041, Control::AutoCheckBox, "4", {1, 151, 17, 10}, 0},
    {1046, Control::Edit, "", {21, 150, 38, 12}, Style::Right},
    {1059, CustomControl(kColorPickerControl), "", {71, 150, 72, 75}, Style::VScroll},
    {-1, Control::Static, "%", {61, 153, 8, 8}, Style::NoPrefix},
    {-1, Control::Static, "Buy / Sell Arrows", {2, 165, 55, 8}, Style::NoPrefix},
    {-1, Control::Frame, "", {59, 169, 81, 2}, Style::Sunken},
    {1037, Control::ComboBox, "", {1, 176, 55, 70}, Style::VScroll, "Not Displayed\nDisplayed"},
    {1015, CustomControl(kColorPickerControl), "", {59, 176, 81, 75}, Style::VScroll},
    {-1, Control::Static, "Threshold 1 is used for Trend Strength", {2, 191, 139, 8}, Style::NoPrefix},
    {1469, Control::AutoCheckBox, "Use Trend Strength", {2, 200, 139, 10}, 0},
    {1069, Control::AutoCheckBox, "Use Extreme Point Validation", {2, 211, 139, 10}, 0},
    {1070, Control::AutoCheckBox, "Use Turning Point Validation", {2, 222, 139, 10}, 0},
};
// Child dialog of 143 by 233 over kDMIItems.
constexpr plat::DialogTemplate kDMITemplate{
    1138, "", {143, 233}, {"MS Sans Serif", 8}, plat::DialogStyle::Child, kDMIItems};
// One question serves the arrows combo and the three rule switches 1469, 1069 and 1070, because
// each of them changes where the arrows appear.
constexpr std::string_view kDMIArrowsQuestion =
    "You can not change the Arrows for the DMI. You\nare auto trading this system.\n\nWould you like to "
    "turn Autopilot off?\n";
// The three rule switches and threshold 1 (the trend-strength level) feed the
// arrow rule; the arrows are drawn afresh with each frame, not from the list.
constexpr ThresholdRows kDMIThresholds{
    .guards = {"You can not change the First Threshold for the DMI. You\n"
               "are auto trading this system.\n\nWould you like to turn Autopilot off?\n"},
    .spins = {1883},
};
// Pen indices do not follow the dialog's order. DM+ (1062, 1063, 1178) is pen 0, DM- (1060, 1061,
// 1179) is pen 1, and the DMI line (1064, 1065, 1325) is pen 2. Relative scaling, bool 0, only
// lists and redraws.
constexpr Binding kDMIOwnBindings[] = {
    {1037, Role::List, {Field::Int, 104}, kRecalc | kList | kRedraw | kResults, kDMIArrowsQuestion},
    {1015, Role::Color, {Field::Color, 100}, kList | kRedraw},
    {1062, Role::Style, {Field::PenStyle, 0}, kList | kRedraw},
    {1060, Role::Style, {Field::PenStyle, 1}, kList | kRedraw},
    {1064, Role::Style, {Field::PenStyle, 2}, kList | kRedraw},
    {1063, Role::Color, {Field::PenColor, 0}, kList | kRedraw},
    {1061, Role::Color, {Field::PenColor, 1}, kList | kRedraw},
    {1065, Role::Color, {Field::PenColor, 2}, kList | kRedraw},
    {1071,
     Role::Period,
     {Field::Int, 0},
     kRecalc | kList | kRedraw | kResults,
     "You can not change the Period for the DMI. You\nare auto trading this system.\n\nWould you like to "
     "turn Autopilot off?\n"},
    {1073,
     Role::Period,
     {Field::Int, 1},
     kRecalc | kList | kRedraw | kResults,
     "You can not change the ADX Period for the DMI. You\nare auto trading this system.\n\nWould you like "
     "to turn Autopilot off?\n"},
    {1072, Role::Check, {Field::Bool, 0}, kList | kRedraw},
    {1469, Role::Check, {Field::Bool, 1}, kRecalc | kList | kRedraw | kResults, kDMIArrowsQuestion},
    {1069, Role::Check, {Field::Bool, 2}, kRecalc | kList | kRedraw | kResults, kDMIArrowsQuestion},
    {1070, Role::Check, {Field::Bool, 3}, kRecalc | kList | kRedraw | kResults, kDMIArrowsQuestion},
    {1325, Role::Width, {Field::PenWidthXY, 2}, kList | kRedraw},
    {1178, Role::Width, {Field::PenWidthXY, 0}, kList | kRedraw},
    {1179, Role::Width, {Field::PenWidthXY, 1}, kList | kRedraw},
};
// No .kinds, as the rows have fixed "%" labels rather than unit combos. The one guard and the spin
// 1883 apply to row 1, the only row with a spin control in kDMIItems.
constexpr auto kDMIBindings = WithThresholdRows<kDMIThresholds>(kDMIOwnBindings);
// The DMI has no threshold units: ints 100 to 103 are not its own.
constexpr Param kDMICopy[] = {
    {Field::Int, 0},        {Field::Int, 1},        {Field::Int, 104},      {Field::PenColor, 0},
    {Field::PenColor, 1},   {Field::PenColor, 2},   {Field::PenColor, 100}, {Field::PenColor, 101},
    {Field::PenColor, 102}, {Field::PenColor, 103}, {Field::Bool, 0},       {Field::Bool, 1},
    {Field::Bool, 2},       {Field::Bool, 3},       {Field::Bool, 100},     {Field::Bool, 101},
    {Field::Bool, 102},     {Field::Bool, 103},     {Field::Double, 100},   {Field::Double, 101},
    {Field::Double, 102},   {Field::Double, 103},   {Field::Color, 100},
};
constexpr ChartLayer kDMILists[] = {ChartLayer::DMI};
// Both periods run from 1 to 500, and threshold 1 runs from 0 to 100, the percentage its row's
// label shows.
constexpr SpinRange kDMISpins[] = {{1881, 1, 500}, {1882, 1, 500}, {1883, 0, 100}};
}  // namespace

// The restore questions name the DMI system. No enable rules are given, and kDMISpins supplies the
// three ranges above.
const PageDefinition kDMIPage{
    &kDMITemplate,
    "DMI",
    TargetKind::Indicator,
    4,
    kDMIBindings,
    kDMICopy,
    kDMILists,
    {},
    {12, -1},
    "You can not Restore User Defaults that would\nchange settings for the DMI system "
    "you are auto trading.\n\nWould you like to turn Autopilot off?\n",
    "You can not Restore Factory Defaults that would\nchange settings for the DMI "
    "system you are auto trading.\n\nWould you like to turn Autopilot off?\n",
    false,
    "DMI Settings Dialog",
    "Update All DMIs",
    kDMISpins};

}  // namespace prefs
