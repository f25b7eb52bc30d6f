// The one page sequence against a fake surface and a fake document: loads,
// the period rule, the Auto Pilot question, the restores and Apply To All.

#include <gtest/gtest.h>

#include "preferences/IndicatorPageDefinitions.h"
#include "preferences/PageSequence.h"
#include "preferences/tests/PageFakes.h"

namespace {

using prefs::PageTarget;
using prefs::StrategySystems;
using prefs_test::FakeSurface;
using prefs_test::FakeWorld;
using Lines = std::vector<std::string>;

// Control ids of the ULT page that the tests drive on the surface; other ids appear inline.
constexpr int kUltFirstPeriod = 1128;
constexpr int kUltFirstLevel = 1043;
constexpr int kUltThirdLevel = 1045;
constexpr int kUltArrows = 1037;
constexpr int kUltLineColor = 1124;
constexpr int kThreshold1 = 1038;

// A page's sequence on a fake surface, over a world whose chart 1 holds the
// page's target.
struct Rig {
    // The target is added after the sequence is built. Attaching first makes every later surface
    // edit reach the sequence.
    explicit Rig(const prefs::PageDefinition& definition, PageTarget key)
        : key(key), sequence(definition, surface, world) {
        surface.Attach(&sequence);
        world.Add(key);
    }
    // Discards the load's log, so the checks see only what follows.
    void Load() {
        sequence.Load(key);
        world.TakeLog();
    }
    // Types the text into the edit as the user does.
    void Type(int id, const std::string& text) { surface.SetText(id, text); }
    // Sets the selection, then reports SelChange as a user's pick would. Index -1 reports a change
    // with nothing chosen.
    void Pick(int id, int index) {
        surface.SetCurSel(id, index);
        sequence.OnNotify(id, plat::Notify::SelChange);
    }

