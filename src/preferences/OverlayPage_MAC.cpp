/*
 * Builds the moving-average channels page: one dialog with a 10x8 and a 3x3 channel, each with a
 * show checkbox and two lines that have pen, kind and price controls, all bound by table to an
 * overlay of type 34. Every binding names its own channel's display list, so a change marks only
 * that channel. Defaults and Apply To All mark both channels through kMACLists. No setting on this
 * page asks about Autopilot.
 */
#include "preferences/IndicatorPageDefinitions.h"
#include "ui/PickerControls.h"

namespace prefs {

namespace {

using plat::Control;
using plat::CustomControl;
using plat::Style;

// Four price choices, against eight on the MA page; a data combo's selection indexes this list.
constexpr char kMACPrices[] = "Open\nHigh\nLow\nClose";

// The moving-average channels page: ControlTabPrefsOverlay_MAC.
constexpr plat::DialogItem kMACItems[] = {
    {1302, Control::AutoCheckBox, "Display 10x8 Mac", {2, 2, 100, 10}, 0},
    {-1, Control::Static, "10 x 8 Line 1 (Period 10)", {2, 16, 100, 8}, Style::NoPrefix},
    {-1, Control::Frame, "", {104, 20, 38, 2}, Style::Sunken},
    {-1, Control::Static, "Color / Style", {2, 29, 44, 8}, Style::NoPrefix},
    {1289, CustomControl(kColorPickerControl), "", {48, 27, 60, 75}, Style::VScroll},
    {1291, CustomControl(kLineStyleControl), "", {110, 27, 32, 58}, Style::VScroll},
    {-1, Control::Static, "Type", {2, 44, 44, 8}, Style::NoPrefix},
    {1293, Control::ComboBox, "", {48, 42, 94, 60}, Style::DropDown | Style::VScroll, kAverageKinds},
    {-1, Control::Static, "Data", {2, 59, 44, 8}, Style::NoPrefix},
    {1294, Control::ComboBox, "", {48, 57, 94, 60}, Style::DropDown | Style::VScroll, kMACPrices},
    {-1, Control::Static, "10 x 8 Line 2 (Period 8)", {2, 70, 100, 8}, Style::NoPrefix},
    {-1, Control::Frame, "", {104, 74, 38, 2}, Style::Sunken},
    {-1, Control::Static, "Color / Style", {2, 83, 44, 8}, Style::NoPrefix},
    {1290, CustomControl(kColorPickerControl), "", {48, 81, 60, 75}, Style::VScroll},
    {1292, CustomControl(kLineStyleControl), "", {110, 81, 32, 58}, Style::VScroll},
    {-1, Control::Static, "Type", {2, 98, 44, 8}, Style::NoPrefix},
    {1232, Control::ComboBox, "", {48, 96, 94, 60}, Style::DropDown | Style::VScroll, kAverageKinds},
    {-1, Control::Static, "Data", {2, 113, 44, 8}, Style::NoPrefix},
    {1237, Control::ComboBox, "", {48, 111, 94, 60}, Style::DropDown | Style::VScroll, kMACPrices},
    {1301, Control::AutoCheckBox, "Display 3x3 Mac", {2, 124, 100, 10}, 0},
    {-1, Control::Static, "3 x 3 Line 1 (Period 3)", {2, 138, 100, 8}, Style::NoPrefix},
    {-1, Control::Frame, "", {104, 142, 38, 2}, Style::Sunken},
    {-1, Control::Static, "Color / Style", {2, 151, 44, 8}, Style::NoPrefix},
    {1296, CustomControl(kColorPickerControl), "", {48, 149, 60, 75}, Style::VScroll},
    {1295, CustomControl(kLineStyleControl), "", {110, 149, 32, 58}, Style::VScroll},
    {-1, Control::Static, "Type", {2, 166, 44, 8}, Style::NoPrefix},
    {1297, Control::ComboBox, "", {48, 164, 94, 60}, Style::DropDown | Style::VScroll, kAverageKinds},
    {-1, Control::Static, "Data", {2, 181, 44, 8}, Style::NoPrefix},
    {1298, Control::ComboBox, "", {48, 179, 94, 60}, Style::DropDown | Style::VScroll, kMACPrices},
    {-1, Control::Static, "3 x 3 Line 2 (Period 3)", {2, 193, 100, 8}, Style::NoPrefix},
    {-1, Control::Frame, "", {104, 197, 38, 2}, Style::Sunken},
    {-1, Control::Static, "Color / Style", {2, 206, 44, 8}, Style::NoPrefix},
    {1300, CustomControl(kColorPickerControl), "", {48, 204, 60, 75}, Style::VScroll},
    {1299, CustomControl(kLineStyleControl), "", {110, 204, 32, 58}, Style::VScroll},
    {-1, Control::Static, "Type", {2, 221, 44, 8}, Style::NoPrefix},
    {1233, Control::ComboBox, "", {48, 219, 94, 60}, Style::DropDown | Style::VScroll, kAverageKinds},
    {-1, Control::Static, "Data", {2, 236, 44, 8}, Style::NoPrefix},
    {1238, Control::ComboBox, "", {48, 234, 94, 60}, Style::DropDown | Style::VScroll, kMACPrices},
};
// Child dialog 144 by 249 units. Ids 1232, 1233, 1237 and 1238 also appear on the MA page, but
// here they are the second lines' type and data combos.
constexpr plat::DialogTemplate kMACTemplate{1218, "", {144, 249}, {}, plat::DialogStyle::Child, kMACItems};

// Each channel has its own display list: a change marks only its channel's.
constexpr ChartLayer k10x8List[] = {ChartLayer::MAC10x8};
constexpr ChartLayer k3x3List[] = {ChartLayer::MAC3x3};

// Int 0 and 1 hold the 10x8 lines' kinds and Int 2 and 3 their prices; Int 4 to 7 do the same for
// the 3x3 lines. Kind and price changes take kCompute, while the show flags and pens take only
// kDraw.
constexpr Binding kMACBindings[] = {
    {1302, Role::Check, {Field::Bool, 1}, kDraw, {}, 0, 2, 0, k10x8List},
    {1301, Role::Check, {Field::Bool, 2}, kDraw, {}, 0, 2, 0, k3x3List},
    {1293, Role::List, {Field::Int, 0}, kCompute, {}, 0, 2, 0, k10x8List},
    {1232, Role::List, {Field::Int, 1}, kCompute, {}, 0, 2, 0, k10x8List},
    {1297, Role::List, {Field::Int, 4}, kCompute, {}, 0, 2, 0, k3x3List},
    {1233, Role::List, {Field::Int, 5}, kCompute, {}, 0, 2, 0, k3x3List},
    {1294, Role::List, {Field::Int, 2}, kCompute, {}, 0, 2, 0, k10x8List},
    {1237, Role::List, {Field::Int, 3}, kCompute, {}, 0, 2, 0, k10x8List},
    {1298, Role::List, {Field::Int, 6}, kCompute, {}, 0, 2, 0, k3x3List},
    {1238, Role::List, {Field::Int, 7}, kCompute, {}, 0, 2, 0, k3x3List},
    {1289, Role::Color, {Field::PenColor, 0}, kDraw, {}, 0, 2, 0, k10x8List},
    {1290, Role::Color, {Field::PenColor, 1}, kDraw, {}, 0, 2, 0, k10x8List},
    {1296, Role::Color, {Field::PenColor, 2}, kDraw, {}, 0, 2, 0, k3x3List},
    {1300, Role::Color, {Field::PenColor, 3}, kDraw, {}, 0, 2, 0, k3x3List},
    {1291, Role::Style, {Field::PenStyle, 0}, kDraw, {}, 0, 2, 0, k10x8List},
    {1292, Role::Style, {Field::PenStyle, 1}, kDraw, {}, 0, 2, 0, k10x8List},
    {1295, Role::Style, {Field::PenStyle, 2}, kDraw, {}, 0, 2, 0, k3x3List},
    {1299, Role::Style, {Field::PenStyle, 3}, kDraw, {}, 0, 2, 0, k3x3List},
};
// Lists the show flags, all eight kinds and prices, and the four pen colors; the pen styles are
// not in this list.
constexpr Param kMACCopy[] = {
    {Field::Bool, 1},     {Field::Bool, 2},     {Field::Int, 0},      {Field::Int, 1},      {Field::Int, 2},
    {Field::Int, 3},      {Field::Int, 4},      {Field::Int, 5},      {Field::Int, 6},      {Field::Int, 7},
    {Field::PenColor, 0}, {Field::PenColor, 1}, {Field::PenColor, 2}, {Field::PenColor, 3},
};
// A load, the defaults and Apply To All mark both channels' lists.
constexpr ChartLayer kMACLists[] = {ChartLayer::MAC10x8, ChartLayer::MAC3x3};

}  // namespace

// Unlike the MA and PSAR pages, this page leaves both restore-default questions empty.
const PageDefinition kMACPage{&kMACTemplate,
                              "MAC",
                              TargetKind::Overlay,
                              34,
                              kMACBindings,
                              kMACCopy,
                              kMACLists,
                              {},
                              {},
                              "",
                              "",
                              false,
                              "Mac Settings Dialog",
                              "Update All MACs"};

}  // namespace prefs
