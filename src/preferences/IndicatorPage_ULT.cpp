/*
 * Describes the ULT indicator's preferences page as constant tables: the dialog layout, the
 * bindings from control ids to indicator fields, the fields a copy covers, the chart layer and the
 * spin ranges, all gathered into kULTPage. The control ids tie the tables together. Each edit,
 * picker or list in kULTItems is named again in a binding, and each up-down id is named in a
 * SpinRange. The threshold rows are not bound in kULTOwnBindings. kULTThresholds supplies their
 * guard texts, and WithThresholdRows folds them into the binding table the page uses.
 */
#include "preferences/IndicatorPageDefinitions.h"

#include "preferences/ThresholdRows.h"
#include "ui/PickerControls.h"

namespace prefs {

namespace {

using plat::Control;
using plat::CustomControl;
using plat::Style;

// The ultimate oscillator page: ControlTabPrefsIndicator_ULT.
constexpr plat::DialogItem kULTItems[] = {
    {-1, Control::Static, "ULT Periods", {2, 4, 42, 8}, Style::NoPrefix},
    {1128, Control::Edit, "", {46, 2, 31, 12}, Style::Right},
    {1881, Control::UpDown, "", {63, 1, 11, 14}, kSpin},
    {1129, Control::Edit, "", {79, 2, 31, 12}, Style::Right},
    {1882, Control::UpDown, "", {96, 1, 11, 14}, kSpin},
    {1130, Control::Edit, "", {112, 2, 31, 12}, Style::Right},
    {1883, Control::UpDown, "", {129, 1, 11, 14}, kSpin},
    {-1, Control::Static, "ULT", {1, 19, 15, 8}, Style::NoPrefix},
    {1124, CustomControl(kColorPickerControl), "", {23, 17, 58, 75}, Style::VScroll},
    {1125, CustomControl(kLineStyleControl), "", {82, 17, 33, 58}, Style::VScroll},
    {1325, CustomControl(kLineThickControl), "", {115, 17, 28, 58}, Style::VScroll},
    {-1, Control::Static, "Thresholds", {1, 34, 36, 8}, Style::NoPrefix},
    {-1, Control::Frame, "", {41, 38, 99, 2}, Style::Sunken},
    {1038, Control::AutoCheckBox, "1", {1, 47, 17, 10}, 0},
    {1043, Control::Edit, "", {21, 46, 38, 12}, Style::Right},
    {1884, Control::UpDown, "", {48, 42, 11, 14}, kSpin},
    {1056, CustomControl(kColorPickerControl), "", {71, 46, 72, 75}, Style::VScroll},
    {-1, Control::Static, "%", {61, 49, 8, 8}, Style::NoPrefix},
    {1039, Control::AutoCheckBox, "2", {1, 62, 17, 10}, 0},
    {1044, Control::Edit, "", {21, 61, 38, 12}, Style::Right},
    {1885, Control::UpDown, "", {47, 58, 11, 14}, kSpin},
    {1057, CustomControl(kColorPickerControl), "", {71, 61, 72, 75}, Style::VScroll},
    {-1, Control::Static, "%", {61, 64, 8, 8}, Style::NoPrefix},
    {1040, Control::AutoCheckBox, "3", {1, 77, 17, 10}, 0},
    {1045, Control::Edit, "", {21, 76, 38, 12}, Style::Right},
    {1058, CustomControl(kColorPickerControl), "", {71, 76, 72, 75}, Style::VScroll},
    {-1, Control::Static, "%", {61, 79, 8, 8}, Style::NoPrefix},
    {1041, Control::AutoCheckBox, "4", {1, 92, 17, 10}, 0},
    {1046, Control::Edit, "", {21, 91, 38, 12}, Style::Right},
    {1059, CustomControl(kColorPickerControl), "", {71, 91, 72, 75}, Style::VScroll},
    {-1, Control::Static, "%", {61, 93, 8, 8}, Style::NoPrefix},
    {-1, Control::Static, "Buy / Sell Arrows", {2, 108, 55, 8}, Style::NoPrefix},
    {-1, Control::Frame, "", {57, 112, 84, 2}, Style::Sunken},
    {1037, Control::ComboBox, "", {1, 122, 62, 70}, Style::VScroll, "Not Displayed\nDisplayed"},
    {1015, CustomControl(kColorPickerControl), "", {63, 122, 77, 75}, Style::VScroll},
    {-1,
     Control::Static,
     "When calculating Buy/Sell arrows for ULT:\nThreshold 1 is used as the upper threshold.\nThreshold 2 is "
     "used as the lower threshold.",
     {1, 138, 139, 25},
     Style::NoPrefix},
};
// Child-style template over kULTItems, so every control that a binding or spin range names must
// appear in that array.
constexpr plat::DialogTemplate kULTTemplate{
    1156, "", {143, 170}, {"MS Sans Serif", 8}, plat::DialogStyle::Child, kULTItems};
// Two guard texts are given, one for the first and one for the second threshold. These are the
// rows that the note in kULTItems names as the upper and lower Buy/Sell thresholds. No .kinds is
// set, which matches the absence of %/Value lists on this page.
constexpr ThresholdRows kULTThresholds{
    .guards = {"You can not change the First Threshold for the ULT. You\n"
               "are auto trading this system.\n\nWould you like to turn Autopilot off?\n",
               "You can not change the Second Threshold for the ULT. You\n"
               "are auto trading this system.\n\nWould you like to turn Autopilot off?\n"},
};
// The periods 1128–1130 map to Int 0–2, and the arrows list 1037 maps to Int 104. These carry
// kRecalc and kResults plus a guard text, while the line color, style and width pickers only get
// kList and kRedraw. The arrow color 1015 goes to Color 100, not to a pen field.
constexpr Binding kULTOwnBindings[] = {
    {1037,
     Role::List,
     {Field::Int, 104},
     kRecalc | kList | kRedraw | kResults,
     "You can not change the Arrows for the ULT. You\nare auto trading this system.\n\nWould you like to "
     "turn Autopilot off?\n"},
    {1015, Role::Color, {Field::Color, 100}, kList | kRedraw},
    {1128,
     Role::Period,
     {Field::Int, 0},
     kRecalc | kList | kRedraw | kResults,
     "You can not change the First Period for the ULT. You\nare auto trading this system.\n\nWould you like "
     "to turn Autopilot off?\n"},
    {1129,
     Role::Period,
     {Field::Int, 1},
     kRecalc | kList | kRedraw | kResults,
     "You can not change the Second Period for the ULT. You\nare auto trading this system.\n\nWould you like "
     "to turn Autopilot off?\n"},
    {1130,
     Role::Period,
     {Field::Int, 2},
     kRecalc | kList | kRedraw | kResults,
     "You can not change the Third Period for the ULT. You\nare auto trading this system.\n\nWould you like "
     "to turn Autopilot off?\n"},
    {1124, Role::Color, {Field::PenColor, 0}, kList | kRedraw},
    {1125, Role::Style, {Field::PenStyle, 0}, kList | kRedraw},
    {1325, Role::Width, {Field::PenWidthXY, 0}, kList | kRedraw},
};
// The page definition takes this combined table rather than kULTOwnBindings. So the threshold rows
// reach the page only through kULTThresholds.
constexpr auto kULTBindings = WithThresholdRows<kULTThresholds>(kULTOwnBindings);
// Int 0–2 are the three periods and Int 104 is the arrows choice. The PenColor, Bool and Double
// entries at 100–103 come four at a time, matching the four threshold rows (checkboxes 1038–1041,
// edits 1043–1046). Unlike VOL and AD, there is no Int 100–103, since this page has no %/Value
// lists.
constexpr Param kULTCopy[] = {
    {Field::Int, 0},        {Field::Int, 1},        {Field::Int, 2},        {Field::Int, 104},
    {Field::PenColor, 0},   {Field::PenColor, 100}, {Field::PenColor, 101}, {Field::PenColor, 102},
    {Field::PenColor, 103}, {Field::Bool, 100},     {Field::Bool, 101},     {Field::Bool, 102},
    {Field::Bool, 103},     {Field::Double, 100},   {Field::Double, 101},   {Field::Double, 102},
    {Field::Double, 103},   {Field::Color, 100},
};
constexpr ChartLayer kULTLists[] = {ChartLayer::ULT};
// The three period spinners allow 1 to 500. The threshold spinners 1884 and 1885 allow only 1 to
// 100, in line with the "%" labels beside their edits. Thresholds 3 and 4 have edits but no
// up-down control, and so no range.
constexpr SpinRange kULTSpins[] = {
    {1881, 1, 500}, {1882, 1, 500}, {1883, 1, 500}, {1884, 1, 100}, {1885, 1, 100}};
}  // namespace

// The arguments are positional, so they must follow the order in which PageDefinition declares its
// fields; 21 and {22, -1} are passed as they stand. The two long messages are the texts for
// restoring user and factory defaults while the ULT system is auto traded.
const PageDefinition kULTPage{
    &kULTTemplate,
    "ULT",
    TargetKind::Indicator,
    21,
    kULTBindings,
    kULTCopy,
    kULTLists,
    {},
    {22, -1},
    "You can not Restore User Defaults that would\nchange settings for the ULT system "
    "you are auto trading.\n\nWould you like to turn Autopilot off?\n",
    "You can not Restore Factory Defaults that would\nchange settings for the ULT system "
    "you are auto trading.\n\nWould you like to turn Autopilot off?\n",
    false,
    "ULT Settings Dialog",
    "Update All ULTs",
    kULTSpins};

}  // namespace prefs
