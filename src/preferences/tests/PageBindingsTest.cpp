// Every binding of every page built on the engine: set its control as the
// user does, raise its notification, and check the write and each step that
// follows, in order; then the same change refused at the Auto Pilot question
// where the binding is guarded.

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <utility>

#include "preferences/IndicatorPageDefinitions.h"
#include "preferences/PageSequence.h"
#include "preferences/ToolPage.h"
#include "preferences/ToolPageDefinitions.h"
#include "preferences/tests/PageFakes.h"

namespace {

using prefs::Binding;
using prefs::Field;
using prefs::PageDefinition;
using prefs::PageTarget;
using prefs::Role;
using Lines = std::vector<std::string>;

// Every pen id a target holds starts as this pen, so each expected pen write is this pen with only
// the changed member replaced. For example, a Width change on a PenWidthXY field turns the width
// {1, 9} into {4, 4}, and on any other pen field into {4, 9}.
constexpr LOGPEN kStoredPen{PS_SOLID, {1, 9}, RGB(10, 20, 30)};

// Pairs a page definition with the target key it is loaded for. The key's text prefixes every
// expected log line, and a binding's recalcType can replace the key's type.
struct PageCase {
    const PageDefinition* definition;
    PageTarget key;
};

// One page a line.
// clang-format off
const PageCase kPages[] = {
    // Indicators.
    {&prefs::kCCIPage, {7, 2, 2, 1, 0}},
    {&prefs::kDMIPage, {7, 4, 2, 1, 0}},
    {&prefs::kWADPage, {7, 1, 2, 1, 0}},
    {&prefs::kCMFPage, {7, 3, 2, 1, 0}},
    {&prefs::kMFIPage, {7, 9, 2, 1, 0}},
    {&prefs::kKSTPage, {7, 7, 2, 1, 0}},
    {&prefs::kHVOLPage, {7, 6, 2, 1, 0}},
    {&prefs::kGTRPage, {7, 5, 2, 1, 0}},
    {&prefs::kATRPage, {7, 0, 2, 1, 0}},
    {&prefs::kBWPage, {7, 24, 2, 1, 0}},
    {&prefs::kCOTPage, {7, 28, 2, 1, 0}},
    {&prefs::kVOLPage, {7, 22, 2, 1, 0}},
    {&prefs::kULTPage, {7, 21, 2, 1, 0}},
    {&prefs::kTRIXPage, {7, 20, 2, 1, 0}},
    {&prefs::kSSTOPage, {7, 19, 2, 1, 0}},
    {&prefs::kSRSIPage, {7, 17, 2, 1, 0}},
    {&prefs::kRSIPage, {7, 16, 2, 1, 0}},
    {&prefs::kMACDPage, {7, 8, 2, 1, 0}},
    {&prefs::kFSTOPage, {7, 18, 2, 1, 0}},
    {&prefs::kSEASPage, {7, 26, 2, 1, 0}},
    {&prefs::kROCPage, {7, 15, 2, 1, 0}},
    {&prefs::kRBNPage, {7, 25, 2, 1, 0}},
    {&prefs::kPVOPage, {7, 12, 2, 1, 0}},
    {&prefs::kPROBPage, {7, 26, 2, 1, 0}},
    {&prefs::kPRCRPage, {7, 14, 2, 1, 0}},
    {&prefs::kPRCBPage, {7, 23, 2, 1, 0}},
    {&prefs::kPPOPage, {7, 11, 2, 1, 0}},
    {&prefs::kOBVPage, {7, 13, 2, 1, 0}},
    {&prefs::kMOMPage, {7, 10, 2, 1, 0}},
    // Price overlays.
    {&prefs::kBBPage, {7, 29, 10, 4, 0}},
    {&prefs::kRBNOverlayPage, {7, 41, 10, 4, 0}},
    {&prefs::kPSARPage, {7, 32, 10, 4, 0}},
    {&prefs::kATROPage, {7, 42, 10, 4, 0}},
    {&prefs::kADVPage, {7, 39, 10, 4, 0}},
    {&prefs::kRLGLPage, {7, 38, 10, 4, 0}},
    {&prefs::kZZPage, {7, 35, 10, 4, 0}},
    {&prefs::kMAPage, {7, 31, 10, 4, 0}},
    {&prefs::kMAXPage, {7, 101, 10, 4, 0}},
    {&prefs::kKLTPage, {7, 37, 10, 4, 0}},
    {&prefs::kMACPage, {7, 34, 10, 4, 0}},
    {&prefs::kDONPage, {7, 30, 10, 4, 0}},
    {&prefs::kALLIPage, {7, 36, 10, 4, 0}},
    {&prefs::kPVTPage, {7, 33, 10, 4, 0}},
    {&prefs::kHISTAVGPage, {7, 26, 10, 4, 0}},
    // Drawing tools.
    {&prefs::kWedgeToolPage, {7, 8, 0, 0, 0x1000}},
    {&prefs::kTChannelToolPage, {7, 7, 0, 0, 0x1000}},
    {&prefs::kRectToolPage, {7, 22, 0, 0, 0x1000}},
    {&prefs::kLineToolPage, {7, 1, 0, 0, 0x1000}},
    {&prefs::kForkToolPage, {7, 13, 0, 0, 0x1000}},
    {&prefs::kRiskToolPage, {7, 25, 0, 0, 0x1000}},
    {&prefs::kDollarToolPage, {7, 24, 0, 0, 0x1000}},
    {&prefs::kFlagToolPage, {7, 20, 0, 0, 0x1000}},
    {&prefs::kTextToolPage, {7, 21, 0, 0, 0x1000}},
    {&prefs::kMultiLineToolPage, {7, 2, 0, 0, 0x1000}},
    {&prefs::kFanToolPage, {7, 9, 0, 0, 0x1000}},
    {&prefs::kFibRulerToolPage, {7, 14, 0, 0, 0x1000}},
    {&prefs::kFibArcToolPage, {7, 15, 0, 0, 0x1000}},
    {&prefs::kFibTimeToolPage, {7, 16, 0, 0, 0x1000}},
    {&prefs::kNPercToolPage, {7, 6, 0, 0, 0x1000}},
    {&prefs::kGannFanToolPage, {7, 12, 0, 0, 0x1000}},
    {&prefs::kHnSToolPage, {7, 4, 0, 0, 0x1000}},
    {&prefs::kElliottToolPage, {7, 10, 0, 0, 0x1000}},
    {&prefs::kDayCalcToolPage, {7, 17, 0, 0, 0x1000}},
    {&prefs::kCrosshairToolPage, {7, 0, 0, 0, 0x1000}},
    {&prefs::kCircleToolPage, {7, 23, 0, 0, 0x1000}},
    {&prefs::kChannelToolPage, {7, 5, 0, 0, 0x1000}},
    {&prefs::kArrowToolPage, {7, 19, 0, 0, 0x1000}},
    {&prefs::kArcToolPage, {7, 18, 0, 0, 0x1000}},
    {&prefs::kDartToolPage, {7, 11, 0, 0, 0x1000}},
    {&prefs::kPatternToolPage, {7, 3, 0, 0, 0x1000}},
    // The T-Zones settings of a chart.
    {&prefs::kTZoneSettingsPage, {7, -2, 0, 3, 0}},
};
// clang-format on

std::string Name(const PageTarget& key) {
    // Delegates to the fakes' key text, so expected prefixes match whatever the fake world writes
    // for the same key.
    return prefs_test::KeyText(key);
}

// Members are joined with commas and no spaces, in the order style, width x, width y, colour; the
// fake world's pen lines must use this same order.
std::string PenText(const LOGPEN& pen) {
    return std::to_string(pen.lopnStyle) + "," + std::to_string(pen.lopnWidth.x) + "," +
           std::to_string(pen.lopnWidth.y) + "," + std::to_string(pen.lopnColor);
}

// Gives the control a new value as the user would, raises its notification
// and answers the log line the write must make.
std::string Change(prefs_test::FakeSurface& surface, prefs::PageSequence& sequence, const Binding& binding,
                   const std::string& name) {
    // id is the dialog control driven; pid is the stored parameter every expected line names.
    const int id = binding.control;
    const int pid = binding.param.id;
    // Every log line the write makes starts with the key text and one space.
    const std::string prefix = name + " ";
    // A local copy of the stored pen, so each pen result differs from the stored pen only in the
    // member that role changes.
    LOGPEN pen = kStoredPen;
    // Each role drives its control the way the user would. Check, list, colour, style, width, font
    // and radio controls also get their notification raised here; edit roles only receive text.
    switch (binding.role) {
        case Role::Spin:
            // Breaking leaves the switch for the failure below, so callers must not pass Spin
            // bindings.
            break;  // an up-down writes through its edit
        case Role::Check:
            surface.SetCheck(id, true);
            sequence.OnNotify(id, plat::Notify::Clicked);
            // A check on a bit field writes the mask itself; for example, mask 4 logs "int pid =
            // 4".
            if (binding.param.field == Field::IntBits) {
                return prefix + "int " + std::to_string(pid) + " = " + std::to_string(binding.param.mask);
            }
            // Relies on the Field enum order: every field from FontFace onward is logged as a font
            // write with no value.
            if (binding.param.field >= Field::FontFace) {
                return prefix + "font " + std::to_string(pid);
            }
            // A plain int field under a check stores 1 for checked.
            if (binding.param.field == Field::Int) {
                return prefix + "int " + std::to_string(pid) + " = 1";
            }
            // Any other field under a check is a bool, written as 1.
            return prefix + "bool " + std::to_string(pid) + " = 1";
        case Role::Period:
        case Role::Number:
            // The text "37" must be parsed and stored as the int 37.
            surface.SetText(id, "37");
            return prefix + "int " + std::to_string(pid) + " = 37";
        case Role::Level:
        case Role::Positive:
            // Level and Positive fields are doubles; 12.5 is exact in binary, so the logged text
            // is 12.5.
            surface.SetText(id, "12.5");
            return prefix + "double " + std::to_string(pid) + " = 12.5";
        case Role::List:
        case Role::Kind:
            // Selects index 1. A List stores the index plus the binding's value, so value 5 writes
            // 6; a Kind stores the index 1 unchanged.
            surface.SetCurSel(id, 1);
            sequence.OnNotify(id, plat::Notify::SelChange);
            if (binding.param.field == Field::IntBits) {
                return prefix + "int " + std::to_string(pid) + " = " + std::to_string(binding.param.mask);
            }
            return prefix + "int " + std::to_string(pid) + " = " +
                   std::to_string(binding.role == Role::List ? 1 + binding.value : 1);
        case Role::Color:
            // A Color field stores the COLORREF directly; any other field takes the colour into
            // the stored pen and logs the whole pen.
            surface.SelectColor(id, RGB(200, 100, 50));
            sequence.OnNotify(id, plat::Notify::SelChange);
            if (binding.param.field == Field::Color) {
                return prefix + "color " + std::to_string(pid) + " = " + std::to_string(RGB(200, 100, 50));
            }
            pen.lopnColor = RGB(200, 100, 50);
            return prefix + "pen " + std::to_string(pid) + " = " + PenText(pen);
        case Role::Style:
            // Only the style changes, so the expected pen keeps the stored width and colour.
            surface.SelectLineStyle(id, PS_DOT);
            sequence.OnNotify(id, plat::Notify::SelChange);
            pen.lopnStyle = PS_DOT;
            return prefix + "pen " + std::to_string(pid) + " = " + PenText(pen);
        case Role::Width:
            // Width 4 goes into x only, unless the field is PenWidthXY, which sets both halves of
            // the width.
            surface.SelectLineWidth(id, 4);
            sequence.OnNotify(id, plat::Notify::SelChange);
            pen.lopnWidth.x = 4;
            if (binding.param.field == Field::PenWidthXY) {
                pen.lopnWidth.y = 4;
            }
            return prefix + "pen " + std::to_string(pid) + " = " + PenText(pen);
        case Role::FontFace:
        case Role::FontSize:
            // Three items are loaded first. FontFace picks index 2 ("Arial") and FontSize picks
            // index 1 ("8.5"); either way the log line carries no value.
            surface.SetItems(id, {"7", "8.5", "Arial"});
            surface.SetCurSel(id, binding.role == Role::FontFace ? 2 : 1);
            sequence.OnNotify(id, plat::Notify::SelChange);
            return prefix + "font " + std::to_string(pid);
        case Role::Radio:
            // The stored int is 0: a radio for a set bit writes the mask, one for a clear bit 0.
            surface.SetCheck(id, true);
            // A radio is only ever checked, never unchecked, so its write depends on binding.value
            // alone.
            sequence.OnNotify(id, plat::Notify::Clicked);
            if (binding.param.field == Field::Bool) {
                // A Bool radio writes 1 when the binding's value is nonzero and 0 otherwise.
                return prefix + "bool " + std::to_string(pid) + " = " + (binding.value ? "1" : "0");
            }
            if (binding.param.field == Field::IntBits) {
                return prefix + "int " + std::to_string(pid) + " = " +
                       std::to_string(binding.value ? binding.param.mask : 0u);
            }
            // A plain int radio stores its binding's value as given.
            return prefix + "int " + std::to_string(pid) + " = " + std::to_string(binding.value);
    }
    // Reached only by Spin, or by a role that has no case above; the empty string then matches no
    // log.
    ADD_FAILURE() << "no change for control " << id;
    return {};
}

// A series whose strategy trades on the page's system (any page), not auto-traded.
prefs_test::FakeTarget& Target(prefs_test::FakeWorld& world, const PageCase& page) {
    // Adds the page's own key to the fake world.
    auto& target = world.Add(page.key);
    // Covers pen ids 0–9 and 100–103, so any pen parameter in those ranges starts from kStoredPen.
    for (const int id : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 100, 101, 102, 103}) {
        target.pens[id] = kStoredPen;
    }
    // The strategy trades on the page's Auto Pilot system, so the results step applies; the
    // guarded test sets autoTraded separately.
    target.strategy = prefs::StrategySystems{page.definition->autoPilot.system, false, -1, 0};
    // The lines a binding resets alone (a moving average's own line).
    for (const Binding& binding : page.definition->bindings) {
        // A binding with a nonzero recalcType recalcs a sibling line of the same key, so that line
        // must exist for its recalc to be logged.
        if (binding.recalcType != 0) {
            PageTarget line = page.key;
            line.type = binding.recalcType;
            world.Add(line);
        }
    }
    // The target is looked up again after the extra lines are added, rather than reusing the
    // reference Add returned.
    return world.At(page.key);
}

