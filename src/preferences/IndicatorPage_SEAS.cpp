/*
 * Builds the seasonals preferences page as constant data. It has two trend lines, each with an
 * on/off checkbox, a year-count combo and its own pen. It also offers a background fill option,
 * one radio pair choosing the trend and another choosing the scale, and four threshold rows.
 * Unlike the other pages here, it binds its threshold rows directly rather than through
 * ThresholdRows, and it defines no lock messages or spin ranges. Control ids link the items to the
 * bindings, and kSEASPage joins the template, bindings, copy list and chart layer.
 */
#include "preferences/IndicatorPageDefinitions.h"

#include "ui/PickerControls.h"

namespace prefs {

namespace {

using plat::Control;
using plat::CustomControl;
using plat::Style;

// Labels start the radio groups: 1711 with 1712, 1713 with 1714.
constexpr plat::Styles kLabel = Style::NoPrefix | Style::Group;

// The seasonals page: ControlTabPrefsIndicator_SEAS. Its threshold rows live
// under bool 9-12, double 0-3 and pen 6-9.
constexpr plat::DialogItem kSEASItems[] = {
    {1038, Control::AutoCheckBox, "1", {0, 129, 17, 10}, 0},
    {1043, Control::Edit, "", {19, 129, 38, 12}, Style::Right},
    {1056, CustomControl(kColorPickerControl), "", {69, 129, 72, 75}, Style::VScroll},
    {1039, Control::AutoCheckBox, "2", {0, 145, 17, 10}, 0},
    {1044, Control::Edit, "", {19, 143, 38, 12}, Style::Right},
    {1057, CustomControl(kColorPickerControl), "", {69, 143, 72, 75}, Style::VScroll},
    {1040, Control::AutoCheckBox, "3", {0, 159, 17, 10}, 0},
    {1045, Control::Edit, "", {19, 158, 38, 12}, Style::Right},
    {1058, CustomControl(kColorPickerControl), "", {69, 158, 72, 75}, Style::VScroll},
    {1041, Control::AutoCheckBox, "4", {0, 174, 17, 10}, 0},
    {1046, Control::Edit, "", {19, 174, 38, 12}, Style::Right},
    {1059, CustomControl(kColorPickerControl), "", {69, 174, 72, 75}, Style::VScroll},
    {-1, Control::Frame, "", {40, 119, 99, 2}, Style::Sunken},
    {-1, Control::Static, "Thresholds", {0, 115, 36, 8}, kLabel},
    {-1, Control::Static, "%", {59, 130, 8, 8}, kLabel},
    {-1, Control::Static, "%", {59, 145, 8, 8}, kLabel},
    {-1, Control::Static, "%", {60, 161, 8, 8}, kLabel},
    {-1, Control::Static, "%", {60, 175, 8, 8}, kLabel},
    {1217, CustomControl(kColorPickerControl), "", {0, 15, 73, 75}, Style::VScroll},
    {1218, CustomControl(kLineStyleControl), "", {75, 15, 30, 58}, Style::VScroll},
    {1325, CustomControl(kLineThickControl), "", {108, 15, 35, 58}, Style::VScroll},
    {1220, CustomControl(kLineStyleControl), "", {75, 44, 30, 58}, Style::VScroll},
    {1326, CustomControl(kLineThickControl), "", {108, 44, 35, 58}, Style::VScroll},
    {1709, Control::AutoCheckBox, "Trend 1", {0, 1, 41, 10}, 0},
    {1661,
     Control::ComboBox,
     "",
     {95, 0, 48, 30},
     Style::DropDown | Style::VScroll,
     "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n13\n14\n15\n16\n17\n18\n19\n20"},
    {1710, Control::AutoCheckBox, "Trend 2", {0, 32, 41, 10}, 0},
    {1662,
     Control::ComboBox,
     "",
     {95, 30, 48, 30},
     Style::DropDown | Style::VScroll,
     "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n13\n14\n15\n16\n17\n18\n19\n20"},
    {-1, Control::Static, "Years", {70, 3, 19, 8}, kLabel},
    {-1, Control::Static, "Years", {71, 32, 19, 8}, kLabel},
    {1688, Control::AutoCheckBox, "Fill Background", {0, 62, 63, 10}, 0},
    {1219, CustomControl(kColorPickerControl), "", {0, 44, 73, 75}, Style::VScroll},
    {1221, CustomControl(kColorPickerControl), "", {70, 60, 73, 75}, Style::VScroll},
    {1711, Control::AutoRadioButton, "Trend 1", {13, 76, 41, 10}, Style::NoTabStop},
    {1712, Control::AutoRadioButton, "Trend 2", {56, 76, 41, 10}, Style::NoTabStop},
    {-1, Control::Static, "Scale:", {0, 90, 20, 8}, kLabel},
    {1713, Control::AutoRadioButton, "Entire Contract", {22, 102, 65, 10}, Style::NoTabStop},
    {1714, Control::AutoRadioButton, "Last 12 Months", {22, 90, 65, 10}, Style::NoTabStop},
};
// Dialog resource 1519 measures 143 by 190 and uses MS Shell Dlg where the other pages use MS Sans
// Serif. The lowest row, threshold 4 at y 174 with height 12, ends at 186.
constexpr plat::DialogTemplate kSEASTemplate{
    1519, "", {143, 190}, {"MS Shell Dlg", 8}, plat::DialogStyle::Child, kSEASItems};

// Trend 1 uses pen 0 (1217, 1218, 1325), trend 2 uses pen 1 (1219, 1220, 1326), and the fill
// colour 1221 uses pen 2 beside checkbox 1688 on Bool 2. Each radio button names the shared field
// plus the value it writes. 1711 and 1712 write 0 and 1 to Int 2. 1713 "Entire Contract" writes 0
// and 1714 "Last 12 Months" writes 1 to Bool 3, even though 1714 sits above 1713. Only the year
// combos and the scale pair carry kRecalc. No binding carries a message.
constexpr Binding kSEASBindings[] = {
    {1038, Role::Check, {Field::Bool, 9}, kRedraw},
    {1039, Role::Check, {Field::Bool, 10}, kRedraw},
    {1040, Role::Check, {Field::Bool, 11}, kRedraw},
    {1041, Role::Check, {Field::Bool, 12}, kRedraw},
    {1043, Role::Level, {Field::Double, 0}, kRedraw},
    {1044, Role::Level, {Field::Double, 1}, kRedraw},
    {1045, Role::Level, {Field::Double, 2}, kRedraw},
    {1046, Role::Level, {Field::Double, 3}, kRedraw},
    {1056, Role::Color, {Field::PenColor, 6}, kRedraw},
    {1057, Role::Color, {Field::PenColor, 7}, kRedraw},
    {1058, Role::Color, {Field::PenColor, 8}, kRedraw},
    {1059, Role::Color, {Field::PenColor, 9}, kRedraw},
    {1217, Role::Color, {Field::PenColor, 0}, kList | kRedraw},
    {1218, Role::Style, {Field::PenStyle, 0}, kList | kRedraw},
    {1325, Role::Width, {Field::PenWidthXY, 0}, kList | kRedraw},
    {1219, Role::Color, {Field::PenColor, 1}, kList | kRedraw},
    {1220, Role::Style, {Field::PenStyle, 1}, kList | kRedraw},
    {1326, Role::Width, {Field::PenWidthXY, 1}, kList | kRedraw},
    {1221, Role::Color, {Field::PenColor, 2}, kList | kRedraw},
    {1661, Role::List, {Field::Int, 0}, kRecalc | kList | kRedraw, {}, kSeasonalFirstYears},
    {1662, Role::List, {Field::Int, 1}, kRecalc | kList | kRedraw, {}, kSeasonalFirstYears},
    {1709, Role::Check, {Field::Bool, 0}, kList | kRedraw},
    {1710, Role::Check, {Field::Bool, 1}, kList | kRedraw},
    {1688, Role::Check, {Field::Bool, 2}, kList | kRedraw},
    {1711, Role::Radio, {Field::Int, 2}, kList | kRedraw, {}, 0},
    {1712, Role::Radio, {Field::Int, 2}, kList | kRedraw, {}, 1},
    {1713, Role::Radio, {Field::Bool, 3}, kRecalc | kList | kRedraw, {}, 0},
    {1714, Role::Radio, {Field::Bool, 3}, kRecalc | kList | kRedraw, {}, 1},
};
// Lists every field bound above except PenStyle 0–1 and PenWidthXY 0–1. This includes Int 2 and
// Bool 3, which only the radio pairs write.
constexpr Param kSEASCopy[] = {
    {Field::Int, 0},      {Field::Int, 1},      {Field::Int, 2},      {Field::PenColor, 0},
    {Field::PenColor, 1}, {Field::PenColor, 2}, {Field::PenColor, 6}, {Field::PenColor, 7},
    {Field::PenColor, 8}, {Field::PenColor, 9}, {Field::Bool, 0},     {Field::Bool, 1},
    {Field::Bool, 2},     {Field::Bool, 3},     {Field::Bool, 9},     {Field::Bool, 10},
    {Field::Bool, 11},    {Field::Bool, 12},    {Field::Double, 0},   {Field::Double, 1},
    {Field::Double, 2},   {Field::Double, 3},
};
// The page is tied to the seasonals chart layer alone.
constexpr ChartLayer kSEASLists[] = {ChartLayer::SEAS};
}  // namespace

// The number here is 26 and the pair is {-1, -1}. Both restore-defaults strings are empty, while
// the other pages pass lock messages. The final {} gives no spin ranges, matching a template that
// has no up-down controls.
const PageDefinition kSEASPage{&kSEASTemplate,
                               "SEAS",
                               TargetKind::Indicator,
                               26,
                               kSEASBindings,
                               kSEASCopy,
                               kSEASLists,
                               {},
                               {-1, -1},
                               "",
                               "",
                               false,
                               "SEAS Settings Dialog",
                               "Update All SEASs",
                               {}};

}  // namespace prefs
