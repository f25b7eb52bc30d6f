// The indicator settings pages of the CCI, DMI, WAD, CMF, MFI, KST,
// historical volatility, gator, ATR, BW and COT on the page engine: the Auto
// Pilot question of each system page, Apply To All copying each page's list
// in its order on three charts, and the rules of the pages' own.

#include <gtest/gtest.h>

#include <sstream>

#include "preferences/IndicatorPageDefinitions.h"
#include "preferences/PageSequence.h"
#include "preferences/tests/PageFakes.h"

namespace {

using prefs::PageTarget;
using prefs::StrategySystems;
using prefs_test::FakeSurface;
using prefs_test::FakeWorld;
using Lines = std::vector<std::string>;

// A page's sequence on a fake surface, over a world whose chart 1 holds the
// page's target.
struct Rig {
    // Members are built in declaration order (key, world, surface, sequence), not in the
    // initializer list's order, so the surface and world exist before the sequence is constructed
    // over them. The key puts the page's type on chart 1.
    Rig(const prefs::PageDefinition& definition, int type)
        : key{1, type, 1, 0, 0}, sequence(definition, surface, world) {
        surface.Attach(&sequence);
        world.Add(key);
    }
    prefs_test::FakeTarget& Target() { return world.At(key); }
    // Load reads the target into the page and then drops the log lines it produced, so each test's
    // log checks see only what comes after the load.
    void Load() {
        sequence.Load(key);
        world.TakeLog();
    }
    // The box is set before the notification so the sequence can read the new state when the click
    // arrives, as it would after a real click.
    void Click(int id, bool checked) {
        surface.SetCheck(id, checked);
        sequence.OnNotify(id, plat::Notify::Clicked);
    }
    // Same order as Click: the selection is changed first, then the change is reported.
    void Pick(int id, int index) {
        surface.SetCurSel(id, index);
        sequence.OnNotify(id, plat::Notify::SelChange);
    }
    // Searches the whole log without consuming it, so later TakeLog calls still see the line.
    bool Logged(const std::string& line) const {
        return std::find(world.log.begin(), world.log.end(), line) != world.log.end();
    }

