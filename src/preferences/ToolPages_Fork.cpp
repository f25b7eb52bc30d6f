/*
 * Builds the pitchfork tool's preferences page from three parts: a dialog template, a binding
 * table and a hook object. The binding table ties most controls to the tool's pen, font, flag and
 * extension-mask fields. ForkHooks handles what the table cannot express. It fills the user level
 * list after a load, turns each edit of that list into a normalised level string on the fork, and
 * re-runs Enable after any write that touches the extension boxes, the distance markers or the
 * level radios. Enable keeps the level list and the font section in step with the tool's current
 * flags. NormalisedLevelList is the one exported helper, and kForkToolPage joins the template,
 * bindings, copy list and hooks for pitchfork drawings.
 */
#include <cstdio>

#include "chart/tools/DrawingTool_PitchFork.h"
#include "preferences/ToolPage.h"
#include "preferences/ToolPageDefinitions.h"
#include "render/LevelList.h"
#include "ui/PickerControls.h"

namespace prefs {

namespace {

using plat::Control;
using plat::CustomControl;
using plat::Style;

// The eight extension boxes must keep consecutive ids. AfterWrite tests membership by the range
// from here to kLastExtensionBox, and the bindings pair the box at offset n with ExtensionBit(n).
constexpr int kFirstExtensionBox = 1424;  // "1" to "8": 1424 to 1431
constexpr int kLastExtensionBox = 1431;
constexpr int kShowText = 1432;
constexpr int kDistanceMarkers = 1696;
constexpr int kFibonacci = 1697;
constexpr int kUserDefined = 1698;
// The user level edit box has no binding. ForkHooks loads its text and reacts to its edits.
constexpr int kLevelList = 1699;

// Bits of the tool's flags word written by the Show Text and Distance Markers boxes. Enable also
// reads the distance-markers bit directly with HasFlag.
constexpr std::uint32_t kShowTextBit = 0x1;
// Extension Two writes the same flags bit as the Line page's Lock box, kLockParallels.
constexpr std::uint32_t kExtensionTwo = ToolFlag::kLockParallels;
constexpr std::uint32_t kDistanceMarkersBit = 0x20000000;

// The Pitchfork Tool page: ControlTabPrefsFork.
constexpr plat::DialogItem kForkItems[] = {
    {-1, Control::Static, "Line", {5, 35, 18, 8}, Style::NoPrefix},
    {1186, CustomControl(kColorPickerControl), "", {23, 33, 58, 75}, Style::VScroll},
    {1187, CustomControl(kLineStyleControl), "", {82, 33, 33, 58}, Style::VScroll},
    {1325, CustomControl(kLineThickControl), "", {115, 33, 28, 58}, Style::VScroll},
    {1424, Control::AutoCheckBox, "1", {23, 65, 20, 10}},
    {1425, Control::AutoCheckBox, "2", {55, 65, 20, 10}},
    {1426, Control::AutoCheckBox, "3", {23, 76, 20, 10}},
    {1427, Control::AutoCheckBox, "4", {55, 76, 20, 10}},
    {1428, Control::AutoCheckBox, "5", {23, 87, 20, 10}},
    {1429, Control::AutoCheckBox, "6", {55, 87, 20, 10}},
    {1430, Control::AutoCheckBox, "7", {23, 97, 20, 10}},
    {1431, Control::AutoCheckBox, "8", {55, 97, 20, 10}},
    {kShowText, Control::AutoCheckBox, "Show Text", {23, 284, 50, 10}},
    {1435, Control::AutoCheckBox, "Snap", {23, 294, 32, 10}},
    {ToolPage::kHelpButton, Control::PushButton, "Help", {5, 0, 50, 12}},
    {-1, Control::Static, "Pitchfork Tool", {5, 16, 47, 8}, Style::NoPrefix},
    {-1, Control::Frame, "", {54, 20, 89, 2}, Style::Sunken},
    {-1, Control::Static, "Extensions", {5, 52, 36, 8}, Style::NoPrefix},
    {-1, Control::Frame, "", {43, 57, 100, 2}, Style::Sunken},
    {ToolPage::kFontSize,
     Control::ComboBox,
     "",
     {23, 255, 29, 83},
     Style::DropDown | Style::VScroll,
     ToolPage::kFontSizes},
    {ToolPage::kFontFace, CustomControl(kFontPreviewControl), "", {53, 255, 90, 82}, Style::VScroll},
    {ToolPage::kTextColor, CustomControl(kColorPickerControl), "", {23, 270, 120, 75}, Style::VScroll},
    {ToolPage::kFontBold, Control::AutoCheckBox, "Bold", {114, 285, 14, 12}, Style::PushLike},
    {ToolPage::kFontItalic, Control::AutoCheckBox, "Italic", {129, 285, 14, 12}, Style::PushLike},
    {-1, Control::Static, "Font", {5, 241, 16, 8}, Style::NoPrefix},
    {-1, Control::Frame, "", {23, 244, 120, 2}, Style::Sunken},
    {kDistanceMarkers, Control::AutoCheckBox, "Distance Markers", {5, 162, 71, 10}},
    {kFibonacci, Control::AutoRadioButton, "Fibonacci", {23, 173, 45, 10}, Style::Group},
    {kUserDefined, Control::AutoRadioButton, "User Defined: (20.3,40,50,...)", {23, 184, 114, 10}},
    {kLevelList, Control::Edit, "", {29, 194, 113, 14}, Style::Group},
    {-1, Control::Static, "Sliding Extensions", {5, 110, 57, 8}, Style::NoPrefix},
    {-1, Control::Frame, "", {64, 115, 79, 2}, Style::Sunken},
    {-1, Control::Static, "Line", {5, 124, 18, 8}, Style::NoPrefix},
    {1188, CustomControl(kColorPickerControl), "", {23, 122, 58, 75}, Style::VScroll},
    {1189, CustomControl(kLineStyleControl), "", {82, 122, 33, 58}, Style::VScroll},
    {1179, CustomControl(kLineThickControl), "", {115, 122, 28, 58}, Style::VScroll},
    {1700, Control::AutoCheckBox, "Extension One", {23, 138, 63, 10}},
    {1086, Control::AutoCheckBox, "Extension Two", {23, 148, 63, 10}},
    {-1, Control::Static, "Schiff", {5, 211, 21, 8}, Style::NoPrefix},
    {-1, Control::Frame, "", {28, 215, 115, 2}, Style::Sunken},
    {-1, Control::Static, "Color", {23, 227, 20, 8}, Style::NoPrefix},
    {1191, CustomControl(kColorPickerControl), "", {55, 225, 88, 75}, Style::VScroll},
};
// A child dialog of 150 by 317 units built from kForkItems.
constexpr plat::DialogTemplate kForkTemplate{1187, "", {150, 317}, {}, plat::DialogStyle::Child, kForkItems};

// Builds the binding field for one extension box: bit n of the kForkExtensions integer. Box "5"
// (1428) passes n = 4 and toggles 0x10, and box "8" passes 7 and toggles 0x80, so the mask uses
// only the low eight bits.
constexpr Param ExtensionBit(int n) {
    return {Field::IntBits, ToolParam::kForkExtensions, 1u << n};
}

// The level list (1699) is the page's own rule.
constexpr Binding kForkBindings[] = {
    {ToolPage::kFontFace, Role::FontFace, {Field::FontFace, ToolParam::kFont}, kRedraw},
    {ToolPage::kFontSize, Role::FontSize, {Field::FontSize, ToolParam::kFont}, kRedraw},
    {ToolPage::kTextColor, Role::Color, {Field::Color, ToolParam::kTextColor}, kRedraw},
    {ToolPage::kFontBold, Role::Check, {Field::FontBold, ToolParam::kFont}, kRedraw},
    {ToolPage::kFontItalic, Role::Check, {Field::FontItalic, ToolParam::kFont}, kRedraw},
    {1186, Role::Color, {Field::PenColor, ToolParam::kLinePen}, kRedraw},
    {1187, Role::Style, {Field::PenStyle, ToolParam::kLinePen}, kRedraw},
    {1325, Role::Width, {Field::PenWidthXY, ToolParam::kLinePen}, kRedraw},
    {1424, Role::Check, ExtensionBit(0), kRedraw},
    {1425, Role::Check, ExtensionBit(1), kRedraw},
    {1426, Role::Check, ExtensionBit(2), kRedraw},
    {1427, Role::Check, ExtensionBit(3), kRedraw},
    {1428, Role::Check, ExtensionBit(4), kRedraw},
    {1429, Role::Check, ExtensionBit(5), kRedraw},
    {1430, Role::Check, ExtensionBit(6), kRedraw},
    {1431, Role::Check, ExtensionBit(7), kRedraw},
    {kShowText, Role::Check, {Field::IntBits, ToolParam::kFlags, kShowTextBit}, kRedraw},
    {1435, Role::Check, {Field::IntBits, ToolParam::kFlags, ToolFlag::kSnap}, kRedraw},
    {kDistanceMarkers, Role::Check, {Field::IntBits, ToolParam::kFlags, kDistanceMarkersBit}, kRedraw},
    {kFibonacci,
     Role::Radio,
     {Field::IntBits, ToolParam::kFlags, ToolFlag::kFibonacciLevels},
     kRedraw,
     {},
     1},
    {kUserDefined,
     Role::Radio,
     {Field::IntBits, ToolParam::kFlags, ToolFlag::kFibonacciLevels},
     kRedraw,
     {},
     0},
    {1700, Role::Check, {Field::IntBits, ToolParam::kFlags, ToolFlag::kExtend}, kRedraw},
    {1086, Role::Check, {Field::IntBits, ToolParam::kFlags, kExtensionTwo}, kRedraw},
    {1188, Role::Color, {Field::PenColor, ToolParam::kFillPen}, kRedraw},
    {1189, Role::Style, {Field::PenStyle, ToolParam::kFillPen}, kRedraw},
    {1179, Role::Width, {Field::PenWidth, ToolParam::kFillPen}, kRedraw},
    {1191, Role::Color, {Field::Color, ToolParam::kOption2Color}, kRedraw},
};

// The Schiff colour and the level list stay with each fork.
constexpr auto kForkCopy = ToolCopyWith(std::array<Param, 1>{{{Field::Int, ToolParam::kForkExtensions}}});

// Yields null when the store holds no tool or holds a tool that is not a DrawingTool_PitchFork.
// Every hook checks this before touching controls.
DrawingTool_PitchFork* ForkOf(PageStore& store) {
    return dynamic_cast<DrawingTool_PitchFork*>(ToolOf(store));
}

// Keeps no state of its own; each call reads the fork from the store or target it is handed.
class ForkHooks final : public PageHooks {
public:
    // For a store without a pitchfork, the level list text and the enable states are left
    // untouched.
    void AfterLoad(PageSequence& sequence, PageStore& store) override {
        const DrawingTool_PitchFork* fork = ForkOf(store);
        if (!fork) {
            return;
        }
        // Shown only: the loading page takes no notification of it.
        sequence.Surface().SetText(kLevelList, fork->GetUserLevels());
        // Enable runs after the text is set so the enable states match the flags just loaded.
        Enable(sequence, *fork);
    }