    PageTarget key;
    FakeWorld world;
    FakeSurface surface;
    // Declared after world and surface, so both are built before the initializer list passes them
    // to the sequence.
    prefs::PageSequence sequence;
};

// Type 21 is the ULT's in every log line here. Pane 1, slot 0 and drawing 0 give the name
// "1/21/1/0".
PageTarget UltKey(std::uint32_t chart = 1) {
    return PageTarget{chart, 21, 1, 0, 0};
}

TEST(PageSequenceTest, LoadShowsEveryValueAndWritesNothing) {
    Rig rig(prefs::kULTPage, UltKey());
    auto& target = rig.world.At(rig.key);
    target.ints[0] = 7;
    target.ints[104] = 1;
    target.doubles[100] = 70.126;
    target.bools[100] = true;
    target.pens[0] = LOGPEN{PS_DASH, {3, 3}, RGB(1, 2, 3)};
    // Loaded directly rather than through Rig::Load, so the load's own log is kept for checking.
    // ints[104] shows as arrows item 1, and 70.126 shows rounded as "70.13".
    rig.sequence.Load(rig.key);
    EXPECT_EQ(rig.world.TakeLog(), Lines{}) << "a load only reads, although its edits notify while filled";
    EXPECT_EQ(rig.surface.GetText(kUltFirstPeriod), "7");
    EXPECT_EQ(rig.surface.GetText(kUltFirstLevel), "70.13");
    EXPECT_EQ(rig.surface.GetCurSel(kUltArrows), 1);
    EXPECT_TRUE(rig.surface.GetCheck(kThreshold1));
    EXPECT_EQ(rig.surface.GetColor(kUltLineColor), RGB(1, 2, 3));
    EXPECT_EQ(rig.surface.GetLineStyle(1125), PS_DASH);
    EXPECT_EQ(rig.surface.GetLineWidth(1325), 3);
    EXPECT_FALSE(rig.sequence.IsLoading());
}

TEST(PageSequenceTest, PeriodRuleCorrectsTypedPeriodsWithOneBeepAfterTheWrite) {
    struct Case {
        std::string typed;
        std::string shown;
        Lines log;
        int beeps;
    };
    // A period write is followed by a recalc, one list invalidation and a redraw of chart 1.
    const Lines writeOne{"1/21/1/0 int 0 = 1", "1/21/1/0 recalc", "1/21/1/0 list x1", "redraw 1"};
    const std::vector<Case> cases = {
        {"", "1", writeOne, 1},
        {"0", "1", writeOne, 1},
        {"-5", "1", writeOne, 1},
        {"abc", "1", writeOne, 1},
        {"12ab", "12ab", {"1/21/1/0 int 0 = 12", "1/21/1/0 recalc", "1/21/1/0 list x1", "redraw 1"}, 0},
        {" 750", " 750", {"1/21/1/0 int 0 = 750", "1/21/1/0 recalc", "1/21/1/0 list x1", "redraw 1"}, 0},
        {"100000", "10000", {"1/21/1/0 int 0 = 10000", "1/21/1/0 recalc", "1/21/1/0 list x1", "redraw 1"}, 1},
    };
    // Each case gets a fresh rig, and Rig::Type is a single SetText, so one EditChange. Empty,
    // zero, negative and letter-only text become "1" with one beep. "12ab" and " 750" are stored
    // by their leading number and left as typed. "100000" is cut to "10000" with a beep. The log
    // holds one write, so the corrected text's own EditChange writes nothing more.
    for (const Case& c : cases) {
        Rig rig(prefs::kULTPage, UltKey());
        rig.Load();
        rig.Type(kUltFirstPeriod, c.typed);
        EXPECT_EQ(rig.surface.GetText(kUltFirstPeriod), c.shown) << c.typed;
        EXPECT_EQ(rig.world.TakeLog(), c.log) << c.typed;
        EXPECT_EQ(rig.world.prompter.Beeps().size(), static_cast<std::size_t>(c.beeps)) << c.typed;
    }
}

TEST(PageSequenceTest, LevelsAreReadAsTheirLeadingNumberAndLettersStoreZero) {
    Rig rig(prefs::kULTPage, UltKey());
    rig.Load();
    // Level writes log only the double and a redraw, with no recalc or list; %g prints -12.5
    // unchanged.
    rig.Type(kUltThirdLevel, "-12.5");
    rig.Type(kUltThirdLevel, "abc");
    EXPECT_EQ(rig.world.TakeLog(),
              (Lines{"1/21/1/0 double 102 = -12.5", "redraw 1", "1/21/1/0 double 102 = 0", "redraw 1"}));
    EXPECT_EQ(rig.surface.GetText(kUltThirdLevel), "abc") << "the edit keeps what was typed";
}

// The question before a guarded change, by auto-trading, strategy and answer.
TEST(PageSequenceTest, AutoPilotInterlockMatrix) {
    struct Case {
        const char* name;
        bool autoTraded;
        std::optional<StrategySystems> strategy;
        int answer;  // 0: no question expected
        bool written;
        const char* post;  // the RWM_REFRESH_AP flag, or null when nothing is posted
    };
    // By the case names, a question is expected only when the series is auto-traded on this
    // system, directly or as a condition. There, Yes writes and posts, and No writes nothing. A
    // strategy using the system also posts when it is not auto-traded, while another system, a
    // condition that is off, or no Auto Pilot posts nothing.
    const std::vector<Case> cases = {
        {"traded on the system, No", true, StrategySystems{22, false, -1, 0}, IDNO, false, nullptr},
        {"traded on the system, Yes", true, StrategySystems{22, false, -1, 0}, IDYES, true, "post 1"},
        {"traded on it as condition, Yes", true, StrategySystems{5, true, 22, 0}, IDYES, true, "post 1"},
        {"traded on it as condition, No", true, StrategySystems{5, true, 22, 0}, IDNO, false, nullptr},
        {"condition off", true, StrategySystems{5, false, 22, 0}, 0, true, nullptr},
        {"traded on another system", true, StrategySystems{5, false, -1, 0}, 0, true, nullptr},
        {"not traded, strategy uses it", false, StrategySystems{22, false, -1, 0}, 0, true, "post 1"},
        {"no Auto Pilot", true, std::nullopt, 0, true, nullptr},
    };
    for (const Case& c : cases) {
        Rig rig(prefs::kULTPage, UltKey());
        auto& target = rig.world.At(rig.key);
        target.ints[0] = 14;
        target.autoTraded = c.autoTraded;
        target.strategy = c.strategy;
        rig.Load();
        // An answer is queued only where a question is expected.
        if (c.answer) {
            rig.world.prompter.Answer(c.answer);
        }
        rig.Type(kUltFirstPeriod, "20");
        const Lines log = rig.world.TakeLog();
        EXPECT_EQ(rig.world.prompter.Prompts().size(), c.answer ? 1u : 0u) << c.name;
        if (c.answer) {
            EXPECT_EQ(rig.world.prompter.Prompts()[0].caption, "Auto Trade Error") << c.name;
            EXPECT_EQ(
                rig.world.prompter.Prompts()[0].text,
                "You can not change the First Period for the ULT. You\nare auto trading this system.\n\n"
                "Would you like to turn Autopilot off?\n");
        }
        // A refusal puts the stored 14 back into the edit, and Yes also switches auto-trading off.
        EXPECT_EQ(target.ints[0], c.written ? 20 : 14) << c.name;
        EXPECT_EQ(rig.surface.GetText(kUltFirstPeriod), c.written ? "20" : "14") << c.name;
        EXPECT_EQ(target.autoTraded, c.autoTraded && c.answer != IDYES) << c.name;
        // With no post expected, this searches for an empty line, which no log line ever is, so
        // posted comes out false.
        const bool posted = std::find(log.begin(), log.end(), std::string(c.post ? c.post : "")) != log.end();
        EXPECT_EQ(posted, c.post != nullptr) << c.name;
        if (!c.written) {
            EXPECT_EQ(log, Lines{}) << c.name << ": a refused change writes nothing";
            // A refused change repaints the surface once.
            EXPECT_EQ(rig.surface.repaints, 1) << c.name;
        }
    }
}

// A page guarding a trailing kind too, as the overlays that serve as trailing stops do.
TEST(PageSequenceTest, TrailingKindCountsAsUsingTheSystem) {
    // A local binding replaces the page's own. Both definition and bindings live through the whole
    // loop, as long as each rig does.
    constexpr prefs::Binding bindings[] = {
        {1221, prefs::Role::Period, {prefs::Field::Int, 0}, prefs::kRecalc | prefs::kResults, "question"},
    };
    prefs::PageDefinition definition = prefs::kBBPage;
    definition.bindings = bindings;
    definition.autoPilot = {25, 5};
    // Trailing 5 equals the second value of autoPilot and is asked about. Trailing 3 is not, so
    // under both answers the write goes through and auto-trading stays on.
    for (const int trailing : {5, 3}) {
        for (const int answer : {IDYES, IDNO}) {
            Rig rig(definition, PageTarget{1, 42, 10, 4, 0});
            auto& target = rig.world.At(rig.key);
            target.ints[0] = 14;
            target.autoTraded = true;
            target.strategy = StrategySystems{1, false, -1, trailing};
            rig.Load();
            if (trailing == 5) {
                rig.world.prompter.Answer(answer);
            }
            rig.Type(1221, "20");
            const bool asked = trailing == 5;
            EXPECT_EQ(rig.world.prompter.Prompts().size(), asked ? 1u : 0u);
            // Written unless the question was asked and answered No.
            EXPECT_EQ(target.ints[0], !asked || answer == IDYES ? 20 : 14);
            EXPECT_EQ(target.autoTraded, !asked || answer == IDNO);
        }
    }
}

TEST(PageSequenceTest, RefusedArrowsComboGoesBackToTheStoredItem) {
    Rig rig(prefs::kULTPage, UltKey());
    auto& target = rig.world.At(rig.key);
    target.autoTraded = true;
    target.strategy = StrategySystems{22, false, -1, 0};
    rig.Load();
    rig.world.prompter.Answer(IDNO);
    rig.Pick(kUltArrows, 1);
    // The arrows item reverts to 0, the value an unset ints[104] reads as.
    EXPECT_EQ(rig.surface.GetCurSel(kUltArrows), 0);
    EXPECT_EQ(rig.world.TakeLog(), Lines{});
}

TEST(PageSequenceTest, CheckBoxWritesItsNewStateEvenWhenTheStoreDisagrees) {
    Rig rig(prefs::kVOLPage, PageTarget{1, 22, 1, 0, 0});
    rig.Load();
    // Another chart's Apply To All set the flag meanwhile; the box still shows it off.
    rig.world.At(rig.key).bools[1] = true;
    // The box is checked while the store already holds true. The sequence writes the box's state
    // anyway, without comparing, and invalidates two lists.
    rig.surface.SetCheck(1829, true);
    rig.sequence.OnNotify(1829, plat::Notify::Clicked);
    EXPECT_TRUE(rig.world.At(rig.key).bools[1]);
    EXPECT_EQ(rig.world.TakeLog(), (Lines{"1/22/1/0 bool 1 = 1", "1/22/1/0 list x2", "redraw 1"}));
}

TEST(PageSequenceTest, EnableRuleFollowsItsFlagAtLoadAndAfterAClick) {
    Rig rig(prefs::kVOLPage, PageTarget{1, 22, 1, 0, 0});
    rig.Load();
    // Check 1137 reads false after the load, so the three dependent controls start disabled.
    for (const int id : {1105, 1104, 1135}) {
        EXPECT_FALSE(rig.surface.IsEnabled(id)) << id;
    }
    rig.surface.SetCheck(1137, true);
    rig.sequence.OnNotify(1137, plat::Notify::Clicked);
    for (const int id : {1105, 1104, 1135}) {
        EXPECT_TRUE(rig.surface.IsEnabled(id)) << id;
    }
}

TEST(PageSequenceTest, APageWhoseTargetWentIgnoresItsControlsAndActions) {
    Rig rig(prefs::kULTPage, UltKey());
    rig.Load();
    // Open now returns null, so the typing, the restore and Apply To All all write nothing.
    rig.world.Remove(rig.key);
    rig.Type(kUltFirstPeriod, "9");
    rig.sequence.RestoreFactoryDefault();
    rig.sequence.ApplyToAllCharts();
    EXPECT_EQ(rig.world.TakeLog(), Lines{});
    // A load that does not find the target leaves the page without one.
    rig.sequence.Load(rig.key);
    EXPECT_FALSE(rig.sequence.Target().has_value());
}

TEST(PageSequenceTest, WithoutADocumentTheWriteStaysButNothingIsRedrawn) {
    Rig rig(prefs::kULTPage, UltKey());
    rig.world.At(rig.key).strategy = StrategySystems{22, false, -1, 0};
    rig.Load();
    // The writes, the recalc and the list invalidation still happen. No redraw or Auto Pilot post
    // is logged, although the strategy uses the system.
    rig.world.document = false;
    rig.Type(kUltFirstPeriod, "9");
    rig.surface.SelectLineWidth(1325, 4);
    rig.sequence.OnNotify(1325, plat::Notify::SelChange);
    // The pen line reads style 0, width 4 in both x and y, and colour 0: only the width changed.
    EXPECT_EQ(rig.world.TakeLog(), (Lines{"1/21/1/0 int 0 = 9", "1/21/1/0 recalc", "1/21/1/0 list x1",
                                          "1/21/1/0 pen 0 = 0,4,4,0", "1/21/1/0 list x1"}));
}

TEST(PageSequenceTest, RestoresAskFirstThenRestoreReportReloadAndRedraw) {
    Rig rig(prefs::kULTPage, UltKey());
    auto& target = rig.world.At(rig.key);
    target.autoTraded = true;
    target.strategy = StrategySystems{22, false, -1, 0};
    rig.Load();
    // Answering No leaves the restore undone and logs nothing. Yes first switches auto-trading
    // off, then restores, reports results and the post, and only then invalidates and redraws.
    rig.world.prompter.Answer(IDNO);
    rig.sequence.RestoreMyDefault();
    EXPECT_EQ(rig.world.TakeLog(), Lines{});
    rig.world.prompter.Answer(IDYES);
    rig.sequence.RestoreFactoryDefault();
    EXPECT_EQ(
        rig.world.prompter.Prompts().back().text,
        "You can not Restore Factory Defaults that would\nchange settings for the ULT system you are auto "
        "trading.\n\nWould you like to turn Autopilot off?\n");
    EXPECT_EQ(rig.world.TakeLog(), (Lines{"1/21/1/0 auto-trading off", "1/21/1/0 restore factory",
                                          "1/21/1/0 results", "post 1", "1/21/1/0 list x1", "redraw 1"}));
}

TEST(PageSequenceTest, SlowStochasticReportsToTheAutoPilotLast) {
    Rig rig(prefs::kSSTOPage, PageTarget{1, 19, 1, 0, 0});
    rig.world.At(rig.key).strategy = StrategySystems{6, false, -1, 0};
    rig.Load();
    rig.sequence.RestoreMyDefault();
    // Unlike the ULT restore above, the results and the post come after the redraw.
    EXPECT_EQ(rig.world.TakeLog(),
              (Lines{"1/19/1/0 restore user", "1/19/1/0 list x1", "redraw 1", "1/19/1/0 results", "post 1"}));
}

TEST(PageSequenceTest, SaveAsMyDefaultStoresAndRedrawsNothing) {
    Rig rig(prefs::kVOLPage, PageTarget{1, 22, 1, 0, 0});
    rig.Load();
    rig.sequence.SaveAsMyDefault();
    // Only the save is logged: no recalc, list or redraw.
    EXPECT_EQ(rig.world.TakeLog(), Lines{"1/22/1/0 save defaults"});
}

// The font section of the drawing pages, on a drawing's font 0.
constexpr prefs::Binding kFontBindings[] = {
    {1159, prefs::Role::FontFace, {prefs::Field::FontFace, 0}, prefs::kRedraw},
    {1158, prefs::Role::FontSize, {prefs::Field::FontSize, 0}, prefs::kRedraw},
    {1434, prefs::Role::Check, {prefs::Field::FontBold, 0}, prefs::kRedraw},
    {1085, prefs::Role::Check, {prefs::Field::FontItalic, 0}, prefs::kRedraw},
};

struct FontRig : Rig {
    // A drawing target with only the font bindings and no Auto Pilot guard.
    static prefs::PageDefinition Definition() {
        prefs::PageDefinition definition = prefs::kBBPage;
        definition.target = prefs::TargetKind::Drawing;
        definition.bindings = kFontBindings;
        definition.autoPilot = {};
        return definition;
    }
    // The face and size lists hold the entries that SelectText and GetSelectedText search.
    FontRig() : Rig(m_definition, PageTarget{1, 10, 0, 0, 0x40}) {
        surface.SetItems(1159, {"Arial", "DejaVu Sans"});
        surface.SetItems(1158, {"7", "8", "8.5", "9", "10"});
    }
    LOGFONT& Font() { return world.At(key).fonts[0]; }
    int Height() { return Font().lfHeight; }

private:
    // Static, so the definition is built once and outlives every rig that refers to it.
    inline static const prefs::PageDefinition m_definition = Definition();
};

TEST(PageSequenceTest, FontSizeShowsPointsAndStoresTenthsAsTyped) {
    struct Case {
        int stored;
        const char* shown;
    };
    // The stored height is in tenths of a point: 80 shows as "8", 85 as "8.5" and 127 as "12.7".
    for (const Case& c : {Case{80, "8"}, Case{85, "8.5"}, Case{127, "12.7"}}) {
        FontRig rig;
        rig.Font().lfHeight = c.stored;
        rig.Load();
        EXPECT_EQ(rig.surface.GetText(1158), c.shown);
    }
    struct Typed {
        const char* text;
        int stored;
    };
    // Typed sizes are truncated to tenths, not rounded: "12.75" stores 127 and "9.99" stores 99.
    // Text without a number stores 0.
    for (const Typed& t :
         {Typed{"12.75", 127}, Typed{"8.3", 83}, Typed{"9.99", 99}, Typed{"abc", 0}, Typed{"", 0}}) {
        FontRig rig;
        rig.Load();
        rig.surface.SetText(1158, t.text);
        // The size box's typing is reported as ComboEditChange.
        rig.sequence.OnNotify(1158, plat::Notify::ComboEditChange);
        EXPECT_EQ(rig.Height(), t.stored) << t.text;
    }
    FontRig rig;
    rig.Load();
    // Item 2 is "8.5", stored as 85. Picking -1 afterwards leaves it unchanged.
    rig.Pick(1158, 2);
    EXPECT_EQ(rig.Height(), 85);
    rig.Pick(1158, -1);
    EXPECT_EQ(rig.Height(), 85) << "no entry chosen: nothing written";
}

TEST(PageSequenceTest, FontFaceBoldAndItalic) {
    FontRig rig;
    // The face is stored in lower case; SelectText's case-blind match still finds item 1.
    std::snprintf(rig.Font().lfFaceName, sizeof rig.Font().lfFaceName, "%s", "dejavu sans");
    rig.Font().lfWeight = 600;
    rig.Load();
    EXPECT_EQ(rig.surface.GetCurSel(1159), 1) << "the face is found with its letter case ignored";
    EXPECT_FALSE(rig.surface.GetCheck(1434)) << "bold only at weight 700";
    // Picking Arial writes its name into lfFaceName. The bold box then writes weight 700 when
    // checked and 400 when cleared, and the italic box writes 1.
    rig.Pick(1159, 0);
    EXPECT_STREQ(rig.Font().lfFaceName, "Arial");
    rig.surface.SetCheck(1434, true);
    rig.sequence.OnNotify(1434, plat::Notify::Clicked);
    EXPECT_EQ(rig.Font().lfWeight, 700);
    rig.surface.SetCheck(1085, true);
    rig.sequence.OnNotify(1085, plat::Notify::Clicked);
    EXPECT_EQ(rig.Font().lfItalic, 1);
    rig.surface.SetCheck(1434, false);
    rig.sequence.OnNotify(1434, plat::Notify::Clicked);
    EXPECT_EQ(rig.Font().lfWeight, 400);
}

// Three charts: the page's chart 1, chart 2 with two ULTs (one pane each),
// chart 3 with one ULT whose series is auto-traded on the ULT system.
struct ThreeCharts : Rig {
    ThreeCharts() : Rig(prefs::kULTPage, UltKey(1)) {
        auto& source = world.At(key);
        // Only ints 0, 2 and 104 and colour 100 are checked on the copies; int 1 is set but not
        // checked.
        source.ints = {{0, 5}, {1, 6}, {2, 7}, {104, 1}};
        source.colors[100] = RGB(9, 9, 9);
        world.Add(PageTarget{2, 21, 1, 0, 0});
        world.Add(PageTarget{2, 21, 2, 1, 0});
        auto& traded = world.Add(PageTarget{3, 21, 1, 0, 0});
        traded.autoTraded = true;
        traded.strategy = StrategySystems{22, false, -1, 0};
        world.Add(PageTarget{3, 16, 1, 1, 0});  // an RSI: another type, left alone
        Load();
    }
};

TEST(PageSequenceTest, ApplyToAllCopiesResetsInvalidatesAndAsksOnceForTradedTargets) {
    ThreeCharts charts;
    charts.world.prompter.Answer(IDYES);
    charts.sequence.ApplyToAllCharts();
    // Only one prompt, although only one of the three other ULT targets is traded.
    ASSERT_EQ(charts.world.prompter.Prompts().size(), 1u);
    EXPECT_EQ(charts.world.prompter.Prompts()[0].text,
              "You can not Apply To All Charts that would\nchange settings for the ULT system you are auto "
              "trading.\n\nWould you like to turn Autopilot off?\n");
    for (const PageTarget& key :
         {PageTarget{2, 21, 1, 0, 0}, PageTarget{2, 21, 2, 1, 0}, PageTarget{3, 21, 1, 0, 0}}) {
        const auto& target = charts.world.At(key);
        EXPECT_EQ(target.ints.at(0), 5);
        EXPECT_EQ(target.ints.at(2), 7);
        EXPECT_EQ(target.ints.at(104), 1);
        EXPECT_EQ(target.colors.at(100), RGB(9, 9, 9));
    }
    // The RSI's ints map stays empty; since FakeStore's getters insert, nothing was read or
    // written on it.
    EXPECT_TRUE(charts.world.At(PageTarget{3, 16, 1, 1, 0}).ints.empty());
    EXPECT_FALSE(charts.world.At(PageTarget{3, 21, 1, 0, 0}).autoTraded);
    const Lines log = charts.world.TakeLog();
    for (const std::string name : {"2/21/1/0", "2/21/2/1", "3/21/1/0"}) {
        EXPECT_NE(std::find(log.begin(), log.end(), name + " recalc"), log.end()) << name;
        EXPECT_NE(std::find(log.begin(), log.end(), name + " list x1"), log.end()) << name;
    }
    EXPECT_NE(std::find(log.begin(), log.end(), "3/21/1/0 results"), log.end());
    // The tail is one list invalidation and one redraw per chart, in ChartIds' ascending order.
    // The page's chart 1 is included, because the world shows all charts.
    const Lines tail(log.end() - 6, log.end());
    EXPECT_EQ(tail,
              (Lines{"lists of 1 x1", "redraw 1", "lists of 2 x1", "redraw 2", "lists of 3 x1", "redraw 3"}));
}

TEST(PageSequenceTest, ApplyToAllAnsweredNoSkipsTradedTargetsAndSoloRedrawsOnlyThePageChart) {
    ThreeCharts charts;
    // With charts not tiled, only the page's chart is redrawn.
    charts.world.tiled = false;
    charts.world.prompter.Answer(IDNO);
    charts.sequence.ApplyToAllCharts();
    // Answering No skips the traded target entirely, while chart 2 still gets the copy.
    EXPECT_TRUE(charts.world.At(PageTarget{3, 21, 1, 0, 0}).ints.empty())
        << "the traded target is left alone";
    EXPECT_TRUE(charts.world.At(PageTarget{3, 21, 1, 0, 0}).autoTraded);
    EXPECT_EQ(charts.world.At(PageTarget{2, 21, 1, 0, 0}).ints.at(0), 5);
    const Lines log = charts.world.TakeLog();
    EXPECT_EQ(log.back(), "redraw 1");
    // rfind at position 0 tests for the "redraw" prefix.
    EXPECT_EQ(
        std::count_if(log.begin(), log.end(), [](const std::string& l) { return l.rfind("redraw", 0) == 0; }),
        1);
}

}  // namespace
