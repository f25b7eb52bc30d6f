// The Fibonacci tool pages: ruler, arc and time zone.

#include "chart/tools/DrawingTool.h"
#include "preferences/ToolPage.h"
#include "preferences/ToolPageDefinitions.h"
#include "ui/PickerControls.h"

namespace prefs {

namespace {

using plat::Control;
using plat::CustomControl;
using plat::Style;

// Level groups of the ruler and the arc.
constexpr std::uint32_t kPredictions = 0x40;
// The ruler's Show Retracements box (1085) toggles this bit, which is the same bit as
// ToolFlag::kExtend, inside the tool's flags word.
constexpr std::uint32_t kRetracements = ToolFlag::kExtend;
// This is one bit of the flags word that both pages use: the ruler's 1196 box and the arc's 1324
// box each toggle it through their bindings, so both tools keep the 23.6% and 76.4% choice at the
// same place in their own flags.
constexpr std::uint32_t kShallowAndDeep = 0x400;

// The Fib Ruler Tool page: ControlTabPrefsFibRuler. Its Italic is 1482:
// 1085 is "Show Retracements" here.
constexpr int kRulerItalic = 1482;
// Each item has a control id, a control kind, a caption and a rectangle of left, top, width and
// height. Styles are optional, and combo boxes add newline-separated entries. The id is -1 for
// labels and frames that no binding names. The 1135 combo keeps Squaring at index 0 and Division
// at index 1, the order its binding relies on. The widest items stop at 143 (for example the text
// color picker at 23 plus 120), inside the template's width of 150.
constexpr plat::DialogItem kFibRulerItems[] = {
    {-1, Control::Static, "Line", {5, 35, 18, 8}, Style::NoPrefix},
    {1194, CustomControl(kColorPickerControl), "", {23, 33, 58, 75}, Style::VScroll},
    {1195, CustomControl(kLineStyleControl), "", {82, 33, 33, 58}, Style::VScroll},
    {1325, CustomControl(kLineThickControl), "", {115, 33, 28, 58}, Style::VScroll},
    {-1, Control::Static, "Background", {5, 49, 38, 8}, Style::NoPrefix},
    {1161, CustomControl(kColorPickerControl), "", {51, 47, 92, 75}, Style::VScroll},
    {1135,
     Control::ComboBox,
     "",
     {23, 62, 91, 86},
     Style::DropDown | Style::VScroll,
     "Squaring (78.6%)\nDivision (76.4%)"},
    {1196, Control::AutoCheckBox, "Show 23.6% and 76.4%", {23, 76, 95, 10}},
    {1085, Control::AutoCheckBox, "Show Retracements", {23, 85, 80, 10}},
    {1086, Control::AutoCheckBox, "Show Projections", {23, 94, 71, 10}},
    {1087, Control::AutoCheckBox, "Show Predictions", {23, 103, 70, 10}},
    {1088, Control::AutoCheckBox, "Show Time Zones", {23, 113, 95, 9}},
    {-1, Control::Static, "Font", {5, 122, 16, 8}, Style::NoPrefix},
    {-1, Control::Frame, "", {23, 126, 120, 2}, Style::Sunken},
    {ToolPage::kFontSize,
     Control::ComboBox,
     "",
     {23, 137, 29, 83},
     Style::DropDown | Style::VScroll,
     ToolPage::kFontSizes},
    {ToolPage::kFontFace, CustomControl(kFontPreviewControl), "", {54, 137, 89, 82}, Style::VScroll},
    {ToolPage::kTextColor, CustomControl(kColorPickerControl), "", {23, 152, 120, 75}, Style::VScroll},
    {1160, Control::AutoCheckBox, "Show Text", {23, 166, 50, 10}},
    {1435, Control::AutoCheckBox, "Snap", {23, 176, 32, 10}},
    {ToolPage::kHelpButton, Control::PushButton, "Help", {5, 0, 50, 12}},
    {ToolPage::kFontBold, Control::AutoCheckBox, "Bold", {114, 166, 14, 12}, Style::PushLike},
    {kRulerItalic, Control::AutoCheckBox, "Italic", {129, 166, 14, 12}, Style::PushLike},
    {-1, Control::Static, "Fib Ruler Tool", {5, 16, 45, 8}, Style::NoPrefix},
    {-1, Control::Frame, "", {52, 20, 91, 2}, Style::Sunken},
};
// Template 1191 is a child dialog 150 by 231. Its lowest control is the Snap box at 176 with
// height 10, so the items end at 186.
constexpr plat::DialogTemplate kFibRulerTemplate{1191,          "", {150, 231}, {}, plat::DialogStyle::Child,
                                                 kFibRulerItems};
// Each entry ties one control of the ruler page to a role and to the tool setting it edits: the
// line pen's colour, style and width, the fill pen's colour, the font fields, the text colour, or
// one bit of the flags word for each check box. Every entry asks for kRedraw. Only the Help button
// and the -1 labels and frames have no entry.
constexpr Binding kFibRulerBindings[] = {
    {ToolPage::kFontFace, Role::FontFace, {Field::FontFace, ToolParam::kFont}, kRedraw},
    {ToolPage::kFontSize, Role::FontSize, {Field::FontSize, ToolParam::kFont}, kRedraw},
    {1160, Role::Check, {Field::IntBits, ToolParam::kFlags, ToolFlag::kLabels}, kRedraw},
    {1194, Role::Color, {Field::PenColor, ToolParam::kLinePen}, kRedraw},
    {1195, Role::Style, {Field::PenStyle, ToolParam::kLinePen}, kRedraw},
    {1161, Role::Color, {Field::PenColor, ToolParam::kFillPen}, kRedraw},
    {1196, Role::Check, {Field::IntBits, ToolParam::kFlags, kShallowAndDeep}, kRedraw},
    {1085, Role::Check, {Field::IntBits, ToolParam::kFlags, kRetracements}, kRedraw},
    {1086, Role::Check, {Field::IntBits, ToolParam::kFlags, ToolFlag::kProjections}, kRedraw},
    {1087, Role::Check, {Field::IntBits, ToolParam::kFlags, kPredictions}, kRedraw},
    {1088, Role::Check, {Field::IntBits, ToolParam::kFlags, ToolFlag::kTimeZones}, kRedraw},
    {ToolPage::kTextColor, Role::Color, {Field::Color, ToolParam::kTextColor}, kRedraw},
    {1325, Role::Width, {Field::PenWidthXY, ToolParam::kLinePen}, kRedraw},
    {1435, Role::Check, {Field::IntBits, ToolParam::kFlags, ToolFlag::kSnap}, kRedraw},
    {ToolPage::kFontBold, Role::Check, {Field::FontBold, ToolParam::kFont}, kRedraw},
    {kRulerItalic, Role::Check, {Field::FontItalic, ToolParam::kFont}, kRedraw},
    // Item 1 is the Division family (76.4%), item 0 the Squaring family (78.6%).
    {1135, Role::Kind, {Field::IntBits, ToolParam::kFlags, ToolFlag::kDivision}, kRedraw},
};

// The Fib Arc Tool page: ControlTabPrefsFibArc. Its box of the 127.2% and
// 161.8% arcs is never shown, yet loaded and bound.
constexpr int kArcRetracements = 1161;
// This is the bit behind the hidden 1161 box. It differs from the ruler's kRetracements, although
// both boxes carry a retracements caption.
constexpr std::uint32_t kOuterArcs = 0x20;
// The layout follows the ruler page without the level boxes and the background colour, so the font
// block moves up to 59 while Help keeps its place at the top. The line controls use ids 1156 and
// 1157, which the time zone page reuses, instead of the ruler's 1194 and 1195. Ids 1325, 1160 and
// 1435 appear on all three pages.
constexpr plat::DialogItem kFibArcItems[] = {
    {-1, Control::Static, "Line", {5, 35, 18, 8}, Style::NoPrefix},
    {1156, CustomControl(kColorPickerControl), "", {23, 33, 58, 75}, Style::VScroll},
    {1157, CustomControl(kLineStyleControl), "", {82, 33, 33, 58}, Style::VScroll},
    {1325, CustomControl(kLineThickControl), "", {115, 33, 28, 58}, Style::VScroll},
    {1324, Control::AutoCheckBox, "Show 76.4% and 23.6%", {23, 48, 95, 10}},
    {-1, Control::Static, "Font", {5, 59, 16, 8}, Style::NoPrefix},
    {-1, Control::Frame, "", {23, 63, 120, 2}, Style::Sunken},
    {ToolPage::kFontSize,
     Control::ComboBox,
     "",
     {23, 74, 29, 83},
     Style::DropDown | Style::VScroll,
     ToolPage::kFontSizes},
    {ToolPage::kFontFace, CustomControl(kFontPreviewControl), "", {53, 74, 90, 82}, Style::VScroll},
    {ToolPage::kTextColor, CustomControl(kColorPickerControl), "", {23, 88, 120, 75}, Style::VScroll},
    {1160, Control::AutoCheckBox, "Show Text", {23, 102, 50, 10}},
    {1435, Control::AutoCheckBox, "Snap", {23, 111, 32, 10}},
    {ToolPage::kHelpButton, Control::PushButton, "Help", {5, 0, 50, 12}},
    {kArcRetracements, Control::AutoCheckBox, "Show Retracments", {23, 126, 76, 10}, Style::Hidden},
    {ToolPage::kFontBold, Control::AutoCheckBox, "Bold", {114, 103, 14, 12}, Style::PushLike},
    {ToolPage::kFontItalic, Control::AutoCheckBox, "Italic", {129, 103, 14, 12}, Style::PushLike},
    {-1, Control::Static, "Fib Arc Tool", {5, 16, 41, 8}, Style::NoPrefix},
    {-1, Control::Frame, "", {48, 20, 95, 2}, Style::Sunken},
};
// Template 1192 is 150 by 147. That is tall enough for the hidden box at 126 plus 10, which ends
// at 136, below Snap at 111.
constexpr plat::DialogTemplate kFibArcTemplate{1192,        "", {150, 147}, {}, plat::DialogStyle::Child,
                                               kFibArcItems};
// There are twelve entries, one for each control with an id other than Help. Bold and italic use
// the shared ToolPage ids here, whereas the ruler page binds italic to its own 1482.
constexpr Binding kFibArcBindings[] = {
    {ToolPage::kFontFace, Role::FontFace, {Field::FontFace, ToolParam::kFont}, kRedraw},
    {ToolPage::kFontSize, Role::FontSize, {Field::FontSize, ToolParam::kFont}, kRedraw},
    {1160, Role::Check, {Field::IntBits, ToolParam::kFlags, ToolFlag::kLabels}, kRedraw},
    {1156, Role::Color, {Field::PenColor, ToolParam::kLinePen}, kRedraw},
    {1157, Role::Style, {Field::PenStyle, ToolParam::kLinePen}, kRedraw},
    {1324, Role::Check, {Field::IntBits, ToolParam::kFlags, kShallowAndDeep}, kRedraw},
    {kArcRetracements, Role::Check, {Field::IntBits, ToolParam::kFlags, kOuterArcs}, kRedraw},
    {ToolPage::kTextColor, Role::Color, {Field::Color, ToolParam::kTextColor}, kRedraw},
    {1325, Role::Width, {Field::PenWidthXY, ToolParam::kLinePen}, kRedraw},
    {1435, Role::Check, {Field::IntBits, ToolParam::kFlags, ToolFlag::kSnap}, kRedraw},
    {ToolPage::kFontBold, Role::Check, {Field::FontBold, ToolParam::kFont}, kRedraw},
    {ToolPage::kFontItalic, Role::Check, {Field::FontItalic, ToolParam::kFont}, kRedraw},
};

// The Fib Time Zone Tool page: ControlTabPrefsTimeZone.
constexpr plat::DialogItem kFibTimeItems[] = {
    {-1, Control::Static, "Line", {5, 35, 18, 8}, Style::NoPrefix},
    {1156, CustomControl(kColorPickerControl), "", {22, 33, 58, 75}, Style::VScroll},
    {1157, CustomControl(kLineStyleControl), "", {81, 33, 33, 58}, Style::VScroll},
    {1325, CustomControl(kLineThickControl), "", {115, 33, 28, 58}, Style::VScroll},
    {-1, Control::Static, "Font", {5, 53, 16, 8}, Style::NoPrefix},
    {-1, Control::Frame, "", {23, 57, 120, 2}, Style::Sunken},
    {ToolPage::kFontSize,
     Control::ComboBox,
     "",
     {22, 68, 29, 83},
     Style::DropDown | Style::VScroll,
     ToolPage::kFontSizes},
    {ToolPage::kFontFace, CustomControl(kFontPreviewControl), "", {51, 68, 92, 82}, Style::VScroll},
    {ToolPage::kTextColor, CustomControl(kColorPickerControl), "", {22, 82, 121, 75}, Style::VScroll},
    {1160, Control::AutoCheckBox, "Show Text", {22, 96, 50, 10}},
    {1435, Control::AutoCheckBox, "Snap", {22, 106, 32, 10}},
    {ToolPage::kHelpButton, Control::PushButton, "Help", {5, 0, 50, 12}},
    {ToolPage::kFontBold, Control::AutoCheckBox, "Bold", {114, 96, 14, 12}, Style::PushLike},
    {ToolPage::kFontItalic, Control::AutoCheckBox, "Italic", {129, 96, 14, 12}, Style::PushLike},
    {-1, Control::Static, "Fib Time Zone Tool", {5, 16, 60, 8}, Style::NoPrefix},
    {-1, Control::Frame, "", {67, 20, 76, 2}, Style::Sunken},
};
// Template 1193 is 150 by 126, the shortest of the three. It holds only the line and font blocks,
// which end with Snap at 106 plus 10.
constexpr plat::DialogTemplate kFibTimeTemplate{1193,         "", {150, 126}, {}, plat::DialogStyle::Child,
                                                kFibTimeItems};
// These ten entries are the ruler's set without the background colour, the level kind, and the
// level and time-zone boxes. Labels and snap are the only flag bits this page edits.
constexpr Binding kFibTimeBindings[] = {
    {ToolPage::kFontFace, Role::FontFace, {Field::FontFace, ToolParam::kFont}, kRedraw},
    {ToolPage::kFontSize, Role::FontSize, {Field::FontSize, ToolParam::kFont}, kRedraw},
    {1160, Role::Check, {Field::IntBits, ToolParam::kFlags, ToolFlag::kLabels}, kRedraw},
    {1156, Role::Color, {Field::PenColor, ToolParam::kLinePen}, kRedraw},
    {1157, Role::Style, {Field::PenStyle, ToolParam::kLinePen}, kRedraw},
    {ToolPage::kTextColor, Role::Color, {Field::Color, ToolParam::kTextColor}, kRedraw},
    {1325, Role::Width, {Field::PenWidthXY, ToolParam::kLinePen}, kRedraw},
    {1435, Role::Check, {Field::IntBits, ToolParam::kFlags, ToolFlag::kSnap}, kRedraw},
    {ToolPage::kFontBold, Role::Check, {Field::FontBold, ToolParam::kFont}, kRedraw},
    {ToolPage::kFontItalic, Role::Check, {Field::FontItalic, ToolParam::kFont}, kRedraw},
};

}  // namespace

// Defines the ruler page from its template, the name "FibRuler", the Drawing target kind, the
// kToolFibRuler tool kind, its binding table, kToolCopy and two trailing captions. The empty
// braces, empty strings and false stay blank.
const PageDefinition kFibRulerToolPage{&kFibRulerTemplate,
                                       "FibRuler",
                                       TargetKind::Drawing,
                                       kToolFibRuler,
                                       kFibRulerBindings,
                                       kToolCopy,
                                       {},
                                       {},
                                       {},
                                       "",
                                       "",
                                       false,
                                       "Fib Ruler Dialog",
                                       "Update All Fib Rulers"};
// The arc page has the same shape, naming kToolFibArc and its twelve bindings.
const PageDefinition kFibArcToolPage{&kFibArcTemplate,
                                     "FibArc",
                                     TargetKind::Drawing,
                                     kToolFibArc,
                                     kFibArcBindings,
                                     kToolCopy,
                                     {},
                                     {},
                                     {},
                                     "",
                                     "",
                                     false,
                                     "Fib Arc Dialog",
                                     "Update All Fib Arcs"};
// The time zone page has the same shape. Its name string is "FibTimeZone", while its last caption
// speaks of Fib Times.
const PageDefinition kFibTimeToolPage{&kFibTimeTemplate,
                                      "FibTimeZone",
                                      TargetKind::Drawing,
                                      kToolFibTimeZone,
                                      kFibTimeBindings,
                                      kToolCopy,
                                      {},
                                      {},
                                      {},
                                      "",
                                      "",
                                      false,
                                      "Fib Time Zone Dialog",
                                      "Update All Fib Times"};

}  // namespace prefs
