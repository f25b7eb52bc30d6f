/*
 * Declares the Donchian channel overlay page as data: one period edit plus a color, style and
 * width picker for the upper and lower lines. These are bound to Int 0 and pens 0 and 1, and the
 * period and both colors are spread by Update All.
 */
#include "preferences/IndicatorPageDefinitions.h"
#include "ui/PickerControls.h"

namespace prefs {

namespace {

using plat::Control;
using plat::CustomControl;
using plat::Style;

// The Donchian channel page: ControlTabPrefsOverlay_DON.
constexpr plat::DialogItem kDONItems[] = {
    {-1, Control::Static, "Period", {2, 4, 30, 8}, Style::NoPrefix},
    {1224, Control::Edit, "", {34, 2, 40, 12}, Style::Right},
    {-1, Control::Static, "Upper", {2, 22, 30, 8}, Style::NoPrefix},
    {1225, CustomControl(kColorPickerControl), "", {34, 20, 56, 75}, Style::VScroll},
    {1227, CustomControl(kLineStyleControl), "", {90, 20, 30, 58}, Style::VScroll},
    {1325, CustomControl(kLineThickControl), "", {120, 20, 24, 58}, Style::VScroll},
    {-1, Control::Static, "Lower", {2, 38, 30, 8}, Style::NoPrefix},
    {1226, CustomControl(kColorPickerControl), "", {34, 36, 56, 75}, Style::VScroll},
    {1228, CustomControl(kLineStyleControl), "", {90, 36, 30, 58}, Style::VScroll},
    {1178, CustomControl(kLineThickControl), "", {120, 36, 24, 58}, Style::VScroll},
};
// Child dialog 1211, 144 by 58, just below the Lower row at 36.
constexpr plat::DialogTemplate kDONTemplate{1211, "", {144, 58}, {}, plat::DialogStyle::Child, kDONItems};

// Unlike the pages whose periods use kCompute, this period change asks for kRecalc, kList and
// kRedraw; the pickers use kDraw.
constexpr Binding kDONBindings[] = {
    {1224, Role::Period, {Field::Int, 0}, kRecalc | kList | kRedraw},
    {1225, Role::Color, {Field::PenColor, 0}, kDraw},
    {1226, Role::Color, {Field::PenColor, 1}, kDraw},
    {1227, Role::Style, {Field::PenStyle, 0}, kDraw},
    {1228, Role::Style, {Field::PenStyle, 1}, kDraw},
    {1325, Role::Width, {Field::PenWidthXY, 0}, kDraw},
    {1178, Role::Width, {Field::PenWidthXY, 1}, kDraw},
};
// The period and both colors; pen styles and widths stay with each chart.
constexpr Param kDONCopy[] = {{Field::Int, 0}, {Field::PenColor, 0}, {Field::PenColor, 1}};
// The Donchian layer is the page's one chart layer.
constexpr ChartLayer kDONLists[] = {ChartLayer::DON};

}  // namespace

// 30 fills the indicator type slot; the restore prompt strings are empty and no spin ranges are
// passed.
const PageDefinition kDONPage{&kDONTemplate,
                              "DON",
                              TargetKind::Overlay,
                              30,
                              kDONBindings,
                              kDONCopy,
                              kDONLists,
                              {},
                              {},
                              "",
                              "",
                              false,
                              "Donchian Channel Settings Dialog",
                              "Update All DONs"};

}  // namespace prefs