    // Claims only EditChange from the level list and declines everything else. Each change opens
    // the target, stores the typed text as normalised levels and asks for a redraw; the edit box
    // itself keeps the raw typed text. The notification counts as handled even when no pitchfork
    // is open.
    bool OnNotify(PageSequence& sequence, int id, plat::Notify code) override {
        if (id != kLevelList || code != plat::Notify::EditChange) {
            return false;
        }
        std::unique_ptr<PageStore> store = sequence.OpenTarget();
        DrawingTool_PitchFork* fork = store ? ForkOf(*store) : nullptr;
        if (fork) {
            // If the parser yields 20.3 and 40 from the typed "20.3,40", the fork stores
            // "20.30,40.00,".
            fork->SetUserLevels(NormalisedLevelList(sequence.Surface().GetText(kLevelList)));
            sequence.FollowUp(*store, kRedraw);
        }
        return true;
    }

    // Runs after a binding writes to the store. Only writes that can change Enable's inputs re-run
    // it; Extension One, Extension Two, Show Text, snap and the pens do not.
    void AfterWrite(PageSequence& sequence, PageStore& store, const Binding& binding) override {
        const int id = binding.control;
        const bool rules = (id >= kFirstExtensionBox && id <= kLastExtensionBox) || id == kDistanceMarkers ||
                           id == kFibonacci || id == kUserDefined;
        if (const DrawingTool_PitchFork* fork = ForkOf(store); fork && rules) {
            Enable(sequence, *fork);
        }
    }

private:
    // The level list while the user's levels are in use; the font section
    // while anything writes text: an extension line or the distance markers.
    static void Enable(PageSequence& sequence, const DrawingTool_PitchFork& fork) {
        ControlSurface& surface = sequence.Surface();
        // The level list is live only while the Fibonacci bit is clear, that is while User Defined
        // is chosen.
        surface.Enable(kLevelList, !fork.HasFlag(ToolFlag::kFibonacciLevels));
        // With only box "3" checked the mask is 0x4, so text is true and the font section stays
        // live. A mask of 0 with distance markers off disables the whole section, Show Text
        // included.
        const bool text = fork.GetExtensionMask() != 0 || fork.HasFlag(kDistanceMarkersBit);
        for (const int control : {kShowText, ToolPage::kFontFace, ToolPage::kFontSize, ToolPage::kTextColor,
                                  ToolPage::kFontBold, ToolPage::kFontItalic}) {
            surface.Enable(control, text);
        }
    }
};

// Single instance referenced by kForkToolPage.
ForkHooks forkHooks;

}  // namespace

// Parses the typed text with render::ParseLevelList and writes each level back as fixed
// two-decimal text followed by a comma. Every item ends in a comma, the last included, and input
// that yields no levels gives an empty string.
std::string NormalisedLevelList(std::string_view typed) {
    std::string list;
    for (const render::ListedLevel& level : render::ParseLevelList(typed)) {
        char item[512];  // room for any finite double in "%.2f"
        // snprintf cuts an item short at the buffer size rather than writing past it.
        std::snprintf(item, sizeof item, "%.2f,", level.value);
        list += item;
    }
    return list;
}

// Joins the template, bindings, copy list and forkHooks for drawings of kind kToolPitchFork.
const PageDefinition kForkToolPage{&kForkTemplate,
                                   "PitchFork",
                                   TargetKind::Drawing,
                                   kToolPitchFork,
                                   kForkBindings,
                                   kForkCopy,
                                   {},
                                   {},
                                   {},
                                   "",
                                   "",
                                   false,
                                   "Pitchfork Dialog",
                                   "Update All PitchForks",
                                   {},
                                   &forkHooks};

}  // namespace prefs
