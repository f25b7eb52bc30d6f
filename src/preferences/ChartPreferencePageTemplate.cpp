/*
 * Lays out the chart preference page as one constant dialog template, built from a table of
 * controls and handed out through ChartPreferencePageTemplate. Each row gives an id, a control
 * kind, a caption, a rectangle in dialog units, styles and, for some combo boxes, their items
 * separated by newlines. Statics with id -1 are never addressed. The alternate "Color By" controls
 * (1519, 1012, 1520, 1019) carry Style::Hidden and share rectangles with 1516, 1014, 1517 and
 * 1011, so the "Closes Higher/Lower" set is visible when the page opens. Group box 1468 runs from
 * y 28 to 161, enclosing controls 1832 through 1375, and the whole template is 150 by 561 units.
 */
#include "preferences/ChartPreferencePageTemplate.h"

#include "ui/PickerControls.h"

namespace {

using plat::Control;
using plat::CustomControl;
using plat::Style;

// Top to bottom. The per-time-frame settings sit in group 1468; the two
// "Color By" pairs of statics and pickers share their places, one pair shown.
// One control a row.
// clang-format off
constexpr plat::DialogItem kChartPageItems[] = {
    {-1, Control::Static, "Chart Scaling:", {4, 2, 60, 8}, Style::NoWrap},
    {-1, Control::Static, "Chart Type", {4, 14, 40, 8}, Style::NoWrap},
    {1025, Control::ComboBox, "", {46, 12, 100, 100}, Style::VScroll},
    {1135, Control::ComboBox, "", {106, 12, 40, 60}, Style::DropDown, "Ave.\nSell\nBuy"},
    {1468, Control::GroupBox, "Settings for Daily Charts", {4, 28, 142, 133}},
    {1832, Control::AutoCheckBox, "Heikin-Ashi", {10, 38, 60, 10}},
    {-1, Control::Static, "Price Bar Type", {10, 52, 50, 8}, Style::NoWrap},
    {1215, Control::ComboBox, "", {62, 50, 78, 80}, 0, "OHLC\nHLC\nClose\nOpen\nCandle Stick\nNone"},
    {-1, Control::Static, "Visible Periods", {10, 65, 60, 8}, Style::NoWrap},
    {-1, Control::Static, "-", {10, 75, 6, 8}, Style::NoWrap},
    {1470, Control::Slider, "", {18, 73, 114, 14}},
    {-1, Control::Static, "+", {134, 75, 6, 8}, Style::NoWrap},
    {-1, Control::Static, "Grid Period", {10, 88, 60, 8}, Style::NoWrap},
    {1381, Control::RadioButton, "Hourly", {14, 96, 40, 10}, Style::Group},
    {1373, Control::RadioButton, "Daily", {60, 96, 40, 10}},
    {1372, Control::RadioButton, "Weekly", {14, 109, 42, 10}},
    {1378, Control::ComboBox, "", {60, 108, 80, 100}, Style::VScroll},
    {1377, Control::RadioButton, "Monthly", {14, 122, 42, 10}},
    {1379, Control::ComboBox, "", {60, 121, 80, 100}, Style::DropDown | Style::VScroll},
    {1376, Control::RadioButton, "Yearly", {14, 135, 42, 10}},
    {1380, Control::ComboBox, "", {60, 134, 80, 100}, Style::DropDown | Style::VScroll},
    {1374, Control::RadioButton, "Periodic", {14, 148, 42, 10}},
    {1324, Control::Edit, "", {60, 147, 40, 12}, Style::Number},
    {1375, Control::UpDown, "", {100, 147, 10, 12}, Style::AutoBuddy | Style::SetBuddyInt | Style::ArrowKeys | Style::Right},
    {-1, Control::Static, "Price Scale", {4, 167, 50, 8}, Style::NoWrap},
    {1322, Control::Edit, "", {56, 165, 40, 12}},
    {1321, Control::AutoCheckBox, "Fixed #", {100, 166, 44, 10}},
    {-1, Control::Static, "Grid Scale is:", {4, 180, 50, 8}, Style::NoWrap},
    {1024, Control::ComboBox, "", {56, 178, 90, 40}, Style::DropDown, "Linear\nLogarithmic"},
    {1136, Control::AutoCheckBox, "Auto Vertical Scale", {4, 191, 72, 10}},
    {1462, Control::AutoCheckBox, "Proportional Width", {78, 191, 70, 10}},
    {-1, Control::Static, "Chart Tabs", {4, 206, 50, 8}, Style::NoWrap},
    {1388, Control::AutoCheckBox, "Tab 1", {4, 214, 32, 10}},
    {1383, Control::Edit, "", {38, 213, 32, 12}, Style::Center},
    {1389, Control::AutoCheckBox, "Tab 2", {78, 214, 32, 10}},
    {1384, Control::Edit, "", {112, 213, 32, 12}, Style::Center},
    {1390, Control::AutoCheckBox, "Tab 3", {4, 227, 32, 10}},
    {1385, Control::Edit, "", {38, 226, 32, 12}, Style::Center},
    {1391, Control::AutoCheckBox, "Tab 4", {78, 227, 32, 10}},
    {1386, Control::Edit, "", {112, 226, 32, 12}, Style::Center},
    {1392, Control::AutoCheckBox, "Tab 5", {4, 240, 32, 10}},
    {1387, Control::Edit, "", {38, 239, 32, 12}, Style::Center},
    {-1, Control::Static, "Ruler Options:", {4, 255, 60, 8}, Style::NoWrap},
    {-1, Control::Static, "Font", {4, 265, 20, 8}, Style::NoWrap},
    {1029, Control::ComboBox, "", {26, 263, 30, 100}, Style::DropDown | Style::VScroll, "7\n8\n8.5\n9\n10\n11\n12\n14\n16\n18\n20\n24"},
    {1028, CustomControl(kFontPreviewControl), "", {58, 263, 88, 100}, Style::VScroll},
    {-1, Control::Static, "Ruler Color", {4, 279, 44, 8}, Style::NoWrap},
    {1013, CustomControl(kColorPickerControl), "", {50, 277, 96, 100}},
    {-1, Control::Static, "Text Color", {4, 292, 44, 8}, Style::NoWrap},
    {1009, CustomControl(kColorPickerControl), "", {50, 290, 96, 100}},
    {-1, Control::Static, "Location Lines", {4, 306, 60, 8}, Style::NoWrap},
    {1367, CustomControl(kLineStyleControl), "", {4, 314, 70, 100}},
    {1368, CustomControl(kLineThickControl), "", {76, 314, 70, 100}},
    {1369, Control::AutoThreeState, "Cursor", {4, 329, 44, 10}},
    {1370, CustomControl(kColorPickerControl), "", {50, 328, 96, 100}},
    {1365, Control::AutoThreeState, "Last Price", {4, 342, 44, 10}},
    {1366, CustomControl(kColorPickerControl), "", {50, 341, 96, 100}},
    {1575, Control::AutoThreeState, "Buy/Sell", {4, 355, 44, 10}},
    {1371, CustomControl(kColorPickerControl), "", {50, 354, 96, 100}},
    {-1, Control::Static, "Charting Colors:", {4, 370, 60, 8}, Style::NoWrap},
    {-1, Control::Static, "Grid Lines", {4, 380, 44, 8}, Style::NoWrap},
    {1018, CustomControl(kColorPickerControl), "", {50, 378, 96, 100}},
    {-1, Control::Static, "Background", {4, 393, 44, 8}, Style::NoWrap},
    {1010, CustomControl(kColorPickerControl), "", {50, 391, 96, 100}},
    {-1, Control::Static, "Price Bars:", {4, 407, 60, 8}, Style::NoWrap},
    {-1, Control::Static, "Color By", {4, 417, 30, 8}, Style::NoWrap},
    {1514, Control::RadioButton, "Close", {36, 415, 40, 10}, Style::Group},
    {1515, Control::RadioButton, "Alt. Days", {80, 415, 50, 10}},
    {1516, Control::Static, "Closes Higher", {4, 429, 44, 8}, Style::NoWrap},
    {1519, Control::Static, "Alternate Color 1", {4, 429, 44, 8}, Style::NoWrap | Style::Hidden},
    {1014, CustomControl(kColorPickerControl), "", {50, 427, 96, 100}},
    {1012, CustomControl(kColorPickerControl), "", {50, 427, 96, 100}, Style::Hidden},
    {1517, Control::Static, "Closes Lower", {4, 442, 44, 8}, Style::NoWrap},
    {1520, Control::Static, "Alternate Color 2", {4, 442, 44, 8}, Style::NoWrap | Style::Hidden},
    {1011, CustomControl(kColorPickerControl), "", {50, 440, 96, 100}},
    {1019, CustomControl(kColorPickerControl), "", {50, 440, 96, 100}, Style::Hidden},
    {1518, Control::Static, "No Change", {4, 455, 44, 8}, Style::NoWrap},
    {1016, CustomControl(kColorPickerControl), "", {50, 453, 96, 100}},
    {1543, Control::AutoCheckBox, "Show Bar Text", {4, 467, 64, 10}},
    {1847, Control::AutoCheckBox, "Fill All Candles", {70, 467, 70, 10}},
    {-1, Control::Static, "Highlight", {4, 481, 44, 8}, Style::NoWrap},
    {1031, Control::ComboBox, "", {50, 479, 96, 60}},
    {-1, Control::Static, "Highlight Color", {4, 494, 46, 8}, Style::NoWrap},
    {1015, CustomControl(kColorPickerControl), "", {50, 492, 96, 100}},
    {-1, Control::Static, "Onscreen Indicators", {4, 508, 70, 8}, Style::NoWrap},
    {1434, Control::AutoCheckBox, "Bold", {116, 504, 14, 12}, Style::PushLike},
    {1085, Control::AutoCheckBox, "Italic", {132, 504, 14, 12}, Style::PushLike},
    {1158, Control::ComboBox, "", {4, 517, 30, 100}, Style::DropDown | Style::VScroll, "7\n8\n8.5\n9\n10\n11\n12\n14\n16\n18\n20\n24"},
    {1159, CustomControl(kFontPreviewControl), "", {36, 517, 110, 100}, Style::VScroll},
    {1406, Control::AutoCheckBox, "Overlay Text", {4, 532, 56, 10}},
    {1008, Control::ComboBox, "", {62, 531, 84, 40}, 0, "Bottom of chart\nTop of chart"},
    {1533, Control::AutoCheckBox, "Split Marks", {4, 545, 56, 10}},
    {1017, CustomControl(kColorPickerControl), "", {62, 544, 84, 100}},
};
// clang-format on

constexpr plat::DialogTemplate kChartPageTemplate{
    1133, "", {150, 561}, {"Arial", 8}, plat::DialogStyle::Child, kChartPageItems};

}  // namespace

// Returns a reference to a namespace-scope constant, so the reference stays valid for the rest of
// the program and every call yields the same object.
const plat::DialogTemplate& ChartPreferencePageTemplate() {
    return kChartPageTemplate;
}
