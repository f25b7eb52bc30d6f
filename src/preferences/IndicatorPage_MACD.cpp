/*
 * Declares the MACD indicator's preferences page entirely as constexpr data, joined in kMACDPage,
 * the only symbol outside the anonymous namespace. The parts are a dialog template, bindings that
 * tie control ids to indicator fields with update flags and Autopilot prompts, the params copied
 * between charts, a rule linking the Bollinger controls to one checkbox, and up-down ranges.
 * Control ids are the join key: an id in kMACDItems reappears in a binding, in kMACDBollinger or
 * in kMACDSpins. Renumbering a control therefore means changing it in every table that names it.
 * The threshold rows' bindings are not listed here; they come in through WithThresholdRows.
 */
#include "preferences/IndicatorPageDefinitions.h"

#include "preferences/ThresholdRows.h"
#include "ui/PickerControls.h"

namespace prefs {

namespace {

using plat::Control;
using plat::CustomControl;
using plat::Style;

// The MACD page: ControlTabPrefsIndicator_MACD.
constexpr plat::DialogItem kMACDItems[] = {
    {1076, Control::Edit, "", {50, 2, 31, 12}, Style::Right},
    {1881, Control::UpDown, "", {121, 1, 10, 14}, kSpin},
    {1077, Control::Edit, "", {84, 2, 31, 12}, Style::Right},
    {1882, Control::UpDown, "", {132, 1, 11, 14}, kSpin},
    {1079, CustomControl(kColorPickerControl), "", {23, 15, 58, 75}, Style::VScroll},
    {1078, CustomControl(kLineStyleControl), "", {82, 15, 33, 58}, Style::VScroll},
    {1325, CustomControl(kLineThickControl), "", {115, 15, 26, 58}, Style::VScroll},
    {1083, CustomControl(kColorPickerControl), "", {23, 30, 58, 75}, Style::VScroll},
    {1082, CustomControl(kLineStyleControl), "", {82, 30, 33, 58}, Style::VScroll},
    {1178, CustomControl(kLineThickControl), "", {115, 30, 26, 58}, Style::VScroll},
    {1688, Control::AutoCheckBox, "Color in direction of movement", {2, 46, 111, 10}, 0},
    {1081, Control::Edit, "", {50, 60, 31, 12}, Style::Right},
    {1883, Control::UpDown, "", {77, 59, 11, 14}, kSpin},
    {1080, Control::AutoCheckBox, "Trigger", {2, 76, 48, 10}, 0},
    {1085, CustomControl(kColorPickerControl), "", {50, 75, 55, 75}, Style::VScroll},
    {1084, CustomControl(kLineStyleControl), "", {105, 75, 36, 58}, Style::VScroll},
    {1052, Control::ComboBox, "", {50, 90, 91, 45}, Style::VScroll | Style::Sorted, "Histogram\nLine"},
    {1008, Control::ComboBox, "", {50, 105, 91, 55}, Style::VScroll, "Standard\nExtra Smoothing"},
    {1087, Control::Edit, "", {38, 132, 36, 12}, Style::Right},
    {1884, Control::UpDown, "", {2, 131, 11, 14}, kSpin},
    {1913, Control::Edit, "", {108, 132, 33, 12}, Style::Right},
    {1885, Control::UpDown, "", {2, 146, 11, 14}, kSpin},
    {1088, CustomControl(kColorPickerControl), "", {12, 146, 69, 75}, Style::VScroll},
    {1089, CustomControl(kLineStyleControl), "", {82, 146, 33, 58}, Style::VScroll},
    {1179, CustomControl(kLineThickControl), "", {115, 146, 26, 58}, Style::VScroll},
    {1090, CustomControl(kColorPickerControl), "", {72, 161, 69, 75}, Style::VScroll},
    {1038, Control::AutoCheckBox, "1", {2, 190, 17, 10}, 0},
    {1043, Control::Edit, "", {21, 189, 29, 12}, Style::Right},
    {1048, Control::ComboBox, "", {51, 189, 38, 45}, Style::VScroll | Style::Sorted, "%\nValue"},
    {1056, CustomControl(kColorPickerControl), "", {90, 189, 51, 75}, Style::VScroll},
    {1039, Control::AutoCheckBox, "2", {2, 205, 17, 10}, 0},
    {1044, Control::Edit, "", {21, 203, 29, 12}, Style::Right},
    {1049, Control::ComboBox, "", {51, 203, 38, 45}, Style::VScroll | Style::Sorted, "%\nValue"},
    {1057, CustomControl(kColorPickerControl), "", {90, 203, 51, 75}, Style::VScroll},
    {1040, Control::AutoCheckBox, "3", {2, 219, 17, 10}, 0},
    {1045, Control::Edit, "", {21, 219, 29, 12}, Style::Right},
    {1050, Control::ComboBox, "", {51, 219, 38, 45}, Style::VScroll | Style::Sorted, "%\nValue"},
    {1058, CustomControl(kColorPickerControl), "", {90, 219, 51, 75}, Style::VScroll},
    {1041, Control::AutoCheckBox, "4", {2, 235, 17, 10}, 0},
    {1046, Control::Edit, "", {21, 234, 29, 12}, Style::Right},
    {1051, Control::ComboBox, "", {51, 234, 38, 45}, Style::VScroll | Style::Sorted, "%\nValue"},
    {1059, CustomControl(kColorPickerControl), "", {90, 234, 51, 75}, Style::VScroll},
    {1037, Control::ComboBox, "", {2, 264, 58, 70}, Style::VScroll, "Not Displayed\nDisplayed"},
    {1015, CustomControl(kColorPickerControl), "", {60, 264, 81, 75}, Style::VScroll},
    {-1, Control::Static, "Bull", {2, 17, 12, 8}, Style::NoPrefix},
    {-1, Control::Static, "Buy / Sell Arrows", {2, 251, 55, 8}, Style::NoPrefix},
    {-1, Control::Frame, "", {42, 179, 99, 2}, Style::Sunken},
    {-1, Control::Frame, "", {60, 255, 81, 2}, Style::Sunken},
    {-1, Control::Static, "Display as", {2, 92, 48, 8}, Style::NoPrefix},
    {-1, Control::Static, "EMA Periods", {2, 4, 48, 8}, Style::NoPrefix},
    {-1, Control::Static, "Thresholds", {2, 176, 36, 8}, Style::NoPrefix},
    {-1, Control::Static, "Trigger Period", {2, 62, 45, 8}, Style::NoPrefix},
    {-1, Control::Static, "Bear", {2, 32, 16, 8}, Style::NoPrefix},
    {-1, Control::Static, "Calculation", {2, 107, 48, 8}, Style::NoPrefix},
    {1086, Control::AutoCheckBox, "MACD - Bollinger Bands", {2, 121, 91, 10}, 0},
    {-1, Control::Static, "Std Dev.", {77, 134, 29, 8}, Style::NoPrefix},
    {-1, Control::Static, "Period", {13, 134, 21, 8}, Style::NoPrefix},
    {-1, Control::Frame, "", {92, 126, 49, 2}, Style::Sunken},
    {-1, Control::Static, "Neutral Color", {14, 164, 42, 8}, Style::NoPrefix},
};
// A child template 143 by 308 units in MS Sans Serif 8. The height leaves room below the lowest
// row, the arrows combo and its color at y 264.
constexpr plat::DialogTemplate kMACDTemplate{
    1140, "", {143, 308}, {"MS Sans Serif", 8}, plat::DialogStyle::Child, kMACDItems};

// kinds is set to match the %/Value combos (1048–1051) on each threshold row here; the MFI page,
// whose rows lack those combos, leaves it unset. No guard texts are given, unlike on the MFI page.
constexpr ThresholdRows kMACDThresholds{.kinds = true};
// Each entry maps a control id to a role, a field slot as {Field, index} and flags. Every entry
// flagged kComputeResults also carries an Autopilot prompt. The colors, styles, widths and the
// 1052 display kind are flagged kList | kRedraw and carry no prompt. 1688 sits between the two
// groups: kRecalc | kList | kRedraw, with no prompt. Pen slots run 0 to 3 (MACD, signal, trigger,
// band). The trigger, slot 2, has color and style controls but no width control, so PenWidthXY 2
// is never bound. Int 104 and Color 100 belong to the arrows row.
constexpr Binding kMACDOwnBindings[] = {
    {1037,
     Role::List,
     {Field::Int, 104},
     kComputeResults,
     "You can not change the Arrows for the MACD. You\nare auto trading this system.\n\nWould you like to "
     "turn Autopilot off?\n"},
    {1015, Role::Color, {Field::Color, 100}, kList | kRedraw},
    {1076,
     Role::Period,
     {Field::Int, 0},
     kComputeResults,
     "You can not change the EMA Period 1 for the MACD. You\nare auto trading this system.\n\nWould you "
     "like to turn Autopilot off?\n"},
    {1077,
     Role::Period,
     {Field::Int, 1},
     kComputeResults,
     "You can not change the EMA Period 2 for the MACD. You\nare auto trading this system.\n\nWould you "
     "like to turn Autopilot off?\n"},
    {1078, Role::Style, {Field::PenStyle, 0}, kList | kRedraw},
    {1082, Role::Style, {Field::PenStyle, 1}, kList | kRedraw},
    {1084, Role::Style, {Field::PenStyle, 2}, kList | kRedraw},
    {1079, Role::Color, {Field::PenColor, 0}, kList | kRedraw},
    {1083, Role::Color, {Field::PenColor, 1}, kList | kRedraw},
    {1085, Role::Color, {Field::PenColor, 2}, kList | kRedraw},
    // Histogram or line changes only the drawing.
    {1052, Role::Kind, {Field::Int, 3}, kList | kRedraw},
    {1008,
     Role::Kind,
     {Field::Int, 4},
     kComputeResults,
     "You can not change the Calculation for the MACD. You\nare auto trading this system.\n\nWould you like "
     "to turn Autopilot off?\n"},
    // The trigger line chooses the rule the arrows follow: it asks the arrows' question.
    {1080,
     Role::Check,
     {Field::Bool, 0},
     kComputeResults,
     "You can not change the Arrows for the MACD. You\nare auto trading this system.\n\nWould you like to "
     "turn Autopilot off?\n"},
    {1081,
     Role::Period,
     {Field::Int, 2},
     kComputeResults,
     "You can not change the Trigger Period for the MACD. You\nare auto trading this system.\n\nWould you "
     "like to turn Autopilot off?\n"},
    {1325, Role::Width, {Field::PenWidthXY, 0}, kList | kRedraw},
    {1178, Role::Width, {Field::PenWidthXY, 1}, kList | kRedraw},
    {1688, Role::Check, {Field::Bool, 1}, kRecalc | kList | kRedraw},
    {1086,
     Role::Check,
     {Field::Bool, 2},
     kComputeResults,
     "You can not change the MACD - BB. You\nare auto trading this system.\n\nWould you like to turn "
     "Autopilot off?\n"},
    {1087,
     Role::Period,
     {Field::Int, 5},
     kComputeResults,
     "You can not change the BB Period for the MACD. You\nare auto trading this system.\n\nWould you like "
     "to turn Autopilot off?\n"},
    {1913,
     Role::Positive,
     {Field::Double, 0},
     kComputeResults,
     "You can not change the BB Std Dev. for the MACD. You\nare auto trading this system.\n\nWould you like "
     "to turn Autopilot off?\n"},
    {1088, Role::Color, {Field::PenColor, 3}, kList | kRedraw},
    {1090, Role::Color, {Field::Color, 0}, kList | kRedraw},
    {1089, Role::Style, {Field::PenStyle, 3}, kList | kRedraw},
    {1179, Role::Width, {Field::PenWidthXY, 3}, kList | kRedraw},
};
// kMACDPage receives this merged table, not kMACDOwnBindings, so the threshold controls 1038–1059
// are bound only through kMACDThresholds.
constexpr auto kMACDBindings = WithThresholdRows<kMACDThresholds>(kMACDOwnBindings);
// The Bollinger settings stay each chart's own.
constexpr Param kMACDCopy[] = {
    {Field::Int, 0},        {Field::Int, 1},        {Field::Int, 2},        {Field::Int, 4},
    {Field::Int, 3},        {Field::Int, 100},      {Field::Int, 101},      {Field::Int, 102},
    {Field::Int, 103},      {Field::Int, 104},      {Field::PenColor, 0},   {Field::PenColor, 1},
    {Field::PenColor, 2},   {Field::PenColor, 100}, {Field::PenColor, 101}, {Field::PenColor, 102},
    {Field::PenColor, 103}, {Field::Bool, 0},       {Field::Bool, 1},       {Field::Bool, 100},
    {Field::Bool, 101},     {Field::Bool, 102},     {Field::Bool, 103},     {Field::Double, 100},
    {Field::Double, 101},   {Field::Double, 102},   {Field::Double, 103},   {Field::Color, 100},
};
// This page lists a single layer, ChartLayer::MACD.
constexpr ChartLayer kMACDLists[] = {ChartLayer::MACD};
// The six Bollinger controls: the Period and Std Dev. edits (1087 on Int 5, 1913 on Double 0), the
// band pen's color, style and width (slot 3), and the neutral color 1090 on Color 0. kMACDCopy
// holds none of these fields, nor Bool 2.
constexpr int kMACDBollinger[] = {1087, 1913, 1088, 1090, 1089, 1179};
// Links kMACDBollinger to Bool 2, the field written by the "MACD - Bollinger Bands" checkbox 1086,
// so the six controls follow that one box. The up-downs 1884 and 1885 are not in the list.
constexpr EnableRule kMACDEnable[] = {{{Field::Bool, 2}, kMACDBollinger}};
// Each entry is {up-down id, min, max}. 1881 to 1884 allow 1 to 500, while 1885 is held to 1 to
// 10.
constexpr SpinRange kMACDSpins[] = {
    {1881, 1, 500}, {1882, 1, 500}, {1883, 1, 500}, {1884, 1, 500}, {1885, 1, 10}};
}  // namespace

// The fields are given positionally, so their order must follow PageDefinition's declaration. They
// are the template, the name, the indicator target, the merged bindings, the copy list, the layer
// list and the enable rules. Then come the pair {5, -1}, the Autopilot prompts for restoring user
// and for restoring factory defaults, the dialog title, the "Update All MACDs" label and the spin
// ranges.
const PageDefinition kMACDPage{
    &kMACDTemplate,
    "MACD",
    TargetKind::Indicator,
    8,
    kMACDBindings,
    kMACDCopy,
    kMACDLists,
    kMACDEnable,
    {5, -1},
    "You can not Restore User Defaults that would\nchange settings for the MACD system "
    "you are auto trading.\n\nWould you like to turn Autopilot off?\n",
    "You can not Restore Factory Defaults that would\nchange settings for the MACD "
    "system you are auto trading.\n\nWould you like to turn Autopilot off?\n",
    false,
    "MACD Settings Dialog",
    "Update All MACDs",
    kMACDSpins};

}  // namespace prefs
