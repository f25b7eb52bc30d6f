/*
 * Builds the RSI indicator's preferences page entirely from constant data, with no code that runs.
 * The dialog items lay out controls by id. The bindings tie those same ids to indicator fields,
 * with update flags and lock messages. The spin ranges refer to the up-down ids. WithThresholdRows
 * merges the bindings for the four threshold rows, generated from kRSIThresholds, into the page's
 * own bindings. kRSIPage then collects the template, bindings, copy list, chart layer and spin
 * ranges, so each piece must be defined before it.
 */
#include "preferences/IndicatorPageDefinitions.h"

#include "preferences/ThresholdRows.h"
#include "ui/PickerControls.h"

namespace prefs {

namespace {

using plat::Control;
using plat::CustomControl;
using plat::Style;

// The relative strength index page: ControlTabPrefsIndicator_RSI.
constexpr plat::DialogItem kRSIItems[] = {
    {1085, Control::Edit, "", {105, 2, 36, 12}, Style::Right},
    {1881, Control::UpDown, "", {94, 1, 11, 14}, kSpin},
    {1087, CustomControl(kColorPickerControl), "", {23, 15, 58, 75}, Style::VScroll},
    {1086, CustomControl(kLineStyleControl), "", {82, 15, 33, 58}, Style::VScroll},
    {1325, CustomControl(kLineThickControl), "", {115, 15, 28, 58}, Style::VScroll},
    {1088,
     Control::ComboBox,
     "",
     {50, 30, 91, 45},
     Style::VScroll | Style::Sorted,
     "Exponential\nSimple\nWilder's Smoothing"},
    {1038, Control::AutoCheckBox, "1", {2, 61, 17, 10}, 0},
    {1043, Control::Edit, "", {21, 60, 38, 12}, Style::Right},
    {1882, Control::UpDown, "", {47, 52, 11, 14}, kSpin},
    {1056, CustomControl(kColorPickerControl), "", {71, 60, 72, 75}, Style::VScroll},
    {1039, Control::AutoCheckBox, "2", {2, 76, 17, 10}, 0},
    {1044, Control::Edit, "", {21, 75, 38, 12}, Style::Right},
    {1883, Control::UpDown, "", {44, 71, 11, 14}, kSpin},
    {1057, CustomControl(kColorPickerControl), "", {71, 75, 72, 75}, Style::VScroll},
    {1040, Control::AutoCheckBox, "3", {2, 91, 17, 10}, 0},
    {1045, Control::Edit, "", {21, 90, 38, 12}, Style::Right},
    {1058, CustomControl(kColorPickerControl), "", {71, 90, 72, 75}, Style::VScroll},
    {1041, Control::AutoCheckBox, "4", {2, 106, 17, 10}, 0},
    {1046, Control::Edit, "", {21, 105, 38, 12}, Style::Right},
    {1059, CustomControl(kColorPickerControl), "", {71, 105, 72, 75}, Style::VScroll},
    {1037, Control::ComboBox, "", {2, 136, 62, 70}, Style::VScroll, "Not Displayed\nDisplayed"},
    {1015, CustomControl(kColorPickerControl), "", {64, 136, 77, 75}, Style::VScroll},
    {-1, Control::Static, "RSI", {2, 17, 13, 8}, Style::NoPrefix},
    {-1, Control::Static, "Buy / Sell Arrows", {2, 123, 55, 8}, Style::NoPrefix},
    {-1, Control::Frame, "", {42, 51, 99, 2}, Style::Sunken},
    {-1, Control::Frame, "", {60, 127, 81, 2}, Style::Sunken},
    {-1, Control::Static, "Calculation", {2, 32, 48, 8}, Style::NoPrefix},
    {-1, Control::Static, "RSI Period", {2, 4, 55, 8}, Style::NoPrefix},
    {-1, Control::Static, "Thresholds", {2, 47, 36, 8}, Style::NoPrefix},
    {-1,
     Control::Static,
     "When calculating Buy / Sell arrows for RSI:\nThreshold 1 is used as the upper threshold.\nThreshold 2 "
     "is used as the lower threshold.",
     {2, 153, 139, 25},
     Style::NoPrefix},
    {-1, Control::Static, "%", {61, 62, 8, 8}, Style::NoPrefix},
    {-1, Control::Static, "%", {61, 77, 8, 8}, Style::NoPrefix},
    {-1, Control::Static, "%", {62, 92, 8, 8}, Style::NoPrefix},
    {-1, Control::Static, "%", {62, 107, 8, 8}, Style::NoPrefix},
};
// Dialog resource 1143 measures 143 by 180 dialog units. The lowest item is the arrows note at y
// 153 with height 25, ending at 178, so moving anything further down means raising the height too.
constexpr plat::DialogTemplate kRSITemplate{
    1143, "", {143, 180}, {"MS Sans Serif", 8}, plat::DialogStyle::Child, kRSIItems};
// Provides lock messages for the first and second threshold only. Rows 3 and 4 get no message from
// here.
constexpr ThresholdRows kRSIThresholds{
    .guards = {"You can not change the First Threshold for the RSI. You\n"
               "are auto trading this system.\n\nWould you like to turn Autopilot off?\n",
               "You can not change the Second Threshold for the RSI. You\n"
               "are auto trading this system.\n\nWould you like to turn Autopilot off?\n"},
};
// Holds only the page's own controls. The threshold row controls 1038–1041, 1043–1046 and
// 1056–1059 appear in the items but not here. Bindings that feed the calculation (period edit to
// Int 0, calculation combo to Int 1, arrows combo to Int 104) carry kRecalc and kResults plus an
// auto-trading message. The pen and arrow-colour bindings carry only kList | kRedraw and no
// message.
constexpr Binding kRSIOwnBindings[] = {
    {1037,
     Role::List,
     {Field::Int, 104},
     kRecalc | kList | kRedraw | kResults,
     "You can not change the Arrows for the RSI. You\nare auto trading this system.\n\nWould you like to "
     "turn Autopilot off?\n"},
    {1015, Role::Color, {Field::Color, 100}, kList | kRedraw},
    {1085,
     Role::Period,
     {Field::Int, 0},
     kRecalc | kList | kRedraw | kResults,
     "You can not change the Period for the RSI. You\nare auto trading this system.\n\nWould you like to "
     "turn Autopilot off?\n"},
    {1086, Role::Style, {Field::PenStyle, 0}, kList | kRedraw},
    {1087, Role::Color, {Field::PenColor, 0}, kList | kRedraw},
    {1088,
     Role::List,
     {Field::Int, 1},
     kRecalc | kList | kRedraw | kResults,
     "You can not change the Calculation for the RSI. You\nare auto trading this system.\n\nWould you like "
     "to turn Autopilot off?\n"},
    {1325, Role::Width, {Field::PenWidthXY, 0}, kList | kRedraw},
};
// Passing kRSIThresholds as a template argument keeps the merged binding list a compile-time
// constant. Its type is left to auto because the generated rows change its size.
constexpr auto kRSIBindings = WithThresholdRows<kRSIThresholds>(kRSIOwnBindings);
// Lists every field the own bindings name except PenStyle 0 and PenWidthXY 0. It adds Bool, Double
// and PenColor 100–103, which no own binding names.
constexpr Param kRSICopy[] = {
    {Field::Int, 0},        {Field::Int, 1},        {Field::Int, 104},      {Field::PenColor, 0},
    {Field::PenColor, 100}, {Field::PenColor, 101}, {Field::PenColor, 102}, {Field::PenColor, 103},
    {Field::Bool, 100},     {Field::Bool, 101},     {Field::Bool, 102},     {Field::Bool, 103},
    {Field::Double, 100},   {Field::Double, 101},   {Field::Double, 102},   {Field::Double, 103},
    {Field::Color, 100},
};
// The page is tied to one chart layer.
constexpr ChartLayer kRSILists[] = {ChartLayer::RSI};
// Each entry gives an up-down id with its lowest and highest value. 1881, beside the period edit,
// allows 1 to 500. 1882 and 1883 sit in threshold rows 1 and 2, next to the % labels, and allow 1
// to 100. Rows 3 and 4 have no up-down, so they have no entry.
constexpr SpinRange kRSISpins[] = {{1881, 1, 500}, {1882, 1, 100}, {1883, 1, 100}};
}  // namespace

// The fields are filled by position, so their order must follow PageDefinition's declaration. The
// two long strings are lock messages for restoring user defaults and factory defaults, in that
// order. The number 16 and the pair {7, -1} are per-page values that differ on each page.
const PageDefinition kRSIPage{
    &kRSITemplate,
    "RSI",
    TargetKind::Indicator,
    16,
    kRSIBindings,
    kRSICopy,
    kRSILists,
    {},
    {7, -1},
    "You can not Restore User Defaults that would\nchange settings for the RSI system you "
    "are auto trading.\n\nWould you like to turn Autopilot off?\n",
    "You can not Restore Factory Defaults that would\nchange settings for the RSI system "
    "you are auto trading.\n\nWould you like to turn Autopilot off?\n",
    false,
    "RSI Settings Dialog",
    "Update All RSIs",
    kRSISpins};

}  // namespace prefs
