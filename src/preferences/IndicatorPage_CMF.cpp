/*
 * Declares the Chaikin money flow preferences page as constant data: dialog layout, bindings, copy
 * list, one spin range and the PageDefinition that joins them. Two pens draw the CMF- and CMF+
 * lines. The period and the arrows switch carry kRecalc, kResults and an auto-trading question,
 * and the restore-defaults strings ask the same way. The threshold rows come from the shared
 * helper with unit combos but without guards or spins.
 */
#include "preferences/IndicatorPageDefinitions.h"

#include "preferences/ThresholdRows.h"
#include "ui/PickerControls.h"

namespace prefs {

namespace {

using plat::Control;
using plat::CustomControl;
using plat::Style;

// The Chaikin money flow page: ControlTabPrefsIndicator_CMF.
constexpr plat::DialogItem kCMFItems[] = {
    {-1, Control::Static, "CMF Period", {2, 4, 48, 8}, Style::NoPrefix},
    {1140, Control::Edit, "", {104, 2, 36, 12}, Style::Right},
    {1881, Control::UpDown, "", {129, 1, 11, 14}, kSpin},
    {-1, Control::Static, "CMF-", {2, 19, 18, 8}, Style::NoPrefix},
    {1111, CustomControl(kColorPickerControl), "", {23, 17, 58, 75}, Style::VScroll},
    {1110, CustomControl(kLineStyleControl), "", {82, 17, 33, 58}, Style::VScroll},
    {1325, CustomControl(kLineThickControl), "", {115, 17, 28, 58}, Style::VScroll},
    {-1, Control::Static, "CMF+", {2, 34, 18, 8}, Style::NoPrefix},
    {1113, CustomControl(kColorPickerControl), "", {23, 32, 58, 75}, Style::VScroll},
    {1112, CustomControl(kLineStyleControl), "", {82, 32, 33, 58}, Style::VScroll},
    {1178, CustomControl(kLineThickControl), "", {115, 32, 28, 58}, Style::VScroll},
    {-1, Control::Static, "Display as", {2, 49, 36, 8}, Style::NoPrefix},
    {1008, Control::ComboBox, "", {45, 47, 95, 45}, Style::VScroll, "Histogram\nLine"},
    {-1, Control::Static, "Thresholds", {2, 64, 36, 8}, Style::NoPrefix},
    {-1, Control::Frame, "", {41, 68, 99, 2}, Style::Sunken},
    {1038, Control::AutoCheckBox, "1", {1, 77, 17, 10}, 0},
    {1043, Control::Edit, "", {21, 76, 29, 12}, Style::Right},
    {1048, Control::ComboBox, "", {51, 76, 38, 45}, Style::VScroll | Style::Sorted, "%\nValue"},
    {1056, CustomControl(kColorPickerControl), "", {89, 76, 51, 75}, Style::VScroll},
    {1039, Control::AutoCheckBox, "2", {1, 93, 17, 10}, 0},
    {1044, Control::Edit, "", {21, 92, 29, 12}, Style::Right},
    {1049, Control::ComboBox, "", {51, 92, 38, 45}, Style::VScroll | Style::Sorted, "%\nValue"},
    {1057, CustomControl(kColorPickerControl), "", {89, 92, 51, 75}, Style::VScroll},
    {1040, Control::AutoCheckBox, "3", {1, 108, 17, 10}, 0},
    {1045, Control::Edit, "", {21, 107, 29, 12}, Style::Right},
    {1050, Control::ComboBox, "", {51, 107, 38, 45}, Style::VScroll | Style::Sorted, "%\nValue"},
    {1058, CustomControl(kColorPickerControl), "", {89, 107, 51, 75}, Style::VScroll},
    {1041, Control::AutoCheckBox, "4", {1, 123, 17, 10}, 0},
    {1046, Control::Edit, "", {21, 122, 29, 12}, Style::Right},
    {1051, Control::ComboBox, "", {51, 122, 38, 45}, Style::VScroll | Style::Sorted, "%\nValue"},
    {1059, CustomControl(kColorPickerControl), "", {89, 122, 51, 75}, Style::VScroll},
    {-1, Control::Static, "Buy / Sell Arrows", {2, 139, 55, 8}, Style::NoPrefix},
    {-1, Control::Frame, "", {59, 143, 81, 2}, Style::Sunken},
    {1037, Control::ComboBox, "", {1, 152, 55, 70}, Style::VScroll, "Not Displayed\nDisplayed"},
    {1015, CustomControl(kColorPickerControl), "", {59, 152, 81, 75}, Style::VScroll},
};
// Child dialog of 143 by 169 over kCMFItems.
constexpr plat::DialogTemplate kCMFTemplate{
    1149, "", {143, 169}, {"MS Sans Serif", 8}, plat::DialogStyle::Child, kCMFItems};
// The CMF is an Auto Pilot system like the other pages' indicators: what
// its signals are computed from asks while it is traded.
constexpr ThresholdRows kCMFThresholds{.kinds = true};
// Pen 0 is CMF- (1111, 1110, 1325) and pen 1 is CMF+ (1113, 1112, 1178). The display-as combo 1008
// writes int 1 with kList and kRedraw but no kRecalc, unlike the period.
constexpr Binding kCMFOwnBindings[] = {
    {1037,
     Role::List,
     {Field::Int, 104},
     kRecalc | kList | kRedraw | kResults,
     "You can not change the Arrows for the CMF. You\nare auto trading this system.\n\nWould you like to "
     "turn Autopilot off?\n"},
    {1015, Role::Color, {Field::Color, 100}, kList | kRedraw},
    {1140,
     Role::Period,
     {Field::Int, 0},
     kRecalc | kList | kRedraw | kResults,
     "You can not change the Period for the CMF. You\nare auto trading this system.\n\nWould you like to "
     "turn Autopilot off?\n"},
    {1111, Role::Color, {Field::PenColor, 0}, kList | kRedraw},
    {1110, Role::Style, {Field::PenStyle, 0}, kList | kRedraw},
    {1113, Role::Color, {Field::PenColor, 1}, kList | kRedraw},
    {1112, Role::Style, {Field::PenStyle, 1}, kList | kRedraw},
    {1008, Role::List, {Field::Int, 1}, kList | kRedraw},
    {1325, Role::Width, {Field::PenWidthXY, 0}, kList | kRedraw},
    {1178, Role::Width, {Field::PenWidthXY, 1}, kList | kRedraw},
};
// kCMFThresholds sets no guards or spins, so the four rows are bound without a question and have
// no spin control beside them.
constexpr auto kCMFBindings = WithThresholdRows<kCMFThresholds>(kCMFOwnBindings);
// Ints 0, 1 and 104 are the period, the display mode and the arrows switch; both line pens'
// colours are copied, and Color 100 is the arrow colour bound to 1015.
constexpr Param kCMFCopy[] = {
    {Field::Int, 0},        {Field::Int, 1},        {Field::Int, 100},      {Field::Int, 101},
    {Field::Int, 102},      {Field::Int, 103},      {Field::Int, 104},      {Field::PenColor, 0},
    {Field::PenColor, 1},   {Field::PenColor, 100}, {Field::PenColor, 101}, {Field::PenColor, 102},
    {Field::PenColor, 103}, {Field::Bool, 100},     {Field::Bool, 101},     {Field::Bool, 102},
    {Field::Bool, 103},     {Field::Double, 100},   {Field::Double, 101},   {Field::Double, 102},
    {Field::Double, 103},   {Field::Color, 100},
};
// The CMF settings feed a single chart layer.
constexpr ChartLayer kCMFLists[] = {ChartLayer::CMF};
// Here 1881 is the period's spin, 1 to 500, not a threshold spin as on the CCI page; the same id
// means a different control on each page.
constexpr SpinRange kCMFSpins[] = {{1881, 1, 500}};
}  // namespace

// The two questions guard restoring user and factory defaults for the auto-traded CMF; no enable
// rules are given.
const PageDefinition kCMFPage{
    &kCMFTemplate,
    "CMF",
    TargetKind::Indicator,
    3,
    kCMFBindings,
    kCMFCopy,
    kCMFLists,
    {},
    {11, -1},
    "You can not Restore User Defaults that would\nchange settings for the CMF system "
    "you are auto trading.\n\nWould you like to turn Autopilot off?\n",
    "You can not Restore Factory Defaults that would\nchange settings for the CMF "
    "system you are auto trading.\n\nWould you like to turn Autopilot off?\n",
    false,
    "CMF Settings Dialog",
    "Update All CMFs",
    kCMFSpins};

}  // namespace prefs
