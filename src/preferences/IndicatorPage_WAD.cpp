/*
 * Describes the Williams accumulation/distribution page, shown under the name AD, as constant
 * tables. It covers pens for the AD line and its moving average ADMA, a checkbox and spun period
 * for the ADMA, four threshold rows with %/Value lists, and the Buy/Sell arrows list with its
 * color. The tables meet in kWADPage, which is tied to the AD chart layer. WithThresholdRows adds
 * the threshold bindings described by kWADThresholds to kWADOwnBindings.
 */
#include "preferences/IndicatorPageDefinitions.h"

#include "preferences/ThresholdRows.h"
#include "ui/PickerControls.h"

namespace prefs {

namespace {

using plat::Control;
using plat::CustomControl;
using plat::Style;

// The Williams accumulation/distribution page: ControlTabPrefsIndicator_AD.
constexpr plat::DialogItem kWADItems[] = {
    {-1, Control::Static, "AD", {2, 4, 18, 8}, Style::NoPrefix},
    {1047, CustomControl(kColorPickerControl), "", {23, 2, 58, 75}, Style::VScroll},
    {1008, CustomControl(kLineStyleControl), "", {82, 2, 33, 58}, Style::VScroll},
    {1177, CustomControl(kLineThickControl), "", {115, 2, 28, 58}, Style::VScroll},
    {-1, Control::Static, "ADMA", {2, 19, 20, 8}, Style::NoPrefix},
    {1014, CustomControl(kColorPickerControl), "", {23, 17, 58, 75}, Style::VScroll},
    {1009, CustomControl(kLineStyleControl), "", {82, 17, 33, 58}, Style::VScroll},
    {1326, CustomControl(kLineThickControl), "", {115, 17, 28, 58}, Style::VScroll},
    {1036, Control::AutoCheckBox, "Show ADMA with period of", {2, 33, 100, 10}, 0},
    {1042, Control::Edit, "", {104, 32, 36, 12}, Style::Right},
    {1881, Control::UpDown, "", {129, 31, 11, 14}, kSpin},
    {-1, Control::Static, "Thresholds", {2, 49, 36, 8}, Style::NoPrefix},
    {-1, Control::Frame, "", {41, 53, 99, 2}, Style::Sunken},
    {1038, Control::AutoCheckBox, "1", {1, 62, 17, 10}, 0},
    {1043, Control::Edit, "", {21, 61, 29, 12}, Style::Right},
    {1048, Control::ComboBox, "", {51, 61, 38, 45}, Style::VScroll | Style::Sorted, "%\nValue"},
    {1056, CustomControl(kColorPickerControl), "", {89, 61, 51, 75}, Style::VScroll},
    {1039, Control::AutoCheckBox, "2", {1, 78, 17, 10}, 0},
    {1044, Control::Edit, "", {21, 77, 29, 12}, Style::Right},
    {1049, Control::ComboBox, "", {51, 77, 38, 45}, Style::VScroll | Style::Sorted, "%\nValue"},
    {1057, CustomControl(kColorPickerControl), "", {89, 77, 51, 75}, Style::VScroll},
    {1040, Control::AutoCheckBox, "3", {1, 93, 17, 10}, 0},
    {1045, Control::Edit, "", {21, 92, 29, 12}, Style::Right},
    {1050, Control::ComboBox, "", {51, 92, 38, 45}, Style::VScroll | Style::Sorted, "%\nValue"},
    {1058, CustomControl(kColorPickerControl), "", {89, 92, 51, 75}, Style::VScroll},
    {1041, Control::AutoCheckBox, "4", {1, 108, 17, 10}, 0},
    {1046, Control::Edit, "", {21, 107, 29, 12}, Style::Right},
    {1051, Control::ComboBox, "", {51, 107, 38, 45}, Style::VScroll | Style::Sorted, "%\nValue"},
    {1059, CustomControl(kColorPickerControl), "", {89, 107, 51, 75}, Style::VScroll},
    {-1, Control::Static, "Buy / Sell Arrows", {2, 125, 55, 8}, Style::NoPrefix},
    {-1, Control::Frame, "", {59, 129, 81, 2}, Style::Sunken},
    {1037, Control::ComboBox, "", {1, 138, 55, 70}, Style::VScroll, "Not Displayed\nDisplayed"},
    {1015, CustomControl(kColorPickerControl), "", {59, 138, 81, 75}, Style::VScroll},
};
// 1136 is passed as it stands; the 160 height is the shortest of the three indicator pages, since
// there is no period row at the top.
constexpr plat::DialogTemplate kWADTemplate{
    1136, "", {143, 160}, {"MS Sans Serif", 8}, plat::DialogStyle::Child, kWADItems};
// Setting .kinds = true matches lists 1048–1051 and Int 100–103 in kWADCopy. Unlike ULT, no
// threshold guard texts are given.
constexpr ThresholdRows kWADThresholds{.kinds = true};
// Only the period 1042 and the arrows list 1037 carry guard texts and kResults. Show ADMA 1036
// carries kRecalc but neither of these. Pen 0 is the AD line and pen 1 the ADMA, each with its own
// color, style and PenWidthXY width.
constexpr Binding kWADOwnBindings[] = {
    {1037,
     Role::List,
     {Field::Int, 104},
     kRecalc | kList | kRedraw | kResults,
     "You can not change the Arrows for the AD. You\nare auto trading this system.\n\nWould you like to "
     "turn Autopilot off?\n"},
    {1015, Role::Color, {Field::Color, 100}, kList | kRedraw},
    {1008, Role::Style, {Field::PenStyle, 0}, kList | kRedraw},
    {1047, Role::Color, {Field::PenColor, 0}, kList | kRedraw},
    {1042,
     Role::Period,
     {Field::Int, 0},
     kRecalc | kList | kRedraw | kResults,
     "You can not change the Period for the AD. You\nare auto trading this system.\n\nWould you like to "
     "turn Autopilot off?\n"},
    {1036, Role::Check, {Field::Bool, 0}, kRecalc | kList | kRedraw},
    {1009, Role::Style, {Field::PenStyle, 1}, kList | kRedraw},
    {1014, Role::Color, {Field::PenColor, 1}, kList | kRedraw},
    {1177, Role::Width, {Field::PenWidthXY, 0}, kList | kRedraw},
    {1326, Role::Width, {Field::PenWidthXY, 1}, kList | kRedraw},
};
// kWADPage takes this combined table, not kWADOwnBindings alone.
constexpr auto kWADBindings = WithThresholdRows<kWADThresholds>(kWADOwnBindings);
// As on the ULT page, the arrows choice is Int 104 and its color Color 100. Int 0 is the ADMA
// period and Bool 0 the Show ADMA box. Int 100–103 come in because of .kinds.
constexpr Param kWADCopy[] = {
    {Field::Int, 0},        {Field::Int, 100},      {Field::Int, 101},      {Field::Int, 102},
    {Field::Int, 103},      {Field::Int, 104},      {Field::PenColor, 0},   {Field::PenColor, 1},
    {Field::PenColor, 100}, {Field::PenColor, 101}, {Field::PenColor, 102}, {Field::PenColor, 103},
    {Field::Bool, 0},       {Field::Bool, 100},     {Field::Bool, 101},     {Field::Bool, 102},
    {Field::Bool, 103},     {Field::Double, 100},   {Field::Double, 101},   {Field::Double, 102},
    {Field::Double, 103},   {Field::Color, 100},
};
constexpr ChartLayer kWADLists[] = {ChartLayer::AD};
// Only the ADMA period spinner 1881 exists, ranged 1 to 500 like the ULT periods.
constexpr SpinRange kWADSpins[] = {{1881, 1, 500}};
}  // namespace

// The page name "AD" is the one used in every guard text here. 1 and {10, -1} are passed as they
// stand, and the two messages guard restoring user and factory defaults.
const PageDefinition kWADPage{
    &kWADTemplate,
    "AD",
    TargetKind::Indicator,
    1,
    kWADBindings,
    kWADCopy,
    kWADLists,
    {},
    {10, -1},
    "You can not Restore User Defaults that would\nchange settings for the AD system "
    "you are auto trading.\n\nWould you like to turn Autopilot off?\n",
    "You can not Restore Factory Defaults that would\nchange settings for the AD "
    "system you are auto trading.\n\nWould you like to turn Autopilot off?\n",
    false,
    "AD Settings Dialog",
    "Update All ADs",
    kWADSpins};

}  // namespace prefs
