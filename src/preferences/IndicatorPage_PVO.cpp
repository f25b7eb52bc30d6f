/*
 * Declares the percentage volume oscillator page as constant data: layout, bindings, threshold
 * rows, copy list, layer and spin ranges, gathered into kPVOPage. Two PVO periods and a trigger
 * period each have an edit with an up-down. The PVO line uses pen 0 and the trigger line pen 1,
 * followed by four threshold rows with %/Value kinds and an arrows choice. The three periods and
 * the arrows carry kComputeResults and a warning naming the field; each own styling binding
 * carries kList | kRedraw only.
 */
#include "preferences/IndicatorPageDefinitions.h"

#include "preferences/ThresholdRows.h"
#include "ui/PickerControls.h"

namespace prefs {

namespace {

using plat::Control;
using plat::CustomControl;
using plat::Style;

// The percentage volume oscillator page: ControlTabPrefsIndicator_PVO. The
// PVO is Auto Pilot system 18: its periods, arrows and restores ask and
// report as every system page's do.
constexpr plat::DialogItem kPVOItems[] = {
    {1134, Control::Edit, "", {52, 2, 43, 12}, Style::Right},
    {1881, Control::UpDown, "", {46, 2, 11, 14}, kSpin},
    {1135, Control::Edit, "", {100, 2, 43, 12}, Style::Right},
    {1882, Control::UpDown, "", {94, 2, 11, 14}, kSpin},
    {1113, CustomControl(kColorPickerControl), "", {23, 16, 58, 75}, Style::VScroll},
    {1112, CustomControl(kLineStyleControl), "", {82, 16, 33, 58}, Style::VScroll},
    {1325, CustomControl(kLineThickControl), "", {115, 16, 28, 58}, Style::VScroll},
    {1133, Control::Edit, "", {107, 31, 33, 12}, Style::Right},
    {1883, Control::UpDown, "", {96, 31, 11, 14}, kSpin},
    {1131, CustomControl(kColorPickerControl), "", {23, 45, 58, 75}, Style::VScroll},
    {1132, CustomControl(kLineStyleControl), "", {82, 45, 33, 58}, Style::VScroll},
    {1178, CustomControl(kLineThickControl), "", {115, 44, 28, 58}, Style::VScroll},
    {1038, Control::AutoCheckBox, "1", {2, 78, 17, 10}, 0},
    {1043, Control::Edit, "", {21, 77, 29, 12}, Style::Right},
    {1048, Control::ComboBox, "", {51, 77, 38, 45}, Style::VScroll | Style::Sorted, "%\nValue"},
    {1056, CustomControl(kColorPickerControl), "", {90, 77, 51, 75}, Style::VScroll},
    {1039, Control::AutoCheckBox, "2", {2, 93, 17, 10}, 0},
    {1044, Control::Edit, "", {21, 92, 29, 12}, Style::Right},
    {1049, Control::ComboBox, "", {51, 92, 38, 45}, Style::VScroll | Style::Sorted, "%\nValue"},
    {1057, CustomControl(kColorPickerControl), "", {90, 92, 51, 75}, Style::VScroll},
    {1040, Control::AutoCheckBox, "3", {2, 108, 17, 10}, 0},
    {1045, Control::Edit, "", {21, 107, 29, 12}, Style::Right},
    {1050, Control::ComboBox, "", {51, 107, 38, 45}, Style::VScroll | Style::Sorted, "%\nValue"},
    {1058, CustomControl(kColorPickerControl), "", {90, 107, 51, 75}, Style::VScroll},
    {1041, Control::AutoCheckBox, "4", {2, 123, 17, 10}, 0},
    {1046, Control::Edit, "", {21, 122, 29, 12}, Style::Right},
    {1051, Control::ComboBox, "", {51, 122, 38, 45}, Style::VScroll | Style::Sorted, "%\nValue"},
    {1059, CustomControl(kColorPickerControl), "", {90, 122, 51, 75}, Style::VScroll},
    {1037, Control::ComboBox, "", {1, 155, 62, 70}, Style::VScroll, "Not Displayed\nDisplayed"},
    {1015, CustomControl(kColorPickerControl), "", {63, 155, 77, 75}, Style::VScroll},
    {-1, Control::Static, "PVO", {0, 18, 16, 8}, Style::NoPrefix},
    {-1, Control::Static, "Trig", {0, 47, 13, 8}, Style::NoPrefix},
    {-1, Control::Static, "PVO Periods", {0, 3, 43, 8}, Style::NoPrefix},
    {-1, Control::Static, "Trigger Period", {0, 33, 45, 8}, Style::NoPrefix},
    {-1, Control::Static, "Buy / Sell Arrows", {2, 142, 55, 8}, Style::NoPrefix},
    {-1, Control::Frame, "", {43, 68, 99, 2}, Style::Sunken},
    {-1, Control::Frame, "", {57, 146, 84, 2}, Style::Sunken},
    {-1, Control::Static, "Thresholds", {2, 64, 36, 8}, Style::NoPrefix},
};
// Template 1150, 143 by 178; each up-down sits just left of its edit, pairing 1881 (x 46) with
// 1134 (x 52), 1882 (x 94) with 1135 (x 100), and 1883 (x 96) with 1133 (x 107).
constexpr plat::DialogTemplate kPVOTemplate{
    1150, "", {143, 178}, {"MS Sans Serif", 8}, plat::DialogStyle::Child, kPVOItems};

// Only kinds is set, as on the %B page; guards and spins keep their defaults.
constexpr ThresholdRows kPVOThresholds{.kinds = true};
// Int 0 and 1 take the PVO periods from 1134 and 1135, Int 2 the trigger period from 1133, and Int
// 104 the arrows; each warning names its own field, so the message matches the control touched.
constexpr Binding kPVOOwnBindings[] = {
    {1037,
     Role::List,
     {Field::Int, 104},
     kComputeResults,
     "You can not change the Arrows for the PVO. You\nare auto trading this system.\n\nWould you like to "
     "turn Autopilot off?\n"},
    {1015, Role::Color, {Field::Color, 100}, kList | kRedraw},
    {1134,
     Role::Period,
     {Field::Int, 0},
     kComputeResults,
     "You can not change the First Period for the PVO. You\nare auto trading this system.\n\nWould you like "
     "to turn Autopilot off?\n"},
    {1135,
     Role::Period,
     {Field::Int, 1},
     kComputeResults,
     "You can not change the Second Period for the PVO. You\nare auto trading this system.\n\nWould you like "
     "to turn Autopilot off?\n"},
    {1133,
     Role::Period,
     {Field::Int, 2},
     kComputeResults,
     "You can not change the Trigger Period for the PVO. You\nare auto trading this system.\n\nWould you "
     "like to turn Autopilot off?\n"},
    {1113, Role::Color, {Field::PenColor, 0}, kList | kRedraw},
    {1131, Role::Color, {Field::PenColor, 1}, kList | kRedraw},
    {1112, Role::Style, {Field::PenStyle, 0}, kList | kRedraw},
    {1132, Role::Style, {Field::PenStyle, 1}, kList | kRedraw},
    {1325, Role::Width, {Field::PenWidthXY, 0}, kList | kRedraw},
    {1178, Role::Width, {Field::PenWidthXY, 1}, kList | kRedraw},
};
// Joins the own bindings with the four threshold rows from kPVOThresholds.
constexpr auto kPVOBindings = WithThresholdRows<kPVOThresholds>(kPVOOwnBindings);
// Copies the three periods, threshold slots 100-103, arrows, arrow color and pen colors 0 and 1;
// pen styles and widths are not listed.
constexpr Param kPVOCopy[] = {
    {Field::Int, 0},        {Field::Int, 1},        {Field::Int, 2},        {Field::Int, 100},
    {Field::Int, 101},      {Field::Int, 102},      {Field::Int, 103},      {Field::Int, 104},
    {Field::PenColor, 0},   {Field::PenColor, 1},   {Field::PenColor, 100}, {Field::PenColor, 101},
    {Field::PenColor, 102}, {Field::PenColor, 103}, {Field::Bool, 100},     {Field::Bool, 101},
    {Field::Bool, 102},     {Field::Bool, 103},     {Field::Double, 100},   {Field::Double, 101},
    {Field::Double, 102},   {Field::Double, 103},   {Field::Color, 100},
};
// One entry, ChartLayer::PVO.
constexpr ChartLayer kPVOLists[] = {ChartLayer::PVO};
// All three up-downs run 1 to 500: 1881 and 1882 for the PVO periods, 1883 for the trigger.
constexpr SpinRange kPVOSpins[] = {{1881, 1, 500}, {1882, 1, 500}, {1883, 1, 500}};
}  // namespace

// Type 12 keys the stored settings, {18, -1} holds the system number 18, and both restore warnings
// name the PVO system.
const PageDefinition kPVOPage{
    &kPVOTemplate,
    "PVO",
    TargetKind::Indicator,
    12,
    kPVOBindings,
    kPVOCopy,
    kPVOLists,
    {},
    {18, -1},
    "You can not Restore User Defaults that would\nchange settings for the PVO system you "
    "are auto trading.\n\nWould you like to turn Autopilot off?\n",
    "You can not Restore Factory Defaults that would\nchange settings for the PVO system "
    "you are auto trading.\n\nWould you like to turn Autopilot off?\n",
    false,
    "PVO Settings Dialog",
    "Update All PVOs",
    kPVOSpins};

}  // namespace prefs