// Each non-Spin binding gets a fresh world, surface and sequence, so no earlier write or step
// leaks into its log. The steps are expected in this order: write, recalc, list, redraw, then
// results and post.
TEST(PageBindingsTest, EveryBindingWritesItsValueThenTakesItsSteps) {
    for (const PageCase& page : kPages) {
        for (const Binding& binding : page.definition->bindings) {
            if (binding.role == Role::Spin) {
                continue;  // an up-down writes through its edit
            }
            prefs_test::FakeWorld world;
            prefs_test::FakeSurface surface;
            prefs::PageSequence sequence(*page.definition, surface, world);
            // Attaching routes the surface's control events to this sequence before the page
            // loads.
            surface.Attach(&sequence);
            Target(world, page);
            sequence.Load(page.key);
            // Draining the log here discards whatever loading wrote, so only the change and its
            // steps are compared.
            world.TakeLog();

            const std::string name = Name(page.key);
            Lines expected{Change(surface, sequence, binding, name)};
            if (binding.steps & prefs::kRecalc) {
                PageTarget reset = page.key;
                // The recalc goes to the sibling line when the binding names one, otherwise to the
                // page's own key.
                reset.type = binding.recalcType != 0 ? binding.recalcType : reset.type;
                expected.push_back(Name(reset) + " recalc");
            }
            if (binding.steps & prefs::kList) {
                // Uses the binding's own lists if it names any, else every list on the page. For
                // example, no binding lists on a page with three lists expects "list x3".
                const std::size_t lists =
                    binding.lists.empty() ? page.definition->lists.size() : binding.lists.size();
                expected.push_back(name + " list x" + std::to_string(lists));
            }
            if (binding.steps & prefs::kRedraw) {
                // The redraw line carries the same fixed number on every page.
                expected.push_back("redraw 7");
            }
            // Results are refreshed only for pages with a system of 0 or more; a negative system
            // drops both lines even when kResults is set.
            if ((binding.steps & prefs::kResults) && page.definition->autoPilot.system >= 0) {
                expected.push_back(name + " results");
                expected.push_back("post 1");
            }
            EXPECT_EQ(world.TakeLog(), expected) << page.definition->name << " control " << binding.control;
            // The strategy is not auto-traded, so no change may ask the Auto Pilot question.
            EXPECT_TRUE(world.prompter.Prompts().empty()) << "not auto-traded: no question";
        }
    }
}

