/*
 * Defines the preference pages of the wedge, trend channel and rectangle drawing tools, in the
 * same table form as the shape pages. Each page has three parts. An item array gives each
 * control's id, kind, text and rectangle. A child dialog template wraps those items. A binding
 * array ties each control id to a role and to a field of the tool's settings: the line pen, the
 * fill pen or a flag bit. The three PageDefinitions export the pages, name the drawing tool by
 * number and share the kToolCopy copy list.
 */
#include "chart/tools/DrawingTool.h"
#include "preferences/DrawingToolStore.h"
#include "preferences/ToolPage.h"
#include "preferences/ToolPageDefinitions.h"
#include "ui/PickerControls.h"

namespace prefs {

namespace {

using plat::Control;
using plat::CustomControl;
using plat::Style;

// The Wedge Tool page: ControlTabPrefsWedge.
constexpr plat::DialogItem kWedgeItems[] = {
    {ToolPage::kHelpButton, Control::PushButton, "Help", {5, 0, 50, 12}},
    {-1, Control::Static, "Wedge Tool", {5, 16, 39, 8}, Style::NoPrefix},
    {-1, Control::Frame, "", {47, 20, 96, 2}, Style::Sunken},
    {-1, Control::Static, "Line", {5, 35, 18, 8}, Style::NoPrefix},
    {1180, CustomControl(kColorPickerControl), "", {23, 33, 58, 75}, Style::VScroll},
    {1181, CustomControl(kLineStyleControl), "", {82, 33, 33, 58}, Style::VScroll},
    {1325, CustomControl(kLineThickControl), "", {115, 33, 28, 58}, Style::VScroll},
    {-1, Control::Static, "Background", {5, 50, 38, 8}, Style::NoPrefix},
    {1182, CustomControl(kColorPickerControl), "", {51, 48, 92, 75}, Style::VScroll},
    {1435, Control::AutoCheckBox, "Snap", {23, 64, 32, 10}},
};
// The height of 85 clears Snap, whose bottom is at 64+10=74, and the width of 150 leaves room past
// the 143 right edge of the rows.
constexpr plat::DialogTemplate kWedgeTemplate{1184, "", {150, 85}, {}, plat::DialogStyle::Child, kWedgeItems};
// Background picker 1182 writes the colour of kFillPen. Thickness uses the id 1325 that the shape
// pages also use, bound to PenWidthXY of kLinePen.
constexpr Binding kWedgeBindings[] = {
    {1180, Role::Color, {Field::PenColor, ToolParam::kLinePen}, kRedraw},
    {1181, Role::Style, {Field::PenStyle, ToolParam::kLinePen}, kRedraw},
    {1182, Role::Color, {Field::PenColor, ToolParam::kFillPen}, kRedraw},
    {1325, Role::Width, {Field::PenWidthXY, ToolParam::kLinePen}, kRedraw},
    {1435, Role::Check, {Field::IntBits, ToolParam::kFlags, ToolFlag::kSnap}, kRedraw},
};
// The Trend Channel Tool page: ControlTabPrefsTChannel.
constexpr plat::DialogItem kTChannelItems[] = {
    {ToolPage::kHelpButton, Control::PushButton, "Help", {5, 0, 50, 12}},
    {-1, Control::Static, "Trend Channel Tool", {5, 16, 63, 8}, Style::NoPrefix},
    {-1, Control::Frame, "", {71, 20, 72, 2}, Style::Sunken},
    {-1, Control::Static, "Line", {5, 35, 18, 8}, Style::NoPrefix},
    {1188, CustomControl(kColorPickerControl), "", {23, 33, 58, 75}, Style::VScroll},
    {1189, CustomControl(kLineStyleControl), "", {82, 33, 33, 58}, Style::VScroll},
    {1325, CustomControl(kLineThickControl), "", {115, 33, 28, 58}, Style::VScroll},
    {-1, Control::Static, "Background", {5, 50, 38, 8}, Style::NoPrefix},
    {1158, CustomControl(kColorPickerControl), "", {51, 48, 92, 75}, Style::VScroll},
    {1435, Control::AutoCheckBox, "Snap", {23, 63, 32, 10}},
};
// The height of 81 clears Snap, whose bottom is at 63+10=73.
constexpr plat::DialogTemplate kTChannelTemplate{1188,          "", {150, 81}, {}, plat::DialogStyle::Child,
                                                 kTChannelItems};
// Has the same five rows as the Wedge and Rectangle pages: 1188 and 1189 for the line pen's colour
// and style, and 1158 for the background's kFillPen colour.
constexpr Binding kTChannelBindings[] = {
    {1188, Role::Color, {Field::PenColor, ToolParam::kLinePen}, kRedraw},
    {1189, Role::Style, {Field::PenStyle, ToolParam::kLinePen}, kRedraw},
    {1158, Role::Color, {Field::PenColor, ToolParam::kFillPen}, kRedraw},
    {1325, Role::Width, {Field::PenWidthXY, ToolParam::kLinePen}, kRedraw},
    {1435, Role::Check, {Field::IntBits, ToolParam::kFlags, ToolFlag::kSnap}, kRedraw},
};
// The Rectangle Tool page: ControlTabPrefsRect.
constexpr plat::DialogItem kRectItems[] = {
    {ToolPage::kHelpButton, Control::PushButton, "Help", {5, 0, 50, 12}},
    {-1, Control::Static, "Rectangle Tool", {5, 16, 48, 8}, Style::NoPrefix},
    {-1, Control::Frame, "", {56, 20, 87, 2}, Style::Sunken},
    {-1, Control::Static, "Line", {5, 35, 18, 8}, Style::NoPrefix},
    {1197, CustomControl(kColorPickerControl), "", {23, 33, 58, 75}, Style::VScroll},
    {1198, CustomControl(kLineStyleControl), "", {82, 33, 33, 58}, Style::VScroll},
    {1325, CustomControl(kLineThickControl), "", {115, 33, 28, 58}, Style::VScroll},
    {-1, Control::Static, "Background", {5, 50, 38, 8}, Style::NoPrefix},
    {1199, CustomControl(kColorPickerControl), "", {51, 48, 92, 75}, Style::VScroll},
    {1435, Control::AutoCheckBox, "Snap", {23, 65, 32, 10}},
};
// The height of 86 clears Snap, whose bottom is at 65+10=75.
constexpr plat::DialogTemplate kRectTemplate{1195, "", {150, 86}, {}, plat::DialogStyle::Child, kRectItems};
// Binds the rectangle's line pen through 1197 and 1198, and its fill through 1199 to the colour of
// kFillPen.
constexpr Binding kRectBindings[] = {
    {1197, Role::Color, {Field::PenColor, ToolParam::kLinePen}, kRedraw},
    {1198, Role::Style, {Field::PenStyle, ToolParam::kLinePen}, kRedraw},
    {1199, Role::Color, {Field::PenColor, ToolParam::kFillPen}, kRedraw},
    {1325, Role::Width, {Field::PenWidthXY, ToolParam::kLinePen}, kRedraw},
    {1435, Role::Check, {Field::IntBits, ToolParam::kFlags, ToolFlag::kSnap}, kRedraw},
};
}  // namespace

// Names the tool by the bare number 8. That number picks the drawing tool whose settings
// kWedgeBindings edit, as the named tool constants do on the shape pages.
const PageDefinition kWedgeToolPage{
    &kWedgeTemplate, "Wedge",        TargetKind::Drawing, 8, kWedgeBindings, kToolCopy, {}, {}, {}, "", "",
    false,           "Wedge Dialog", "Update All Wedges"};
// The Trend Channel page, tool 7. Its closing caption is the same as that of the Horizontal
// Channel page.
const PageDefinition kTChannelToolPage{&kTChannelTemplate,
                                       "TChannel",
                                       TargetKind::Drawing,
                                       7,
                                       kTChannelBindings,
                                       kToolCopy,
                                       {},
                                       {},
                                       {},
                                       "",
                                       "",
                                       false,
                                       "Trend Channel Dialog",
                                       "Update All Channels"};
// The Rectangle page, tool 22, with the short name Rect.
const PageDefinition kRectToolPage{&kRectTemplate,
                                   "Rect",
                                   TargetKind::Drawing,
                                   22,
                                   kRectBindings,
                                   kToolCopy,
                                   {},
                                   {},
                                   {},
                                   "",
                                   "",
                                   false,
                                   "Rectangle Dialog",
                                   "Update All Rectangles"};

}  // namespace prefs
