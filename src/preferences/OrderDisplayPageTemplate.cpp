/*
 * Describes the order display page as constant data. Each row of the table is one dialog item with
 * its id, kind, caption, rectangle and optional style. The rows are gathered into a child-style
 * template together with the page's size and font. Items with id -1 are labels and frames; every
 * other item carries an id by which its control can be found. Each pen takes one row of a colour
 * picker, a line style picker and a thickness picker, all custom controls, and each text section
 * holds a combo, a font preview, a colour picker and its item boxes. The Group style on each "$"
 * radio starts a new group, so the order box's three unit radios and the position line's three
 * form separate groups.
 */
#include "preferences/OrderDisplayPageTemplate.h"

#include "ui/PickerControls.h"

namespace {

using plat::Control;
using plat::CustomControl;
using plat::Style;

// Top to bottom: working and filled order pens, the order text, OCO orders,
// position lines and the position line text. Colour, style and width name
// the pickers of one pen.
// One control a row.
// clang-format off
constexpr plat::DialogItem kOrderDisplayItems[] = {
    {1210, Control::PushButton, "Help", {5, 0, 50, 12}},
    {-1, Control::Static, "Orders", {0, 16, 22, 8}, Style::NoWrap},
    {-1, Control::Frame, "", {23, 20, 120, 2}},
    {-1, Control::Static, "Working Order Outline Color", {23, 24, 118, 8}, Style::NoWrap},
    {-1, Control::Static, "Long", {4, 35, 18, 8}, Style::NoWrap},
    {1391, CustomControl(kColorPickerControl), "", {23, 32, 55, 100}},
    {1392, CustomControl(kLineStyleControl), "", {79, 32, 33, 100}},
    {1393, CustomControl(kLineThickControl), "", {113, 32, 28, 100}},
    {-1, Control::Static, "Short", {4, 50, 18, 8}, Style::NoWrap},
    {1400, CustomControl(kColorPickerControl), "", {23, 47, 55, 100}},
    {1403, CustomControl(kLineStyleControl), "", {79, 47, 33, 100}},
    {1404, CustomControl(kLineThickControl), "", {113, 47, 28, 100}},
    {-1, Control::Static, "Filled Order Triangle Color", {23, 62, 118, 8}, Style::NoWrap},
    {-1, Control::Static, "Long Filled Color", {4, 75, 72, 8}, Style::NoWrap},
    {1390, CustomControl(kColorPickerControl), "", {79, 72, 62, 100}},
    {-1, Control::Static, "Short Filled Color", {4, 89, 72, 8}, Style::NoWrap},
    {1405, CustomControl(kColorPickerControl), "", {79, 86, 62, 100}},
    {-1, Control::Static, "Filled Order Outline Color", {23, 101, 118, 8}, Style::NoWrap},
    {-1, Control::Static, "Long", {4, 112, 18, 8}, Style::NoWrap},
    {1412, CustomControl(kColorPickerControl), "", {23, 109, 55, 100}},
    {1413, CustomControl(kLineStyleControl), "", {79, 109, 33, 100}},
    {1414, CustomControl(kLineThickControl), "", {113, 109, 28, 100}},
    {-1, Control::Static, "Short", {4, 127, 18, 8}, Style::NoWrap},
    {1415, CustomControl(kColorPickerControl), "", {23, 124, 55, 100}},
    {1416, CustomControl(kLineStyleControl), "", {79, 124, 33, 100}},
    {1417, CustomControl(kLineThickControl), "", {113, 124, 28, 100}},
    {-1, Control::Static, "Order Text", {4, 140, 60, 8}, Style::NoWrap},
    {1434, Control::AutoCheckBox, "Bold", {110, 150, 14, 12}, Style::PushLike},
    {1085, Control::AutoCheckBox, "Italic", {127, 150, 14, 12}, Style::PushLike},
    {1160, Control::AutoCheckBox, "Show Text", {23, 152, 50, 10}},
    {1849, Control::AutoCheckBox, "Left", {77, 152, 30, 10}},
    {1158, Control::ComboBox, "", {23, 163, 29, 100}, Style::DropDown | Style::VScroll},
    {1159, CustomControl(kFontPreviewControl), "", {53, 163, 90, 100}, Style::VScroll},
    {1162, CustomControl(kColorPickerControl), "", {23, 179, 120, 100}},
    {1161, Control::AutoCheckBox, "Buy", {27, 195, 48, 10}},
    {1163, Control::AutoCheckBox, "Quantity", {27, 205, 48, 10}},
    {1164, Control::AutoCheckBox, "Type", {27, 215, 48, 10}},
    {1165, Control::AutoCheckBox, "Price", {27, 225, 48, 10}},
    {1759, Control::AutoCheckBox, "Status", {78, 195, 62, 10}},
    {1166, Control::AutoCheckBox, "GTC/Day", {78, 205, 62, 10}},
    {1760, Control::AutoCheckBox, "Auto Trailing", {78, 215, 62, 10}},
    {1850, Control::AutoCheckBox, "Profit/Loss", {78, 225, 62, 10}},
    {1506, Control::RadioButton, "$", {78, 236, 18, 10}, Style::Group},
    {1507, Control::RadioButton, "%", {97, 236, 20, 10}},
    {1629, Control::RadioButton, "pips", {118, 236, 25, 10}},
    {-1, Control::Static, "OCO Orders", {0, 246, 42, 8}, Style::NoWrap},
    {-1, Control::Frame, "", {43, 250, 98, 2}},
    {1824, Control::AutoCheckBox, "Show Connection Lines", {23, 257, 110, 10}},
    {-1, Control::Static, "Line", {4, 273, 18, 8}, Style::NoWrap},
    {1401, CustomControl(kLineStyleControl), "", {23, 270, 54, 100}},
    {1402, CustomControl(kLineThickControl), "", {78, 270, 63, 100}},
    {-1, Control::Static, "OCO Order Outline Color", {23, 285, 118, 8}, Style::NoWrap},
    {-1, Control::Static, "Stop", {4, 297, 18, 8}, Style::NoWrap},
    {1406, CustomControl(kColorPickerControl), "", {23, 294, 55, 100}},
    {1407, CustomControl(kLineStyleControl), "", {79, 294, 33, 100}},
    {1408, CustomControl(kLineThickControl), "", {113, 294, 28, 100}},
    {-1, Control::Static, "Limit", {4, 311, 18, 8}, Style::NoWrap},
    {1409, CustomControl(kColorPickerControl), "", {23, 308, 55, 100}},
    {1410, CustomControl(kLineStyleControl), "", {79, 308, 33, 100}},
    {1411, CustomControl(kLineThickControl), "", {113, 308, 28, 100}},
    {-1, Control::Static, "Position Lines", {0, 325, 46, 8}, Style::NoWrap},
    {-1, Control::Frame, "", {47, 329, 94, 2}},
    {1783, Control::AutoCheckBox, "Show Order Placement Lines", {23, 336, 118, 10}},
    {1782, Control::AutoCheckBox, "Show Position Lines", {23, 347, 118, 10}},
    {1852, Control::AutoCheckBox, "Show Order Arrow", {23, 358, 118, 10}},
    {-1, Control::Static, "Long", {4, 373, 18, 8}, Style::NoWrap},
    {1394, CustomControl(kColorPickerControl), "", {23, 370, 55, 100}},
    {1395, CustomControl(kLineStyleControl), "", {79, 370, 33, 100}},
    {1396, CustomControl(kLineThickControl), "", {113, 370, 28, 100}},
    {-1, Control::Static, "Short", {4, 386, 18, 8}, Style::NoWrap},
    {1397, CustomControl(kColorPickerControl), "", {23, 383, 55, 100}},
    {1398, CustomControl(kLineStyleControl), "", {79, 383, 33, 100}},
    {1399, CustomControl(kLineThickControl), "", {113, 383, 28, 100}},
    {1848, Control::AutoCheckBox, "Show OCO Position Lines", {23, 400, 118, 10}},
    {1853, Control::AutoCheckBox, "Show Order Arrow", {23, 411, 118, 10}},
    {-1, Control::Static, "Stop", {4, 426, 18, 8}, Style::NoWrap},
    {1418, CustomControl(kColorPickerControl), "", {23, 423, 55, 100}},
    {1419, CustomControl(kLineStyleControl), "", {79, 423, 33, 100}},
    {1420, CustomControl(kLineThickControl), "", {113, 423, 28, 100}},
    {-1, Control::Static, "Limit", {4, 442, 18, 8}, Style::NoWrap},
    {1421, CustomControl(kColorPickerControl), "", {23, 439, 55, 100}},
    {1422, CustomControl(kLineStyleControl), "", {79, 439, 33, 100}},
    {1423, CustomControl(kLineThickControl), "", {113, 439, 28, 100}},
    {-1, Control::Static, "Position Line Text", {4, 457, 70, 8}, Style::NoWrap},
    {1435, Control::AutoCheckBox, "Bold", {112, 466, 14, 12}, Style::PushLike},
    {1482, Control::AutoCheckBox, "Italic", {127, 466, 14, 12}, Style::PushLike},
    {1170, Control::AutoCheckBox, "Show Text", {23, 468, 50, 10}},
    {1851, Control::AutoCheckBox, "Left", {78, 468, 30, 10}},
    {1167, Control::ComboBox, "", {23, 479, 27, 100}, Style::DropDown | Style::VScroll},
    {1168, CustomControl(kFontPreviewControl), "", {51, 479, 90, 100}, Style::VScroll},
    {1169, CustomControl(kColorPickerControl), "", {23, 495, 118, 100}},
    {1171, Control::AutoCheckBox, "Buy", {27, 511, 48, 10}},
    {1172, Control::AutoCheckBox, "Quantity", {27, 521, 48, 10}},
    {1173, Control::AutoCheckBox, "Type", {27, 531, 48, 10}},
    {1174, Control::AutoCheckBox, "Price", {27, 541, 48, 10}},
    {1761, Control::AutoCheckBox, "Status", {78, 511, 62, 10}},
    {1175, Control::AutoCheckBox, "GTC/Day", {78, 521, 62, 10}},
    {1762, Control::AutoCheckBox, "Auto Trailing", {78, 531, 62, 10}},
    {1688, Control::AutoCheckBox, "Profit/Loss", {78, 541, 62, 10}},
    {1509, Control::RadioButton, "$", {78, 552, 18, 10}, Style::Group},
    {1510, Control::RadioButton, "%", {97, 552, 20, 10}},
    {1630, Control::RadioButton, "pips", {118, 552, 25, 10}},
};
// clang-format on

constexpr plat::DialogTemplate kOrderDisplayTemplate{
    1237, "", {143, 577}, {"MS Shell Dlg", 8}, plat::DialogStyle::Child, kOrderDisplayItems};

}  // namespace

// Hands out the template by reference. It is a namespace-scope constant, so the reference stays
// valid for the whole run and every call returns the same object.
const plat::DialogTemplate& OrderDisplayPageTemplate() {
    return kOrderDisplayTemplate;
}
