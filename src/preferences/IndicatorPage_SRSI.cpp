/*
 * Builds the stochastic RSI preferences page as constant data. It has its own period and an
 * underlying RSI period, a calculation method, one line pen, four threshold rows and buy/sell
 * arrows. Control ids link the dialog items to the bindings and the spin ranges. WithThresholdRows
 * adds the threshold row bindings to the page's own ones, and kSRSIPage joins everything with the
 * copy list and chart layer.
 */
#include "preferences/IndicatorPageDefinitions.h"

#include "preferences/ThresholdRows.h"
#include "ui/PickerControls.h"

namespace prefs {

namespace {

using plat::Control;
using plat::CustomControl;
using plat::Style;

// The stochastic RSI page: ControlTabPrefsIndicator_SRSI.
constexpr plat::DialogItem kSRSIItems[] = {
    {-1, Control::Static, "SRSI Period", {2, 4, 48, 8}, Style::NoPrefix},
    {1086, Control::Edit, "", {104, 2, 36, 12}, Style::Right},
    {1881, Control::UpDown, "", {94, 1, 11, 14}, kSpin},
    {-1, Control::Static, "Underlying RSI Period", {0, 19, 70, 8}, Style::NoPrefix},
    {1126, Control::Edit, "", {104, 17, 36, 12}, Style::Right},
    {1882, Control::UpDown, "", {94, 16, 11, 14}, kSpin},
    {-1, Control::Static, "Calculation", {2, 34, 48, 8}, Style::NoPrefix},
    {1088,
     Control::ComboBox,
     "",
     {50, 32, 91, 45},
     Style::VScroll | Style::Sorted,
     "Exponential\nSimple\nWilder's Smoothing"},
    {-1, Control::Static, "SRSI", {2, 48, 18, 8}, Style::NoPrefix},
    {1120, CustomControl(kColorPickerControl), "", {23, 46, 58, 75}, Style::VScroll},
    {1121, CustomControl(kLineStyleControl), "", {82, 46, 33, 58}, Style::VScroll},
    {1325, CustomControl(kLineThickControl), "", {115, 46, 28, 58}, Style::VScroll},
    {-1, Control::Static, "Thresholds", {1, 64, 36, 8}, Style::NoPrefix},
    {-1, Control::Frame, "", {41, 68, 99, 2}, Style::Sunken},
    {1038, Control::AutoCheckBox, "1", {1, 77, 17, 10}, 0},
    {1043, Control::Edit, "", {21, 76, 38, 12}, Style::Right},
    {1883, Control::UpDown, "", {50, 71, 11, 14}, kSpin},
    {1056, CustomControl(kColorPickerControl), "", {71, 76, 72, 75}, Style::VScroll},
    {-1, Control::Static, "%", {61, 79, 8, 8}, Style::NoPrefix},
    {1039, Control::AutoCheckBox, "2", {1, 92, 17, 10}, 0},
    {1044, Control::Edit, "", {21, 91, 38, 12}, Style::Right},
    {1884, Control::UpDown, "", {45, 89, 11, 14}, kSpin},
    {1057, CustomControl(kColorPickerControl), "", {71, 91, 72, 75}, Style::VScroll},
    {-1, Control::Static, "%", {61, 95, 8, 8}, Style::NoPrefix},
    {1040, Control::AutoCheckBox, "3", {1, 107, 17, 10}, 0},
    {1045, Control::Edit, "", {21, 106, 38, 12}, Style::Right},
    {1058, CustomControl(kColorPickerControl), "", {71, 106, 72, 75}, Style::VScroll},
    {-1, Control::Static, "%", {61, 109, 8, 8}, Style::NoPrefix},
    {1041, Control::AutoCheckBox, "4", {1, 122, 17, 10}, 0},
    {1046, Control::Edit, "", {21, 121, 38, 12}, Style::Right},
    {1059, CustomControl(kColorPickerControl), "", {71, 121, 72, 75}, Style::VScroll},
    {-1, Control::Static, "%", {61, 123, 8, 8}, Style::NoPrefix},
    {-1, Control::Static, "Buy / Sell Arrows", {1, 140, 55, 8}, Style::NoPrefix},
    {-1, Control::Frame, "", {59, 144, 81, 2}, Style::Sunken},
    {1037, Control::ComboBox, "", {1, 152, 55, 70}, Style::VScroll, "Not Displayed\nDisplayed"},
    {1015, CustomControl(kColorPickerControl), "", {59, 152, 81, 75}, Style::VScroll},
    {-1,
     Control::Static,
     "When calculating Buy/Sell arrows for SRSI:\nThreshold 1 is used as the upper threshold.\nThreshold 2 "
     "is "
     "used as the lower threshold.",
     {2, 166, 139, 25},
     Style::NoPrefix},
};
// Dialog resource 1154 measures 143 by 194. The arrows note at y 166 with height 25 ends at 191,
// the lowest point on the page.
constexpr plat::DialogTemplate kSRSITemplate{
    1154, "", {143, 194}, {"MS Sans Serif", 8}, plat::DialogStyle::Child, kSRSIItems};
// Lock messages cover only the first and second threshold, the same two rows that have up-downs.
constexpr ThresholdRows kSRSIThresholds{
    .guards = {"You can not change the First Threshold for the SRSI. You\n"
               "are auto trading this system.\n\nWould you like to turn Autopilot off?\n",
               "You can not change the Second Threshold for the SRSI. You\n"
               "are auto trading this system.\n\nWould you like to turn Autopilot off?\n"},
};
// The SRSI period edit 1086 writes Int 0, the underlying RSI period 1126 writes Int 1, the
// calculation combo writes Int 2 and the arrows combo writes Int 104. Each of these carries
// kRecalc, kResults and its own message. The line uses pen 0 through 1120, 1121 and 1325. Id 1086
// is an edit here but a line-style control on the RSI page, so an id's meaning only holds within
// one page.
constexpr Binding kSRSIOwnBindings[] = {
    {1037,
     Role::List,
     {Field::Int, 104},
     kRecalc | kList | kRedraw | kResults,
     "You can not change the Arrows for the SRSI. You\nare auto trading this system.\n\nWould you like to "
     "turn Autopilot off?\n"},
    {1015, Role::Color, {Field::Color, 100}, kList | kRedraw},
    {1086,
     Role::Period,
     {Field::Int, 0},
     kRecalc | kList | kRedraw | kResults,
     "You can not change the Period for the SRSI. You\nare auto trading this system.\n\nWould you like to "
     "turn Autopilot off?\n"},
    {1126,
     Role::Period,
     {Field::Int, 1},
     kRecalc | kList | kRedraw | kResults,
     "You can not change the RSI Period for the SRSI. You\nare auto trading this system.\n\nWould you like "
     "to turn Autopilot off?\n"},
    {1088,
     Role::List,
     {Field::Int, 2},
     kRecalc | kList | kRedraw | kResults,
     "You can not change the Calculation for the SRSI. You\nare auto trading this system.\n\nWould you like "
     "to turn Autopilot off?\n"},
    {1120, Role::Color, {Field::PenColor, 0}, kList | kRedraw},
    {1121, Role::Style, {Field::PenStyle, 0}, kList | kRedraw},
    {1325, Role::Width, {Field::PenWidthXY, 0}, kList | kRedraw},
};
// Merged at compile time, as on the RSI page.
constexpr auto kSRSIBindings = WithThresholdRows<kSRSIThresholds>(kSRSIOwnBindings);
// Lists Int 0–2 and 104, pen colours 0 and 100–103, Bool and Double 100–103, and Color 100. Pen
// style and width are left out.
constexpr Param kSRSICopy[] = {
    {Field::Int, 0},        {Field::Int, 1},        {Field::Int, 2},        {Field::Int, 104},
    {Field::PenColor, 0},   {Field::PenColor, 100}, {Field::PenColor, 101}, {Field::PenColor, 102},
    {Field::PenColor, 103}, {Field::Bool, 100},     {Field::Bool, 101},     {Field::Bool, 102},
    {Field::Bool, 103},     {Field::Double, 100},   {Field::Double, 101},   {Field::Double, 102},
    {Field::Double, 103},   {Field::Color, 100},
};
// The page is tied to the SRSI chart layer alone.
constexpr ChartLayer kSRSILists[] = {ChartLayer::SRSI};
// 1881 and 1882 sit beside the two period edits and allow 1 to 500. 1883 and 1884 sit in threshold
// rows 1 and 2 and allow 1 to 100.
constexpr SpinRange kSRSISpins[] = {{1881, 1, 500}, {1882, 1, 500}, {1883, 1, 100}, {1884, 1, 100}};
}  // namespace

// The number here is 17 and the pair is {20, -1}. As on the other pages, the two long strings lock
// restoring user defaults and then factory defaults.
const PageDefinition kSRSIPage{
    &kSRSITemplate,
    "SRSI",
    TargetKind::Indicator,
    17,
    kSRSIBindings,
    kSRSICopy,
    kSRSILists,
    {},
    {20, -1},
    "You can not Restore User Defaults that would\nchange settings for the SRSI system "
    "you are auto trading.\n\nWould you like to turn Autopilot off?\n",
    "You can not Restore Factory Defaults that would\nchange settings for the SRSI "
    "system you are auto trading.\n\nWould you like to turn Autopilot off?\n",
    false,
    "SRSI Settings Dialog",
    "Update All SRSIs",
    kSRSISpins};

}  // namespace prefs
