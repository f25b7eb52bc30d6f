/*
 * Declares ribbon settings as constant data shared by two pages. One template, binding table, copy
 * list and layer list feed both kRBNPage and kRBNOverlayPage, so an edit to any of them changes
 * both pages. There are no threshold rows, arrows or warnings, so the bindings are used as written
 * and neither page gives spin ranges.
 */
#include "preferences/IndicatorPageDefinitions.h"

#include "ui/PickerControls.h"

namespace prefs {

namespace {

using plat::Control;
using plat::CustomControl;
using plat::Style;

// The ribbon page: ControlTabPrefsIndicator_RBN. One table serves the pane
// ribbon (type 25) on the Indicators page and the price-pane ribbon
// (overlay 41, pane 10, slot 4) on the Overlays page.
constexpr plat::DialogItem kRBNItems[] = {
    {1776, Control::Edit, "", {74, 2, 68, 12}, Style::Right},
    {1777, CustomControl(kColorPickerControl), "", {74, 28, 68, 75}, Style::VScroll},
    {1778, Control::Edit, "", {74, 15, 68, 12}, Style::Right},
    {-1, Control::Static, "Base Length", {1, 4, 40, 8}, Style::NoPrefix},
    {-1, Control::Static, "Increment/Multiplier", {1, 17, 64, 8}, Style::NoPrefix},
    {-1, Control::Static, "Fast Color", {1, 30, 34, 8}, Style::NoPrefix},
    {1779, CustomControl(kColorPickerControl), "", {74, 44, 68, 75}, Style::VScroll},
    {-1, Control::Static, "Slow Color", {1, 46, 34, 8}, Style::NoPrefix},
    {1218, CustomControl(kLineStyleControl), "", {74, 60, 39, 58}, Style::VScroll},
    {1325, CustomControl(kLineThickControl), "", {114, 60, 28, 58}, Style::VScroll},
    {-1, Control::Static, "Lines Style", {1, 62, 35, 8}, Style::NoPrefix},
};
// Template 1533, 144 by 128; both edits stand alone with no up-down.
constexpr plat::DialogTemplate kRBNTemplate{
    1533, "", {144, 128}, {"MS Shell Dlg", 8}, plat::DialogStyle::Child, kRBNItems};
// Base length 1776 and increment/multiplier 1778 both use Role::Period and recalculate. Fast color
// 1777 and slow color 1779 are pens 0 and 1, while the single style 1218 and width 1325 pair is
// bound to pen 0 only.
constexpr Binding kRBNBindings[] = {
    {1776, Role::Period, {Field::Int, 0}, kRecalc | kList | kRedraw},
    {1778, Role::Period, {Field::Int, 1}, kRecalc | kList | kRedraw},
    {1777, Role::Color, {Field::PenColor, 0}, kList | kRedraw},
    {1779, Role::Color, {Field::PenColor, 1}, kList | kRedraw},
    {1218, Role::Style, {Field::PenStyle, 0}, kList | kRedraw},
    {1325, Role::Width, {Field::PenWidthXY, 0}, kList | kRedraw},
};
// Copies the two lengths and two colors; pen style and width are not listed.
constexpr Param kRBNCopy[] = {
    {Field::Int, 0},
    {Field::Int, 1},
    {Field::PenColor, 0},
    {Field::PenColor, 1},
};
// One entry, ChartLayer::RBN, used by both definitions.
constexpr ChartLayer kRBNLists[] = {ChartLayer::RBN};
}  // namespace

// Indicator form, keyed by type 25.
const PageDefinition kRBNPage{&kRBNTemplate,
                              "RBN",
                              TargetKind::Indicator,
                              25,
                              kRBNBindings,
                              kRBNCopy,
                              kRBNLists,
                              {},
                              {-1, -1},
                              "",
                              "",
                              false,
                              "RBN Settings Dialog",
                              "Update All RBNs",
                              {}};

// Same tables as kRBNPage, but with TargetKind::Overlay, type 41 and its own dialog name.
const PageDefinition kRBNOverlayPage{&kRBNTemplate,
                                     "RBN",
                                     TargetKind::Overlay,
                                     41,
                                     kRBNBindings,
                                     kRBNCopy,
                                     kRBNLists,
                                     {},
                                     {-1, -1},
                                     "",
                                     "",
                                     false,
                                     "Ribbon Settings Dialog",
                                     "Update All RBNs",
                                     {}};

}  // namespace prefs
