// The 1-2-3 pattern's page: its legs' levels, each the Fibonacci set or a
// list of the user's own percentages, with their labels.

#include <algorithm>
#include <array>

#include "chart/tools/DrawingTool_MultiLine.h"
#include "preferences/DocumentPageServices.h"
#include "preferences/ToolPage.h"
#include "preferences/ToolPageDefinitions.h"
#include "ui/PickerControls.h"

namespace prefs {

namespace {

using plat::Control;
using plat::CustomControl;
using plat::Style;

// The four entries of each leg's Labels combo box; the chosen position is bound as an Int to
// options 2 to 4, one option per leg.
constexpr const char* kLevelLabels = "None\nPrice\nPercent\nBoth";

// Flags of the legs.
constexpr std::uint32_t kReverseCD = 0x800;
// Reverse bit of the B-C leg, bound to the 1089 check box; like the other leg masks here, it is a
// bit of the tool's flags word reached through Bit().
constexpr std::uint32_t kReverseBC = 0x1000;
// Reverse bit of the A-B leg, bound to the 1701 check box.
constexpr std::uint32_t kReverseAB = 0x2000;
// No binding writes this bit; only OnNotify sets or clears it. While it is set, ShowChoicesBC
// checks the retracement radio whatever kFibonacciBC holds, and Enable greys the B-C list edit.
constexpr std::uint32_t kRetracementBC = 0x4000;
// Set means the A-B leg uses the Fibonacci set and clear means the user's list. Radio 1692 binds
// to value 1 of this bit and 1694 to value 0, and Enable leaves edit 1695 usable only while the
// bit is clear.
constexpr std::uint32_t kFibonacciAB = 0x2000000;
// Set when the B-C leg uses the Fibonacci set; it is written only in OnNotify and left as it was
// while the retracement is chosen.
constexpr std::uint32_t kFibonacciBC = 0x4000000;
// C-D counterpart of kFibonacciAB, driven by radios 1419 (value 1) and 1420 (value 0).
constexpr std::uint32_t kFibonacciCD = 0x8000000;
// Set when the projections use the Fibonacci set; radios 1424 and 1425 write it, and the
// projections' edit opens only when it is clear and the projections are on.
constexpr std::uint32_t kFibonacciProjections = 0x10000000;

// The B-C choice: the retracement, the Fibonacci set or the user's list.
constexpr int kRetracement = 1696;
// These three B-C radios have no binding: OnNotify turns a click into the two bits kRetracementBC
// and kFibonacciBC, and ShowChoicesBC turns the bits back into one checked radio.
constexpr int kFibonacciBCButton = 1693;
constexpr int kUserBCButton = 1418;
// Check box bound to ToolFlag::kProjections; its bit, not the control's state, decides in Enable
// whether the projection radios and edit can be used.
constexpr int kProjections = 1087;
// The projections' Fibonacci and user-defined radios, the same ids as the last two radios in
// kPatternItems; Enable switches both together.
constexpr int kProjectionButtons[] = {1424, 1425};
// The user level list edits, in list order: A-B, B-C, C-D, projections.
constexpr std::array<int, DrawingTool_MultiLine::kLevelLists> kListEdits = {1695, 1422, 1423, 1426};

// The 123 / ABC Tool page: ControlTabPrefs123. Each leg's choice buttons are
// a group of their own.
constexpr plat::DialogItem kPatternItems[] = {
    {ToolPage::kHelpButton, Control::PushButton, "Help", {5, 0, 50, 12}},
    {-1, Control::Static, "123 / ABC Tool", {5, 16, 48, 8}, Style::NoPrefix},
    {-1, Control::Frame, "", {56, 20, 87, 2}, Style::Sunken},
    {-1, Control::Static, "Line", {5, 35, 18, 8}, Style::NoPrefix},
    {1174, CustomControl(kColorPickerControl), "", {23, 33, 58, 75}, Style::VScroll},
    {1175, CustomControl(kLineStyleControl), "", {82, 33, 33, 58}, Style::VScroll},
    {1176, CustomControl(kLineThickControl), "", {115, 33, 28, 58}, Style::VScroll},
    {-1, Control::Static, "Font", {5, 49, 16, 8}, Style::NoPrefix},
    {-1, Control::Frame, "", {23, 53, 120, 2}, Style::Sunken},
    {ToolPage::kFontSize,
     Control::ComboBox,
     "",
     {23, 64, 29, 83},
     Style::DropDown | Style::VScroll,
     ToolPage::kFontSizes},
    {ToolPage::kFontFace, CustomControl(kFontPreviewControl), "", {53, 64, 90, 82}, Style::VScroll},
    {ToolPage::kTextColor, CustomControl(kColorPickerControl), "", {23, 79, 120, 75}, Style::VScroll},
    {1160, Control::AutoCheckBox, "Text", {23, 96, 31, 10}},
    {1008,
     Control::ComboBox,
     "",
     {62, 94, 51, 354},
     Style::VScroll,
     "123\n(1)(2)(3)\ni ii iii\n(i)(ii)(iii)\nI II III\n(I)(II)(III)\nabc\n(a)(b)(c)\nABC\n(A)(B)(C)"},
    {ToolPage::kFontBold, Control::AutoCheckBox, "Bold", {114, 94, 14, 12}, Style::PushLike},
    {ToolPage::kFontItalic, Control::AutoCheckBox, "Italic", {129, 94, 14, 12}, Style::PushLike},
    {1323, Control::AutoCheckBox, "Show Arcs", {23, 108, 49, 10}},
    {1435, Control::AutoCheckBox, "Snap", {23, 118, 32, 10}},
    {1161, Control::AutoCheckBox, "Always Show Lines", {23, 128, 76, 10}},
    // A-B.
    {-1, Control::GroupBox, "", {5, 144, 140, 72}},
    {1691, Control::AutoCheckBox, "1 - 2 / A - B", {11, 143, 56, 10}},
    {1692, Control::AutoRadioButton, "Fibonacci", {15, 157, 45, 10}, Style::Group},
    {1694, Control::AutoRadioButton, "User Defined: (20.3,40,50,...)", {15, 168, 114, 10}},
    {1695, Control::Edit, "", {21, 179, 116, 14}, Style::Group},
    {-1, Control::Static, "Labels", {15, 199, 24, 8}, Style::NoPrefix},
    {1661, Control::ComboBox, "", {41, 197, 50, 60}, Style::VScroll, kLevelLabels},
    {1701, Control::AutoCheckBox, "Reverse", {96, 198, 40, 10}},
    // B-C.
    {-1, Control::GroupBox, "", {5, 222, 140, 84}},
    {1086, Control::AutoCheckBox, "2 - 3 / B - C", {11, 221, 56, 10}},
    {kRetracement, Control::AutoRadioButton, "123 / ABC Retracement", {15, 235, 100, 10}, Style::Group},
    {kFibonacciBCButton, Control::AutoRadioButton, "Fibonacci", {15, 246, 45, 10}},
    {kUserBCButton, Control::AutoRadioButton, "User Defined: (20.3,40,50,...)", {15, 257, 114, 10}},
    {1422, Control::Edit, "", {21, 268, 116, 14}, Style::Group},
    {-1, Control::Static, "Labels", {15, 288, 24, 8}, Style::NoPrefix},
    {1662, Control::ComboBox, "", {41, 286, 50, 60}, Style::VScroll, kLevelLabels},
    {1089, Control::AutoCheckBox, "Reverse", {96, 287, 40, 10}},
    // C-D and the projections.
    {-1, Control::GroupBox, "", {5, 312, 140, 112}},
    {1088, Control::AutoCheckBox, "3 - 4 / C - D", {11, 311, 56, 10}},
    {1419, Control::AutoRadioButton, "Fibonacci", {15, 325, 45, 10}, Style::Group},
    {1420, Control::AutoRadioButton, "User Defined: (20.3,40,50,...)", {15, 336, 114, 10}},
    {1423, Control::Edit, "", {21, 347, 116, 14}, Style::Group},
    {-1, Control::Static, "Labels", {15, 367, 24, 8}, Style::NoPrefix},
    {1663, Control::ComboBox, "", {41, 365, 50, 60}, Style::VScroll, kLevelLabels},
    {1090, Control::AutoCheckBox, "Reverse", {96, 366, 40, 10}},
    {kProjections, Control::AutoCheckBox, "Projections", {15, 380, 55, 10}},
    {1424, Control::AutoRadioButton, "Fibonacci", {23, 391, 45, 10}, Style::Group},
    {1425, Control::AutoRadioButton, "User Defined: (20.3,40,50,...)", {23, 401, 114, 10}},
    {1426, Control::Edit, "", {29, 411, 108, 12}, Style::Group},
};
constexpr plat::DialogTemplate kPatternTemplate{1181,         "", {150, 428}, {}, plat::DialogStyle::Child,
                                                kPatternItems};

// Names one bit of the tool's flags word as an IntBits field, so a check box or radio addresses
// only that mask; Bit(kReverseAB), for example, names just 0x2000.
constexpr Param Bit(std::uint32_t mask) {
    return {Field::IntBits, ToolParam::kFlags, mask};
}

// The B-C choice and the list edits are the page's own rules.
constexpr Binding kPatternBindings[] = {
    {ToolPage::kFontFace, Role::FontFace, {Field::FontFace, ToolParam::kFont}, kRedraw},
    {ToolPage::kFontSize, Role::FontSize, {Field::FontSize, ToolParam::kFont}, kRedraw},
    {1161, Role::Check, Bit(ToolFlag::kAlwaysShowLines), kRedraw},
    {1160, Role::Check, Bit(ToolFlag::kLabels), kRedraw},
    {1323, Role::Check, Bit(ToolFlag::kArcs), kRedraw},
    {1174, Role::Color, {Field::PenColor, ToolParam::kLinePen}, kRedraw},
    {1175, Role::Style, {Field::PenStyle, ToolParam::kLinePen}, kRedraw},
    {1176, Role::Width, {Field::PenWidthXY, ToolParam::kLinePen}, kRedraw},
    {ToolPage::kTextColor, Role::Color, {Field::Color, ToolParam::kTextColor}, kRedraw},
    {1435, Role::Check, Bit(ToolFlag::kSnap), kRedraw},
    {ToolPage::kFontBold, Role::Check, {Field::FontBold, ToolParam::kFont}, kRedraw},
    {ToolPage::kFontItalic, Role::Check, {Field::FontItalic, ToolParam::kFont}, kRedraw},
    {1008, Role::List, {Field::Int, ToolParam::kOption1}, kRedraw},
    {1691, Role::Check, Bit(ToolFlag::kExtend), kRedraw},
    {1086, Role::Check, Bit(ToolFlag::kLevelsBC), kRedraw},
    {1088, Role::Check, Bit(ToolFlag::kLevelsCD), kRedraw},
    {kProjections, Role::Check, Bit(ToolFlag::kProjections), kRedraw},
    {1661, Role::List, {Field::Int, ToolParam::kOption1 + 1}, kRedraw},
    {1662, Role::List, {Field::Int, ToolParam::kOption1 + 2}, kRedraw},
    {1663, Role::List, {Field::Int, ToolParam::kOption1 + 3}, kRedraw},
    {1692, Role::Radio, Bit(kFibonacciAB), kRedraw, {}, 1},
    {1694, Role::Radio, Bit(kFibonacciAB), kRedraw, {}, 0},
    {1419, Role::Radio, Bit(kFibonacciCD), kRedraw, {}, 1},
    {1420, Role::Radio, Bit(kFibonacciCD), kRedraw, {}, 0},
    {1424, Role::Radio, Bit(kFibonacciProjections), kRedraw, {}, 1},
    {1425, Role::Radio, Bit(kFibonacciProjections), kRedraw, {}, 0},
    {1701, Role::Check, Bit(kReverseAB), kRedraw},
    {1089, Role::Check, Bit(kReverseBC), kRedraw},
    {1090, Role::Check, Bit(kReverseCD), kRedraw},
};

// The record with the legs' label choices (options 2 to 4); the level lists
// travel by the page itself.
constexpr auto kPatternCopy = ToolCopyWith(std::array<Param, 3>{{
    {Field::Int, ToolParam::kOption1 + 1},
    {Field::Int, ToolParam::kOption1 + 2},
    {Field::Int, ToolParam::kOption1 + 3},
}});

// Yields the store's tool as a multi-line tool only when its type is kToolOneTwoThree and the cast
// succeeds, else null; every caller treats null as nothing to do.
DrawingTool_MultiLine* PatternOf(PageStore& store) {
    DrawingTool* tool = ToolOf(store);
    return tool && tool->GetType() == kToolOneTwoThree ? dynamic_cast<DrawingTool_MultiLine*>(tool) : nullptr;
}

// Handles the controls kPatternBindings leaves out: the four list edits and the three B-C radios.
// It also keeps the enabled state of the list edits and projection buttons in step with the flags.
// It has no fields, so one instance serves every page.
class PatternHooks final : public PageHooks {
public:
    // Fills each list edit with its stored text, checks one B-C radio from the flags and sets what
    // is enabled. Without a 123 tool it leaves the page as loaded.
    void AfterLoad(PageSequence& sequence, PageStore& store) override {
        const DrawingTool_MultiLine* pattern = PatternOf(store);
        if (!pattern) {
            return;
        }
        // Shown only: the loading page takes no notification of these.
        for (int list = 0; list < DrawingTool_MultiLine::kLevelLists; ++list) {
            // A position in kListEdits is the list index, so edit 1695 shows list 0 (A-B) and edit
            // 1426 shows list 3 (projections).
            sequence.Surface().SetText(kListEdits[static_cast<std::size_t>(list)],
                                       pattern->GetUserLevels(list));
        }
        ShowChoicesBC(sequence.Surface(), *pattern);
        Enable(sequence.Surface(), *pattern);
    }

