// The tool pages of the crosshair, the circle, the horizontal channel, the
// arrow, the arc and the dart.

#include "chart/tools/DrawingTool.h"
#include "preferences/ToolPage.h"
#include "preferences/ToolPageDefinitions.h"
#include "ui/PickerControls.h"

namespace prefs {

namespace {

using plat::Control;
using plat::CustomControl;
using plat::Style;

// The Crosshair Tool page: ControlTabPrefsCrosshair. Its Italic is 1087:
// 1085 is "Show Vertical" here.
constexpr int kCrosshairItalic = 1087;
// Each row is {control id, kind, text, {x, y, width, height}, style, list text}, and id -1 marks
// labels and frames that no binding row names. The rows share a right edge of 143: the line
// pickers run 23+58=81, 82+33=115 and 115+28=143, the font row runs 23+29=52 then 53+90=143, and
// Italic ends at 129+14=143. The heading frame starts just past the title (5+46=51, frame at 54)
// and runs 89 to the same edge, so a longer title needs both numbers moved.
constexpr plat::DialogItem kCrosshairItems[] = {
    {ToolPage::kHelpButton, Control::PushButton, "Help", {5, 0, 50, 12}},
    {-1, Control::Static, "Crosshair Tool", {5, 16, 46, 8}, Style::NoPrefix},
    {-1, Control::Frame, "", {54, 20, 89, 2}, Style::Sunken},
    {-1, Control::Static, "Line", {5, 35, 14, 8}, Style::NoPrefix},
    {1156, CustomControl(kColorPickerControl), "", {23, 33, 58, 75}, Style::VScroll},
    {1157, CustomControl(kLineStyleControl), "", {82, 33, 33, 58}, Style::VScroll},
    {1176, CustomControl(kLineThickControl), "", {115, 33, 28, 58}, Style::VScroll},
    {1161, Control::AutoCheckBox, "Show Horizontal", {5, 48, 67, 10}},
    {1085, Control::AutoCheckBox, "Show Vertical", {5, 60, 59, 10}},
    {-1, Control::Static, "Font", {5, 77, 15, 8}, Style::NoPrefix},
    {-1, Control::Frame, "", {23, 81, 120, 2}, Style::Sunken},
    {ToolPage::kFontSize,
     Control::ComboBox,
     "",
     {23, 92, 29, 83},
     Style::DropDown | Style::VScroll,
     ToolPage::kFontSizes},
    {ToolPage::kFontFace, CustomControl(kFontPreviewControl), "", {53, 92, 90, 82}, Style::VScroll},
    {ToolPage::kTextColor, CustomControl(kColorPickerControl), "", {23, 107, 120, 75}, Style::VScroll},
    {1160, Control::AutoCheckBox, "Show Text", {23, 121, 50, 10}},
    {ToolPage::kFontBold, Control::AutoCheckBox, "Bold", {114, 121, 14, 12}, Style::PushLike},
    {kCrosshairItalic, Control::AutoCheckBox, "Italic", {129, 121, 14, 12}, Style::PushLike},
    {1435, Control::AutoCheckBox, "Snap", {23, 131, 32, 10}},
    {1086, Control::AutoCheckBox, "Extend", {23, 141, 38, 10}},
};
// Wraps the items as a child dialog. Its first size value, 150, leaves a margin of 7 past the 143
// edge of the rows. The height of 219 clears the lowest row, Extend, whose bottom is at
// 141+10=151.
constexpr plat::DialogTemplate kCrosshairTemplate{
    1173, "", {150, 219}, {}, plat::DialogStyle::Child, kCrosshairItems};
// Each row names a control id of kCrosshairItems, the Role by which that control is read, and the
// settings field it edits, followed by kRedraw. Each check box owns its own ToolFlag bit of
// kFlags, so Show Text, Show Horizontal, Show Vertical, Snap and Extend switch independently. The
// three line pickers split one pen, kLinePen, into colour, style and width. The Italic row carries
// kCrosshairItalic, the same id as its check box, so changing one of them means changing the
// other.
constexpr Binding kCrosshairBindings[] = {
    {ToolPage::kFontFace, Role::FontFace, {Field::FontFace, ToolParam::kFont}, kRedraw},
    {ToolPage::kFontSize, Role::FontSize, {Field::FontSize, ToolParam::kFont}, kRedraw},
    {1160, Role::Check, {Field::IntBits, ToolParam::kFlags, ToolFlag::kLabels}, kRedraw},
    {1156, Role::Color, {Field::PenColor, ToolParam::kLinePen}, kRedraw},
    {1157, Role::Style, {Field::PenStyle, ToolParam::kLinePen}, kRedraw},
    {1176, Role::Width, {Field::PenWidthXY, ToolParam::kLinePen}, kRedraw},
    {1161, Role::Check, {Field::IntBits, ToolParam::kFlags, ToolFlag::kHorizontalLine}, kRedraw},
    {1085, Role::Check, {Field::IntBits, ToolParam::kFlags, ToolFlag::kVerticalLine}, kRedraw},
    {ToolPage::kTextColor, Role::Color, {Field::Color, ToolParam::kTextColor}, kRedraw},
    {1435, Role::Check, {Field::IntBits, ToolParam::kFlags, ToolFlag::kSnap}, kRedraw},
    {1086, Role::Check, {Field::IntBits, ToolParam::kFlags, ToolFlag::kExtend}, kRedraw},
    {ToolPage::kFontBold, Role::Check, {Field::FontBold, ToolParam::kFont}, kRedraw},
    {kCrosshairItalic, Role::Check, {Field::FontItalic, ToolParam::kFont}, kRedraw},
};

// The Circle Tool page: ControlTabPrefsCircle.
constexpr plat::DialogItem kCircleItems[] = {
    {ToolPage::kHelpButton, Control::PushButton, "Help", {5, 0, 50, 12}},
    {-1, Control::Static, "Circle Tool", {5, 16, 34, 8}, Style::NoPrefix},
    {-1, Control::Frame, "", {41, 20, 102, 2}, Style::Sunken},
    {-1, Control::Static, "Line", {5, 35, 18, 8}, Style::NoPrefix},
    {1199, CustomControl(kColorPickerControl), "", {23, 33, 58, 75}, Style::VScroll},
    {1200, CustomControl(kLineStyleControl), "", {82, 33, 33, 58}, Style::VScroll},
    {1325, CustomControl(kLineThickControl), "", {115, 33, 28, 58}, Style::VScroll},
    {-1, Control::Static, "Background", {5, 50, 38, 8}, Style::NoPrefix},
    {1201, CustomControl(kColorPickerControl), "", {51, 48, 92, 75}, Style::VScroll},
    {1435, Control::AutoCheckBox, "Snap", {51, 62, 32, 10}},
};
// The Circle page has no font section, so its items stop at Snap, whose bottom is at 62+10=72,
// under the same 143 right edge.
constexpr plat::DialogTemplate kCircleTemplate{1196,        "", {150, 251}, {}, plat::DialogStyle::Child,
                                               kCircleItems};
// Background goes through the colour of kFillPen rather than a plain colour field, so the fill is
// kept as a pen of its own. Line thickness uses id 1325 here and on the Channel, Arrow, Arc and
// Dart pages, each time bound to PenWidthXY of kLinePen. Among the shape pages, only the Crosshair
// page uses 1176 for it.
constexpr Binding kCircleBindings[] = {
    {1199, Role::Color, {Field::PenColor, ToolParam::kLinePen}, kRedraw},
    {1200, Role::Style, {Field::PenStyle, ToolParam::kLinePen}, kRedraw},
    {1201, Role::Color, {Field::PenColor, ToolParam::kFillPen}, kRedraw},
    {1325, Role::Width, {Field::PenWidthXY, ToolParam::kLinePen}, kRedraw},
    {1435, Role::Check, {Field::IntBits, ToolParam::kFlags, ToolFlag::kSnap}, kRedraw},
};

// The Horizontal Channel Tool page: ControlTabPrefsChannel.
constexpr plat::DialogItem kChannelItems[] = {
    {ToolPage::kHelpButton, Control::PushButton, "Help", {5, 0, 50, 12}},
    {-1, Control::Static, "Horizontal Channel Tool", {5, 16, 76, 8}, Style::NoPrefix},
    {-1, Control::Frame, "", {84, 20, 59, 2}, Style::Sunken},
    {-1, Control::Static, "Line", {5, 35, 14, 8}, Style::NoPrefix},
    {1190, CustomControl(kColorPickerControl), "", {23, 33, 58, 75}, Style::VScroll},
    {1191, CustomControl(kLineStyleControl), "", {82, 33, 33, 58}, Style::VScroll},
    {1325, CustomControl(kLineThickControl), "", {115, 33, 28, 58}, Style::VScroll},
    {-1, Control::Static, "Background", {5, 50, 38, 8}, Style::NoPrefix},
    {1161, CustomControl(kColorPickerControl), "", {51, 48, 92, 75}, Style::VScroll},
    {-1, Control::Static, "Font", {5, 65, 15, 8}, Style::NoPrefix},
    {-1, Control::Frame, "", {23, 69, 120, 2}, Style::Sunken},
    {ToolPage::kFontSize,
     Control::ComboBox,
     "",
     {23, 80, 29, 83},
     Style::DropDown | Style::VScroll,
     ToolPage::kFontSizes},
    {ToolPage::kFontFace, CustomControl(kFontPreviewControl), "", {53, 80, 90, 82}, Style::VScroll},
    {ToolPage::kTextColor, CustomControl(kColorPickerControl), "", {23, 95, 120, 75}, Style::VScroll},
    {1160, Control::AutoCheckBox, "Show Text", {23, 109, 50, 10}},
    {ToolPage::kFontBold, Control::AutoCheckBox, "Bold", {113, 109, 14, 12}, Style::PushLike},
    {ToolPage::kFontItalic, Control::AutoCheckBox, "Italic", {129, 109, 14, 12}, Style::PushLike},
    {1435, Control::AutoCheckBox, "Snap", {23, 119, 32, 10}},
};
// Ids carry meaning only within one page's items and bindings. On the Crosshair page 1161 is the
// Show Horizontal check box, but here it is the background colour picker, and the bindings below
// treat it as a colour.
constexpr plat::DialogTemplate kChannelTemplate{1189,         "", {150, 208}, {}, plat::DialogStyle::Child,
                                                kChannelItems};
// Follows the Crosshair bindings for font, labels and snap, but has a fill pen where the Crosshair
// page has the horizontal, vertical and extend bits. Italic uses the shared ToolPage::kFontItalic
// id, as its check box above does. The label colour goes to the plain colour kTextColor, while the
// line and background pickers write pen colours.
constexpr Binding kChannelBindings[] = {
    {ToolPage::kFontFace, Role::FontFace, {Field::FontFace, ToolParam::kFont}, kRedraw},
    {ToolPage::kFontSize, Role::FontSize, {Field::FontSize, ToolParam::kFont}, kRedraw},
    {1160, Role::Check, {Field::IntBits, ToolParam::kFlags, ToolFlag::kLabels}, kRedraw},
    {1190, Role::Color, {Field::PenColor, ToolParam::kLinePen}, kRedraw},
    {1191, Role::Style, {Field::PenStyle, ToolParam::kLinePen}, kRedraw},
    {1161, Role::Color, {Field::PenColor, ToolParam::kFillPen}, kRedraw},
    {ToolPage::kTextColor, Role::Color, {Field::Color, ToolParam::kTextColor}, kRedraw},
    {1325, Role::Width, {Field::PenWidthXY, ToolParam::kLinePen}, kRedraw},
    {1435, Role::Check, {Field::IntBits, ToolParam::kFlags, ToolFlag::kSnap}, kRedraw},
    {ToolPage::kFontBold, Role::Check, {Field::FontBold, ToolParam::kFont}, kRedraw},
    {ToolPage::kFontItalic, Role::Check, {Field::FontItalic, ToolParam::kFont}, kRedraw},
};

// The Arrow Tool page: ControlTabPrefsArrow. Option 1 is where the heads
// are: 0 end one, 1 end two, 2 both.
constexpr plat::DialogItem kArrowItems[] = {
    {ToolPage::kHelpButton, Control::PushButton, "Help", {5, 0, 50, 12}},
    {-1, Control::Static, "Arrow Tool", {5, 16, 36, 8}, Style::NoPrefix},
    {-1, Control::Frame, "", {44, 20, 99, 2}, Style::Sunken},
    {-1, Control::Static, "Line", {5, 35, 14, 8}, Style::NoPrefix},
    {1164, CustomControl(kColorPickerControl), "", {23, 33, 58, 75}, Style::VScroll},
    {1165, CustomControl(kLineStyleControl), "", {82, 33, 33, 58}, Style::VScroll},
    {1325, CustomControl(kLineThickControl), "", {115, 33, 28, 58}, Style::VScroll},
    {-1, Control::Static, "Arrow Fill", {5, 51, 30, 8}, Style::NoPrefix},
    {1167, CustomControl(kColorPickerControl), "", {51, 49, 92, 75}, Style::VScroll},
    {-1, Control::Static, "Arrow Point", {5, 66, 38, 8}, Style::NoPrefix},
    {1008,
     Control::ComboBox,
     "",
     {51, 64, 92, 64},
     Style::DropDown | Style::VScroll,
     "On end one\nOn end two\nOn both ends"},
    {1435, Control::AutoCheckBox, "Snap", {51, 78, 32, 10}},
};
// Holds the line row, a fill picker and the head-position list, ending with Snap at 78+10=88.
constexpr plat::DialogTemplate kArrowTemplate{1175,       "", {150, 171}, {}, plat::DialogStyle::Child,
                                              kArrowItems};
// The list box 1008 is read as a list and stored through Field::Int into kOption1. Its entries (On
// end one, On end two, On both ends) run in the same order as the values 0, 1 and 2 given for
// option 1 above, so On both ends lines up with 2. Reordering the entries in kArrowItems would
// break that match.
constexpr Binding kArrowBindings[] = {
    {1164, Role::Color, {Field::PenColor, ToolParam::kLinePen}, kRedraw},
    {1165, Role::Style, {Field::PenStyle, ToolParam::kLinePen}, kRedraw},
    {1167, Role::Color, {Field::PenColor, ToolParam::kFillPen}, kRedraw},
    {1008, Role::List, {Field::Int, ToolParam::kOption1}, kRedraw},
    {1325, Role::Width, {Field::PenWidthXY, ToolParam::kLinePen}, kRedraw},
    {1435, Role::Check, {Field::IntBits, ToolParam::kFlags, ToolFlag::kSnap}, kRedraw},
};

// The Arc Tool page: ControlTabPrefsArc.
constexpr plat::DialogItem kArcItems[] = {
    {ToolPage::kHelpButton, Control::PushButton, "Help", {5, 0, 50, 12}},
    {-1, Control::Static, "Arc Tool", {5, 16, 27, 8}, Style::NoPrefix},
    {-1, Control::Frame, "", {36, 20, 107, 2}, Style::Sunken},
    {-1, Control::Static, "Line", {5, 35, 18, 8}, Style::NoPrefix},
    {1170, CustomControl(kColorPickerControl), "", {23, 33, 58, 75}, Style::VScroll},
    {1171, CustomControl(kLineStyleControl), "", {82, 33, 33, 58}, Style::VScroll},
    {1325, CustomControl(kLineThickControl), "", {115, 33, 28, 58}, Style::VScroll},
    {1435, Control::AutoCheckBox, "Snap", {23, 48, 32, 10}},
};
// The smallest shape page holds just the line row and Snap, so a height of 85 clears Snap's bottom
// at 48+10=58.
constexpr plat::DialogTemplate kArcTemplate{1179, "", {150, 85}, {}, plat::DialogStyle::Child, kArcItems};
// With no fill picker, the Arc tool's settings are edited only through kLinePen and the kSnap bit
// of kFlags.
constexpr Binding kArcBindings[] = {
    {1170, Role::Color, {Field::PenColor, ToolParam::kLinePen}, kRedraw},
    {1171, Role::Style, {Field::PenStyle, ToolParam::kLinePen}, kRedraw},
    {1325, Role::Width, {Field::PenWidthXY, ToolParam::kLinePen}, kRedraw},
    {1435, Role::Check, {Field::IntBits, ToolParam::kFlags, ToolFlag::kSnap}, kRedraw},
};

// The Dart Tool page: ControlTabPrefsDart.
constexpr plat::DialogItem kDartItems[] = {
    {ToolPage::kHelpButton, Control::PushButton, "Help", {5, 0, 50, 12}},
    {-1, Control::Static, "Dart Tool", {5, 16, 30, 8}, Style::NoPrefix},
    {-1, Control::Frame, "", {40, 20, 103, 2}, Style::Sunken},
    {-1, Control::Static, "Line", {5, 35, 14, 8}, Style::NoPrefix},
    {1178, CustomControl(kColorPickerControl), "", {23, 33, 58, 75}, Style::VScroll},
    {1179, CustomControl(kLineStyleControl), "", {82, 33, 33, 58}, Style::VScroll},
    {1325, CustomControl(kLineThickControl), "", {115, 33, 28, 58}, Style::VScroll},
    {-1, Control::Static, "Fill", {5, 51, 9, 8}, Style::NoPrefix},
    {1181, CustomControl(kColorPickerControl), "", {23, 49, 120, 75}, Style::VScroll},
    {1161, Control::AutoCheckBox, "Always Show Lines", {23, 65, 76, 10}},
    {1435, Control::AutoCheckBox, "Snap", {23, 75, 32, 10}},
};
// The fill picker spans the whole row, from 23 to 23+120=143, because its label Fill is only 9
// wide.
constexpr plat::DialogTemplate kDartTemplate{1183, "", {150, 166}, {}, plat::DialogStyle::Child, kDartItems};
// The check box 1161, Always Show Lines, owns the kAlwaysShowLines bit of kFlags. The same id is a
// check box on the Crosshair page too, but there it drives a different flag.
constexpr Binding kDartBindings[] = {
    {1161, Role::Check, {Field::IntBits, ToolParam::kFlags, ToolFlag::kAlwaysShowLines}, kRedraw},
    {1178, Role::Color, {Field::PenColor, ToolParam::kLinePen}, kRedraw},
    {1179, Role::Style, {Field::PenStyle, ToolParam::kLinePen}, kRedraw},
    {1181, Role::Color, {Field::PenColor, ToolParam::kFillPen}, kRedraw},
    {1325, Role::Width, {Field::PenWidthXY, ToolParam::kLinePen}, kRedraw},
    {1435, Role::Check, {Field::IntBits, ToolParam::kFlags, ToolFlag::kSnap}, kRedraw},
};

}  // namespace

// Exports the Crosshair page. It joins its template, its name, TargetKind::Drawing with the tool
// kToolCrosshair, its bindings and the copy list kToolCopy, with empty, blank and false middle
// entries and two captions at the end. Each page below has the same shape and differs only in
// template, name, tool, bindings and captions.
const PageDefinition kCrosshairToolPage{&kCrosshairTemplate,
                                        "Crosshair",
                                        TargetKind::Drawing,
                                        kToolCrosshair,
                                        kCrosshairBindings,
                                        kToolCopy,
                                        {},
                                        {},
                                        {},
                                        "",
                                        "",
                                        false,
                                        "Crosshair Dialog",
                                        "Update All Crosshairs"};
// The Circle page for kToolCircle, using the same copy list kToolCopy as the other shape pages.
const PageDefinition kCircleToolPage{&kCircleTemplate,
                                     "Circle",
                                     TargetKind::Drawing,
                                     kToolCircle,
                                     kCircleBindings,
                                     kToolCopy,
                                     {},
                                     {},
                                     {},
                                     "",
                                     "",
                                     false,
                                     "Circle Dialog",
                                     "Update All Circles"};
// The Horizontal Channel page, tied to kToolHorizontalChannel under the short name Channel.
const PageDefinition kChannelToolPage{&kChannelTemplate,
                                      "Channel",
                                      TargetKind::Drawing,
                                      kToolHorizontalChannel,
                                      kChannelBindings,
                                      kToolCopy,
                                      {},
                                      {},
                                      {},
                                      "",
                                      "",
                                      false,
                                      "Channel Dialog",
                                      "Update All Channels"};
// The Arrow page for kToolArrow; its head list is the only binding in this file stored through
// Field::Int.
const PageDefinition kArrowToolPage{&kArrowTemplate,
                                    "Arrow",
                                    TargetKind::Drawing,
                                    kToolArrow,
                                    kArrowBindings,
                                    kToolCopy,
                                    {},
                                    {},
                                    {},
                                    "",
                                    "",
                                    false,
                                    "Arrow Dialog",
                                    "Update All Arrows"};
// The Arc page for kToolArc, written in a packed layout but holding the same entries in the same
// order as the others.
const PageDefinition kArcToolPage{
    &kArcTemplate, "Arc",        TargetKind::Drawing, kToolArc, kArcBindings, kToolCopy, {}, {}, {}, "", "",
    false,         "Arc Dialog", "Update All Arcs"};
// The Dart page for kToolDart, the last of the six exported here.
const PageDefinition kDartToolPage{&kDartTemplate,
                                   "Dart",
                                   TargetKind::Drawing,
                                   kToolDart,
                                   kDartBindings,
                                   kToolCopy,
                                   {},
                                   {},
                                   {},
                                   "",
                                   "",
                                   false,
                                   "Dart Dialog",
                                   "Update All Darts"};

}  // namespace prefs
