/*
 * Declares the percentage price oscillator preferences page as constexpr data, joined in kPPOPage.
 * The page holds two PPO periods, a trigger period and a price source (Open, High, Low or Close).
 * It has two pens, slot 0 for the PPO line and slot 1 for the trigger, plus four %/Value threshold
 * rows and the arrows row. Each setting that feeds the computation carries an Autopilot prompt.
 * Three up-downs step the period edits.
 */
#include "preferences/IndicatorPageDefinitions.h"

#include "preferences/ThresholdRows.h"
#include "ui/PickerControls.h"

namespace prefs {

namespace {

using plat::Control;
using plat::CustomControl;
using plat::Style;

// The percentage price oscillator page: ControlTabPrefsIndicator_PPO.
constexpr plat::DialogItem kPPOItems[] = {
    {1138, Control::Edit, "", {53, 1, 43, 12}, Style::Right},
    {1881, Control::UpDown, "", {46, 0, 11, 14}, kSpin},
    {1139, Control::Edit, "", {100, 1, 43, 12}, Style::Right},
    {1882, Control::UpDown, "", {95, 0, 11, 14}, kSpin},
    {1114, CustomControl(kColorPickerControl), "", {23, 14, 58, 75}, Style::VScroll},
    {1115, CustomControl(kLineStyleControl), "", {82, 14, 33, 58}, Style::VScroll},
    {1325, CustomControl(kLineThickControl), "", {115, 14, 28, 58}, Style::VScroll},
    {1133, Control::Edit, "", {107, 29, 33, 12}, Style::Right},
    {1883, Control::UpDown, "", {98, 29, 11, 14}, kSpin},
    {1131, CustomControl(kColorPickerControl), "", {23, 43, 58, 75}, Style::VScroll},
    {1132, CustomControl(kLineStyleControl), "", {82, 43, 33, 58}, Style::VScroll},
    {1178, CustomControl(kLineThickControl), "", {115, 43, 28, 58}, Style::VScroll},
    {1135,
     Control::ComboBox,
     "",
     {43, 58, 97, 84},
     Style::DropDown | Style::VScroll,
     "Open\nHigh\nLow\nClose"},
    {1038, Control::AutoCheckBox, "1", {2, 88, 17, 10}, 0},
    {1043, Control::Edit, "", {21, 87, 29, 12}, Style::Right},
    {1048, Control::ComboBox, "", {51, 87, 38, 45}, Style::VScroll | Style::Sorted, "%\nValue"},
    {1056, CustomControl(kColorPickerControl), "", {90, 87, 51, 75}, Style::VScroll},
    {1039, Control::AutoCheckBox, "2", {2, 103, 17, 10}, 0},
    {1044, Control::Edit, "", {21, 103, 29, 12}, Style::Right},
    {1049, Control::ComboBox, "", {51, 103, 38, 45}, Style::VScroll | Style::Sorted, "%\nValue"},
    {1057, CustomControl(kColorPickerControl), "", {90, 103, 51, 75}, Style::VScroll},
    {1040, Control::AutoCheckBox, "3", {2, 119, 17, 10}, 0},
    {1045, Control::Edit, "", {21, 117, 29, 12}, Style::Right},
    {1050, Control::ComboBox, "", {51, 117, 38, 45}, Style::VScroll | Style::Sorted, "%\nValue"},
    {1058, CustomControl(kColorPickerControl), "", {90, 117, 51, 75}, Style::VScroll},
    {1041, Control::AutoCheckBox, "4", {2, 133, 17, 10}, 0},
    {1046, Control::Edit, "", {21, 132, 29, 12}, Style::Right},
    {1051, Control::ComboBox, "", {51, 132, 38, 45}, Style::VScroll | Style::Sorted, "%\nValue"},
    {1059, CustomControl(kColorPickerControl), "", {90, 132, 51, 75}, Style::VScroll},
    {1037, Control::ComboBox, "", {1, 165, 62, 70}, Style::VScroll, "Not Displayed\nDisplayed"},
    {1015, CustomControl(kColorPickerControl), "", {63, 165, 77, 75}, Style::VScroll},
    {-1, Control::Static, "PPO", {2, 16, 16, 8}, Style::NoPrefix},
    {-1, Control::Static, "PPO Periods", {0, 2, 43, 8}, Style::NoPrefix},
    {-1, Control::Static, "Trig", {0, 45, 13, 8}, Style::NoPrefix},
    {-1, Control::Static, "Trigger Period", {0, 31, 45, 8}, Style::NoPrefix},
    {-1, Control::Static, "Buy / Sell Arrows", {2, 152, 55, 8}, Style::NoPrefix},
    {-1, Control::Frame, "", {43, 79, 99, 2}, Style::Sunken},
    {-1, Control::Frame, "", {57, 156, 84, 2}, Style::Sunken},
    {-1, Control::Static, "Thresholds", {2, 74, 36, 8}, Style::NoPrefix},
    {-1, Control::Static, "Build With", {0, 60, 33, 8}, Style::NoPrefix},
};
// 143 by 182 units. The arrows row at y 165 is the lowest.
constexpr plat::DialogTemplate kPPOTemplate{
    1151, "", {143, 182}, {"MS Sans Serif", 8}, plat::DialogStyle::Child, kPPOItems};

// kinds is set to match the %/Value combos 1048–1051; no guard texts are given.
constexpr ThresholdRows kPPOThresholds{.kinds = true};
// Five entries are flagged kComputeResults, each with a prompt: the arrows, both PPO periods (Int
// 0, 1), the trigger period (Int 2) and the source combo 1135 (Int 3). The 1135 combo is a
// drop-down without Style::Sorted, so its four entries stay in the order written. Each pen's
// color, style and width needs only kList | kRedraw.
constexpr Binding kPPOOwnBindings[] = {
    {1037,
     Role::List,
     {Field::Int, 104},
     kComputeResults,
     "You can not change the Arrows for the PPO. You\nare auto trading this system.\n\nWould you like to "
     "turn Autopilot off?\n"},
    {1015, Role::Color, {Field::Color, 100}, kList | kRedraw},
    {1138,
     Role::Period,
     {Field::Int, 0},
     kComputeResults,
     "You can not change the First Period for the PPO. You\nare auto trading this system.\n\nWould you like "
     "to turn Autopilot off?\n"},
    {1139,
     Role::Period,
     {Field::Int, 1},
     kComputeResults,
     "You can not change the Second Period for the PPO. You\nare auto trading this system.\n\nWould you like "
     "to turn Autopilot off?\n"},
    {1133,
     Role::Period,
     {Field::Int, 2},
     kComputeResults,
     "You can not change the Trigger Period for the PPO. You\nare auto trading this system.\n\nWould you "
     "like to turn Autopilot off?\n"},
    {1135,
     Role::List,
     {Field::Int, 3},
     kComputeResults,
     "You can not change the Data Type for the PPO. You\nare auto trading this system.\n\nWould you like to "
     "turn Autopilot off?\n"},
    {1114, Role::Color, {Field::PenColor, 0}, kList | kRedraw},
    {1131, Role::Color, {Field::PenColor, 1}, kList | kRedraw},
    {1115, Role::Style, {Field::PenStyle, 0}, kList | kRedraw},
    {1132, Role::Style, {Field::PenStyle, 1}, kList | kRedraw},
    {1325, Role::Width, {Field::PenWidthXY, 0}, kList | kRedraw},
    {1178, Role::Width, {Field::PenWidthXY, 1}, kList | kRedraw},
};
// kPPOPage receives this merged table, not kPPOOwnBindings.
constexpr auto kPPOBindings = WithThresholdRows<kPPOThresholds>(kPPOOwnBindings);
// 24 params: Int 0–3 and 100–104, both pen colors, the threshold pen colors, bools and doubles,
// and the arrow color. Pen styles and widths are not in the list.
constexpr Param kPPOCopy[] = {
    {Field::Int, 0},        {Field::Int, 1},        {Field::Int, 2},        {Field::Int, 3},
    {Field::Int, 100},      {Field::Int, 101},      {Field::Int, 102},      {Field::Int, 103},
    {Field::Int, 104},      {Field::PenColor, 0},   {Field::PenColor, 1},   {Field::PenColor, 100},
    {Field::PenColor, 101}, {Field::PenColor, 102}, {Field::PenColor, 103}, {Field::Bool, 100},
    {Field::Bool, 101},     {Field::Bool, 102},     {Field::Bool, 103},     {Field::Double, 100},
    {Field::Double, 101},   {Field::Double, 102},   {Field::Double, 103},   {Field::Color, 100},
};
// A single layer, ChartLayer::PPO.
constexpr ChartLayer kPPOLists[] = {ChartLayer::PPO};
// 1881 to 1883 sit beside the three period edits (1138, 1139, 1133), and all allow 1 to 500.
constexpr SpinRange kPPOSpins[] = {{1881, 1, 500}, {1882, 1, 500}, {1883, 1, 500}};
}  // namespace

// Same positional layout as the other indicator pages: no enable rules, the pair {17, -1}, restore
// prompts naming the PPO system, the title, the "Update All PPOs" label and kPPOSpins.
const PageDefinition kPPOPage{
    &kPPOTemplate,
    "PPO",
    TargetKind::Indicator,
    11,
    kPPOBindings,
    kPPOCopy,
    kPPOLists,
    {},
    {17, -1},
    "You can not Restore User Defaults that would\nchange settings for the PPO system you "
    "are auto trading.\n\nWould you like to turn Autopilot off?\n",
    "You can not Restore Factory Defaults that would\nchange settings for the PPO system "
    "you are auto trading.\n\nWould you like to turn Autopilot off?\n",
    false,
    "PPO Settings Dialog",
    "Update All PPOs",
    kPPOSpins};

}  // namespace prefs
