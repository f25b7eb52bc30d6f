/*
 * Declares the Know Sure Thing settings page. It covers four moving-average rows, each with a
 * period and a rate-of-change period, plus a trigger period, type and calculation combos, two
 * lines, four threshold rows with %/Value kinds and buy/sell arrows. The tables are compile-time
 * data in an anonymous namespace. WithThresholdRows folds the threshold settings into the own
 * bindings, and kKSTPage gathers bindings, copy list, layer and nine up-down ranges into the
 * exported page. Control ids tie the tables together, so renumbering a control means changing the
 * template, the bindings and the spin table alike.
 */
#include "preferences/IndicatorPageDefinitions.h"

#include "preferences/ThresholdRows.h"
#include "ui/PickerControls.h"

namespace prefs {

namespace {

using plat::Control;
using plat::CustomControl;
using plat::Style;

// The Know Sure Thing page: ControlTabPrefsIndicator_KST.
constexpr plat::DialogItem kKSTItems[] = {
    {1354, Control::Edit, "", {61, 15, 40, 12}, Style::Right},
    {1881, Control::UpDown, "", {23, 15, 11, 14}, kSpin},
    {1358, Control::Edit, "", {101, 15, 40, 12}, Style::Right},
    {1882, Control::UpDown, "", {35, 15, 11, 14}, kSpin},
    {1355, Control::Edit, "", {61, 27, 40, 12}, Style::Right},
    {1883, Control::UpDown, "", {23, 29, 11, 14}, kSpin},
    {1359, Control::Edit, "", {101, 27, 40, 12}, Style::Right},
    {1884, Control::UpDown, "", {35, 29, 11, 14}, kSpin},
    {1356, Control::Edit, "", {61, 40, 40, 12}, Style::Right},
    {1885, Control::UpDown, "", {23, 42, 11, 14}, kSpin},
    {1360, Control::Edit, "", {101, 40, 40, 12}, Style::Right},
    {1886, Control::UpDown, "", {35, 43, 11, 14}, kSpin},
    {1357, Control::Edit, "", {61, 52, 40, 12}, Style::Right},
    {1887, Control::UpDown, "", {23, 54, 11, 14}, kSpin},
    {1361, Control::Edit, "", {101, 52, 40, 12}, Style::Right},
    {1888, Control::UpDown, "", {35, 56, 11, 14}, kSpin},
    {1364, Control::Edit, "", {101, 67, 40, 12}, Style::Right},
    {1889, Control::UpDown, "", {87, 65, 11, 14}, kSpin},
    {1363, Control::ComboBox, "", {62, 80, 79, 68}, Style::VScroll | Style::DropDown, "Histogram\nLine"},
    {1362,
     Control::ComboBox,
     "",
     {62, 95, 79, 68},
     Style::VScroll | Style::DropDown,
     "Simple\nLinear Weight\nExponential"},
    {1352, CustomControl(kColorPickerControl), "", {21, 110, 58, 75}, Style::VScroll},
    {1353, CustomControl(kLineStyleControl), "", {79, 110, 33, 58}, Style::VScroll},
    {1325, CustomControl(kLineThickControl), "", {113, 110, 28, 58}, Style::VScroll},
    {1365, CustomControl(kColorPickerControl), "", {21, 124, 58, 75}, Style::VScroll},
    {1366, CustomControl(kLineStyleControl), "", {79, 124, 33, 58}, Style::VScroll},
    {1326, CustomControl(kLineThickControl), "", {113, 124, 28, 58}, Style::VScroll},
    {1038, Control::AutoCheckBox, "1", {2, 151, 17, 10}, 0},
    {1043, Control::Edit, "", {21, 150, 29, 12}, Style::Right},
    {1048, Control::ComboBox, "", {51, 150, 38, 45}, Style::VScroll | Style::Sorted, "%\nValue"},
    {1056, CustomControl(kColorPickerControl), "", {90, 150, 51, 75}, Style::VScroll},
    {1039, Control::AutoCheckBox, "2", {2, 166, 17, 10}, 0},
    {1044, Control::Edit, "", {21, 165, 29, 12}, Style::Right},
    {1049, Control::ComboBox, "", {51, 165, 38, 45}, Style::VScroll | Style::Sorted, "%\nValue"},
    {1057, CustomControl(kColorPickerControl), "", {90, 165, 51, 75}, Style::VScroll},
    {1040, Control::AutoCheckBox, "3", {2, 181, 17, 10}, 0},
    {1045, Control::Edit, "", {21, 180, 29, 12}, Style::Right},
    {1050, Control::ComboBox, "", {51, 180, 38, 45}, Style::VScroll | Style::Sorted, "%\nValue"},
    {1058, CustomControl(kColorPickerControl), "", {90, 180, 51, 75}, Style::VScroll},
    {1041, Control::AutoCheckBox, "4", {2, 196, 17, 10}, 0},
    {1046, Control::Edit, "", {21, 195, 29, 12}, Style::Right},
    {1051, Control::ComboBox, "", {51, 195, 38, 45}, Style::VScroll | Style::Sorted, "%\nValue"},
    {1059, CustomControl(kColorPickerControl), "", {90, 195, 51, 75}, Style::VScroll},
    {-1, Control::Frame, "", {42, 143, 99, 2}, Style::Sunken},
    {-1, Control::Static, "Thresholds", {2, 139, 36, 8}, Style::NoPrefix},
    {-1, Control::Static, "KST", {2, 112, 12, 8}, Style::NoPrefix},
    {-1, Control::Static, "MA 1", {2, 17, 17, 8}, Style::NoPrefix},
    {-1, Control::Static, "MA 2", {2, 28, 17, 8}, Style::NoPrefix},
    {-1, Control::Static, "MA 3", {2, 41, 17, 8}, Style::NoPrefix},
    {-1, Control::Static, "MA 4", {2, 55, 17, 8}, Style::NoPrefix},
    {-1, Control::Static, "Period", {71, 4, 21, 8}, Style::NoPrefix},
    {-1, Control::Static, "Roc Period", {105, 4, 35, 8}, Style::NoPrefix},
    {-1, Control::Static, "Calculation", {2, 97, 36, 8}, Style::NoPrefix},
    {-1, Control::Static, "Type", {2, 83, 17, 8}, Style::NoPrefix},
    {-1, Control::Static, "Trigger Period", {2, 69, 46, 8}, Style::NoPrefix},
    {-1, Control::Static, "Trig.", {2, 126, 12, 8}, Style::NoPrefix},
    {1037, Control::ComboBox, "", {3, 224, 58, 70}, Style::VScroll, "Not Displayed\nDisplayed"},
    {1015, CustomControl(kColorPickerControl), "", {61, 224, 81, 75}, Style::VScroll},
    {-1, Control::Static, "Buy / Sell Arrows", {2, 212, 55, 8}, Style::NoPrefix},
    {-1, Control::Frame, "", {61, 215, 81, 2}, Style::Sunken},
};
// Dialog 1233 is 143 by 244, the tallest of these pages, with a child style and MS Shell Dlg 8.
// The arrows combo and picker sit lowest, at y 224.
constexpr plat::DialogTemplate kKSTTemplate{
    1233, "", {143, 244}, {"MS Shell Dlg", 8}, plat::DialogStyle::Child, kKSTItems};
// Every period of the KST takes the period rule: a rate of change or an
// average over 0 bars or fewer never reaches the computation.
constexpr ThresholdRows kKSTThresholds{.kinds = true};
// Field indices do not follow column order. The MA 1–4 periods (1354–1357, Period column) go to
// Int 4–7, while the ROC periods (1358–1361, Roc Period column) take Int 0–3, so MA 2 uses Int 5
// and Int 1. The trigger period is Int 10, calculation Int 8 and type Int 9. All of these except
// type carry kRecalc, kResults and an Autopilot guard, as do the arrows (Int 104). Type (Histogram
// or Line) has only kList | kRedraw, like the arrow colour and the KST and Trig. pen colour, style
// and width at index 0 and 1.
constexpr Binding kKSTOwnBindings[] = {
    {1037,
     Role::List,
     {Field::Int, 104},
     kRecalc | kList | kRedraw | kResults,
     "You can not change the Arrows for the KST. You\nare auto trading this system.\n\nWould you like to "
     "turn Autopilot off?\n"},
    {1015, Role::Color, {Field::Color, 100}, kList | kRedraw},
    {1354,
     Role::Period,
     {Field::Int, 4},
     kRecalc | kList | kRedraw | kResults,
     "You can not change the Period for the MA 1. You"
     "\nare auto trading this system.\n\nWould you like to turn Autopilot off?\n"},
    {1355,
     Role::Period,
     {Field::Int, 5},
     kRecalc | kList | kRedraw | kResults,
     "You can not change the Period for the MA 2. You"
     "\nare auto trading this system.\n\nWould you like to turn Autopilot off?\n"},
    {1356,
     Role::Period,
     {Field::Int, 6},
     kRecalc | kList | kRedraw | kResults,
     "You can not change the Period for the MA 3. You"
     "\nare auto trading this system.\n\nWould you like to turn Autopilot off?\n"},
    {1357,
     Role::Period,
     {Field::Int, 7},
     kRecalc | kList | kRedraw | kResults,
     "You can not change the Period for the MA 4. You"
     "\nare auto trading this system.\n\nWould you like to turn Autopilot off?\n"},
    {1358,
     Role::Period,
     {Field::Int, 0},
     kRecalc | kList | kRedraw | kResults,
     "You can not change the ROC Period for the MA 1. You"
     "\nare auto trading this system.\n\nWould you like to turn Autopilot off?\n"},
    {1359,
     Role::Period,
     {Field::Int, 1},
     kRecalc | kList | kRedraw | kResults,
     "You can not change the ROC Period for the MA 2. You"
     "\nare auto trading this system.\n\nWould you like to turn Autopilot off?\n"},
    {1360,
     Role::Period,
     {Field::Int, 2},
     kRecalc | kList | kRedraw | kResults,
     "You can not change the ROC Period for the MA 3. You"
     "\nare auto trading this system.\n\nWould you like to turn Autopilot off?\n"},
    {1361,
     Role::Period,
     {Field::Int, 3},
     kRecalc | kList | kRedraw | kResults,
     "You can not change the ROC Period for the MA 4. You"
     "\nare auto trading this system.\n\nWould you like to turn Autopilot off?\n"},
    {1364,
     Role::Period,
     {Field::Int, 10},
     kRecalc | kList | kRedraw | kResults,
     "You can not change the Trigger Period for the KST. You"
     "\nare auto trading this system.\n\nWould you like to turn Autopilot off?\n"},
    {1362,
     Role::List,
     {Field::Int, 8},
     kRecalc | kList | kRedraw | kResults,
     "You can not change the Calculation for the KST. You"
     "\nare auto trading this system.\n\nWould you like to turn Autopilot off?\n"},
    {1363, Role::List, {Field::Int, 9}, kList | kRedraw},
    {1352, Role::Color, {Field::PenColor, 0}, kList | kRedraw},
    {1353, Role::Style, {Field::PenStyle, 0}, kList | kRedraw},
    {1325, Role::Width, {Field::PenWidthXY, 0}, kList | kRedraw},
    {1365, Role::Color, {Field::PenColor, 1}, kList | kRedraw},
    {1366, Role::Style, {Field::PenStyle, 1}, kList | kRedraw},
    {1326, Role::Width, {Field::PenWidthXY, 1}, kList | kRedraw},
};
// .kinds is set since each threshold row here has a %/Value combo (1048–1051) that no own binding
// names. The merge runs at compile time, so kKSTThresholds must stay constexpr.
constexpr auto kKSTBindings = WithThresholdRows<kKSTThresholds>(kKSTOwnBindings);
// Listed in binding order: MA periods (Int 4–7) before ROC periods (Int 0–3), then trigger,
// calculation and type (Int 10, 8, 9), then Int 100–104. After those come the two line colours,
// the PenColor, Bool and Double entries for the threshold rows, and the arrow colour. As in FSTO,
// no PenStyle or PenWidthXY entries appear, though both lines' styles and widths are bound.
constexpr Param kKSTCopy[] = {
    {Field::Int, 4},        {Field::Int, 5},        {Field::Int, 6},        {Field::Int, 7},
    {Field::Int, 0},        {Field::Int, 1},        {Field::Int, 2},        {Field::Int, 3},
    {Field::Int, 10},       {Field::Int, 8},        {Field::Int, 9},        {Field::Int, 100},
    {Field::Int, 101},      {Field::Int, 102},      {Field::Int, 103},      {Field::Int, 104},
    {Field::PenColor, 0},   {Field::PenColor, 1},   {Field::PenColor, 100}, {Field::PenColor, 101},
    {Field::PenColor, 102}, {Field::PenColor, 103}, {Field::Bool, 100},     {Field::Bool, 101},
    {Field::Bool, 102},     {Field::Bool, 103},     {Field::Double, 100},   {Field::Double, 101},
    {Field::Double, 102},   {Field::Double, 103},   {Field::Color, 100},
};
// The page names a single chart layer, the KST one.
constexpr ChartLayer kKSTLists[] = {ChartLayer::KST};
// Nine up-downs, 1881–1889, each run from 1 to 500, so stepping cannot take any period to 0.
// Unlike in FSTO, none of them serves a threshold, and kKSTThresholds names no .spins.
constexpr SpinRange kKSTSpins[] = {{1881, 1, 500}, {1882, 1, 500}, {1883, 1, 500},
                                   {1884, 1, 500}, {1885, 1, 500}, {1886, 1, 500},
                                   {1887, 1, 500}, {1888, 1, 500}, {1889, 1, 500}};
}  // namespace

// Exported as "KST" in the same layout as the FSTO page. It has {14, -1} where FSTO has {13, -1},
// restore texts naming the auto-traded KST system, and the spin table above.
const PageDefinition kKSTPage{
    &kKSTTemplate,
    "KST",
    TargetKind::Indicator,
    7,
    kKSTBindings,
    kKSTCopy,
    kKSTLists,
    {},
    {14, -1},
    "You can not Restore User Defaults that would\nchange settings for the KST system "
    "you are auto trading.\n\nWould you like to turn Autopilot off?\n",
    "You can not Restore Factory Defaults that would\nchange settings for the KST "
    "system you are auto trading.\n\nWould you like to turn Autopilot off?\n",
    false,
    "KST Settings Dialog",
    "Update All KSTs",
    kKSTSpins};

}  // namespace prefs