    // Returns true for every notification from a list edit or a B-C radio, acted on or not, and
    // false for any other id. A store that fails to open, or that holds no 123 tool, makes it
    // change nothing.
    bool OnNotify(PageSequence& sequence, int id, plat::Notify code) override {
        std::unique_ptr<PageStore> store = sequence.OpenTarget();
        DrawingTool_MultiLine* pattern = store ? PatternOf(*store) : nullptr;
        const auto edit = std::find(kListEdits.begin(), kListEdits.end(), id);
        if (edit != kListEdits.end()) {
            // Only a change of text is written; the edit's other notifications are swallowed.
            if (code == plat::Notify::EditChange && pattern) {
                // Every entry closed by a comma.
                std::string list = sequence.Surface().GetText(id);
                // Example: typing 20.3,40,50 stores "20.3,40,50,", while an empty edit stores an
                // empty list rather than a lone comma.
                if (!list.empty()) {
                    list += ',';
                }
                // The iterator's distance from the start is the list index; for example, id 1423
                // gives 2, the C-D list.
                pattern->SetUserLevels(static_cast<int>(edit - kListEdits.begin()), std::move(list));
                // The redraw is asked of the same store the list was written to.
                sequence.FollowUp(*store, kRedraw);
            }
            return true;
        }
        // From here on only the B-C radios are handled.
        if (id != kRetracement && id != kFibonacciBCButton && id != kUserBCButton) {
            return false;
        }
        // A click counts only on the radio that is now checked; other clicks, or clicks with no
        // tool, are consumed without a change.
        if (code != plat::Notify::Clicked || !pattern || !sequence.Surface().GetCheck(id)) {
            return true;
        }
        // The retracement keeps the Fibonacci bit for when it is left.
        pattern->SetFlag(kRetracementBC, id == kRetracement);
        // Trace: choosing Fibonacci gives retracement 0 and Fibonacci 1, the user list gives 0 and
        // 0, and the retracement gives 1 with the Fibonacci bit as it was.
        if (id != kRetracement) {
            pattern->SetFlag(kFibonacciBC, id == kFibonacciBCButton);
        }
        // The radios and enabled states are rebuilt from the flags just written, before the redraw
        // is asked for.
        ShowChoicesBC(sequence.Surface(), *pattern);
        Enable(sequence.Surface(), *pattern);
        sequence.FollowUp(*store, kRedraw);
        return true;
    }

