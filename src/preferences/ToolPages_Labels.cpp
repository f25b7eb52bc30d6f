// The tool pages of drawings that write text or labels: the text drawing,
// the multi-line, the trend fan and the Elliott wave.

#include "chart/tools/DrawingTool.h"
#include "preferences/ToolPage.h"
#include "preferences/ToolPageDefinitions.h"
#include "ui/PickerControls.h"

namespace prefs {

namespace {

using plat::Control;
using plat::CustomControl;
using plat::Style;

// The ten label styles, at the positions option 1 holds.
constexpr const char* kLabelStyles =
    "123\n(1)(2)(3)\ni ii iii\n(i)(ii)(iii)\nI II III\n(I)(II)(III)\nabc\n(a)(b)(c)\nABC\n(A)(B)(C)";
// Id of the label-style combo on the multi-line, fan and Elliott pages. Each page binds it with
// Role::List to option 1, so choosing "I II III", the fifth entry, stores 4.
constexpr int kLabelStyleList = 1008;

// The letter radios the multi-line and the trend fan keep hidden: they are
// loaded and handled, but nothing shows them. "123" clears bit 0x4 (on the
// multi-line bit 0x8 too), "ABC" sets 0x4; the multi-line's "XABC" sets 0x8.
constexpr int kDigits = 1328;
constexpr int kLetters = 1329;
// Only the multi-line page has this third radio; the fan page lacks it.
constexpr int kPointLetters = 1479;
// Raw bits of the flags word, not taken from ToolFlag. The multi-line writes them through
// MultiLineHooks, and the fan writes bit 0x4 through its radio bindings.
constexpr std::uint32_t kLettersBit = 0x4;
constexpr std::uint32_t kPointLettersBit = 0x8;
// The radios answer while the labels are drawn.
constexpr int kMultiLineRadios[] = {kDigits, kLetters, kPointLetters};
// While the kLabels bit, written by the "Text" box 1160, is clear, all three multi-line radios are
// disabled; setting the bit enables them.
constexpr EnableRule kMultiLineEnable[] = {
    {{Field::IntBits, ToolParam::kFlags, ToolFlag::kLabels}, kMultiLineRadios}};
// The fan applies the same rule over its two radios only.
constexpr int kFanRadios[] = {kDigits, kLetters};
constexpr EnableRule kFanEnable[] = {{{Field::IntBits, ToolParam::kFlags, ToolFlag::kLabels}, kFanRadios}};

// The multi-line's three radios stand for three patterns of bits 0x4 and
// 0x8, which one binding a radio cannot write.
class MultiLineHooks final : public PageHooks {
public:
    // Sets the checks from the flags. "123" is checked when 0x4 is clear, "ABC" when 0x4 is set,
    // and "XABC" when 0x8 is set.
    void AfterLoad(PageSequence& sequence, PageStore& store) override {
        if (const DrawingTool* tool = ToolOf(store)) {
            ControlSurface& surface = sequence.Surface();
            surface.SetCheck(kDigits, !tool->HasFlag(kLettersBit));
            surface.SetCheck(kLetters, tool->HasFlag(kLettersBit));
            surface.SetCheck(kPointLetters, tool->HasFlag(kPointLettersBit));
        }
    }