// A binding whose control the template lacks edits nothing the user sees; a
// threshold row's control the page does not bind shows no value.
TEST(PageBindingsTest, EveryBoundControlIsOnItsPageAndEveryThresholdRowControlIsBound) {
    // Each pair is an inclusive range of control ids.
    constexpr std::pair<int, int> kThresholdRowControls[] = {
        {1038, 1041}, {1043, 1046}, {1048, 1051}, {1056, 1059}};
    for (const PageCase& page : kPages) {
        std::set<int> items;
        // Collects every control id the template actually contains.
        for (const plat::DialogItem& item : page.definition->dialog->items) {
            items.insert(item.id);
        }
        std::set<int> bound;
        for (const Binding& binding : page.definition->bindings) {
            bound.insert(binding.control);
            // A bound id missing from the template fails here, so the equality check below only
            // catches unbound template rows.
            EXPECT_TRUE(items.count(binding.control))
                << page.definition->name << " control " << binding.control;
        }
        // Only indicator pages carry threshold rows.
        if (page.definition->target != prefs::TargetKind::Indicator) {
            continue;
        }
        for (const auto& [first, last] : kThresholdRowControls) {
            for (int id = first; id <= last; ++id) {
                // Each row id must be either both present and bound, or absent from the template
                // entirely.
                EXPECT_EQ(bound.count(id), items.count(id)) << page.definition->name << " control " << id;
            }
        }
    }
}