    PageTarget key;
    FakeWorld world;
    FakeSurface surface;
    prefs::PageSequence sequence;
};

struct SystemPage {
    const prefs::PageDefinition* definition;
    int type;
    // The Auto Pilot system number a strategy must name for this page's guarded change to ask its
    // question.
    int system;
    int period;  // a guarded period edit
    // Index into the target's ints where the guarded period is stored; the DMI and KST guard a
    // period other than slot 0.
    int periodId;
    // Exact prompt text expected, compared whole, line breaks included.
    const char* question;
};

// The six pages that carry an Auto Pilot system, each with the edit whose change must ask first
// while that system is traded.
const SystemPage kSystemPages[] = {
    {&prefs::kCCIPage, 2, 8, 1055, 0,
     "You can not change the Period for the CCI. You\nare auto trading this system.\n\nWould you like to "
     "turn "
     "Autopilot off?\n"},
    {&prefs::kWADPage, 1, 10, 1042, 0,
     "You can not change the Period for the AD. You\nare auto trading this system.\n\nWould you like to turn "
     "Autopilot off?\n"},
    {&prefs::kCMFPage, 3, 11, 1140, 0,
     "You can not change the Period for the CMF. You\nare auto trading this system.\n\nWould you like to "
     "turn "
     "Autopilot off?\n"},
    {&prefs::kDMIPage, 4, 12, 1073, 1,
     "You can not change the ADX Period for the DMI. You\nare auto trading this system.\n\nWould you like to "
     "turn Autopilot off?\n"},
    {&prefs::kKSTPage, 7, 14, 1360, 2,
     "You can not change the ROC Period for the MA 3. You\nare auto trading this system.\n\nWould you like "
     "to "
     "turn Autopilot off?\n"},
    {&prefs::kMFIPage, 9, 15, 1141, 0,
     "You can not change the Period for the MFI. You\nare auto trading this system.\n\nWould you like to "
     "turn "
     "Autopilot off?\n"},
};

// The question before a guarded change on each system page, by auto-trading,
// strategy and answer.
TEST(IndicatorPageRulesTest, AutoPilotInterlockMatrixOfEverySystemPage) {
    struct Case {
        const char* name;
        bool autoTraded;
        int system;  // the strategy's first system; -1: the page's
        // When set, the strategy's condition slot names the page's system; otherwise it names 26,
        // which none of these pages uses.
        bool useCondition;
        int answer;  // 0: no question expected
        // Whether the typed 20 must reach the target; when false the target and the edit must both
        // still hold 14.
        bool written;
        const char* post;  // the RWM_REFRESH_AP flag, or null when nothing is posted
    };
    // Traced for the "condition off" case: the target is traded, the first system is 5 and the
    // condition names 26, so the page's system is not involved. No question is asked, the value is
    // written and nothing is posted. In "not traded, strategy uses it" nothing asks, but the write
    // still posts.
    const Case cases[] = {
        {"traded on the system, No", true, -1, false, IDNO, false, nullptr},
        {"traded on the system, Yes", true, -1, false, IDYES, true, "post 1"},
        {"traded on it as condition, Yes", true, 5, true, IDYES, true, "post 1"},
        {"traded on it as condition, No", true, 5, true, IDNO, false, nullptr},
        {"condition off", true, 5, false, 0, true, nullptr},
        {"not traded, strategy uses it", false, -1, false, 0, true, "post 1"},
    };
    for (const SystemPage& page : kSystemPages) {
        for (const Case& c : cases) {
            const std::string name = std::string(page.definition->name) + ": " + c.name;
            // A fresh rig per case keeps prompts, answers and log lines from leaking between
            // cases.
            Rig rig(*page.definition, page.type);
            auto& target = rig.Target();
            // The 14 stored before the load is what the edit must show again after a refusal.
            target.ints[page.periodId] = 14;
            target.autoTraded = c.autoTraded;
            const int first = c.system < 0 ? page.system : c.system;
            target.strategy = StrategySystems{first, c.useCondition, c.useCondition ? page.system : 26, 0};
            rig.Load();
            // The answer is queued before the edit changes, because the question is asked during
            // SetText.
            if (c.answer) {
                rig.world.prompter.Answer(c.answer);
            }
            rig.surface.SetText(page.period, "20");
            // ASSERT stops the case so that Prompts()[0] below is never read when no prompt was
            // made.
            ASSERT_EQ(rig.world.prompter.Prompts().size(), c.answer ? 1u : 0u) << name;
            if (c.answer) {
                EXPECT_EQ(rig.world.prompter.Prompts()[0].text, page.question) << name;
                EXPECT_EQ(rig.world.prompter.Prompts()[0].caption, "Auto Trade Error") << name;
            }
            EXPECT_EQ(target.ints[page.periodId], c.written ? 20 : 14) << name;
            EXPECT_EQ(rig.surface.GetText(page.period), c.written ? "20" : "14") << name;
            // Only a Yes turns auto trading off; a No, or no question at all, leaves the flag as
            // it was.
            EXPECT_EQ(target.autoTraded, c.autoTraded && c.answer != IDYES) << name;
            EXPECT_EQ(rig.Logged("post 1"), c.post != nullptr) << name;
            // A refused change must leave the log empty. An accepted one must recalculate the
            // target, named by its key text.
            if (!c.written) {
                EXPECT_EQ(rig.world.TakeLog(), Lines{}) << name << ": a refused change writes nothing";
            } else {
                EXPECT_TRUE(rig.Logged(prefs_test::KeyText(rig.key) + " recalc")) << name;
            }
        }
    }
}

TEST(IndicatorPageRulesTest, TheRestoresOfEverySystemPageAskFirst) {
    for (const SystemPage& page : kSystemPages) {
        Rig rig(*page.definition, page.type);
        // The target is traded on the page's own system with no condition, so each restore has to
        // ask.
        rig.Target().autoTraded = true;
        rig.Target().strategy = StrategySystems{page.system, false, -1, 0};
        rig.Load();
        // Each restore takes one queued answer. A No for both means neither restore may write, and
        // two prompts are expected.
        rig.world.prompter.Answer(IDNO);
        rig.sequence.RestoreMyDefault();
        rig.world.prompter.Answer(IDNO);
        rig.sequence.RestoreFactoryDefault();
        EXPECT_EQ(rig.world.TakeLog(), Lines{}) << page.definition->name;
        ASSERT_EQ(rig.world.prompter.Prompts().size(), 2u) << page.definition->name;
        // Both prompts share this ending and differ only in which default is named.
        const std::string tail = " system you are auto trading.\n\nWould you like to turn Autopilot off?\n";
        EXPECT_EQ(rig.world.prompter.Prompts()[0].text,
                  "You can not Restore User Defaults that would\nchange settings for the " +
                      std::string(page.definition->name) + tail);
        EXPECT_EQ(rig.world.prompter.Prompts()[1].text,
                  "You can not Restore Factory Defaults that would\nchange settings for the " +
                      std::string(page.definition->name) + tail);
    }
}

// Reads "i0 p100 b3 d101 c0" as the log's write lines of one target.
Lines Writes(const std::string& name, const std::string& list) {
    // Each token's first letter picks the kind and the rest is the id. For example, "p100" for
    // target "2/4/1/0" gives "2/4/1/0 pen 100". A token whose letter is not in the table adds
    // nothing.
    Lines lines;
    std::istringstream in(list);
    std::string token;
    while (in >> token) {
        const char* kinds[][2] = {{"i", "int"}, {"b", "bool"}, {"d", "double"}, {"p", "pen"}, {"c", "color"}};
        for (const auto& kind : kinds) {
            if (token[0] == kind[0][0]) {
                lines.push_back(name + " " + kind[1] + " " + token.substr(1));
            }
        }
    }
    return lines;
}

// The write lines of the target's name, without their values.
Lines WritesOf(const Lines& log, const std::string& name) {
    // Keeps only this target's write lines, cut at " = " so values are ignored. For example,
    // "2/4/1/0 int 0 = 14" becomes "2/4/1/0 int 0", while "2/4/1/0 recalc" has no " = " and is
    // dropped.
    Lines writes;
    for (const std::string& line : log) {
        // The trailing space makes the prefix end exactly at the key, so a longer key that starts
        // with the same text does not match.
        if (line.rfind(name + " ", 0) != 0) {
            continue;
        }
        const std::size_t equals = line.find(" = ");
        if (equals != std::string::npos) {
            writes.push_back(line.substr(0, equals));
        }
    }
    return writes;
}

struct CopyCase {
    const prefs::PageDefinition* definition;
    int type;
    const char* list;  // the page's copy list, in its order
};

// Eleven pages, each with the exact order in which Apply To All must write its values. The KST
// list, for example, starts at int 4, not int 0.
const CopyCase kCopyLists[] = {
    {&prefs::kCCIPage, 2,
     "i0 i1 i100 i101 i102 i103 i104 p0 p100 p101 p102 p103 b100 b101 b102 b103 d100 d101 d102 d103 c100 c0 "
     "c1"},
    {&prefs::kDMIPage, 4,
     "i0 i1 i104 p0 p1 p2 p100 p101 p102 p103 b0 b1 b2 b3 b100 b101 b102 b103 d100 d101 d102 d103 c100"},
    {&prefs::kWADPage, 1,
     "i0 i100 i101 i102 i103 i104 p0 p1 p100 p101 p102 p103 b0 b100 b101 b102 b103 d100 d101 d102 d103 c100"},
    {&prefs::kCMFPage, 3,
     "i0 i1 i100 i101 i102 i103 i104 p0 p1 p100 p101 p102 p103 b100 b101 b102 b103 d100 d101 d102 d103 c100"},
    {&prefs::kMFIPage, 9, "i0 i104 p0 p100 p101 p102 p103 b100 b101 b102 b103 d100 d101 d102 d103 c100"},
    {&prefs::kKSTPage, 7,
     "i4 i5 i6 i7 i0 i1 i2 i3 i10 i8 i9 i100 i101 i102 i103 i104 p0 p1 p100 p101 p102 p103 b100 b101 b102 "
     "b103 "
     "d100 d101 d102 d103 c100"},
    {&prefs::kHVOLPage, 6, "i0 b0 p0 p100 p101 p102 p103 b100 b101 b102 b103 d100 d101 d102 d103"},
    {&prefs::kGTRPage, 5,
     "i0 i1 i2 i3 i4 i5 i6 i7 i100 i101 i102 i103 p0 p1 p100 p101 p102 p103 b100 b101 b102 b103 d100 d101 "
     "d102 "
     "d103"},
    {&prefs::kATRPage, 0,
     "i0 i1 i100 i101 i102 i103 p0 p100 p101 p102 p103 b100 b101 b102 b103 d100 d101 d102 d103"},
    {&prefs::kBWPage, 24,
     "i0 i1 i2 i3 i100 i101 i102 i103 p0 p100 p101 p102 p103 b100 b101 b102 b103 d100 d101 d102 d103"},
    {&prefs::kCOTPage, 28,
     "i0 i1 i2 i100 i101 i102 i103 p0 p1 p2 p3 p100 p101 p102 p103 b0 b100 b101 b102 b103 d100 d101 d102 "
     "d103"},
};

// Three charts: the page's chart 1, chart 2 with the page's indicator in two
// panes, chart 3 with one whose series is auto-traded on the page's system
// beside an indicator of another type.
TEST(IndicatorPageRulesTest, ApplyToAllCopiesEachPagesListInItsOrderOnThreeCharts) {
    for (const CopyCase& page : kCopyLists) {
        const std::string name(page.definition->name);
        // A negative system means the page has no Auto Pilot system, so the traded target on chart
        // 3 must not ask.
        const int system = page.definition->autoPilot.system;
        Rig rig(*page.definition, page.type);
        rig.world.Add(PageTarget{2, page.type, 1, 0, 0});
        rig.world.Add(PageTarget{2, page.type, 2, 1, 0});
        auto& traded = rig.world.Add(PageTarget{3, page.type, 1, 0, 0});
        traded.autoTraded = true;
        traded.strategy = StrategySystems{system, false, -1, 0};
        // 30 - type differs from the page's type for every type in the list, since none of them is
        // 15. This pane is therefore always of another indicator and must receive no writes.
        rig.world.Add(PageTarget{3, 30 - page.type, 2, 1, 0});
        rig.Load();
        // One Yes is queued only where a question is expected, for the traded target on chart 3.
        if (system >= 0) {
            rig.world.prompter.Answer(IDYES);
        }
        rig.sequence.ApplyToAllCharts();
        EXPECT_EQ(rig.world.prompter.Prompts().size(), system >= 0 ? 1u : 0u) << name;
        const Lines log = rig.world.TakeLog();
        const std::string type = std::to_string(page.type);
        // The two panes of chart 2 and the traded pane of chart 3 must each get the full list, in
        // order, followed by a recalc.
        for (const std::string& target : {"2/" + type + "/1/0", "2/" + type + "/2/1", "3/" + type + "/1/0"}) {
            EXPECT_EQ(WritesOf(log, target), Writes(target, page.list)) << name << " " << target;
            EXPECT_NE(std::find(log.begin(), log.end(), target + " recalc"), log.end())
                << name << " " << target;
        }
        // The source chart is not written back to.
        EXPECT_TRUE(WritesOf(log, "1/" + type + "/1/0").empty()) << name << ": the page's own chart";
        EXPECT_TRUE(WritesOf(log, "3/" + std::to_string(30 - page.type) + "/2/1").empty()) << name;
        // A results line for the traded target appears only on system pages. The autoTraded check
        // below shows that the Yes turned its Auto Pilot off.
        const bool results = std::find(log.begin(), log.end(), "3/" + type + "/1/0 results") != log.end();
        EXPECT_EQ(results, system >= 0) << name;
        EXPECT_EQ(rig.world.At(PageTarget{3, page.type, 1, 0, 0}).autoTraded, system < 0) << name;
        // The log must end with each chart's list reload (the list count follows " x") and its
        // redraw, chart by chart from 1 to 3.
        const std::string lists = " x" + std::to_string(page.definition->lists.size());
        const Lines tail(log.end() - 6, log.end());
        EXPECT_EQ(tail, (Lines{"lists of 1" + lists, "redraw 1", "lists of 2" + lists, "redraw 2",
                               "lists of 3" + lists, "redraw 3"}))
            << name;
    }
}

TEST(IndicatorPageRulesTest, SaveAndBothRestoresOfEveryPageRunTheirSteps) {
    for (const CopyCase& page : kCopyLists) {
        const std::string name(page.definition->name);
        const bool system = page.definition->autoPilot.system >= 0;
        Rig rig(*page.definition, page.type);
        // The strategy names the page's system, but the target is not traded, so the restores ask
        // nothing and run all their steps.
        rig.Target().strategy = StrategySystems{page.definition->autoPilot.system, false, -1, 0};
        rig.Load();
        const std::string key = prefs_test::KeyText(rig.key);
        rig.sequence.SaveAsMyDefault();
        EXPECT_EQ(rig.world.TakeLog(), Lines{key + " save defaults"}) << name;
        for (const bool factory : {false, true}) {
            // The store takes other values back; the page shows them after the restore.
            rig.Target().bools[100] = true;
            factory ? rig.sequence.RestoreFactoryDefault() : rig.sequence.RestoreMyDefault();
            Lines expected{key + (factory ? " restore factory" : " restore user")};
            // System pages add a results line and a post between the restore and the list reload.
            if (system) {
                expected.push_back(key + " results");
                expected.push_back("post 1");
            }
            expected.push_back(key + " list x" + std::to_string(page.definition->lists.size()));
            expected.push_back("redraw 1");
            EXPECT_EQ(rig.world.TakeLog(), expected) << name;
            EXPECT_TRUE(rig.surface.GetCheck(1038)) << name << ": reloaded";
            // Putting the value back and reloading makes the factory pass start from the same
            // state as the user pass.
            rig.Target().bools[100] = false;
            rig.sequence.Reload();
        }
    }
}

// The KST's periods take the period rule: none of 0 or less reaches the indicator.
TEST(IndicatorPageRulesTest, KstPeriodsBelowOneBecomeOneWithABeep) {
    // Edit control and int slot pairs for the KST's nine periods; the slots are not in control
    // order.
    const std::pair<int, int> periods[] = {{1354, 4}, {1355, 5}, {1356, 6}, {1357, 7}, {1358, 0},
                                           {1359, 1}, {1360, 2}, {1361, 3}, {1364, 10}};
    for (const auto& [control, id] : periods) {
        // Zero, negative, empty and non-numeric input must each end as 1 in both the edit and the
        // store, with one beep.
        for (const char* typed : {"0", "-3", "", "abc"}) {
            Rig rig(prefs::kKSTPage, 7);
            rig.Target().ints[id] = 12;
            rig.Load();
            rig.surface.SetText(control, typed);
            EXPECT_EQ(rig.surface.GetText(control), "1") << control << " " << typed;
            EXPECT_EQ(rig.Target().ints[id], 1) << control << " " << typed;
            EXPECT_EQ(rig.world.prompter.Beeps().size(), 1u) << control << " " << typed;
            for (const auto& [value, written] : rig.Target().ints) {
                EXPECT_GE(written, 0) << "int " << value;
            }
        }
    }
}

// Thresholds 1 and 2 drive the MFI's arrows: a change resets the indicator
// as the RSI page does, asks while MFI is traded and reports to the Auto Pilot.
TEST(IndicatorPageRulesTest, MfiThresholdsOneAndTwoResetTheIndicator) {
    // The threshold edits map to double slots by control - 943, so 1043 writes double 100 and 1044
    // writes double 101.
    for (const int control : {1043, 1044}) {
        Rig rig(prefs::kMFIPage, 9);
        // The strategy names system 15, MFI's, without trading it, so the change asks nothing but
        // still logs results and a post.
        rig.Target().strategy = StrategySystems{15, false, -1, 0};
        rig.Load();
        rig.surface.SetText(control, "75.5");
        EXPECT_EQ(rig.world.TakeLog(), (Lines{"1/9/1/0 double " + std::to_string(control - 943) + " = 75.5",
                                              "1/9/1/0 recalc", "redraw 1", "1/9/1/0 results", "post 1"}));
    }
    // Threshold 3 (control 1045, double 102) is expected to write and redraw only, with no recalc,
    // results or post.
    Rig rig(prefs::kMFIPage, 9);
    rig.Load();
    rig.surface.SetText(1045, "20");
    EXPECT_EQ(rig.world.TakeLog(), (Lines{"1/9/1/0 double 102 = 20", "redraw 1"}))
        << "threshold 3 only redraws";
}

TEST(IndicatorPageRulesTest, CciKindChoosesItsControlsAndAsksNothing) {
    Rig rig(prefs::kCCIPage, 2);
    // bools[0] true is expected to tick 1612 and enable 1052 only. The target is traded on CCI's
    // system 8 to show that this switch still asks nothing.
    rig.Target().bools[0] = true;
    rig.Target().autoTraded = true;
    rig.Target().strategy = StrategySystems{8, false, -1, 0};
    rig.Load();
    EXPECT_TRUE(rig.surface.GetCheck(1612));
    EXPECT_FALSE(rig.surface.GetCheck(1613));
    EXPECT_TRUE(rig.surface.IsEnabled(1052));
    EXPECT_FALSE(rig.surface.IsEnabled(1060));
    EXPECT_FALSE(rig.surface.IsEnabled(1061));
    // The user picks "W-CCI": the auto radio buttons change both boxes.
    rig.surface.SetCheck(1612, false);
    rig.Click(1613, true);
    // Ticking 1613 stores bools[0] as 0, so the stored flag stands for the 1612 choice.
    EXPECT_EQ(rig.world.TakeLog(), (Lines{"1/2/1/0 bool 0 = 0", "1/2/1/0 list x1", "redraw 1"}));
    EXPECT_TRUE(rig.world.prompter.Prompts().empty());
    EXPECT_FALSE(rig.surface.IsEnabled(1052));
    EXPECT_TRUE(rig.surface.IsEnabled(1060));
    EXPECT_TRUE(rig.surface.IsEnabled(1061));
    // The radio button that goes off reports nothing to write.
    rig.sequence.OnNotify(1612, plat::Notify::Clicked);
    EXPECT_EQ(rig.world.TakeLog(), Lines{});
}

// Switches that once wrote the negation of the stored value write the box's
// state, also when the store changed meanwhile (another chart's Apply To All).
TEST(IndicatorPageRulesTest, SwitchesWriteTheBoxState) {
    struct Case {
        const prefs::PageDefinition* definition;
        int type;
        int control;
        int id;
    };
    const Case cases[] = {
        {&prefs::kDMIPage, 4, 1072, 0}, {&prefs::kDMIPage, 4, 1469, 1}, {&prefs::kDMIPage, 4, 1069, 2},
        {&prefs::kDMIPage, 4, 1070, 3}, {&prefs::kWADPage, 1, 1036, 0}, {&prefs::kHVOLPage, 6, 1101, 0},
    };
    for (const Case& c : cases) {
        for (const bool box : {true, false}) {
            Rig rig(*c.definition, c.type);
            // The box shows the opposite of what the store will hold at click time. The store is
            // then changed behind the page, so writing the negation of the stored value would fail
            // the check.
            rig.Target().bools[c.id] = !box;
            rig.Load();
            rig.Target().bools[c.id] = box;
            rig.Click(c.control, box);
            EXPECT_EQ(rig.Target().bools[c.id], box) << c.control;
            // The first log line must be the write of the box's state.
            EXPECT_EQ(rig.world.log.front(), prefs_test::KeyText(rig.key) + " bool " + std::to_string(c.id) +
                                                 " = " + (box ? "1" : "0"))
                << c.control;
        }
    }
}

TEST(IndicatorPageRulesTest, RefusedDmiRuleSwitchShowsItsStoredStateAgain) {
    Rig rig(prefs::kDMIPage, 4);
    rig.Target().autoTraded = true;
    rig.Target().strategy = StrategySystems{12, false, -1, 0};
    rig.Load();
    // The DMI's arrows switch (1469, bools[1]) is guarded while system 12 is traded; a No must
    // untick the box again and write nothing.
    rig.world.prompter.Answer(IDNO);
    rig.Click(1469, true);
    EXPECT_FALSE(rig.surface.GetCheck(1469));
    EXPECT_FALSE(rig.Target().bools[1]);
    EXPECT_EQ(rig.world.TakeLog(), Lines{});
    EXPECT_EQ(
        rig.world.prompter.Prompts()[0].text,
        "You can not change the Arrows for the DMI. You\nare auto trading this system.\n\nWould you like to "
        "turn Autopilot off?\n");
}

// The COT's trader classes show and hide by their pens' style.
TEST(IndicatorPageRulesTest, CotTraderBoxesShowAndHideTheirLinesByStyle) {
    Rig rig(prefs::kCOTPage, 28);
    for (const int pen : {0, 1, 2, 3}) {
        // With PS_DASH (1), width 2 and RGB(1, 2, 3) = 1 + 2·256 + 3·65536 = 197121, the written
        // pen text reads "style,2,2,197121".
        rig.Target().pens[pen] = LOGPEN{PS_DASH, {2, 2}, RGB(1, 2, 3)};
    }
    // PS_NULL on pen 2 is what leaves box 1086 unticked at load.
    rig.Target().pens[2].lopnStyle = PS_NULL;
    rig.Load();
    EXPECT_TRUE(rig.surface.GetCheck(1718));
    EXPECT_TRUE(rig.surface.GetCheck(1085));
    EXPECT_FALSE(rig.surface.GetCheck(1086)) << "the null pen hides the small speculators";
    EXPECT_TRUE(rig.surface.GetCheck(1087));
    // Ticking the class gives the line the style its combo shows; clearing
    // another hides it; widths and colour stay.
    rig.surface.SelectLineStyle(1724, PS_DOT);
    rig.Click(1086, true);
    rig.Click(1718, false);
    EXPECT_EQ(rig.world.TakeLog(), (Lines{"1/28/1/0 pen 2 = 2,2,2,197121", "1/28/1/0 list x3", "redraw 1",
                                          "1/28/1/0 pen 0 = 5,2,2,197121", "1/28/1/0 list x3", "redraw 1"}));
    // A style chosen for a hidden class shows its line again, and its box says so.
    rig.surface.SelectLineStyle(1720, PS_SOLID);
    rig.sequence.OnNotify(1720, plat::Notify::SelChange);
    EXPECT_EQ(rig.Target().pens[0].lopnStyle, static_cast<UINT>(PS_SOLID));
    EXPECT_TRUE(rig.surface.GetCheck(1718));
}

TEST(IndicatorPageRulesTest, CotShadingFollowsTheDisplayModeAndItsTrackbarStoresAtLeastOne) {
    Rig rig(prefs::kCOTPage, 28);
    // ints[2] is the shading percent, ints[0] the display mode (index 0, percentage) and bools[0]
    // the shading switch.
    rig.Target().ints[2] = 5;
    rig.Target().ints[0] = 0;
    rig.Target().bools[0] = true;
    rig.Load();
    EXPECT_EQ(rig.surface.TrackRange(1730), (std::pair<int, int>{1, 100}));
    EXPECT_EQ(rig.surface.GetTrackPos(1730), 5);
    // On load the percent shows two digits ("05%"), while the trackbar moves below show "5%".
    EXPECT_EQ(rig.surface.GetText(1731), "05%");
    for (const int id : {1089, 1730, 1731}) {
        EXPECT_FALSE(rig.surface.IsEnabled(id)) << "percentage mode: " << id;
    }
    // Display mode 3 enables the shading box, trackbar and text; clearing the box disables the
    // last two.
    rig.Pick(1052, 3);
    for (const int id : {1089, 1730, 1731}) {
        EXPECT_TRUE(rig.surface.IsEnabled(id)) << "positions mode, shading on: " << id;
    }
    rig.Click(1089, false);
    EXPECT_TRUE(rig.surface.IsEnabled(1089));
    EXPECT_FALSE(rig.surface.IsEnabled(1730));
    EXPECT_FALSE(rig.surface.IsEnabled(1731));
    rig.world.TakeLog();
    // The trackbar's moves: no reset; a position below 1 stores 1.
    struct Move {
        int pos;
        int stored;
        const char* text;
    };
    // A move to 0, below the trackbar's range of 1 to 100, must store 1 and show "1%"; no move
    // logs a recalc.
    for (const Move& move : {Move{40, 40, "40%"}, Move{5, 5, "5%"}, Move{0, 1, "1%"}}) {
        rig.surface.SetTrackPos(1730, move.pos);
        rig.sequence.OnScroll(1730, TB_THUMBTRACK);
        EXPECT_EQ(rig.world.TakeLog(),
                  (Lines{"1/28/1/0 int 2 = " + std::to_string(move.stored), "1/28/1/0 list x3", "redraw 1"}));
        EXPECT_EQ(rig.surface.GetText(1731), move.text);
    }
}

// Options data change the series the COT is computed from.
TEST(IndicatorPageRulesTest, CotOptionsDataResetTheIndicatorAndTheDisplayModeDoesNot) {
    Rig rig(prefs::kCOTPage, 28);
    rig.Load();
    // Ticking options data stores int 1 as 1 and recalculates. Changing the display mode stores
    // int 0 with no recalc.
    rig.Click(1088, true);
    EXPECT_EQ(rig.world.TakeLog(),
              (Lines{"1/28/1/0 int 1 = 1", "1/28/1/0 recalc", "1/28/1/0 list x3", "redraw 1"}));
    rig.Pick(1052, 2);
    EXPECT_EQ(rig.world.TakeLog(), (Lines{"1/28/1/0 int 0 = 2", "1/28/1/0 list x3", "redraw 1"}));
}

TEST(IndicatorPageRulesTest, ThresholdUpDownsArePlacedAtTheWholePartAndTheEditsShowTheValue) {
    struct Case {
        const prefs::PageDefinition* definition;
        int type;
        int spin;
        int edit;
        int id;
        double stored;
        int pos;
        const char* shown;
    };
    // The up-down takes the whole part, truncated toward zero: -100.5 gives -100 and 100.75 gives
    // 100. The edit keeps two decimals.
    const Case cases[] = {
        {&prefs::kCCIPage, 2, 1881, 1043, 100, 100.75, 100, "100.75"},
        {&prefs::kCCIPage, 2, 1882, 1044, 101, -100.5, -100, "-100.50"},
        {&prefs::kDMIPage, 4, 1883, 1043, 100, 25.75, 25, "25.75"},
        {&prefs::kMFIPage, 9, 1882, 1043, 100, 80.5, 80, "80.50"},
        {&prefs::kMFIPage, 9, 1883, 1044, 101, 20.25, 20, "20.25"},
        {&prefs::kPRCRPage, 14, 1882, 1043, 100, 80.5, 80, "80.50"},
        {&prefs::kPRCRPage, 14, 1883, 1044, 101, 20.75, 20, "20.75"},
        {&prefs::kFSTOPage, 18, 1883, 1043, 100, 80.25, 80, "80.25"},
        {&prefs::kFSTOPage, 18, 1884, 1044, 101, 20.5, 20, "20.50"},
    };
    for (const Case& c : cases) {
        Rig rig(*c.definition, c.type);
        rig.Target().doubles[c.id] = c.stored;
        rig.Load();
        EXPECT_EQ(rig.surface.SpinPos(c.spin), c.pos) << c.spin;
        EXPECT_EQ(rig.surface.GetText(c.edit), c.shown) << c.edit;
        // A DeltaPos notice alone must write nothing; only the edit's change stores a value.
        rig.sequence.OnNotify(c.spin, plat::Notify::DeltaPos);
        EXPECT_EQ(rig.world.TakeLog(), Lines{}) << "an up-down writes only through its edit";
    }
}

}  // namespace