    // Only flag-bit writes can move the Fibonacci or projections bits that Enable reads, so writes
    // to any other field are passed over.
    void AfterWrite(PageSequence& sequence, PageStore& store, const Binding& binding) override {
        if (binding.param.field != Field::IntBits) {
            return;
        }
        if (const DrawingTool_MultiLine* pattern = PatternOf(store)) {
            Enable(sequence.Surface(), *pattern);
        }
    }

private:
    // Maps the two bits to exactly one checked radio. Retracement set checks the retracement
    // whatever the Fibonacci bit holds; otherwise the Fibonacci bit picks Fibonacci (1) or the
    // user list (0).
    static void ShowChoicesBC(ControlSurface& surface, const DrawingTool_MultiLine& pattern) {
        const bool retracement = pattern.HasFlag(kRetracementBC);
        const bool fibonacci = pattern.HasFlag(kFibonacciBC);
        surface.SetCheck(kRetracement, retracement);
        surface.SetCheck(kFibonacciBCButton, !retracement && fibonacci);
        surface.SetCheck(kUserBCButton, !retracement && !fibonacci);
    }

    // Each list edit while its list is in force; the projections' buttons
    // while the projections are drawn.
    static void Enable(ControlSurface& surface, const DrawingTool_MultiLine& pattern) {
        // The A-B list is in force only while its Fibonacci bit is clear.
        surface.Enable(kListEdits[0], !pattern.HasFlag(kFibonacciAB));
        // The B-C list is in force only when neither the retracement nor the Fibonacci set is
        // chosen.
        surface.Enable(kListEdits[1], !pattern.HasFlag(kFibonacciBC) && !pattern.HasFlag(kRetracementBC));
        surface.Enable(kListEdits[2], !pattern.HasFlag(kFibonacciCD));
        // Read from the flags, so it follows the Projections check box only after that box's
        // binding has written the bit and AfterWrite has called Enable.
        const bool projections = pattern.HasFlag(ToolFlag::kProjections);
        for (const int button : kProjectionButtons) {
            surface.Enable(button, projections);
        }
        // The projections' edit needs both conditions: projections on and the user-defined radio
        // chosen.
        surface.Enable(kListEdits[3], projections && !pattern.HasFlag(kFibonacciProjections));
    }
};

// Apply To All carries the level lists besides the table's copy list.
class PatternToolPage final : public ToolPage {
public:
    // Binds the page to kPatternToolPage, whose table supplies the controls, bindings, copy record
    // and hooks.
    explicit PatternToolPage(DocumentPageServices& services) : ToolPage(kPatternToolPage, services) {}