// Each page's template is the size its dialog was drawn at.
TEST(PageBindingsTest, TemplatesHaveTheirDialogsSizes) {
    // The expected template width and height for one page.
    struct Size {
        const PageDefinition* definition;
        int cx;
        int cy;
    };
    // clang-format off
    const Size sizes[] = {
        {&prefs::kBBPage, 144, 102}, {&prefs::kDONPage, 144, 58}, {&prefs::kMAPage, 144, 503},
        {&prefs::kPSARPage, 144, 105}, {&prefs::kPVTPage, 144, 344}, {&prefs::kMACPage, 144, 249},
        {&prefs::kZZPage, 144, 253}, {&prefs::kALLIPage, 144, 132}, {&prefs::kKLTPage, 144, 135},
        {&prefs::kRLGLPage, 143, 257}, {&prefs::kADVPage, 145, 119}, {&prefs::kHISTAVGPage, 144, 79},
        {&prefs::kATROPage, 143, 97},
        {&prefs::kWedgeToolPage, 150, 85}, {&prefs::kTChannelToolPage, 150, 81}, {&prefs::kRectToolPage, 150, 86},
        {&prefs::kLineToolPage, 150, 94}, {&prefs::kTextToolPage, 150, 103}, {&prefs::kMultiLineToolPage, 150, 203},
        {&prefs::kTZoneSettingsPage, 150, 245}, {&prefs::kRiskToolPage, 150, 290}, {&prefs::kNPercToolPage, 150, 157},
        {&prefs::kForkToolPage, 150, 317}, {&prefs::kGannFanToolPage, 150, 211}, {&prefs::kFibRulerToolPage, 150, 231},
        {&prefs::kFibArcToolPage, 150, 147}, {&prefs::kFibTimeToolPage, 150, 126}, {&prefs::kFanToolPage, 151, 198},
        {&prefs::kFlagToolPage, 150, 134}, {&prefs::kElliottToolPage, 150, 173}, {&prefs::kDollarToolPage, 150, 247},
        {&prefs::kDayCalcToolPage, 150, 131}, {&prefs::kDartToolPage, 150, 166}, {&prefs::kCrosshairToolPage, 150, 219},
        {&prefs::kCircleToolPage, 150, 251}, {&prefs::kChannelToolPage, 150, 208}, {&prefs::kArrowToolPage, 150, 171},
        {&prefs::kArcToolPage, 150, 85}, {&prefs::kPatternToolPage, 150, 428}, {&prefs::kHnSToolPage, 150, 170},
    };
    // clang-format on
    for (const Size& size : sizes) {
        // The page definition's dialog pointer is dereferenced without a check.
        const plat::DialogTemplate& dialog = *size.definition->dialog;
        EXPECT_EQ(dialog.size.cx, size.cx) << size.definition->name;
        EXPECT_EQ(dialog.size.cy, size.cy) << size.definition->name;
        for (const plat::DialogItem& item : dialog.items) {
            // Combo boxes and custom controls are left out of the bottom-edge check.
            if (item.kind.kind != plat::Control::ComboBox && item.kind.kind != plat::Control::Custom) {
                // An item's bottom edge may not pass the template height; for example, with cy 102
                // an item at y 90 may be at most 12 tall.
                EXPECT_LE(item.rect.y + item.rect.cy, size.cy)
                    << size.definition->name << " control " << item.id << " " << item.text;
            }
        }
    }
}

