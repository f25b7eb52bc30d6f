/*
 * Declares the money flow index preferences page as constexpr data, joined in kMFIPage. Unlike the
 * neighbouring pages, its threshold rows have no %/Value combos; static "%" labels stand in their
 * place. Only rows 1 and 2 have up-downs (1882, 1883), and kMFIThresholds gives just those two
 * rows Autopilot guard texts. A note at the foot of the dialog tells the user how thresholds 1 and
 * 2 are used. The page has one pen, slot 0, and no enable rules.
 */
#include "preferences/IndicatorPageDefinitions.h"

#include "preferences/ThresholdRows.h"
#include "ui/PickerControls.h"

namespace prefs {

namespace {

using plat::Control;
using plat::CustomControl;
using plat::Style;

// The money flow index page: ControlTabPrefsIndicator_MFI.
constexpr plat::DialogItem kMFIItems[] = {
    {1141, Control::Edit, "", {105, 2, 36, 12}, Style::Right},
    {1881, Control::UpDown, "", {91, 0, 11, 14}, kSpin},
    {1108, CustomControl(kColorPickerControl), "", {23, 18, 58, 75}, Style::VScroll},
    {1109, CustomControl(kLineStyleControl), "", {82, 18, 33, 58}, Style::VScroll},
    {1325, CustomControl(kLineThickControl), "", {115, 17, 28, 58}, Style::VScroll},
    {1038, Control::AutoCheckBox, "1", {2, 48, 17, 10}, 0},
    {1043, Control::Edit, "", {21, 47, 38, 12}, Style::Right},
    {1882, Control::UpDown, "", {47, 41, 11, 14}, kSpin},
    {1056, CustomControl(kColorPickerControl), "", {71, 47, 72, 75}, Style::VScroll},
    {1039, Control::AutoCheckBox, "2", {2, 61, 17, 10}, 0},
    {1044, Control::Edit, "", {21, 60, 38, 12}, Style::Right},
    {1883, Control::UpDown, "", {47, 56, 11, 14}, kSpin},
    {1057, CustomControl(kColorPickerControl), "", {71, 60, 72, 75}, Style::VScroll},
    {-1, Control::Frame, "", {42, 40, 99, 2}, Style::Sunken},
    {1040, Control::AutoCheckBox, "3", {2, 74, 17, 10}, 0},
    {1045, Control::Edit, "", {21, 73, 38, 12}, Style::Right},
    {1058, CustomControl(kColorPickerControl), "", {71, 73, 72, 75}, Style::VScroll},
    {1041, Control::AutoCheckBox, "4", {2, 87, 17, 10}, 0},
    {1046, Control::Edit, "", {21, 86, 38, 12}, Style::Right},
    {1059, CustomControl(kColorPickerControl), "", {71, 86, 72, 75}, Style::VScroll},
    {1037, Control::ComboBox, "", {2, 116, 58, 70}, Style::VScroll, "Not Displayed\nDisplayed"},
    {1015, CustomControl(kColorPickerControl), "", {60, 116, 83, 75}, Style::VScroll},
    {-1, Control::Static, "MFI", {2, 20, 13, 8}, Style::NoPrefix | Style::Group},
    {-1, Control::Static, "Thresholds", {2, 36, 36, 8}, Style::NoPrefix | Style::Group},
    {-1, Control::Static, "MFI Period", {2, 4, 55, 8}, Style::NoPrefix | Style::Group},
    {-1, Control::Static, "%", {61, 49, 8, 8}, Style::NoPrefix | Style::Group},
    {-1, Control::Static, "%", {61, 63, 8, 8}, Style::NoPrefix | Style::Group},
    {-1, Control::Static, "%", {61, 76, 8, 8}, Style::NoPrefix | Style::Group},
    {-1, Control::Static, "%", {61, 89, 8, 8}, Style::NoPrefix | Style::Group},
    {-1, Control::Static, "Buy / Sell Arrows", {1, 104, 55, 8}, Style::NoPrefix | Style::Group},
    {-1, Control::Frame, "", {60, 107, 81, 2}, Style::Sunken},
    {-1,
     Control::Static,
     "When calculating Buy / Sell arrows for MFI:\nThreshold 1 is used as the upper threshold.\nThreshold 2 "
     "is "
     "used as the lower threshold.",
     {2, 131, 139, 26},
     Style::NoPrefix | Style::Group},
};
// 143 by 160 units. The note at y 131 is 26 high, so it ends at 157, just inside the height.
constexpr plat::DialogTemplate kMFITemplate{
    1148, "", {143, 160}, {"MS Sans Serif", 8}, plat::DialogStyle::Child, kMFIItems};
// Thresholds 1 and 2 are the arrow rule's upper and lower levels: like the
// period they reset the indicator, so its signals follow them.
constexpr ThresholdRows kMFIThresholds{
    .guards = {"You can not change the First Threshold for the MFI. You\n"
               "are auto trading this system.\n\nWould you like to turn Autopilot off?\n",
               "You can not change the Second Threshold for the MFI. You\n"
               "are auto trading this system.\n\nWould you like to turn Autopilot off?\n"},
    .spins = {1882, 1883},
};
// The arrows combo (1037, Int 104) and the period (1141, Int 0) spell out kRecalc | kList |
// kRedraw | kResults and carry Autopilot prompts. The line's color, style and width need only
// kList | kRedraw, with no prompt.
constexpr Binding kMFIOwnBindings[] = {
    {1037,
     Role::List,
     {Field::Int, 104},
     kRecalc | kList | kRedraw | kResults,
     "You can not change the Arrows for the MFI. You\nare auto trading this system.\n\nWould you like to "
     "turn Autopilot off?\n"},
    {1015, Role::Color, {Field::Color, 100}, kList | kRedraw},
    {1141,
     Role::Period,
     {Field::Int, 0},
     kRecalc | kList | kRedraw | kResults,
     "You can not change the Period for the MFI. You\nare auto trading this system.\n\nWould you like to "
     "turn Autopilot off?\n"},
    {1108, Role::Color, {Field::PenColor, 0}, kList | kRedraw},
    {1109, Role::Style, {Field::PenStyle, 0}, kList | kRedraw},
    {1325, Role::Width, {Field::PenWidthXY, 0}, kList | kRedraw},
};
// kMFIPage receives this merged table, which adds the guarded threshold rows to the own bindings.
constexpr auto kMFIBindings = WithThresholdRows<kMFIThresholds>(kMFIOwnBindings);
// The MFI's thresholds are percentages: ints 100 to 103 are not its own.
constexpr Param kMFICopy[] = {
    {Field::Int, 0},        {Field::Int, 104},      {Field::PenColor, 0},   {Field::PenColor, 100},
    {Field::PenColor, 101}, {Field::PenColor, 102}, {Field::PenColor, 103}, {Field::Bool, 100},
    {Field::Bool, 101},     {Field::Bool, 102},     {Field::Bool, 103},     {Field::Double, 100},
    {Field::Double, 101},   {Field::Double, 102},   {Field::Double, 103},   {Field::Color, 100},
};
// A single layer, ChartLayer::MFI.
constexpr ChartLayer kMFILists[] = {ChartLayer::MFI};
// The period up-down 1881 allows 1 to 500. The threshold up-downs 1882 and 1883 stop at 100, in
// line with the "%" labels beside those rows.
constexpr SpinRange kMFISpins[] = {{1881, 1, 500}, {1882, 1, 100}, {1883, 1, 100}};
}  // namespace

// Same positional layout as the other indicator pages. Enable rules are empty ({}), the pair is
// {15, -1}, and the restore prompts name the MFI system. Then come the title, the "Update All
// MFIs" label and kMFISpins.
const PageDefinition kMFIPage{
    &kMFITemplate,
    "MFI",
    TargetKind::Indicator,
    9,
    kMFIBindings,
    kMFICopy,
    kMFILists,
    {},
    {15, -1},
    "You can not Restore User Defaults that would\nchange settings for the MFI system "
    "you are auto trading.\n\nWould you like to turn Autopilot off?\n",
    "You can not Restore Factory Defaults that would\nchange settings for the MFI "
    "system you are auto trading.\n\nWould you like to turn Autopilot off?\n",
    false,
    "MFI Settings Dialog",
    "Update All MFIs",
    kMFISpins};

}  // namespace prefs
