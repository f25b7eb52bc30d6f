/*
 * Builds the slow stochastic preferences page as constant data. It has a period and two smoothing
 * lengths (%K and %D), separate pens for the %K and %D lines, a calculation method, four threshold
 * rows and buy/sell arrows. The calculation combo offers only Exponential and Simple, where the
 * RSI and SRSI pages also list Wilder's Smoothing. The threshold bindings come from
 * WithThresholdRows, and kSSTOPage joins them with the rest by position.
 */
#include "preferences/IndicatorPageDefinitions.h"

#include "preferences/ThresholdRows.h"
#include "ui/PickerControls.h"

namespace prefs {

namespace {

using plat::Control;
using plat::CustomControl;
using plat::Style;

// The slow stochastic page: ControlTabPrefsIndicator_SSTO.
constexpr plat::DialogItem kSSTOItems[] = {
    {-1, Control::Static, "SSTO Period", {2, 4, 48, 8}, Style::NoPrefix},
    {1089, Control::Edit, "", {105, 2, 36, 12}, Style::Right},
    {1881, Control::UpDown, "", {57, 1, 10, 14}, kSpin},
    {-1, Control::Static, "Smoothing", {2, 19, 34, 8}, Style::NoPrefix},
    {-1, Control::Static, "%K", {44, 19, 11, 8}, Style::NoPrefix},
    {1090, Control::Edit, "", {56, 17, 36, 12}, Style::Right},
    {1882, Control::UpDown, "", {68, 1, 11, 14}, kSpin},
    {-1, Control::Static, "%D", {92, 19, 12, 8}, Style::NoPrefix},
    {1091, Control::Edit, "", {105, 17, 36, 12}, Style::Right},
    {1883, Control::UpDown, "", {78, 1, 11, 14}, kSpin},
    {-1, Control::Static, "%K", {2, 34, 11, 8}, Style::NoPrefix},
    {1099, CustomControl(kColorPickerControl), "", {23, 32, 58, 75}, Style::VScroll},
    {1100, CustomControl(kLineStyleControl), "", {82, 32, 33, 58}, Style::VScroll},
    {1325, CustomControl(kLineThickControl), "", {115, 32, 28, 58}, Style::VScroll},
    {-1, Control::Static, "%D", {2, 49, 12, 8}, Style::NoPrefix},
    {1095, CustomControl(kColorPickerControl), "", {23, 47, 58, 75}, Style::VScroll},
    {1092, CustomControl(kLineStyleControl), "", {82, 47, 33, 58}, Style::VScroll},
    {1178, CustomControl(kLineThickControl), "", {115, 47, 28, 58}, Style::VScroll},
    {-1, Control::Static, "Calculation", {2, 64, 41, 8}, Style::NoPrefix},
    {1097, Control::ComboBox, "", {50, 62, 91, 45}, Style::VScroll | Style::Sorted, "Exponential\nSimple"},
    {-1, Control::Static, "Thresholds", {2, 81, 36, 8}, Style::NoPrefix},
    {-1, Control::Frame, "", {42, 85, 99, 2}, Style::Sunken},
    {1038, Control::AutoCheckBox, "1", {2, 95, 17, 10}, 0},
    {1043, Control::Edit, "", {21, 94, 38, 12}, Style::Right},
    {1884, Control::UpDown, "", {51, 86, 11, 14}, kSpin},
    {1056, CustomControl(kColorPickerControl), "", {71, 94, 72, 75}, Style::VScroll},
    {-1, Control::Static, "%", {61, 96, 8, 8}, Style::NoPrefix},
    {1039, Control::AutoCheckBox, "2", {2, 110, 17, 10}, 0},
    {1044, Control::Edit, "", {21, 109, 38, 12}, Style::Right},
    {1885, Control::UpDown, "", {50, 102, 11, 14}, kSpin},
    {1057, CustomControl(kColorPickerControl), "", {71, 109, 72, 75}, Style::VScroll},
    {-1, Control::Static, "%", {61, 111, 8, 8}, Style::NoPrefix},
    {1040, Control::AutoCheckBox, "3", {2, 125, 17, 10}, 0},
    {1045, Control::Edit, "", {21, 124, 38, 12}, Style::Right},
    {1058, CustomControl(kColorPickerControl), "", {71, 124, 72, 75}, Style::VScroll},
    {-1, Control::Static, "%", {61, 126, 8, 8}, Style::NoPrefix},
    {1041, Control::AutoCheckBox, "4", {2, 140, 17, 10}, 0},
    {1046, Control::Edit, "", {21, 139, 38, 12}, Style::Right},
    {1059, CustomControl(kColorPickerControl), "", {71, 139, 72, 75}, Style::VScroll},
    {-1, Control::Static, "%", {61, 141, 8, 8}, Style::NoPrefix},
    {-1, Control::Static, "Buy / Sell Arrows", {2, 159, 55, 8}, Style::NoPrefix},
    {-1, Control::Frame, "", {60, 163, 81, 2}, Style::Sunken},
    {1037, Control::ComboBox, "", {2, 170, 62, 70}, Style::VScroll, "Not Displayed\nDisplayed"},
    {1015, CustomControl(kColorPickerControl), "", {64, 170, 77, 75}, Style::VScroll},
    {-1,
     Control::Static,
     "When calculating arrows for SSTO:\nThreshold 1 is used as the upper threshold.\nThreshold 2 is used as "
     "the lower threshold.",
     {2, 188, 139, 26},
     Style::NoPrefix},
};
// Dialog resource 1144 measures 143 by 214. The arrows note at y 188 with height 26 ends exactly
// at 214, so no space is left below it.
constexpr plat::DialogTemplate kSSTOTemplate{
    1144, "", {143, 214}, {"MS Sans Serif", 8}, plat::DialogStyle::Child, kSSTOItems};
// Lock messages cover thresholds 1 and 2 only.
constexpr ThresholdRows kSSTOThresholds{
    .guards = {"You can not change the First Threshold for the SSTO. You\n"
               "are auto trading this system.\n\nWould you like to turn Autopilot off?\n",
               "You can not change the Second Threshold for the SSTO. You\n"
               "are auto trading this system.\n\nWould you like to turn Autopilot off?\n"},
};
// The %K edit 1090 writes Int 2 and the %D edit 1091 writes Int 1, so control ids and field
// indexes run in opposite directions. Period 1089 writes Int 0 and the calculation combo writes
// Int 3. The %K line uses pen 1 (1099, 1100, 1325) and the %D line uses pen 2 (1095, 1092, 1178).
// No binding here names pen 0. Each period, calculation and arrows binding has its own message
// plus kRecalc and kResults.
constexpr Binding kSSTOOwnBindings[] = {
    {1037,
     Role::List,
     {Field::Int, 104},
     kRecalc | kList | kRedraw | kResults,
     "You can not change the Arrows for the SSTO. You\nare auto trading this system.\n\nWould you like to "
     "turn Autopilot off?\n"},
    {1015, Role::Color, {Field::Color, 100}, kList | kRedraw},
    {1089,
     Role::Period,
     {Field::Int, 0},
     kRecalc | kList | kRedraw | kResults,
     "You can not change the Period for the SSTO. You\nare auto trading this system.\n\nWould you like to "
     "turn Autopilot off?\n"},
    {1090,
     Role::Period,
     {Field::Int, 2},
     kRecalc | kList | kRedraw | kResults,
     "You can not change the %K for the SSTO. You\nare auto trading this system.\n\nWould you like to turn "
     "Autopilot off?\n"},
    {1091,
     Role::Period,
     {Field::Int, 1},
     kRecalc | kList | kRedraw | kResults,
     "You can not change the %D for the SSTO. You\nare auto trading this system.\n\nWould you like to turn "
     "Autopilot off?\n"},
    {1097,
     Role::List,
     {Field::Int, 3},
     kRecalc | kList | kRedraw | kResults,
     "You can not change the Calculation for the SSTO. You\nare auto trading this system.\n\nWould you like "
     "to turn Autopilot off?\n"},
    {1100, Role::Style, {Field::PenStyle, 1}, kList | kRedraw},
    {1092, Role::Style, {Field::PenStyle, 2}, kList | kRedraw},
    {1099, Role::Color, {Field::PenColor, 1}, kList | kRedraw},
    {1095, Role::Color, {Field::PenColor, 2}, kList | kRedraw},
    {1325, Role::Width, {Field::PenWidthXY, 1}, kList | kRedraw},
    {1178, Role::Width, {Field::PenWidthXY, 2}, kList | kRedraw},
};
// Merged with the threshold rows at compile time.
constexpr auto kSSTOBindings = WithThresholdRows<kSSTOThresholds>(kSSTOOwnBindings);
// Int fields appear in the order 0, 3, 2, 1, 104 rather than by index. Pen colours 1 and 2 appear
// but 0 does not, and pen style and width are left out.
constexpr Param kSSTOCopy[] = {
    {Field::Int, 0},        {Field::Int, 3},        {Field::Int, 2},        {Field::Int, 1},
    {Field::Int, 104},      {Field::PenColor, 1},   {Field::PenColor, 2},   {Field::PenColor, 100},
    {Field::PenColor, 101}, {Field::PenColor, 102}, {Field::PenColor, 103}, {Field::Bool, 100},
    {Field::Bool, 101},     {Field::Bool, 102},     {Field::Bool, 103},     {Field::Double, 100},
    {Field::Double, 101},   {Field::Double, 102},   {Field::Double, 103},   {Field::Color, 100},
};
// The page is tied to the SSTO chart layer alone.
constexpr ChartLayer kSSTOLists[] = {ChartLayer::SSTO};
// 1881–1883 are the three period up-downs, each allowing 1 to 500. 1884 and 1885 sit in threshold
// rows 1 and 2 and allow 1 to 100. Rows 3 and 4 have no entry.
constexpr SpinRange kSSTOSpins[] = {
    {1881, 1, 500}, {1882, 1, 500}, {1883, 1, 500}, {1884, 1, 100}, {1885, 1, 100}};
}  // namespace

// The number here is 19 and the pair is {6, -1}. This is the only page definition here that passes
// true for its boolean field; RSI, SEAS, SRSI and TRIX pass false.
const PageDefinition kSSTOPage{
    &kSSTOTemplate,
    "SSTO",
    TargetKind::Indicator,
    19,
    kSSTOBindings,
    kSSTOCopy,
    kSSTOLists,
    {},
    {6, -1},
    "You can not Restore User Defaults that would\nchange settings for the SSTO system "
    "you are auto trading.\n\nWould you like to turn Autopilot off?\n",
    "You can not Restore Factory Defaults that would\nchange settings for the SSTO "
    "system you are auto trading.\n\nWould you like to turn Autopilot off?\n",
    true,
    "SSTO Settings Dialog",
    "Update All SSTOs",
    kSSTOSpins};

}  // namespace prefs
