// Every binding of every page built on the engine: set its control as the
// user does, raise its notification, and check the write and each step that
// follows, in order; then the same change refused at the Auto Pilot question
// where the binding is guarded.

#include <gtest/gtest.h>

#include <cstdio>

#include "preferences/IndicatorPageSpecs.h"
#include "preferences/PageSequence.h"
#include "preferences/ToolPage.h"
#include "preferences/tests/PageFakes.h"

namespace {

using prefs::Binding;
using prefs::Field;
using prefs::PageSpec;
using prefs::PageTarget;
using prefs::Role;
using Lines = std::vector<std::string>;

constexpr LOGPEN kStoredPen{PS_SOLID, {1, 9}, RGB(10, 20, 30)};

struct PageCase {
    const PageSpec* spec;
    PageTarget key;
};

const PageCase kPages[] = {
    {&prefs::kVOLPage, {7, 22, 2, 1, 0}},           {&prefs::kULTPage, {7, 21, 2, 1, 0}},
    {&prefs::kTRIXPage, {7, 20, 2, 1, 0}},          {&prefs::kSSTOPage, {7, 19, 2, 1, 0}},
    {&prefs::kSRSIPage, {7, 17, 2, 1, 0}},          {&prefs::kBBPage, {7, 29, 10, 4, 0}},
    {&prefs::kWedgeToolPage, {7, 8, 0, 0, 0x1000}}, {&prefs::kTChannelToolPage, {7, 7, 0, 0, 0x1000}},
    {&prefs::kRectToolPage, {7, 22, 0, 0, 0x1000}},
};

std::string Name(const PageTarget& key) {
    return prefs_test::KeyText(key);
}

std::string PenText(const LOGPEN& pen) {
    return std::to_string(pen.lopnStyle) + "," + std::to_string(pen.lopnWidth.x) + "," +
           std::to_string(pen.lopnWidth.y) + "," + std::to_string(pen.lopnColor);
}

// Gives the control a new value as the user would, raises its notification
// and answers the log line the write must make.
std::string Change(prefs_test::FakeSurface& surface, prefs::PageSequence& sequence, const Binding& binding,
                   const std::string& name) {
    const int id = binding.control;
    const int pid = binding.param.id;
    const std::string prefix = name + " ";
    LOGPEN pen = kStoredPen;
    switch (binding.role) {
        case Role::Check:
            surface.SetCheck(id, true);
            sequence.OnNotify(id, plat::Notify::Clicked);
            if (binding.param.field == Field::IntBits) {
                return prefix + "int " + std::to_string(pid) + " = " + std::to_string(binding.param.mask);
            }
            return prefix + "bool " + std::to_string(pid) + " = 1";
        case Role::Period:
        case Role::Number:
            surface.SetText(id, "37");
            return prefix + "int " + std::to_string(pid) + " = 37";
        case Role::Level:
            surface.SetText(id, "12.5");
            return prefix + "double " + std::to_string(pid) + " = 12.5";
        case Role::List:
        case Role::Kind:
            surface.SetCurSel(id, 1);
            sequence.OnNotify(id, plat::Notify::SelChange);
            return prefix + "int " + std::to_string(pid) + " = 1";
        case Role::Color:
            surface.SelectColor(id, RGB(200, 100, 50));
            sequence.OnNotify(id, plat::Notify::SelChange);
            if (binding.param.field == Field::Color) {
                return prefix + "color " + std::to_string(pid) + " = " + std::to_string(RGB(200, 100, 50));
            }
            pen.lopnColor = RGB(200, 100, 50);
            return prefix + "pen " + std::to_string(pid) + " = " + PenText(pen);
        case Role::Style:
            surface.SelectLineStyle(id, PS_DOT);
            sequence.OnNotify(id, plat::Notify::SelChange);
            pen.lopnStyle = PS_DOT;
            return prefix + "pen " + std::to_string(pid) + " = " + PenText(pen);
        case Role::Width:
            surface.SelectLineWidth(id, 4);
            sequence.OnNotify(id, plat::Notify::SelChange);
            pen.lopnWidth.x = 4;
            if (binding.param.field == Field::PenWidthXY) {
                pen.lopnWidth.y = 4;
            }
            return prefix + "pen " + std::to_string(pid) + " = " + PenText(pen);
        case Role::FontFace:
        case Role::FontSize:
            surface.SetItems(id, {"7", "8.5", "Arial"});
            surface.SetCurSel(id, binding.role == Role::FontFace ? 2 : 1);
            sequence.OnNotify(id, plat::Notify::SelChange);
            return prefix + "font " + std::to_string(pid);
        case Role::Radio:
            break;
    }
    ADD_FAILURE() << "no change for control " << id;
    return {};
}

// A series whose strategy trades on the page's system (any page), not auto-traded.
prefs_test::FakeTarget& Target(prefs_test::FakeWorld& world, const PageCase& page) {
    auto& target = world.Add(page.key);
    for (const int id : {0, 1, 2, 100, 101, 102, 103}) {
        target.pens[id] = kStoredPen;
    }
    target.strategy = prefs::StrategySystems{page.spec->autoPilot.system, false, -1, 0};
    return target;
}

TEST(PageBindingsTest, EveryBindingWritesItsValueThenTakesItsSteps) {
    for (const PageCase& page : kPages) {
        for (const Binding& binding : page.spec->bindings) {
            prefs_test::FakeWorld world;
            prefs_test::FakeSurface surface;
            prefs::PageSequence sequence(*page.spec, surface, world);
            surface.Attach(&sequence);
            Target(world, page);
            sequence.Load(page.key);
            world.TakeLog();

            const std::string name = Name(page.key);
            Lines expected{Change(surface, sequence, binding, name)};
            if (binding.steps & prefs::kRecalc) {
                expected.push_back(name + " recalc");
            }
            if (binding.steps & prefs::kList) {
                expected.push_back(name + " list x" + std::to_string(page.spec->lists.size()));
            }
            if (binding.steps & prefs::kRedraw) {
                expected.push_back("redraw 7");
            }
            if ((binding.steps & prefs::kResults) && page.spec->autoPilot.system >= 0) {
                expected.push_back(name + " results");
                expected.push_back("post 1");
            }
            EXPECT_EQ(world.TakeLog(), expected) << page.spec->name << " control " << binding.control;
            EXPECT_TRUE(world.prompter.Prompts().empty()) << "not auto-traded: no question";
        }
    }
}

TEST(PageBindingsTest, EveryGuardedBindingRefusedWritesNothing) {
    int guarded = 0;
    for (const PageCase& page : kPages) {
        for (const Binding& binding : page.spec->bindings) {
            if (binding.guard.empty()) {
                continue;
            }
            ++guarded;
            prefs_test::FakeWorld world;
            prefs_test::FakeSurface surface;
            prefs::PageSequence sequence(*page.spec, surface, world);
            surface.Attach(&sequence);
            Target(world, page).autoTraded = true;
            sequence.Load(page.key);
            world.TakeLog();
            world.prompter.Answer(IDNO);
            Change(surface, sequence, binding, Name(page.key));
            EXPECT_EQ(world.TakeLog(), Lines{}) << page.spec->name << " control " << binding.control;
            ASSERT_EQ(world.prompter.Prompts().size(), 1u)
                << page.spec->name << " control " << binding.control;
            EXPECT_EQ(world.prompter.Prompts()[0].text, binding.guard);
            EXPECT_TRUE(world.At(page.key).autoTraded);
        }
    }
    EXPECT_GT(guarded, 0);
}

}  // namespace