    // Copies the user lists to every other 123 drawing before the base Apply To All runs. The
    // lists are strings set through SetUserLevels, and kPatternCopy does not name them.
    void ApplyToAllCharts() override {
        std::unique_ptr<PageStore> store = Sequence().OpenTarget();
        const DrawingTool_MultiLine* source = store ? PatternOf(*store) : nullptr;
        // Without a 123 tool in the current target it returns without copying the lists or calling
        // the base apply.
        if (!source) {
            return;
        }
        // Each other drawing target is opened in turn; any that fails to open or holds another
        // tool type is skipped by the PatternOf test.
        for (const PageTarget& target : Services().OtherTargets(TargetKind::Drawing, *Sequence().Target())) {
            std::unique_ptr<PageStore> other = Services().Open(TargetKind::Drawing, target);
            if (DrawingTool_MultiLine* pattern = other ? PatternOf(*other) : nullptr) {
                for (int list = 0; list < DrawingTool_MultiLine::kLevelLists; ++list) {
                    // Lists are copied verbatim, trailing commas included, each list i to list i.
                    pattern->SetUserLevels(list, source->GetUserLevels(list));
                }
            }
        }
        // Runs only after every other target has its lists, so the base apply's redraws see them.
        Sequence().ApplyToAllCharts();
    }
};

// The single hooks object that kPatternToolPage points at; it lives at namespace scope, so the
// pointer stays valid for as long as the definition is used.
PatternHooks patternHooks;

}  // namespace

// Ties the template, bindings, copy record and hooks to drawing targets of type kToolOneTwoThree.
const PageDefinition kPatternToolPage{&kPatternTemplate,
                                      "123",
                                      TargetKind::Drawing,
                                      kToolOneTwoThree,
                                      kPatternBindings,
                                      kPatternCopy,
                                      {},
                                      {},
                                      {},
                                      "",
                                      "",
                                      false,
                                      "123 Dialog",
                                      "Update All 123s",
                                      {},
                                      &patternHooks};

// Builds the subclass so that Apply To All carries the level lists as well.
std::unique_ptr<PrefsPage> MakePatternToolPage(DocumentPageServices& services) {
    return std::make_unique<PatternToolPage>(services);
}

}  // namespace prefs