    // The multi-line bindings have no entry for these radios, so this is their only write path. It
    // claims every notification from them, but only Clicked writes. "123" clears both bits, "ABC"
    // sets 0x4 only, and "XABC" sets 0x8 only, and each click then asks for a redraw.
    bool OnNotify(PageSequence& sequence, int id, plat::Notify code) override {
        if (id != kDigits && id != kLetters && id != kPointLetters) {
            return false;
        }
        std::unique_ptr<PageStore> store = sequence.OpenTarget();
        DrawingTool* tool = store ? ToolOf(*store) : nullptr;
        // Without an open drawing the click is still reported as handled and nothing changes.
        if (code == plat::Notify::Clicked && tool) {
            tool->SetFlag(kLettersBit, id == kLetters);
            tool->SetFlag(kPointLettersBit, id == kPointLetters);
            sequence.FollowUp(*store, kRedraw);
        }
        return true;
    }
};

// The only hooks object in this file; kMultiLineToolPage points to it.
MultiLineHooks multiLineHooks;

// The Text Tool page: ControlTabPrefsText. The pen's colour is the outline;
// option 1 the justification (0 left, 1 centred, 2 right).
constexpr plat::DialogItem kTextItems[] = {
    {ToolPage::kFontSize,
     Control::ComboBox,
     "",
     {32, 35, 29, 83},
     Style::DropDown | Style::VScroll,
     ToolPage::kFontSizes},
    {ToolPage::kFontFace, CustomControl(kFontPreviewControl), "", {63, 35, 80, 82}, Style::VScroll},
    {ToolPage::kTextColor, CustomControl(kColorPickerControl), "", {32, 50, 111, 75}, Style::VScroll},
    {1433, CustomControl(kColorPickerControl), "", {32, 64, 111, 75}, Style::VScroll},
    {1467, Control::AutoRadioButton, "LJustify", {32, 80, 14, 12}, Style::PushLike | Style::Group},
    {1468, Control::AutoRadioButton, "CJustify", {47, 80, 14, 12}, Style::PushLike},
    {1469, Control::AutoRadioButton, "RJustify", {62, 80, 14, 12}, Style::PushLike},
    {ToolPage::kFontBold, Control::AutoCheckBox, "Bold", {84, 80, 14, 12}, Style::PushLike | Style::Group},
    {ToolPage::kFontItalic, Control::AutoCheckBox, "Italic", {99, 80, 14, 12}, Style::PushLike},
    {1087, Control::AutoCheckBox, "Underline", {114, 80, 14, 12}, Style::PushLike},
    {1086, Control::AutoCheckBox, "Strikeout", {129, 80, 14, 12}, Style::PushLike},
    {ToolPage::kHelpButton, Control::PushButton, "Help", {2, 0, 50, 12}},
    {-1, Control::Static, "Text Tool", {2, 22, 32, 8}, Style::NoPrefix},
    {-1, Control::Frame, "", {36, 26, 107, 2}, Style::Sunken},
    {-1, Control::Static, "Outline", {2, 66, 28, 8}, Style::NoPrefix},
};
// kTextToolPage passes no enable rules and no hooks, so every control on this page stays live.
constexpr plat::DialogTemplate kTextTemplate{1194, "", {150, 103}, {}, plat::DialogStyle::Child, kTextItems};
// The three justification radios write 0, 1 or 2 into option 1. The outline picker 1433 writes the
// line pen's colour, and underline and strikeout go to the font fields like bold and italic.
constexpr Binding kTextBindings[] = {
    {ToolPage::kFontFace, Role::FontFace, {Field::FontFace, ToolParam::kFont}, kRedraw},
    {ToolPage::kFontSize, Role::FontSize, {Field::FontSize, ToolParam::kFont}, kRedraw},
    {ToolPage::kTextColor, Role::Color, {Field::Color, ToolParam::kTextColor}, kRedraw},
    {1433, Role::Color, {Field::PenColor, ToolParam::kLinePen}, kRedraw},
    {ToolPage::kFontBold, Role::Check, {Field::FontBold, ToolParam::kFont}, kRedraw},
    {ToolPage::kFontItalic, Role::Check, {Field::FontItalic, ToolParam::kFont}, kRedraw},
    {1087, Role::Check, {Field::FontUnderline, ToolParam::kFont}, kRedraw},
    {1086, Role::Check, {Field::FontStrikeOut, ToolParam::kFont}, kRedraw},
    {1467, Role::Radio, {Field::Int, ToolParam::kOption1}, kRedraw, {}, 0},
    {1468, Role::Radio, {Field::Int, ToolParam::kOption1}, kRedraw, {}, 1},
    {1469, Role::Radio, {Field::Int, ToolParam::kOption1}, kRedraw, {}, 2},
};

// The Multi Line Tool page: ControlTabPrefsMultiLine.
constexpr plat::DialogItem kMultiLineItems[] = {
    {-1, Control::Static, "Line", {5, 35, 18, 8}, Style::NoPrefix},
    {1166, CustomControl(kColorPickerControl), "", {23, 33, 58, 75}, Style::VScroll},
    {1167, CustomControl(kLineStyleControl), "", {82, 33, 33, 58}, Style::VScroll},
    {1325, CustomControl(kLineThickControl), "", {115, 33, 28, 58}, Style::VScroll},
    {ToolPage::kFontSize,
     Control::ComboBox,
     "",
     {23, 64, 29, 83},
     Style::DropDown | Style::VScroll,
     ToolPage::kFontSizes},
    {ToolPage::kFontFace, CustomControl(kFontPreviewControl), "", {53, 64, 90, 82}, Style::VScroll},
    {ToolPage::kTextColor, CustomControl(kColorPickerControl), "", {23, 79, 120, 75}, Style::VScroll},
    {1160, Control::AutoCheckBox, "Text", {23, 96, 31, 10}},
    {kDigits, Control::AutoRadioButton, "123", {23, 167, 28, 10}, Style::Hidden | Style::Group},
    {kLetters, Control::AutoRadioButton, "ABC", {57, 167, 29, 10}, Style::Hidden},
    {1323, Control::AutoCheckBox, "Show Arcs", {23, 106, 49, 10}},
    {1435, Control::AutoCheckBox, "Snap", {23, 116, 32, 10}},
    {ToolPage::kHelpButton, Control::PushButton, "Help", {5, 0, 50, 12}},
    {kPointLetters, Control::AutoRadioButton, "XABC", {89, 167, 33, 10}, Style::Hidden},
    {1161, Control::AutoCheckBox, "Always Show Lines", {23, 126, 76, 10}},
    {ToolPage::kFontBold, Control::AutoCheckBox, "Bold", {114, 94, 14, 12}, Style::PushLike},
    {ToolPage::kFontItalic, Control::AutoCheckBox, "Italic", {129, 94, 14, 12}, Style::PushLike},
    {kLabelStyleList, Control::ComboBox, "", {62, 94, 51, 354}, Style::VScroll, kLabelStyles},
    {-1, Control::Static, "Multi Line Tool", {5, 16, 49, 8}, Style::NoPrefix},
    {-1, Control::Frame, "", {56, 20, 87, 2}, Style::Sunken},
    {-1, Control::Static, "Font", {5, 49, 16, 8}, Style::NoPrefix},
    {-1, Control::Frame, "", {23, 53, 120, 2}, Style::Sunken},
};
// Its three label radios sit at y 167, hidden, below the visible controls.
constexpr plat::DialogTemplate kMultiLineTemplate{
    1177, "", {150, 203}, {}, plat::DialogStyle::Child, kMultiLineItems};
// "Text" (1160) writes the kLabels bit that kMultiLineEnable watches. The label radios are absent
// here because MultiLineHooks handles them.
constexpr Binding kMultiLineBindings[] = {
    {ToolPage::kFontFace, Role::FontFace, {Field::FontFace, ToolParam::kFont}, kRedraw},
    {ToolPage::kFontSize, Role::FontSize, {Field::FontSize, ToolParam::kFont}, kRedraw},
    {1160, Role::Check, {Field::IntBits, ToolParam::kFlags, ToolFlag::kLabels}, kRedraw},
    {ToolPage::kTextColor, Role::Color, {Field::Color, ToolParam::kTextColor}, kRedraw},
    {1323, Role::Check, {Field::IntBits, ToolParam::kFlags, ToolFlag::kArcs}, kRedraw},
    {1166, Role::Color, {Field::PenColor, ToolParam::kLinePen}, kRedraw},
    {1167, Role::Style, {Field::PenStyle, ToolParam::kLinePen}, kRedraw},
    {1325, Role::Width, {Field::PenWidthXY, ToolParam::kLinePen}, kRedraw},
    {1435, Role::Check, {Field::IntBits, ToolParam::kFlags, ToolFlag::kSnap}, kRedraw},
    {1161, Role::Check, {Field::IntBits, ToolParam::kFlags, ToolFlag::kAlwaysShowLines}, kRedraw},
    {ToolPage::kFontBold, Role::Check, {Field::FontBold, ToolParam::kFont}, kRedraw},
    {ToolPage::kFontItalic, Role::Check, {Field::FontItalic, ToolParam::kFont}, kRedraw},
    {kLabelStyleList, Role::List, {Field::Int, ToolParam::kOption1}, kRedraw},
};

// The Trend Fan Tool page: ControlTabPrefsFan.
constexpr plat::DialogItem kFanItems[] = {
    {-1, Control::Static, "Line", {5, 35, 18, 8}, Style::NoPrefix},
    {1182, CustomControl(kColorPickerControl), "", {23, 33, 58, 75}, Style::VScroll},
    {1183, CustomControl(kLineStyleControl), "", {82, 33, 33, 58}, Style::VScroll},
    {1325, CustomControl(kLineThickControl), "", {115, 33, 28, 58}, Style::VScroll},
    {ToolPage::kFontSize,
     Control::ComboBox,
     "",
     {23, 65, 29, 83},
     Style::DropDown | Style::VScroll,
     ToolPage::kFontSizes},
    {ToolPage::kFontFace, CustomControl(kFontPreviewControl), "", {53, 65, 91, 82}, Style::VScroll},
    {ToolPage::kTextColor, CustomControl(kColorPickerControl), "", {23, 79, 121, 75}, Style::VScroll},
    {1160, Control::AutoCheckBox, "Text", {23, 94, 31, 10}},
    {kDigits, Control::AutoRadioButton, "123", {23, 143, 28, 10}, Style::Hidden | Style::Group},
    {kLetters, Control::AutoRadioButton, "ABC", {57, 144, 29, 10}, Style::Hidden},
    {1435, Control::AutoCheckBox, "Snap", {23, 104, 32, 10}},
    {ToolPage::kHelpButton, Control::PushButton, "Help", {5, 0, 50, 12}},
    {ToolPage::kFontBold, Control::AutoCheckBox, "Bold", {115, 93, 14, 12}, Style::PushLike},
    {ToolPage::kFontItalic, Control::AutoCheckBox, "Italic", {131, 93, 14, 12}, Style::PushLike},
    {kLabelStyleList, Control::ComboBox, "", {62, 93, 51, 354}, Style::VScroll, kLabelStyles},
    {-1, Control::Static, "Trend Fan Tool", {5, 16, 47, 8}, Style::NoPrefix},
    {-1, Control::Frame, "", {54, 20, 89, 2}, Style::Sunken},
    {-1, Control::Static, "Font", {5, 49, 16, 8}, Style::NoPrefix},
    {-1, Control::Frame, "", {23, 53, 120, 2}, Style::Sunken},
};
// A child dialog of 151 by 198 units, one unit wider than the other label pages.
constexpr plat::DialogTemplate kFanTemplate{1185, "", {151, 198}, {}, plat::DialogStyle::Child, kFanItems};
// Unlike the multi-line, the fan binds its two radios directly. Both write bit 0x4 of the flags,
// "123" with value 0 and "ABC" with 1, so the state of that one bit decides which radio is
// checked.
constexpr Binding kFanBindings[] = {
    {ToolPage::kFontFace, Role::FontFace, {Field::FontFace, ToolParam::kFont}, kRedraw},
    {ToolPage::kFontSize, Role::FontSize, {Field::FontSize, ToolParam::kFont}, kRedraw},
    {1160, Role::Check, {Field::IntBits, ToolParam::kFlags, ToolFlag::kLabels}, kRedraw},
    {1182, Role::Color, {Field::PenColor, ToolParam::kLinePen}, kRedraw},
    {1183, Role::Style, {Field::PenStyle, ToolParam::kLinePen}, kRedraw},
    {ToolPage::kTextColor, Role::Color, {Field::Color, ToolParam::kTextColor}, kRedraw},
    {1325, Role::Width, {Field::PenWidthXY, ToolParam::kLinePen}, kRedraw},
    {kDigits, Role::Radio, {Field::IntBits, ToolParam::kFlags, kLettersBit}, kRedraw, {}, 0},
    {kLetters, Role::Radio, {Field::IntBits, ToolParam::kFlags, kLettersBit}, kRedraw, {}, 1},
    {1435, Role::Check, {Field::IntBits, ToolParam::kFlags, ToolFlag::kSnap}, kRedraw},
    {ToolPage::kFontBold, Role::Check, {Field::FontBold, ToolParam::kFont}, kRedraw},
    {ToolPage::kFontItalic, Role::Check, {Field::FontItalic, ToolParam::kFont}, kRedraw},
    {kLabelStyleList, Role::List, {Field::Int, ToolParam::kOption1}, kRedraw},
};

// The Elliott Wave Tool page: ControlTabPrefsElliot. Its waves take the
// first six label styles.
constexpr plat::DialogItem kElliottItems[] = {
    {ToolPage::kHelpButton, Control::PushButton, "Help", {5, 0, 50, 12}},
    {-1, Control::Static, "Elliott Wave Tool", {5, 16, 52, 8}, Style::NoPrefix},
    {-1, Control::Frame, "", {60, 18, 83, 2}, Style::Sunken},
    {-1, Control::Static, "Line", {5, 35, 14, 8}, Style::NoPrefix},
    {1168, CustomControl(kColorPickerControl), "", {23, 33, 58, 75}, Style::VScroll},
    {1169, CustomControl(kLineStyleControl), "", {82, 33, 33, 58}, Style::VScroll},
    {1325, CustomControl(kLineThickControl), "", {115, 33, 28, 58}, Style::VScroll},
    {-1, Control::Static, "Font", {5, 52, 15, 8}, Style::NoPrefix},
    {-1, Control::Frame, "", {23, 55, 120, 2}, Style::Sunken},
    {ToolPage::kFontSize,
     Control::ComboBox,
     "",
     {23, 66, 29, 83},
     Style::DropDown | Style::VScroll,
     ToolPage::kFontSizes},
    {ToolPage::kFontFace, CustomControl(kFontPreviewControl), "", {53, 66, 90, 82}, Style::VScroll},
    {ToolPage::kTextColor, CustomControl(kColorPickerControl), "", {23, 81, 120, 75}, Style::VScroll},
    {1160, Control::AutoCheckBox, "Text", {23, 97, 31, 10}},
    {kLabelStyleList,
     Control::ComboBox,
     "",
     {60, 96, 51, 354},
     Style::VScroll,
     "123\n(1)(2)(3)\ni ii iii\n(i)(ii)(iii)\nI II III\n(I)(II)(III)"},
    {ToolPage::kFontBold, Control::AutoCheckBox, "Bold", {114, 96, 14, 12}, Style::PushLike},
    {ToolPage::kFontItalic, Control::AutoCheckBox, "Italic", {129, 96, 14, 12}, Style::PushLike},
    {1323, Control::AutoCheckBox, "Show Arcs", {23, 107, 49, 10}},
    {1435, Control::AutoCheckBox, "Snap", {23, 116, 32, 10}},
    {1161, Control::AutoCheckBox, "Always Show Lines", {23, 125, 76, 10}},
};
// Its label combo lists only six entries, so option 1 runs from 0 to 5 on this page.
constexpr plat::DialogTemplate kElliottTemplate{1178,         "", {150, 173}, {}, plat::DialogStyle::Child,
                                                kElliottItems};
// Binds the same kinds of field as the multi-line, minus the label radios. The page has no enable
// rule, so the combo and font controls stay live while "Text" is off.
constexpr Binding kElliottBindings[] = {
    {ToolPage::kFontFace, Role::FontFace, {Field::FontFace, ToolParam::kFont}, kRedraw},
    {ToolPage::kFontSize, Role::FontSize, {Field::FontSize, ToolParam::kFont}, kRedraw},
    {1160, Role::Check, {Field::IntBits, ToolParam::kFlags, ToolFlag::kLabels}, kRedraw},
    {1161, Role::Check, {Field::IntBits, ToolParam::kFlags, ToolFlag::kAlwaysShowLines}, kRedraw},
    {1168, Role::Color, {Field::PenColor, ToolParam::kLinePen}, kRedraw},
    {1169, Role::Style, {Field::PenStyle, ToolParam::kLinePen}, kRedraw},
    {ToolPage::kTextColor, Role::Color, {Field::Color, ToolParam::kTextColor}, kRedraw},
    {1325, Role::Width, {Field::PenWidthXY, ToolParam::kLinePen}, kRedraw},
    {1323, Role::Check, {Field::IntBits, ToolParam::kFlags, ToolFlag::kArcs}, kRedraw},
    {1435, Role::Check, {Field::IntBits, ToolParam::kFlags, ToolFlag::kSnap}, kRedraw},
    {ToolPage::kFontBold, Role::Check, {Field::FontBold, ToolParam::kFont}, kRedraw},
    {ToolPage::kFontItalic, Role::Check, {Field::FontItalic, ToolParam::kFont}, kRedraw},
    {kLabelStyleList, Role::List, {Field::Int, ToolParam::kOption1}, kRedraw},
};

}  // namespace

// All four pages here share kToolCopy and differ in their hooks and enable-rule entries. Elliott
// and Text pass neither.
const PageDefinition kElliottToolPage{&kElliottTemplate,
                                      "Elliott",
                                      TargetKind::Drawing,
                                      kToolElliottWave,
                                      kElliottBindings,
                                      kToolCopy,
                                      {},
                                      {},
                                      {},
                                      "",
                                      "",
                                      false,
                                      "Elliott Wave Dialog",
                                      "Update All Elliots"};
const PageDefinition kTextToolPage{&kTextTemplate,
                                   "Text",
                                   TargetKind::Drawing,
                                   kToolText,
                                   kTextBindings,
                                   kToolCopy,
                                   {},
                                   {},
                                   {},
                                   "",
                                   "",
                                   false,
                                   "Text Dialog",
                                   "Update All Text"};
// Passes both kMultiLineEnable and multiLineHooks, the only page in this file that has both.
const PageDefinition kMultiLineToolPage{&kMultiLineTemplate,
                                        "MultiLine",
                                        TargetKind::Drawing,
                                        kToolMultiLine,
                                        kMultiLineBindings,
                                        kToolCopy,
                                        {},
                                        kMultiLineEnable,
                                        {},
                                        "",
                                        "",
                                        false,
                                        "Multi Line Dialog",
                                        "Update All Multilines",
                                        {},
                                        &multiLineHooks};
// Passes kFanEnable but no hooks, since its radios are handled by bindings.
const PageDefinition kFanToolPage{&kFanTemplate,
                                  "Fan",
                                  TargetKind::Drawing,
                                  kToolTrendFan,
                                  kFanBindings,
                                  kToolCopy,
                                  {},
                                  kFanEnable,
                                  {},
                                  "",
                                  "",
                                  false,
                                  "Fan Dialog",
                                  "Update All Fans"};

}  // namespace prefs
