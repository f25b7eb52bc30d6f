/*
 * Declares the ATR stop overlay page as data. It holds a period and a stop factor, each with an
 * up-down, a plot style list, a color, and the buy/sell arrows list with its color. Its bindings
 * tie each control to a stored param, and the period, factor and arrows carry autopilot prompts.
 * kATROPage adds restore prompts and spin ranges but passes no chart layer list.
 */
#include "preferences/IndicatorPageDefinitions.h"
#include "ui/PickerControls.h"

namespace prefs {

namespace {

using plat::Control;
using plat::CustomControl;
using plat::Style;

// The ATR stop page: ControlTabPrefsOverlay_ATRO.
constexpr plat::DialogItem kATROItems[] = {
    {-1, Control::Static, "ATR Period", {2, 4, 50, 8}, Style::NoPrefix},
    {1950, Control::Edit, "", {86, 2, 56, 12}, Style::Right},
    {1881, Control::UpDown, "", {131, 2, 11, 12}, kSpin},
    {-1, Control::Static, "Stop Factor", {2, 19, 50, 8}, Style::NoPrefix},
    {1951, Control::Edit, "", {86, 17, 56, 12}, Style::Right},
    {1882, Control::UpDown, "", {131, 17, 11, 12}, kSpin},
    {-1, Control::Static, "Style", {2, 34, 40, 8}, Style::NoPrefix},
    {1270,
     Control::ComboBox,
     "",
     {46, 32, 96, 60},
     Style::DropDown | Style::VScroll,
     "Lines\nDots\nCrosses\nSquares"},
    {-1, Control::Static, "Color", {2, 49, 40, 8}, Style::NoPrefix},
    {1217, CustomControl(kColorPickerControl), "", {46, 47, 96, 75}, Style::VScroll},
    {-1, Control::Static, "Buy / Sell Arrows", {2, 64, 60, 8}, Style::NoPrefix},
    {-1, Control::Frame, "", {64, 68, 78, 2}, Style::Sunken},
    {1037, Control::ComboBox, "", {2, 75, 80, 40}, Style::VScroll, "Not Displayed\nDisplayed"},
    {1015, CustomControl(kColorPickerControl), "", {86, 75, 56, 75}, Style::VScroll},
};
// Child dialog 1608, 143 by 97; each up-down sits over the right end of its edit (edit 86 to 142,
// up-down 131 to 142).
constexpr plat::DialogTemplate kATROTemplate{1608, "", {143, 97}, {}, plat::DialogStyle::Child, kATROItems};

// The stop keeps no display list: a change only resets and redraws. The
// factor's up-down stands at its whole part before the edit shows it with
// its decimal, so an arrow steps from the factor shown.
constexpr Binding kATROBindings[] = {
    {1950,
     Role::Period,
     {Field::Int, 0},
     kRecalc | kRedraw | kResults,
     "You can not change the Period for the ATR Stop. You\nare auto trading this system.\n\nWould you like "
     "to "
     "turn Autopilot off?\n"},
    {1882, Role::Spin, {Field::Double, 0}},
    {1951,
     Role::Positive,
     {Field::Double, 0},
     kRecalc | kRedraw | kResults,
     "You can not change the Factor for the ATR Stop. You\nare auto trading this system.\n\nWould you like "
     "to "
     "turn Autopilot off?\n",
     0,
     1},
    {1270, Role::List, {Field::Int, 2}, kRedraw},
    {1217, Role::Color, {Field::Color, 0}, kRedraw},
    {1037,
     Role::List,
     {Field::Int, 104},
     kRecalc | kRedraw | kResults,
     "You can not change the Arrows for the ATR Stop. You\nare auto trading this system.\n\nWould you like "
     "to "
     "turn Autopilot off?\n"},
    {1015, Role::Color, {Field::Color, 100}, kRedraw},
};
// Params Update All spreads; the arrows list (Int 104) and arrow color (Color 100) are not among
// them, though the ADV copy list has both.
constexpr Param kATROCopy[] = {
    {Field::Int, 0}, {Field::Int, 1}, {Field::Int, 2}, {Field::Double, 0}, {Field::Color, 0},
};
// Both up-downs run from 0 to 100: 1881 belongs to the period edit and 1882 to the factor, which
// its Spin binding also loads from Double 0.
constexpr SpinRange kATROSpins[] = {{1881, 0, 100}, {1882, 0, 100}};

}  // namespace

// 42 fills the indicator type slot, the layer list is left empty, and the spin ranges come last as
// on the ADV page.
const PageDefinition kATROPage{
    &kATROTemplate,
    "ATR Stop",
    TargetKind::Overlay,
    42,
    kATROBindings,
    kATROCopy,
    {},
    {},
    {25, 5},
    "You can not Restore User Defaults that would\nchange settings for the ATR Stop system "
    "you are auto trading.\n\nWould you like to turn Autopilot off?\n",
    "You can not Restore Factory Defaults that would\nchange settings for the ATR Stop "
    "system you are auto trading.\n\nWould you like to turn Autopilot off?\n",
    false,
    "ATR Stop Settings Dialog",
    "Update All ATRs",
    kATROSpins};

}  // namespace prefs
