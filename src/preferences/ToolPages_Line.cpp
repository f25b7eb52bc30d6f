/*
 * Builds the line tool's preferences page from a template, bindings and LineHooks. The bindings
 * cover the pen, lock, snap and extend controls. LineHooks handles the parallel-count combo, which
 * adds or removes parallels instead of writing one field. AfterLoad shows the current count, and
 * OnNotify applies a new choice to the open line and asks for a redraw.
 */
#include "chart/tools/DrawingTool_Line.h"
#include "preferences/ToolPage.h"
#include "preferences/ToolPageDefinitions.h"
#include "ui/PickerControls.h"

namespace prefs {

namespace {

using plat::Control;
using plat::CustomControl;
using plat::Style;

// The entries "0" to "8" keep numeric order under Sorted, so the index equals the count: index 3
// means three parallels.
constexpr int kParallelCount = 1008;

// The Line Tool page: ControlTabPrefsLine.
constexpr plat::DialogItem kLineItems[] = {
    {ToolPage::kHelpButton, Control::PushButton, "Help", {5, 0, 50, 12}},
    {-1, Control::Static, "Line Tool", {5, 16, 29, 8}, Style::NoPrefix},
    {-1, Control::Frame, "", {38, 20, 105, 2}, Style::Sunken},
    {-1, Control::Static, "Line", {5, 35, 18, 8}, Style::NoPrefix},
    {1162, CustomControl(kColorPickerControl), "", {23, 33, 58, 75}, Style::VScroll},
    {1163, CustomControl(kLineStyleControl), "", {82, 33, 33, 58}, Style::VScroll},
    {1176, CustomControl(kLineThickControl), "", {115, 33, 28, 58}, Style::VScroll},
    {-1, Control::Static, "Parallel Extensions", {5, 52, 60, 8}, Style::NoPrefix},
    {kParallelCount,
     Control::ComboBox,
     "",
     {82, 50, 28, 116},
     Style::DropDown | Style::Sorted | Style::VScroll,
     "0\n1\n2\n3\n4\n5\n6\n7\n8"},
    {1355, Control::AutoCheckBox, "Lock", {112, 51, 30, 10}},
    {1435, Control::AutoCheckBox, "Snap", {23, 65, 32, 10}},
    {1540, Control::AutoCheckBox, "Linear Extensions", {23, 77, 72, 10}},
};
constexpr plat::DialogTemplate kLineTemplate{1174, "", {150, 94}, {}, plat::DialogStyle::Child, kLineItems};
// The parallel count (1008) is the page's own rule: a choice adds or removes
// parallels at the end.
constexpr Binding kLineBindings[] = {
    {1162, Role::Color, {Field::PenColor, ToolParam::kLinePen}, kRedraw},
    {1163, Role::Style, {Field::PenStyle, ToolParam::kLinePen}, kRedraw},
    {1176, Role::Width, {Field::PenWidthXY, ToolParam::kLinePen}, kRedraw},
    {1355, Role::Check, {Field::IntBits, ToolParam::kFlags, ToolFlag::kLockParallels}, kRedraw},
    {1435, Role::Check, {Field::IntBits, ToolParam::kFlags, ToolFlag::kSnap}, kRedraw},
    {1540, Role::Check, {Field::IntBits, ToolParam::kFlags, ToolFlag::kExtend}, kRedraw},
};

// The record, then the eight distances, so a copied count finds its distances.
constexpr auto kLineCopy = ToolCopyWith(std::array<Param, DrawingTool_Line::kMaxParallels>{{
    {Field::Int, ToolParam::kLineDistance0},
    {Field::Int, ToolParam::kLineDistance0 + 1},
    {Field::Int, ToolParam::kLineDistance0 + 2},
    {Field::Int, ToolParam::kLineDistance0 + 3},
    {Field::Int, ToolParam::kLineDistance0 + 4},
    {Field::Int, ToolParam::kLineDistance0 + 5},
    {Field::Int, ToolParam::kLineDistance0 + 6},
    {Field::Int, ToolParam::kLineDistance0 + 7},
}});

// Checks the type code before the cast, so a tool whose GetType differs from kToolLine gives null
// even if it derives from DrawingTool_Line.
DrawingTool_Line* LineOf(PageStore& store) {
    DrawingTool* tool = ToolOf(store);
    return tool && tool->GetType() == kToolLine ? dynamic_cast<DrawingTool_Line*>(tool) : nullptr;
}

class LineHooks final : public PageHooks {
public:
    void AfterLoad(PageSequence& sequence, PageStore& store) override {
        if (const DrawingTool_Line* line = LineOf(store)) {
            sequence.Surface().SetCurSel(kParallelCount, line->GetParallelCount());
        }
    }

    // Claims every notification from the combo. Any code but SelChange, or an index outside 0 to
    // kMaxParallels, returns without change, and an index of -1 for no selection stops there too.
    bool OnNotify(PageSequence& sequence, int id, plat::Notify code) override {
        if (id != kParallelCount) {
            return false;
        }
        // Only a choice from the list counts; typing in the box changes nothing.
        const int wanted = sequence.Surface().GetCurSel(kParallelCount);
        if (code != plat::Notify::SelChange || wanted < 0 || wanted > DrawingTool_Line::kMaxParallels) {
            return true;
        }
        std::unique_ptr<PageStore> store = sequence.OpenTarget();
        DrawingTool_Line* line = store ? LineOf(*store) : nullptr;
        if (!line) {
            return true;
        }
        // Moves the count by the difference only. With current 5 and wanted 2, three parallels are
        // removed from the end; when wanted equals current, the line is unchanged but still
        // redrawn.
        const int current = line->GetParallelCount();
        if (wanted < current) {
            line->RemoveParallels(current - wanted);
        } else if (wanted > current) {
            line->AddParallels(wanted - current);
        }
        sequence.FollowUp(*store, kRedraw);
        return true;
    }
};

// Referenced by kLineToolPage, the only page in this file.
LineHooks lineHooks;

}  // namespace

// Uses kLineCopy, so a copied parallel count carries its eight distance fields with it.
const PageDefinition kLineToolPage{&kLineTemplate,
                                   "Line",
                                   TargetKind::Drawing,
                                   kToolLine,
                                   kLineBindings,
                                   kLineCopy,
                                   {},
                                   {},
                                   {},
                                   "",
                                   "",
                                   false,
                                   "Line Dialog",
                                   "Update All Lines",
                                   {},
                                   &lineHooks};

}  // namespace prefs