// Each guarded binding is changed on an auto-traded target while the question is answered No.
// Nothing may be written, exactly one prompt with the guard's text must appear, and the target
// must stay auto-traded.
TEST(PageBindingsTest, EveryGuardedBindingRefusedWritesNothing) {
    int guarded = 0;
    for (const PageCase& page : kPages) {
        for (const Binding& binding : page.definition->bindings) {
            if (binding.guard.empty()) {
                continue;
            }
            ++guarded;
            prefs_test::FakeWorld world;
            prefs_test::FakeSurface surface;
            prefs::PageSequence sequence(*page.definition, surface, world);
            surface.Attach(&sequence);
            // Auto-trading makes the sequence ask the guard's question before it writes.
            Target(world, page).autoTraded = true;
            sequence.Load(page.key);
            world.TakeLog();
            // The No answer is queued before the change, so the prompt raised during the change
            // receives it.
            world.prompter.Answer(IDNO);
            // The expected line is ignored, since a refused change must log nothing.
            Change(surface, sequence, binding, Name(page.key));
            // A refusal suppresses the write and every step after it.
            EXPECT_EQ(world.TakeLog(), Lines{}) << page.definition->name << " control " << binding.control;
            // ASSERT ends the test before Prompts()[0] is read if no prompt (or more than one) was
            // raised.
            ASSERT_EQ(world.prompter.Prompts().size(), 1u)
                << page.definition->name << " control " << binding.control;
            // The question asked is exactly the binding's guard text.
            EXPECT_EQ(world.prompter.Prompts()[0].text, binding.guard);
            // Refusing leaves the target auto-traded.
            EXPECT_TRUE(world.At(page.key).autoTraded);
        }
    }
    // Fails if no page has a guarded binding, which would otherwise let the loop pass without
    // checking anything.
    EXPECT_GT(guarded, 0);
}

}  // namespace
