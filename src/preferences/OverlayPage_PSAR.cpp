/*
 * Builds the parabolic SAR page: three acceleration edits, a style combo, a color, and a buy/sell
 * arrows row, all bound by table to an overlay of type 32. The accelerations and the arrows ask
 * about Autopilot before changing and include kResults in their steps. Style and the colors only
 * refresh the display.
 */
#include "preferences/IndicatorPageDefinitions.h"
#include "ui/PickerControls.h"

namespace prefs {

namespace {

using plat::Control;
using plat::CustomControl;
using plat::Style;

// The parabolic SAR page: ControlTabPrefsOverlay_PSAR.
constexpr plat::DialogItem kPSARItems[] = {
    {-1, Control::Static, "Initial Acceleration", {2, 4, 80, 8}, Style::NoPrefix},
    {1269, Control::Edit, "", {96, 2, 46, 12}, Style::Right},
    {-1, Control::Static, "Additional Acceleration", {2, 19, 90, 8}, Style::NoPrefix},
    {1229, Control::Edit, "", {96, 17, 46, 12}, Style::Right},
    {-1, Control::Static, "Acceleration Limit", {2, 34, 80, 8}, Style::NoPrefix},
    {1271, Control::Edit, "", {96, 32, 46, 12}, Style::Right},
    {-1, Control::Static, "Style", {2, 49, 40, 8}, Style::NoPrefix},
    {1270,
     Control::ComboBox,
     "",
     {46, 47, 96, 60},
     Style::DropDown | Style::VScroll,
     "Lines\nDots\nCrosses\nSquares"},
    {-1, Control::Static, "Color", {2, 64, 40, 8}, Style::NoPrefix},
    {1272, CustomControl(kColorPickerControl), "", {46, 62, 96, 75}, Style::VScroll},
    {-1, Control::Static, "Buy / Sell Arrows", {2, 79, 60, 8}, Style::NoPrefix},
    {-1, Control::Frame, "", {64, 83, 78, 2}, Style::Sunken},
    {1037, Control::ComboBox, "", {2, 90, 80, 40}, Style::VScroll, "Not Displayed\nDisplayed"},
    {1015, CustomControl(kColorPickerControl), "", {86, 90, 56, 75}, Style::VScroll},
};
// Child dialog 144 by 105 units. The arrows ids 1037 and 1015 and their params, Int 104 and Color
// 100, match the MA page's arrows row.
constexpr plat::DialogTemplate kPSARTemplate{1214, "", {144, 105}, {}, plat::DialogStyle::Child, kPSARItems};

// The accelerations are Int 1 to 3 under Role::Period, and the style is Int 0. Style and line
// color refresh the display list and redraw; the arrow color only redraws.
constexpr Binding kPSARBindings[] = {
    {1269,
     Role::Period,
     {Field::Int, 1},
     kComputeResults,
     "You can not change the Initial Acceleration for the PSAR. You\nare auto trading this system.\n\nWould "
     "you "
     "like to turn Autopilot off?\n"},
    {1229,
     Role::Period,
     {Field::Int, 2},
     kComputeResults,
     "You can not change the Additional Acceleration for the PSAR. You\nare auto trading this "
     "system.\n\nWould "
     "you like to turn Autopilot off?\n"},
    {1271,
     Role::Period,
     {Field::Int, 3},
     kComputeResults,
     "You can not change the Acceleration Limit for the PSAR. You\nare auto trading this system.\n\nWould "
     "you "
     "like to turn Autopilot off?\n"},
    {1270, Role::List, {Field::Int, 0}, kList | kRedraw},
    {1272, Role::Color, {Field::Color, 0}, kList | kRedraw},
    {1037,
     Role::List,
     {Field::Int, 104},
     kRecalc | kRedraw | kResults,
     "You can not change the Arrows for the PSAR. You\nare auto trading this system.\n\nWould you like to "
     "turn "
     "Autopilot off?\n"},
    {1015, Role::Color, {Field::Color, 100}, kRedraw},
};
// Every param the bindings write appears here, all seven of them.
constexpr Param kPSARCopy[] = {
    {Field::Int, 1},   {Field::Int, 2},   {Field::Int, 3},     {Field::Int, 0},
    {Field::Int, 104}, {Field::Color, 0}, {Field::Color, 100},
};
constexpr ChartLayer kPSARLists[] = {ChartLayer::PSAR};

}  // namespace

// Carries the questions asked before restoring defaults while Autopilot trades this system.
const PageDefinition kPSARPage{
    &kPSARTemplate,
    "PSAR",
    TargetKind::Overlay,
    32,
    kPSARBindings,
    kPSARCopy,
    kPSARLists,
    {},
    {4, 3},
    "You can not Restore User Defaults that would\nchange settings for the PSAR system you "
    "are auto trading.\n\nWould you like to turn Autopilot off?\n",
    "You can not Restore Factory Defaults that would\nchange settings for the PSAR system "
    "you are auto trading.\n\nWould you like to turn Autopilot off?\n",
    false,
    "Parabolic SAR Settings Dialog",
    "Update All PSARs"};

}  // namespace prefs
