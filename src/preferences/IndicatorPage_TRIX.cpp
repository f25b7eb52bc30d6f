/*
 * Builds the TRIX preferences page as constant data. It has a TRIX period and a trigger period,
 * each with its own line pen, and a display choice between histogram and line. It also has four
 * threshold rows, each with a combo choosing % or Value, and buy/sell arrows. kTRIXThresholds
 * enables kinds and sets no guards, and WithThresholdRows merges its rows with the page's own
 * bindings. kTRIXPage joins these with the copy list, chart layer and spin ranges by position.
 */
#include "preferences/IndicatorPageDefinitions.h"

#include "preferences/ThresholdRows.h"
#include "ui/PickerControls.h"

namespace prefs {

namespace {

using plat::Control;
using plat::CustomControl;
using plat::Style;

// The TRIX page: ControlTabPrefsIndicator_TRIX.
constexpr plat::DialogItem kTRIXItems[] = {
    {-1, Control::Static, "TRIX Period", {0, 4, 43, 8}, Style::NoPrefix},
    {1130, Control::Edit, "", {97, 2, 46, 12}, Style::Right},
    {1881, Control::UpDown, "", {77, 1, 11, 14}, kSpin},
    {-1, Control::Static, "TRIX", {0, 19, 18, 8}, Style::NoPrefix},
    {1122, CustomControl(kColorPickerControl), "", {23, 17, 58, 75}, Style::VScroll},
    {1123, CustomControl(kLineStyleControl), "", {82, 17, 33, 58}, Style::VScroll},
    {1325, CustomControl(kLineThickControl), "", {115, 17, 28, 58}, Style::VScroll},
    {-1, Control::Static, "Trigger Period", {0, 34, 45, 8}, Style::NoPrefix},
    {1133, Control::Edit, "", {97, 32, 46, 12}, Style::Right},
    {1882, Control::UpDown, "", {78, 32, 11, 14}, kSpin},
    {-1, Control::Static, "Trig", {0, 48, 13, 8}, Style::NoPrefix},
    {1131, CustomControl(kColorPickerControl), "", {23, 46, 58, 75}, Style::VScroll},
    {1132, CustomControl(kLineStyleControl), "", {82, 46, 33, 58}, Style::VScroll},
    {1178, CustomControl(kLineThickControl), "", {115, 46, 28, 58}, Style::VScroll},
    {-1, Control::Static, "Display as", {0, 64, 33, 8}, Style::NoPrefix},
    {1052, Control::ComboBox, "", {46, 62, 97, 45}, Style::VScroll | Style::Sorted, "Histogram\nLine"},
    {-1, Control::Static, "Thresholds", {2, 81, 36, 8}, Style::NoPrefix},
    {-1, Control::Frame, "", {43, 85, 99, 2}, Style::Sunken},
    {1038, Control::AutoCheckBox, "1", {2, 95, 17, 10}, 0},
    {1043, Control::Edit, "", {21, 94, 29, 12}, Style::Right},
    {1048, Control::ComboBox, "", {51, 94, 38, 45}, Style::VScroll | Style::Sorted, "%\nValue"},
    {1056, CustomControl(kColorPickerControl), "", {90, 94, 51, 75}, Style::VScroll},
    {1039, Control::AutoCheckBox, "2", {2, 110, 17, 10}, 0},
    {1044, Control::Edit, "", {21, 109, 29, 12}, Style::Right},
    {1049, Control::ComboBox, "", {51, 109, 38, 45}, Style::VScroll | Style::Sorted, "%\nValue"},
    {1057, CustomControl(kColorPickerControl), "", {90, 109, 51, 75}, Style::VScroll},
    {1040, Control::AutoCheckBox, "3", {2, 125, 17, 10}, 0},
    {1045, Control::Edit, "", {21, 124, 29, 12}, Style::Right},
    {1050, Control::ComboBox, "", {51, 124, 38, 45}, Style::VScroll | Style::Sorted, "%\nValue"},
    {1058, CustomControl(kColorPickerControl), "", {90, 124, 51, 75}, Style::VScroll},
    {1041, Control::AutoCheckBox, "4", {2, 140, 17, 10}, 0},
    {1046, Control::Edit, "", {21, 139, 29, 12}, Style::Right},
    {1051, Control::ComboBox, "", {51, 139, 38, 45}, Style::VScroll | Style::Sorted, "%\nValue"},
    {1059, CustomControl(kColorPickerControl), "", {90, 139, 51, 75}, Style::VScroll},
    {-1, Control::Static, "Buy / Sell Arrows", {2, 159, 55, 8}, Style::NoPrefix},
    {-1, Control::Frame, "", {57, 163, 84, 2}, Style::Sunken},
    {1037, Control::ComboBox, "", {1, 172, 62, 70}, Style::VScroll, "Not Displayed\nDisplayed"},
    {1015, CustomControl(kColorPickerControl), "", {66, 172, 77, 75}, Style::VScroll},
};
// Dialog resource 1155 measures 143 by 191. The arrows row at y 172 is the lowest, and unlike the
// other threshold pages there is no explanatory note below it.
constexpr plat::DialogTemplate kTRIXTemplate{
    1155, "", {143, 191}, {"MS Sans Serif", 8}, plat::DialogStyle::Child, kTRIXItems};
// This is the only ThresholdRows in these pages that sets kinds, matching the kind combos
// 1048–1051 that exist only in this template. It sets no guards, so no threshold lock messages
// come from here. The threshold edits are 29 wide rather than 38, with the kind combo starting at
// x 51.
constexpr ThresholdRows kTRIXThresholds{.kinds = true};
// The Display-as combo 1052 uses Role::Kind on Int 2 with kRecalc, but it has neither kResults nor
// a message, unlike the period and arrows bindings. The TRIX line uses pen 0 (1122, 1123, 1325)
// and the trigger line uses pen 1 (1131, 1132, 1178).
constexpr Binding kTRIXOwnBindings[] = {
    {1037,
     Role::List,
     {Field::Int, 104},
     kRecalc | kList | kRedraw | kResults,
     "You can not change the Arrows for the TRIX. You\nare auto trading this system.\n\nWould you like to "
     "turn Autopilot off?\n"},
    {1015, Role::Color, {Field::Color, 100}, kList | kRedraw},
    {1130,
     Role::Period,
     {Field::Int, 0},
     kRecalc | kList | kRedraw | kResults,
     "You can not change the Period for the TRIX. You\nare auto trading this system.\n\nWould you like to "
     "turn Autopilot off?\n"},
    {1133,
     Role::Period,
     {Field::Int, 1},
     kRecalc | kList | kRedraw | kResults,
     "You can not change the Trigger Period for the TRIX. You\nare auto trading this system.\n\nWould you "
     "like to turn Autopilot off?\n"},
    {1052, Role::Kind, {Field::Int, 2}, kRecalc | kList | kRedraw},
    {1122, Role::Color, {Field::PenColor, 0}, kList | kRedraw},
    {1131, Role::Color, {Field::PenColor, 1}, kList | kRedraw},
    {1123, Role::Style, {Field::PenStyle, 0}, kList | kRedraw},
    {1132, Role::Style, {Field::PenStyle, 1}, kList | kRedraw},
    {1325, Role::Width, {Field::PenWidthXY, 0}, kList | kRedraw},
    {1178, Role::Width, {Field::PenWidthXY, 1}, kList | kRedraw},
};
// Merged with the kind-enabled threshold rows at compile time.
constexpr auto kTRIXBindings = WithThresholdRows<kTRIXThresholds>(kTRIXOwnBindings);
// Int 100–103 appear only in this copy list, and no own binding names them. Otherwise the list
// covers every field bound above except pen style and width, plus Bool, Double and PenColor
// 100–103.
constexpr Param kTRIXCopy[] = {
    {Field::Int, 0},        {Field::Int, 1},        {Field::Int, 2},        {Field::Int, 100},
    {Field::Int, 101},      {Field::Int, 102},      {Field::Int, 103},      {Field::Int, 104},
    {Field::PenColor, 0},   {Field::PenColor, 1},   {Field::PenColor, 100}, {Field::PenColor, 101},
    {Field::PenColor, 102}, {Field::PenColor, 103}, {Field::Bool, 100},     {Field::Bool, 101},
    {Field::Bool, 102},     {Field::Bool, 103},     {Field::Double, 100},   {Field::Double, 101},
    {Field::Double, 102},   {Field::Double, 103},   {Field::Color, 100},
};
// The page is tied to the TRIX chart layer alone.
constexpr ChartLayer kTRIXLists[] = {ChartLayer::TRIX};
// Only the two period up-downs have ranges, each 1 to 500. The threshold rows have no up-down on
// this page.
constexpr SpinRange kTRIXSpins[] = {{1881, 1, 500}, {1882, 1, 500}};
}  // namespace

// The number here is 20 and the pair is {21, -1}. The two long strings lock restoring user
// defaults and then factory defaults.
const PageDefinition kTRIXPage{
    &kTRIXTemplate,
    "TRIX",
    TargetKind::Indicator,
    20,
    kTRIXBindings,
    kTRIXCopy,
    kTRIXLists,
    {},
    {21, -1},
    "You can not Restore User Defaults that would\nchange settings for the TRIX system "
    "you are auto trading.\n\nWould you like to turn Autopilot off?\n",
    "You can not Restore Factory Defaults that would\nchange settings for the TRIX "
    "system you are auto trading.\n\nWould you like to turn Autopilot off?\n",
    false,
    "TRIX Settings Dialog",
    "Update All TRIXs",
    kTRIXSpins};

}  // namespace prefs
