// The tool pages of the percent ruler, the Gann fan, the head and
// shoulders pattern and the day calculator: pen, font and their label bits.

#include "chart/tools/DrawingTool.h"
#include "preferences/ToolPage.h"
#include "preferences/ToolPageDefinitions.h"
#include "ui/PickerControls.h"

namespace prefs {

namespace {

using plat::Control;
using plat::CustomControl;
using plat::Style;

// The N% Ruler Tool page: ControlTabPrefsNPerc.
constexpr plat::DialogItem kNPercItems[] = {
    {-1, Control::Static, "Line", {5, 35, 18, 8}, Style::NoPrefix},
    {1192, CustomControl(kColorPickerControl), "", {23, 33, 58, 75}, Style::VScroll},
    {1193, CustomControl(kLineStyleControl), "", {82, 33, 33, 58}, Style::VScroll},
    {1325, CustomControl(kLineThickControl), "", {115, 33, 28, 58}, Style::VScroll},
    {-1, Control::Static, "Background", {5, 50, 38, 8}, Style::NoPrefix},
    {1161, CustomControl(kColorPickerControl), "", {51, 48, 92, 75}, Style::VScroll},
    {-1, Control::Static, "Font", {5, 67, 16, 8}, Style::NoPrefix},
    {-1, Control::Frame, "", {23, 71, 120, 2}, Style::Sunken},
    {ToolPage::kFontSize,
     Control::ComboBox,
     "",
     {23, 82, 29, 83},
     Style::DropDown | Style::VScroll,
     ToolPage::kFontSizes},
    {ToolPage::kFontFace, CustomControl(kFontPreviewControl), "", {53, 82, 90, 82}, Style::VScroll},
    {1163, CustomControl(kColorPickerControl), "", {23, 96, 120, 75}, Style::VScroll},
    {1160, Control::AutoCheckBox, "Show Text", {23, 110, 50, 10}},
    {1435, Control::AutoCheckBox, "Snap", {23, 120, 32, 10}},
    {ToolPage::kHelpButton, Control::PushButton, "Help", {5, 0, 50, 12}},
    {ToolPage::kFontBold, Control::AutoCheckBox, "Bold", {114, 111, 14, 12}, Style::PushLike},
    {ToolPage::kFontItalic, Control::AutoCheckBox, "Italic", {129, 111, 14, 12}, Style::PushLike},
    {-1, Control::Static, "N% Ruler Tool", {5, 16, 47, 8}, Style::NoPrefix},
    {-1, Control::Frame, "", {54, 20, 89, 2}, Style::Sunken},
};
// Child template for the N% Ruler page, sized {150, 157}. Items with id -1 are captions and
// frames; of the rest, Help is the only control with no entry in kNPercBindings.
constexpr plat::DialogTemplate kNPercTemplate{1190,       "", {150, 157}, {}, plat::DialogStyle::Child,
                                              kNPercItems};
// Each binding pairs a control id with a field of one tool parameter, and each asks for kRedraw.
// Here 1161 is a colour picker bound to the fill pen's colour (the background) and 1163 is the
// text colour, so ids mean what this page's own items say. The font face, size, bold and italic
// ids come from ToolPage and all bind to fields of the single kFont parameter.
constexpr Binding kNPercBindings[] = {
    {ToolPage::kFontFace, Role::FontFace, {Field::FontFace, ToolParam::kFont}, kRedraw},
    {ToolPage::kFontSize, Role::FontSize, {Field::FontSize, ToolParam::kFont}, kRedraw},
    {1160, Role::Check, {Field::IntBits, ToolParam::kFlags, ToolFlag::kLabels}, kRedraw},
    {1192, Role::Color, {Field::PenColor, ToolParam::kLinePen}, kRedraw},
    {1193, Role::Style, {Field::PenStyle, ToolParam::kLinePen}, kRedraw},
    {1161, Role::Color, {Field::PenColor, ToolParam::kFillPen}, kRedraw},
    {1163, Role::Color, {Field::Color, ToolParam::kTextColor}, kRedraw},
    {1325, Role::Width, {Field::PenWidthXY, ToolParam::kLinePen}, kRedraw},
    {1435, Role::Check, {Field::IntBits, ToolParam::kFlags, ToolFlag::kSnap}, kRedraw},
    {ToolPage::kFontBold, Role::Check, {Field::FontBold, ToolParam::kFont}, kRedraw},
    {ToolPage::kFontItalic, Role::Check, {Field::FontItalic, ToolParam::kFont}, kRedraw},
};

// The Gann Fan Tool page: ControlTabPrefsGannFan.
constexpr plat::DialogItem kGannFanItems[] = {
    {-1, Control::Static, "Line", {5, 35, 18, 8}, Style::NoPrefix},
    {1184, CustomControl(kColorPickerControl), "", {23, 33, 58, 75}, Style::VScroll},
    {1185, CustomControl(kLineStyleControl), "", {82, 33, 33, 58}, Style::VScroll},
    {1325, CustomControl(kLineThickControl), "", {115, 33, 28, 58}, Style::VScroll},
    {-1, Control::Static, "Background", {5, 52, 38, 8}, Style::NoPrefix},
    {1162, CustomControl(kColorPickerControl), "", {51, 50, 92, 75}, Style::VScroll},
    {ToolPage::kFontSize,
     Control::ComboBox,
     "",
     {23, 84, 29, 83},
     Style::DropDown | Style::VScroll,
     ToolPage::kFontSizes},
    {ToolPage::kFontFace, CustomControl(kFontPreviewControl), "", {53, 84, 90, 82}, Style::VScroll},
    {1163, CustomControl(kColorPickerControl), "", {23, 98, 120, 75}, Style::VScroll},
    {1160, Control::AutoCheckBox, "Show Text", {23, 112, 50, 10}},
    {1435, Control::AutoCheckBox, "Snap", {23, 122, 32, 10}},
    {ToolPage::kHelpButton, Control::PushButton, "Help", {5, 0, 50, 12}},
    {ToolPage::kFontBold, Control::AutoCheckBox, "Bold", {114, 113, 14, 12}, Style::PushLike},
    {ToolPage::kFontItalic, Control::AutoCheckBox, "Italic", {129, 113, 14, 12}, Style::PushLike},
    {-1, Control::Static, "Gann Fan Tool", {5, 16, 46, 8}, Style::NoPrefix},
    {-1, Control::Frame, "", {53, 20, 90, 2}, Style::Sunken},
    {-1, Control::Static, "Font", {5, 69, 16, 8}, Style::NoPrefix},
    {-1, Control::Frame, "", {23, 73, 120, 2}, Style::Sunken},
};
// Gann Fan template, sized {150, 211}; it has the same set of controls as the N% Ruler page, but
// the background picker is id 1162 instead of 1161.
constexpr plat::DialogTemplate kGannFanTemplate{1186,         "", {150, 211}, {}, plat::DialogStyle::Child,
                                                kGannFanItems};
// Here 1162 is the background and 1163 the text colour.
constexpr Binding kGannFanBindings[] = {
    {ToolPage::kFontFace, Role::FontFace, {Field::FontFace, ToolParam::kFont}, kRedraw},
    {ToolPage::kFontSize, Role::FontSize, {Field::FontSize, ToolParam::kFont}, kRedraw},
    {1160, Role::Check, {Field::IntBits, ToolParam::kFlags, ToolFlag::kLabels}, kRedraw},
    {1184, Role::Color, {Field::PenColor, ToolParam::kLinePen}, kRedraw},
    {1185, Role::Style, {Field::PenStyle, ToolParam::kLinePen}, kRedraw},
    {1162, Role::Color, {Field::PenColor, ToolParam::kFillPen}, kRedraw},
    {1163, Role::Color, {Field::Color, ToolParam::kTextColor}, kRedraw},
    {1325, Role::Width, {Field::PenWidthXY, ToolParam::kLinePen}, kRedraw},
    {1435, Role::Check, {Field::IntBits, ToolParam::kFlags, ToolFlag::kSnap}, kRedraw},
    {ToolPage::kFontBold, Role::Check, {Field::FontBold, ToolParam::kFont}, kRedraw},
    {ToolPage::kFontItalic, Role::Check, {Field::FontItalic, ToolParam::kFont}, kRedraw},
};

// The Head & Shoulders Tool page: ControlTabPrefsHnS.
constexpr plat::DialogItem kHnSItems[] = {
    {-1, Control::Static, "Line", {5, 35, 18, 8}, Style::NoPrefix},
    {1176, CustomControl(kColorPickerControl), "", {23, 33, 58, 75}, Style::VScroll},
    {1177, CustomControl(kLineStyleControl), "", {82, 33, 33, 58}, Style::VScroll},
    {1325, CustomControl(kLineThickControl), "", {115, 33, 28, 58}, Style::VScroll},
    {ToolPage::kFontSize,
     Control::ComboBox,
     "",
     {23, 65, 29, 83},
     Style::DropDown | Style::VScroll,
     ToolPage::kFontSizes},
    {ToolPage::kFontFace, CustomControl(kFontPreviewControl), "", {53, 65, 90, 82}, Style::VScroll},
    {ToolPage::kTextColor, CustomControl(kColorPickerControl), "", {23, 80, 120, 75}, Style::VScroll},
    {1161, Control::AutoCheckBox, "Always Show Lines", {23, 121, 76, 10}},
    {1160, Control::AutoCheckBox, "Show Text", {23, 95, 50, 10}},
    {1323, Control::AutoCheckBox, "Show Arcs", {23, 103, 49, 10}},
    {1435, Control::AutoCheckBox, "Snap", {23, 112, 32, 10}},
    {ToolPage::kHelpButton, Control::PushButton, "Help", {5, 0, 50, 12}},
    {ToolPage::kFontBold, Control::AutoCheckBox, "Bold", {114, 94, 14, 12}, Style::PushLike},
    {ToolPage::kFontItalic, Control::AutoCheckBox, "Italic", {129, 94, 14, 12}, Style::PushLike},
    {-1, Control::Static, "Head && Shoulders Tool", {5, 16, 75, 8}},
    {-1, Control::Frame, "", {82, 20, 61, 2}, Style::Sunken},
    {-1, Control::Static, "Font", {5, 49, 16, 8}, Style::NoPrefix},
    {-1, Control::Frame, "", {23, 53, 120, 2}, Style::Sunken},
};
// Head & Shoulders template, sized {150, 170}; it has no background picker and adds the Show Arcs
// and Always Show Lines check boxes.
constexpr plat::DialogTemplate kHnSTemplate{1182, "", {150, 170}, {}, plat::DialogStyle::Child, kHnSItems};
// The line colour and style use ids 1176 and 1177 here. 1161 is the Always Show Lines check box
// bound to ToolFlag::kAlwaysShowLines, not a colour as on the N% Ruler page. Show Text, Show Arcs,
// Always Show Lines and Snap each name one bit of the same kFlags parameter.
constexpr Binding kHnSBindings[] = {
    {ToolPage::kFontFace, Role::FontFace, {Field::FontFace, ToolParam::kFont}, kRedraw},
    {ToolPage::kFontSize, Role::FontSize, {Field::FontSize, ToolParam::kFont}, kRedraw},
    {1160, Role::Check, {Field::IntBits, ToolParam::kFlags, ToolFlag::kLabels}, kRedraw},
    {1323, Role::Check, {Field::IntBits, ToolParam::kFlags, ToolFlag::kArcs}, kRedraw},
    {1161, Role::Check, {Field::IntBits, ToolParam::kFlags, ToolFlag::kAlwaysShowLines}, kRedraw},
    {1176, Role::Color, {Field::PenColor, ToolParam::kLinePen}, kRedraw},
    {1177, Role::Style, {Field::PenStyle, ToolParam::kLinePen}, kRedraw},
    {ToolPage::kTextColor, Role::Color, {Field::Color, ToolParam::kTextColor}, kRedraw},
    {1325, Role::Width, {Field::PenWidthXY, ToolParam::kLinePen}, kRedraw},
    {1435, Role::Check, {Field::IntBits, ToolParam::kFlags, ToolFlag::kSnap}, kRedraw},
    {ToolPage::kFontBold, Role::Check, {Field::FontBold, ToolParam::kFont}, kRedraw},
    {ToolPage::kFontItalic, Role::Check, {Field::FontItalic, ToolParam::kFont}, kRedraw},
};

// The Day Calculator Tool page: ControlTabPrefsDayCalc. Bits 13 to 15 of
// the factory style have no control; Apply To All carries them.
constexpr plat::DialogItem kDayCalcItems[] = {
    {ToolPage::kHelpButton, Control::PushButton, "Help", {5, 0, 50, 12}},
    {-1, Control::Static, "Day Calculator Tool", {5, 16, 63, 8}, Style::NoPrefix},
    {-1, Control::Frame, "", {71, 20, 72, 2}, Style::Sunken},
    {-1, Control::Static, "Line", {5, 35, 14, 8}, Style::NoPrefix},
    {1172, CustomControl(kColorPickerControl), "", {22, 33, 58, 75}, Style::VScroll},
    {1173, CustomControl(kLineStyleControl), "", {81, 33, 33, 58}, Style::VScroll},
    {1325, CustomControl(kLineThickControl), "", {115, 33, 28, 58}, Style::VScroll},
    {-1, Control::Static, "Font", {5, 55, 15, 8}, Style::NoPrefix},
    {-1, Control::Frame, "", {23, 59, 120, 2}, Style::Sunken},
    {ToolPage::kFontSize,
     Control::ComboBox,
     "",
     {22, 71, 29, 83},
     Style::DropDown | Style::VScroll,
     ToolPage::kFontSizes},
    {ToolPage::kFontFace, CustomControl(kFontPreviewControl), "", {51, 71, 92, 82}, Style::VScroll},
    {ToolPage::kTextColor, CustomControl(kColorPickerControl), "", {22, 86, 121, 75}, Style::VScroll},
    {1160, Control::AutoCheckBox, "Show Text", {22, 101, 50, 10}},
    {ToolPage::kFontBold, Control::AutoCheckBox, "Bold", {114, 101, 14, 12}, Style::PushLike},
    {ToolPage::kFontItalic, Control::AutoCheckBox, "Italic", {129, 101, 14, 12}, Style::PushLike},
    {1435, Control::AutoCheckBox, "Snap", {22, 111, 32, 10}},
};
// Day Calculator template, sized {150, 131}, the smallest page in this file: line, font, text
// colour, Show Text and Snap only, with no background, arcs or lines option.
constexpr plat::DialogTemplate kDayCalcTemplate{1180,         "", {150, 131}, {}, plat::DialogStyle::Child,
                                                kDayCalcItems};
// The line colour and style use ids 1172 and 1173. As on every page in this file, the width picker
// is 1325 and Snap is 1435 bound to ToolFlag::kSnap, and Help is the only control with an id and
// no binding.
constexpr Binding kDayCalcBindings[] = {
    {ToolPage::kFontFace, Role::FontFace, {Field::FontFace, ToolParam::kFont}, kRedraw},
    {ToolPage::kFontSize, Role::FontSize, {Field::FontSize, ToolParam::kFont}, kRedraw},
    {1160, Role::Check, {Field::IntBits, ToolParam::kFlags, ToolFlag::kLabels}, kRedraw},
    {1172, Role::Color, {Field::PenColor, ToolParam::kLinePen}, kRedraw},
    {1173, Role::Style, {Field::PenStyle, ToolParam::kLinePen}, kRedraw},
    {ToolPage::kTextColor, Role::Color, {Field::Color, ToolParam::kTextColor}, kRedraw},
    {1325, Role::Width, {Field::PenWidthXY, ToolParam::kLinePen}, kRedraw},
    {1435, Role::Check, {Field::IntBits, ToolParam::kFlags, ToolFlag::kSnap}, kRedraw},
    {ToolPage::kFontBold, Role::Check, {Field::FontBold, ToolParam::kFont}, kRedraw},
    {ToolPage::kFontItalic, Role::Check, {Field::FontItalic, ToolParam::kFont}, kRedraw},
};

}  // namespace

// Ties the Day Calculator template and bindings to drawing targets of type kToolDayCalculator,
// with kToolCopy as the copy record. Unlike the 123 page, it gives no hooks.
const PageDefinition kDayCalcToolPage{&kDayCalcTemplate,
                                      "DayCalc",
                                      TargetKind::Drawing,
                                      kToolDayCalculator,
                                      kDayCalcBindings,
                                      kToolCopy,
                                      {},
                                      {},
                                      {},
                                      "",
                                      "",
                                      false,
                                      "Day Calc Dialog",
                                      "Update All Daycalcs"};
// N% Ruler definition for targets of type kToolPercentRuler; like the other three pages here, it
// uses kToolCopy and gives no hooks.
const PageDefinition kNPercToolPage{&kNPercTemplate,
                                    "NPerc",
                                    TargetKind::Drawing,
                                    kToolPercentRuler,
                                    kNPercBindings,
                                    kToolCopy,
                                    {},
                                    {},
                                    {},
                                    "",
                                    "",
                                    false,
                                    "Percent Dialog",
                                    "Update All N%"};
// Gann Fan definition for targets of type kToolGannFan, built the same way: template, bindings,
// kToolCopy and no hooks.
const PageDefinition kGannFanToolPage{&kGannFanTemplate,
                                      "GannFan",
                                      TargetKind::Drawing,
                                      kToolGannFan,
                                      kGannFanBindings,
                                      kToolCopy,
                                      {},
                                      {},
                                      {},
                                      "",
                                      "",
                                      false,
                                      "Gann Fan Dialog",
                                      "Update All Gann Fans"};
// Head & Shoulders definition for targets of type kToolHeadShoulders. Its arcs and
// always-show-lines bits are reached only through kHnSBindings, since no hooks are given.
const PageDefinition kHnSToolPage{&kHnSTemplate,
                                  "HnS",
                                  TargetKind::Drawing,
                                  kToolHeadShoulders,
                                  kHnSBindings,
                                  kToolCopy,
                                  {},
                                  {},
                                  {},
                                  "",
                                  "",
                                  false,
                                  "Head and Shoulders Dialog",
                                  "Update All Head&Shoulders"};

}  // namespace prefs
