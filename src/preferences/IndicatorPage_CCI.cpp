/*
 * Declares the commodity channel index preferences page as constant data: dialog layout, bindings,
 * copy list, enable rules for the Standard and W-CCI kinds, and spin ranges. Settings that feed
 * the buy and sell arrows (period, display type, arrows switch) carry kResults and a question
 * text. That text refuses the change while the system is auto traded and offers to stop the auto
 * trading. The threshold helper adds the same kind of guard and a spin to thresholds 1 and 2.
 */
#include "preferences/IndicatorPageDefinitions.h"

#include "preferences/ThresholdRows.h"
#include "ui/PickerControls.h"

namespace prefs {

namespace {

using plat::Control;
using plat::CustomControl;
using plat::Style;

// The commodity channel index page: ControlTabPrefsIndicator_CCI.
constexpr plat::DialogItem kCCIItems[] = {
    {-1, Control::Static, "CCI Period", {2, 4, 48, 8}, Style::NoPrefix},
    {1055, Control::Edit, "", {116, 2, 36, 12}, Style::Right},
    {1873, Control::UpDown, "", {141, 1, 11, 14}, kSpin},
    {-1, Control::Static, "CCI", {2, 19, 15, 8}, Style::NoPrefix},
    {1053, CustomControl(kColorPickerControl), "", {23, 17, 68, 75}, Style::VScroll},
    {1054, CustomControl(kLineStyleControl), "", {92, 17, 33, 58}, Style::VScroll},
    {1325, CustomControl(kLineThickControl), "", {126, 17, 28, 58}, Style::VScroll},
    {1612, Control::AutoRadioButton, "Standard", {2, 34, 45, 10}, Style::Group},
    {1613, Control::AutoRadioButton, "W-CCI", {2, 49, 45, 10}, 0},
    {1052,
     Control::ComboBox,
     "",
     {62, 32, 91, 45},
     Style::VScroll | Style::Sorted | Style::Group,
     "Histogram\nLine"},
    {-1, Control::Frame, "", {2, 63, 151, 2}, Style::Sunken},
    {-1, Control::Static, "Up Color", {2, 71, 40, 8}, Style::NoPrefix},
    {1060, CustomControl(kColorPickerControl), "", {62, 69, 91, 75}, Style::VScroll},
    {-1, Control::Static, "Down Color", {2, 86, 40, 8}, Style::NoPrefix},
    {1061, CustomControl(kColorPickerControl), "", {62, 84, 91, 75}, Style::VScroll},
    {-1, Control::Static, "Thresholds", {2, 102, 36, 8}, Style::NoPrefix},
    {-1, Control::Frame, "", {41, 106, 112, 2}, Style::Sunken},
    {1038, Control::AutoCheckBox, "1", {1, 115, 17, 10}, 0},
    {1043, Control::Edit, "", {21, 114, 38, 12}, Style::Right},
    {1881, Control::UpDown, "", {48, 114, 11, 14}, kSpin},
    {1048, Control::ComboBox, "", {61, 114, 38, 45}, Style::VScroll | Style::Sorted, "%\nValue"},
    {1056, CustomControl(kColorPickerControl), "", {100, 114, 53, 75}, Style::VScroll},
    {1039, Control::AutoCheckBox, "2", {1, 131, 17, 10}, 0},
    {1044, Control::Edit, "", {21, 130, 38, 12}, Style::Right},
    {1882, Control::UpDown, "", {48, 130, 11, 14}, kSpin},
    {1049, Control::ComboBox, "", {61, 130, 38, 45}, Style::VScroll | Style::Sorted, "%\nValue"},
    {1057, CustomControl(kColorPickerControl), "", {100, 130, 53, 75}, Style::VScroll},
    {1040, Control::AutoCheckBox, "3", {1, 147, 17, 10}, 0},
    {1045, Control::Edit, "", {21, 146, 38, 12}, Style::Right},
    {1050, Control::ComboBox, "", {61, 146, 38, 45}, Style::VScroll | Style::Sorted, "%\nValue"},
    {1058, CustomControl(kColorPickerControl), "", {100, 146, 53, 75}, Style::VScroll},
    {1041, Control::AutoCheckBox, "4", {1, 163, 17, 10}, 0},
    {1046, Control::Edit, "", {21, 162, 38, 12}, Style::Right},
    {1051, Control::ComboBox, "", {61, 162, 38, 45}, Style::VScroll | Style::Sorted, "%\nValue"},
    {1059, CustomControl(kColorPickerControl), "", {100, 162, 53, 75}, Style::VScroll},
    {-1, Control::Static, "Buy / Sell Arrows", {2, 179, 55, 8}, Style::NoPrefix},
    {-1, Control::Frame, "", {59, 183, 94, 2}, Style::Sunken},
    {1037, Control::ComboBox, "", {1, 191, 62, 70}, Style::VScroll, "Not Displayed\nDisplayed"},
    {1015, CustomControl(kColorPickerControl), "", {64, 191, 89, 75}, Style::VScroll},
    {-1,
     Control::Static,
     "When calculating Buy / Sell arrows for CCI:\nThreshold 1 is used as the upper threshold.\nThreshold 2 "
     "is "
     "used as the lower threshold.",
     {1, 205, 152, 22},
     Style::NoPrefix},
};
// Child dialog of 155 by 227 over kCCIItems; its last static text tells the user which thresholds
// the arrow rule uses.
constexpr plat::DialogTemplate kCCITemplate{
    1137, "", {155, 227}, {"MS Sans Serif", 8}, plat::DialogStyle::Child, kCCIItems};
// The display type and the thresholds 1 and 2 feed the arrow rule, so they
// guard and reset like the period; the arrows themselves are drawn afresh
// with each frame, not from the CCI's display list.
constexpr ThresholdRows kCCIThresholds{
    .kinds = true,
    .guards = {"You can not change the First Threshold for the CCI. You\n"
               "are auto trading this system.\n\nWould you like to turn Autopilot off?\n",
               "You can not change the Second Threshold for the CCI. You\n"
               "are auto trading this system.\n\nWould you like to turn Autopilot off?\n"},
    .spins = {1881, 1882},
};
// Each entry gives a control, a role, a parameter, flags and an optional question. The radio pair
// adds a last value, 1 for Standard and 0 for W-CCI, both written to bool 0. Pens and the up, down
// and arrow colours only list and redraw.
constexpr Binding kCCIOwnBindings[] = {
    {1037,
     Role::List,
     {Field::Int, 104},
     kRecalc | kList | kRedraw | kResults,
     "You can not change the Arrows for the CCI. You\nare auto trading this system.\n\nWould you like to "
     "turn Autopilot off?\n"},
    {1015, Role::Color, {Field::Color, 100}, kList | kRedraw},
    {1052,
     Role::Kind,
     {Field::Int, 1},
     kRecalc | kList | kRedraw | kResults,
     "You can not change the Displayed Type for the CCI. You\nare auto trading this system.\n\nWould you "
     "like to turn Autopilot off?\n"},
    {1054, Role::Style, {Field::PenStyle, 0}, kList | kRedraw},
    {1053, Role::Color, {Field::PenColor, 0}, kList | kRedraw},
    {1055,
     Role::Period,
     {Field::Int, 0},
     kRecalc | kList | kRedraw | kResults,
     "You can not change the Period for the CCI. You\nare auto trading this system.\n\nWould you like to "
     "turn Autopilot off?\n"},
    {1325, Role::Width, {Field::PenWidthXY, 0}, kList | kRedraw},
    {1060, Role::Color, {Field::Color, 0}, kList | kRedraw},
    {1061, Role::Color, {Field::Color, 1}, kList | kRedraw},
    {1612, Role::Radio, {Field::Bool, 0}, kList | kRedraw, {}, 1},
    {1613, Role::Radio, {Field::Bool, 0}, kList | kRedraw, {}, 0},
};
// The guards and spins in kCCIThresholds cover rows 1 and 2; rows 3 and 4 have no spin control in
// kCCIItems and get no question.
constexpr auto kCCIBindings = WithThresholdRows<kCCIThresholds>(kCCIOwnBindings);
// The kind (bool 0) stays each chart's own.
constexpr Param kCCICopy[] = {
    {Field::Int, 0},        {Field::Int, 1},        {Field::Int, 100},      {Field::Int, 101},
    {Field::Int, 102},      {Field::Int, 103},      {Field::Int, 104},      {Field::PenColor, 0},
    {Field::PenColor, 100}, {Field::PenColor, 101}, {Field::PenColor, 102}, {Field::PenColor, 103},
    {Field::Bool, 100},     {Field::Bool, 101},     {Field::Bool, 102},     {Field::Bool, 103},
    {Field::Double, 100},   {Field::Double, 101},   {Field::Double, 102},   {Field::Double, 103},
    {Field::Color, 100},    {Field::Color, 0},      {Field::Color, 1},
};
// The CCI settings feed a single chart layer.
constexpr ChartLayer kCCILists[] = {ChartLayer::CCI};
// "Standard" draws a histogram or a line; "W-CCI" draws in its up and down colours.
constexpr int kCCIStandardControls[] = {1052};
constexpr int kCCIWeightedControls[] = {1060, 1061};
// Both rules read bool 0, the value the radio pair writes, and only the second carries the
// trailing true. The display-type combo therefore follows one kind and the two colour pickers
// follow the other.
constexpr EnableRule kCCIEnable[] = {
    {{Field::Bool, 0}, kCCIStandardControls},
    {{Field::Bool, 0}, kCCIWeightedControls, true},
};
// The period spin 1873 runs from 1 to 500. The threshold spins run from -300 to 300, so a level
// may be negative, e.g. an upper threshold of 100 with a lower one of -100.
constexpr SpinRange kCCISpins[] = {{1873, 1, 500}, {1881, -300, 300}, {1882, -300, 300}};
}  // namespace

// The two long strings are the questions for restoring user and factory defaults while the CCI is
// auto traded; kCCIEnable and kCCISpins are passed beside the tables every page gives.
const PageDefinition kCCIPage{
    &kCCITemplate,
    "CCI",
    TargetKind::Indicator,
    2,
    kCCIBindings,
    kCCICopy,
    kCCILists,
    kCCIEnable,
    {8, -1},
    "You can not Restore User Defaults that would\nchange settings for the CCI system "
    "you are auto trading.\n\nWould you like to turn Autopilot off?\n",
    "You can not Restore Factory Defaults that would\nchange settings for the CCI "
    "system you are auto trading.\n\nWould you like to turn Autopilot off?\n",
    false,
    "CCI Settings Dialog",
    "Update All CCIs",
    kCCISpins};

}  // namespace prefs
