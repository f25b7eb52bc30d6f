/*
 * Declares the momentum preferences page as constexpr data, joined in kMOMPage. The parts are a
 * dialog template, own bindings merged with four %/Value threshold rows, the params copied across
 * charts, one chart layer and two up-down ranges. Two pens are set up: slot 0 for the MOM line and
 * slot 1 for the moving average whose period sits in 1085. The checkbox 1084 and that period share
 * the Autopilot guard used for the core settings. The page declares no enable rules.
 */
#include "preferences/IndicatorPageDefinitions.h"

#include "preferences/ThresholdRows.h"
#include "ui/PickerControls.h"

namespace prefs {

namespace {

using plat::Control;
using plat::CustomControl;
using plat::Style;

// The momentum page: ControlTabPrefsIndicator_MOM.
constexpr plat::DialogItem kMOMItems[] = {
    {1083, Control::Edit, "", {105, 2, 36, 12}, Style::Right},
    {1881, Control::UpDown, "", {94, 1, 11, 14}, kSpin},
    {1081, CustomControl(kColorPickerControl), "", {23, 15, 58, 75}, Style::VScroll},
    {1082, CustomControl(kLineStyleControl), "", {82, 15, 33, 58}, Style::VScroll},
    {1325, CustomControl(kLineThickControl), "", {115, 15, 28, 58}, Style::VScroll},
    {1087, CustomControl(kColorPickerControl), "", {23, 30, 58, 75}, Style::VScroll},
    {1086, CustomControl(kLineStyleControl), "", {82, 30, 33, 58}, Style::VScroll},
    {1178, CustomControl(kLineThickControl), "", {115, 30, 28, 58}, Style::VScroll},
    {1084, Control::AutoCheckBox, "Show MOMMA with Period", {2, 46, 101, 10}, 0},
    {1085, Control::Edit, "", {105, 45, 36, 12}, Style::Right},
    {1882, Control::UpDown, "", {100, 44, 11, 14}, kSpin},
    {1052, Control::ComboBox, "", {50, 60, 91, 45}, Style::VScroll | Style::Sorted, "Histogram\nLine"},
    {1038, Control::AutoCheckBox, "1", {2, 95, 17, 10}, 0},
    {1043, Control::Edit, "", {21, 94, 29, 12}, Style::Right},
    {1048, Control::ComboBox, "", {51, 94, 38, 45}, Style::VScroll | Style::Sorted, "%\nValue"},
    {1056, CustomControl(kColorPickerControl), "", {90, 94, 51, 75}, Style::VScroll},
    {1039, Control::AutoCheckBox, "2", {2, 110, 17, 10}, 0},
    {1044, Control::Edit, "", {21, 109, 29, 12}, Style::Right},
    {1049, Control::ComboBox, "", {51, 109, 38, 45}, Style::VScroll | Style::Sorted, "%\nValue"},
    {1057, CustomControl(kColorPickerControl), "", {90, 109, 51, 75}, Style::VScroll},
    {1040, Control::AutoCheckBox, "3", {2, 125, 17, 10}, 0},
    {1045, Control::Edit, "", {21, 124, 29, 12}, Style::Right},
    {1050, Control::ComboBox, "", {51, 124, 38, 45}, Style::VScroll | Style::Sorted, "%\nValue"},
    {1058, CustomControl(kColorPickerControl), "", {90, 124, 51, 75}, Style::VScroll},
    {1041, Control::AutoCheckBox, "4", {2, 140, 17, 10}, 0},
    {1046, Control::Edit, "", {21, 139, 29, 12}, Style::Right},
    {1051, Control::ComboBox, "", {51, 139, 38, 45}, Style::VScroll | Style::Sorted, "%\nValue"},
    {1059, CustomControl(kColorPickerControl), "", {90, 139, 51, 75}, Style::VScroll},
    {1037, Control::ComboBox, "", {2, 172, 62, 70}, Style::VScroll, "Not Displayed\nDisplayed"},
    {1015, CustomControl(kColorPickerControl), "", {64, 172, 77, 75}, Style::VScroll},
    {-1, Control::Static, "MOM", {2, 17, 18, 8}, Style::NoPrefix},
    {-1, Control::Static, "Buy / Sell Arrows", {2, 159, 55, 8}, Style::NoPrefix},
    {-1, Control::Frame, "", {42, 85, 99, 2}, Style::Sunken},
    {-1, Control::Frame, "", {57, 163, 84, 2}, Style::Sunken},
    {-1, Control::Static, "Display as", {2, 62, 48, 8}, Style::NoPrefix},
    {-1, Control::Static, "MOM Period", {2, 4, 55, 8}, Style::NoPrefix},
    {-1, Control::Static, "Thresholds", {2, 81, 36, 8}, Style::NoPrefix},
    {-1, Control::Static, "MA", {2, 32, 12, 8}, Style::NoPrefix},
};
// 143 by 190 units. The arrows row at y 172 is the lowest.
constexpr plat::DialogTemplate kMOMTemplate{
    1141, "", {143, 190}, {"MS Sans Serif", 8}, plat::DialogStyle::Child, kMOMItems};

// kinds is set to match the %/Value combos 1048–1051 on each threshold row. No guard texts are
// given, unlike on the MFI page.
constexpr ThresholdRows kMOMThresholds{.kinds = true};
// Four entries are flagged kComputeResults, each with an Autopilot prompt: the arrows combo, the
// MOM period (Int 0), the MOMMA checkbox (Bool 0) and the MOMMA period (Int 1). 1084 and 1037
// carry the same arrows prompt. The display kind 1052 (Int 2) adds kRecalc to kList | kRedraw and
// has no prompt; on the MACD page the same control is kList | kRedraw only.
constexpr Binding kMOMOwnBindings[] = {
    {1037,
     Role::List,
     {Field::Int, 104},
     kComputeResults,
     "You can not change the Arrows for the MOM. You\nare auto trading this system.\n\nWould you like to "
     "turn Autopilot off?\n"},
    {1015, Role::Color, {Field::Color, 100}, kList | kRedraw},
    {1083,
     Role::Period,
     {Field::Int, 0},
     kComputeResults,
     "You can not change the Period for the MOM. You\nare auto trading this system.\n\nWould you like to "
     "turn Autopilot off?\n"},
    {1082, Role::Style, {Field::PenStyle, 0}, kList | kRedraw},
    {1081, Role::Color, {Field::PenColor, 0}, kList | kRedraw},
    {1052, Role::Kind, {Field::Int, 2}, kRecalc | kList | kRedraw},
    // The MOMMA switch chooses what the arrows cross: it asks the arrows' question.
    {1084,
     Role::Check,
     {Field::Bool, 0},
     kComputeResults,
     "You can not change the Arrows for the MOM. You\nare auto trading this system.\n\nWould you like to "
     "turn Autopilot off?\n"},
    {1085,
     Role::Period,
     {Field::Int, 1},
     kComputeResults,
     "You can not change the Period for the MOMMA. You\nare auto trading this system.\n\nWould you like to "
     "turn Autopilot off?\n"},
    {1086, Role::Style, {Field::PenStyle, 1}, kList | kRedraw},
    {1087, Role::Color, {Field::PenColor, 1}, kList | kRedraw},
    {1325, Role::Width, {Field::PenWidthXY, 0}, kList | kRedraw},
    {1178, Role::Width, {Field::PenWidthXY, 1}, kList | kRedraw},
};
// kMOMPage receives this merged table, not kMOMOwnBindings.
constexpr auto kMOMBindings = WithThresholdRows<kMOMThresholds>(kMOMOwnBindings);
// 24 params: Int 0–2 (period, MOMMA period, display kind), the threshold and arrow ints 100–104,
// both pen colors, the MOMMA switch, the threshold bools, doubles and pen colors, and the arrow
// color. It holds no PenStyle or PenWidthXY entries.
constexpr Param kMOMCopy[] = {
    {Field::Int, 0},        {Field::Int, 1},        {Field::Int, 2},        {Field::Int, 100},
    {Field::Int, 101},      {Field::Int, 102},      {Field::Int, 103},      {Field::Int, 104},
    {Field::PenColor, 0},   {Field::PenColor, 1},   {Field::PenColor, 100}, {Field::PenColor, 101},
    {Field::PenColor, 102}, {Field::PenColor, 103}, {Field::Bool, 0},       {Field::Bool, 100},
    {Field::Bool, 101},     {Field::Bool, 102},     {Field::Bool, 103},     {Field::Double, 100},
    {Field::Double, 101},   {Field::Double, 102},   {Field::Double, 103},   {Field::Color, 100},
};
// A single layer, ChartLayer::MOM.
constexpr ChartLayer kMOMLists[] = {ChartLayer::MOM};
// 1881 and 1882 sit beside the period edits 1083 and 1085, and both allow 1 to 500. The threshold
// rows here have no up-downs.
constexpr SpinRange kMOMSpins[] = {{1881, 1, 500}, {1882, 1, 500}};
}  // namespace

// Same positional layout as the other indicator pages: no enable rules, the pair {16, -1}, restore
// prompts naming the MOM system, the title, the "Update All MOMs" label and kMOMSpins.
const PageDefinition kMOMPage{
    &kMOMTemplate,
    "MOM",
    TargetKind::Indicator,
    10,
    kMOMBindings,
    kMOMCopy,
    kMOMLists,
    {},
    {16, -1},
    "You can not Restore User Defaults that would\nchange settings for the MOM system you "
    "are auto trading.\n\nWould you like to turn Autopilot off?\n",
    "You can not Restore Factory Defaults that would\nchange settings for the MOM system "
    "you are auto trading.\n\nWould you like to turn Autopilot off?\n",
    false,
    "MOM Settings Dialog",
    "Update All MOMs",
    kMOMSpins};

}  // namespace prefs
