// The indicator pages of the second round, each on the one engine: the Auto
// Pilot question of every system page, Apply To All over three charts with
// each page's own copy list in its order, and the rules a page has beside
// its table (the MACD's Bollinger group and deviation).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "preferences/IndicatorPageDefinitions.h"
#include "preferences/PageSequence.h"
#include "preferences/tests/PageFakes.h"

namespace {

using prefs::Field;
using prefs::PageDefinition;
using prefs::PageTarget;
using prefs::Param;
using prefs::StrategySystems;
using prefs_test::FakeSurface;
using prefs_test::FakeTarget;
using prefs_test::FakeWorld;
using Lines = std::vector<std::string>;

// A page's sequence on a fake surface over a fake world.
struct KeyRig {
    KeyRig(const PageDefinition& definition, PageTarget key)
        : key(key), sequence(definition, surface, world) {
        surface.Attach(&sequence);
        world.Add(key);
    }
    FakeTarget& Target() { return world.At(key); }
    void Load() {
        sequence.Load(key);
        world.TakeLog();
    }
    void Pick(int id, int index) {
        surface.SetCurSel(id, index);
        sequence.OnNotify(id, plat::Notify::SelChange);
    }
    void Click(int id, bool checked) {
        surface.SetCheck(id, checked);
        sequence.OnNotify(id, plat::Notify::Clicked);
    }

    PageTarget key;
    FakeWorld world;
    FakeSurface surface;
    prefs::PageSequence sequence;
};

std::string Question(const std::string& what, const std::string& name) {
    return "You can not change the " + what + " for the " + name +
           ". You\nare auto trading this system.\n\nWould you like to turn Autopilot off?\n";
}

// A system page, its Auto Pilot system and a guarded period edit of it.
struct SystemPageQuestion {
    const PageDefinition* definition;
    int type;
    int system;
    int periodEdit;
    int periodId;
    const char* question;
};

const SystemPageQuestion kSystemPageQuestions[] = {
    {&prefs::kRSIPage, 16, 7, 1085, 0, "Period"},        {&prefs::kMACDPage, 8, 5, 1076, 0, "EMA Period 1"},
    {&prefs::kFSTOPage, 18, 13, 1095, 0, "Period"},      {&prefs::kPVOPage, 12, 18, 1134, 0, "First Period"},
    {&prefs::kPRCRPage, 14, 19, 1085, 0, "Period"},      {&prefs::kPRCBPage, 23, 9, 1394, 0, "Period"},
    {&prefs::kPPOPage, 11, 17, 1138, 0, "First Period"}, {&prefs::kMOMPage, 10, 16, 1083, 0, "Period"},
};

// The question before a guarded change, by auto-trading, strategy and
// answer, on every system page.
TEST(IndicatorPagesTest, AutoPilotInterlockMatrixOfEverySystemPage) {
    using Strategy = std::optional<StrategySystems> (*)(int system);
    struct Case {
        const char* name;
        bool autoTraded;
        Strategy strategy;
        int answer;  // 0: no question expected
        bool written;
        const char* post;  // the RWM_REFRESH_AP flag, or null when nothing is posted
    };
    const Strategy main = [](int s) -> std::optional<StrategySystems> {
        return StrategySystems{s, false, -1, 0};
    };
    const Strategy condition = [](int s) -> std::optional<StrategySystems> {
        return StrategySystems{99, true, s, 0};
    };
    const Strategy conditionOff = [](int s) -> std::optional<StrategySystems> {
        return StrategySystems{99, false, s, 0};
    };
    const Strategy other = [](int) -> std::optional<StrategySystems> {
        return StrategySystems{99, false, -1, 0};
    };
    const Strategy none = [](int) -> std::optional<StrategySystems> { return std::nullopt; };
    const Case cases[] = {
        {"traded on the system, No", true, main, IDNO, false, nullptr},
        {"traded on the system, Yes", true, main, IDYES, true, "post 1"},
        {"traded on it as condition, Yes", true, condition, IDYES, true, "post 1"},
        {"traded on it as condition, No", true, condition, IDNO, false, nullptr},
        {"condition off", true, conditionOff, 0, true, nullptr},
        {"traded on another system", true, other, 0, true, nullptr},
        {"not traded, strategy uses it", false, main, 0, true, "post 1"},
        {"no Auto Pilot", true, none, 0, true, nullptr},
    };
    for (const SystemPageQuestion& page : kSystemPageQuestions) {
        for (const Case& c : cases) {
            const std::string name = std::string(page.definition->name) + ": " + c.name;
            KeyRig rig(*page.definition, PageTarget{1, page.type, 1, 0, 0});
            FakeTarget& target = rig.Target();
            target.ints[page.periodId] = 14;
            target.autoTraded = c.autoTraded;
            target.strategy = c.strategy(page.system);
            rig.Load();
            if (c.answer) {
                rig.world.prompter.Answer(c.answer);
            }
            rig.surface.SetText(page.periodEdit, "20");
            const Lines log = rig.world.TakeLog();
            ASSERT_EQ(rig.world.prompter.Prompts().size(), c.answer ? 1u : 0u) << name;
            if (c.answer) {
                EXPECT_EQ(rig.world.prompter.Prompts()[0].caption, "Auto Trade Error") << name;
                EXPECT_EQ(rig.world.prompter.Prompts()[0].text,
                          Question(page.question, std::string(page.definition->name)))
                    << name;
            }
            EXPECT_EQ(target.ints[page.periodId], c.written ? 20 : 14) << name;
            EXPECT_EQ(rig.surface.GetText(page.periodEdit), c.written ? "20" : "14") << name;
            EXPECT_EQ(target.autoTraded, c.autoTraded && c.answer != IDYES) << name;
            const bool posted =
                std::find(log.begin(), log.end(), std::string(c.post ? c.post : "")) != log.end();
            EXPECT_EQ(posted, c.post != nullptr) << name;
            if (!c.written) {
                EXPECT_EQ(log, Lines{}) << name << ": a refused change writes nothing";
            }
        }
    }
}

// Every page built in this round, with a key of its type.
struct RoundPage {
    const PageDefinition* definition;
    int type;
};

const RoundPage kRoundPages[] = {
    {&prefs::kRSIPage, 16},  {&prefs::kMACDPage, 8},        {&prefs::kFSTOPage, 18}, {&prefs::kSEASPage, 26},
    {&prefs::kROCPage, 15},  {&prefs::kRBNPage, 25},        {&prefs::kPVOPage, 12},  {&prefs::kPROBPage, 26},
    {&prefs::kPRCRPage, 14}, {&prefs::kPRCBPage, 23},       {&prefs::kPPOPage, 11},  {&prefs::kOBVPage, 13},
    {&prefs::kMOMPage, 10},  {&prefs::kRBNOverlayPage, 41},
};

std::string Number(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// Gives the source a distinct value for every parameter of the copy list and
// answers the log line a copy of it makes on a target.
std::string Seed(FakeTarget& source, const Param& param, int n) {
    const std::string id = std::to_string(param.id);
    switch (param.field) {
        case Field::Int:
        case Field::IntBits:
            source.ints[param.id] = 1000 + n;
            return "int " + id + " = " + std::to_string(1000 + n);
        case Field::Bool:
            source.bools[param.id] = true;
            return "bool " + id + " = 1";
        case Field::Double:
            source.doubles[param.id] = 0.25 + n;
            return "double " + id + " = " + Number(0.25 + n);
        case Field::Color:
            source.colors[param.id] = RGB(0, n, 1);
            return "color " + id + " = " + std::to_string(RGB(0, n, 1));
        default: {
            const LOGPEN pen{PS_DOT, {n % 5 + 1, n % 5 + 1}, RGB(n, 2, 3)};
            source.pens[param.id] = pen;
            return "pen " + id + " = " + std::to_string(pen.lopnStyle) + "," +
                   std::to_string(pen.lopnWidth.x) + "," + std::to_string(pen.lopnWidth.y) + "," +
                   std::to_string(pen.lopnColor);
        }
    }
}

// The writes the log holds for one target, steps left out.
Lines WritesWithValuesOf(const Lines& log, const std::string& name) {
    Lines writes;
    for (const std::string& line : log) {
        if (line.rfind(name + " ", 0) != 0) {
            continue;
        }
        const std::string rest = line.substr(name.size() + 1);
        if (rest != "recalc" && rest.rfind("list", 0) != 0 && rest != "results" &&
            rest != "auto-trading off") {
            writes.push_back(rest);
        }
    }
    return writes;
}

// Three charts: the page's on chart 1, one entry of its type on chart 2 and
// two on chart 3 beside an entry of another type. Each target receives
// exactly the page's copy list, in its order, then is reset and its lists
// marked; every chart is then redrawn.
TEST(IndicatorPagesTest, ApplyToAllCopiesEachPagesListInItsOrderToThreeCharts) {
    for (const RoundPage& page : kRoundPages) {
        const std::string name(page.definition->name);
        KeyRig rig(*page.definition, PageTarget{1, page.type, 1, 0, 0});
        Lines expected;
        int n = 0;
        for (const Param& param : page.definition->copyList) {
            expected.push_back(Seed(rig.Target(), param, ++n));
        }
        const PageTarget targets[] = {
            {2, page.type, 1, 0, 0}, {3, page.type, 1, 0, 0}, {3, page.type, 2, 1, 0}};
        for (const PageTarget& key : targets) {
            rig.world.Add(key).strategy = StrategySystems{page.definition->autoPilot.system, false, -1, 0};
        }
        const PageTarget other{3, page.type == 22 ? 21 : 22, 3, 0, 0};
        rig.world.Add(other);
        rig.Load();
        rig.sequence.ApplyToAllCharts();
        const Lines log = rig.world.TakeLog();
        EXPECT_TRUE(rig.world.prompter.Prompts().empty()) << name << ": nothing auto-traded, no question";
        for (const PageTarget& key : targets) {
            const std::string target = prefs_test::KeyText(key);
            EXPECT_EQ(WritesWithValuesOf(log, target), expected) << name << " " << target;
            EXPECT_NE(std::find(log.begin(), log.end(), target + " recalc"), log.end())
                << name << " " << target;
            const bool system = page.definition->autoPilot.system >= 0;
            EXPECT_EQ(std::find(log.begin(), log.end(), target + " results") != log.end(), system)
                << name << " " << target;
        }
        EXPECT_EQ(WritesWithValuesOf(log, prefs_test::KeyText(rig.key)), Lines{})
            << name << ": the source is left alone";
        EXPECT_EQ(WritesWithValuesOf(log, prefs_test::KeyText(other)), Lines{})
            << name << ": another type is left alone";
        const Lines tail(log.end() - 6, log.end());
        EXPECT_EQ(tail, (Lines{"lists of 1 x1", "redraw 1", "lists of 2 x1", "redraw 2", "lists of 3 x1",
                               "redraw 3"}))
            << name;
    }
}

constexpr int kMacdBollinger = 1086;
constexpr int kMacdDeviation = 1913;
constexpr int kMacdBollingerGroup[] = {1087, 1913, 1088, 1090, 1089, 1179};

// The Bollinger group follows its switch at a load and after a click, and
// the switch writes the box's new state even when the stored value disagrees.
TEST(IndicatorPagesTest, MacdBollingerGroupFollowsItsSwitch) {
    KeyRig rig(prefs::kMACDPage, PageTarget{1, 8, 1, 0, 0});
    rig.Target().bools[2] = false;
    rig.Target().ints[5] = 20;
    rig.Load();
    for (const int id : kMacdBollingerGroup) {
        EXPECT_FALSE(rig.surface.IsEnabled(id)) << id;
    }
    EXPECT_TRUE(rig.surface.IsEnabled(kMacdBollinger));
    rig.Click(kMacdBollinger, true);
    EXPECT_TRUE(rig.Target().bools[2]);
    for (const int id : kMacdBollingerGroup) {
        EXPECT_TRUE(rig.surface.IsEnabled(id)) << id;
    }
    // The store changed behind the page: a click still writes what the box shows.
    rig.Target().bools[2] = false;
    rig.Click(kMacdBollinger, true);
    EXPECT_TRUE(rig.Target().bools[2]);
    rig.Click(kMacdBollinger, false);
    EXPECT_FALSE(rig.Target().bools[2]);
    for (const int id : kMacdBollingerGroup) {
        EXPECT_FALSE(rig.surface.IsEnabled(id)) << id;
    }
    EXPECT_EQ(rig.Target().ints[5], 20) << "turning the bands off keeps their settings";
}

// The neutral colour is arrow colour 0, apart from the arrows' colour 100.
TEST(IndicatorPagesTest, MacdNeutralColourIsArrowColourZero) {
    KeyRig rig(prefs::kMACDPage, PageTarget{1, 8, 1, 0, 0});
    rig.Target().colors[0] = RGB(1, 2, 3);
    rig.Target().colors[100] = RGB(4, 5, 6);
    rig.Target().bools[2] = true;
    rig.Load();
    EXPECT_EQ(rig.surface.GetColor(1090), RGB(1, 2, 3));
    EXPECT_EQ(rig.surface.GetColor(1015), RGB(4, 5, 6));
    rig.surface.SelectColor(1090, RGB(7, 8, 9));
    rig.sequence.OnNotify(1090, plat::Notify::SelChange);
    EXPECT_EQ(rig.Target().colors[0], RGB(7, 8, 9));
    EXPECT_EQ(rig.Target().colors[100], RGB(4, 5, 6));
}

// The deviation: above 0 written as read, text after the number ignored;
// 0, negative or no number shows "1" with one beep and writes 1.
TEST(IndicatorPagesTest, MacdDeviationRule) {
    struct Case {
        const char* typed;
        double stored;
        const char* shown;
        int beeps;
    };
    const Case cases[] = {
        {"2.5", 2.5, "2.5", 0}, {"2.5x", 2.5, "2.5x", 0}, {"25", 25.0, "25", 0}, {"0", 1.0, "1", 1},
        {"-3", 1.0, "1", 1},    {"abc", 1.0, "1", 1},     {"", 1.0, "1", 1},
    };
    for (const Case& c : cases) {
        KeyRig rig(prefs::kMACDPage, PageTarget{1, 8, 1, 0, 0});
        rig.Target().doubles[0] = 2.0;
        rig.Load();
        EXPECT_EQ(rig.surface.GetText(kMacdDeviation), "2.00");
        rig.surface.SetText(kMacdDeviation, c.typed);
        EXPECT_DOUBLE_EQ(rig.Target().doubles[0], c.stored) << c.typed;
        EXPECT_EQ(rig.surface.GetText(kMacdDeviation), c.shown) << c.typed;
        EXPECT_EQ(rig.world.prompter.Beeps().size(), static_cast<std::size_t>(c.beeps)) << c.typed;
    }
}

// The years combos show n years as item n - 1; the fill radios change only
// the drawing, the scale radios reset the indicator.
TEST(IndicatorPagesTest, SeasonalsYearsAndRadios) {
    KeyRig rig(prefs::kSEASPage, PageTarget{1, 26, 1, 0, 0});
    rig.Target().ints[0] = 7;
    rig.Target().ints[1] = 1;
    rig.Target().ints[2] = 0;
    rig.Target().bools[3] = true;
    rig.Load();
    EXPECT_EQ(rig.surface.GetCurSel(1661), 6);
    EXPECT_EQ(rig.surface.GetCurSel(1662), 0);
    EXPECT_TRUE(rig.surface.GetCheck(1711));
    EXPECT_FALSE(rig.surface.GetCheck(1712));
    EXPECT_FALSE(rig.surface.GetCheck(1713));
    EXPECT_TRUE(rig.surface.GetCheck(1714));
    rig.Pick(1662, 19);
    EXPECT_EQ(rig.world.TakeLog(),
              (Lines{"1/26/1/0 int 1 = 20", "1/26/1/0 recalc", "1/26/1/0 list x1", "redraw 1"}));
    rig.Click(1712, true);
    EXPECT_EQ(rig.world.TakeLog(), (Lines{"1/26/1/0 int 2 = 1", "1/26/1/0 list x1", "redraw 1"}));
    rig.Click(1713, true);
    EXPECT_EQ(rig.world.TakeLog(),
              (Lines{"1/26/1/0 bool 3 = 0", "1/26/1/0 recalc", "1/26/1/0 list x1", "redraw 1"}));
    EXPECT_TRUE(rig.world.prompter.Prompts().empty());
}

// The switches that once wrote the negation of the stored value write the
// box's new state, also when the store changed behind the page; a refused
// question puts the stored state back.
TEST(IndicatorPagesTest, SwitchesWriteTheBoxStateAndARefusalPutsTheStoredStateBack) {
    struct Case {
        const PageDefinition* definition;
        int type;
        int box;
        int id;
        bool guarded;
    };
    const Case cases[] = {
        {&prefs::kMOMPage, 10, 1084, 0, true},
        {&prefs::kMACDPage, 8, 1080, 0, true},
        {&prefs::kMACDPage, 8, 1086, 2, true},
        {&prefs::kMACDPage, 8, 1688, 1, false},
    };
    for (const Case& c : cases) {
        const std::string name = std::string(c.definition->name) + " " + std::to_string(c.box);
        KeyRig rig(*c.definition, PageTarget{1, c.type, 1, 0, 0});
        rig.Target().bools[c.id] = false;
        rig.Load();
        EXPECT_FALSE(rig.surface.GetCheck(c.box)) << name;
        rig.Target().bools[c.id] = true;  // changed behind the page
        rig.Click(c.box, true);
        EXPECT_TRUE(rig.Target().bools[c.id]) << name << ": the box's state, not the negation";
        rig.Click(c.box, false);
        EXPECT_FALSE(rig.Target().bools[c.id]) << name;

        if (!c.guarded) {
            continue;
        }
        rig.Target().autoTraded = true;
        rig.Target().strategy = StrategySystems{c.definition->autoPilot.system, false, -1, 0};
        rig.world.TakeLog();
        rig.world.prompter.Answer(IDNO);
        rig.Click(c.box, true);
        EXPECT_FALSE(rig.Target().bools[c.id]) << name;
        EXPECT_FALSE(rig.surface.GetCheck(c.box)) << name << ": the stored state is shown again";
        EXPECT_EQ(rig.world.TakeLog(), Lines{}) << name;
        ASSERT_EQ(rig.world.prompter.Prompts().size(), 1u) << name;
        const bool asksArrows =
            rig.world.prompter.Prompts()[0].text.find("Arrows for the") != std::string::npos;
        EXPECT_EQ(asksArrows, c.box != 1086)
            << name << ": the trigger and MOMMA switches ask the arrows' question";
    }
}

// A refused change of a guarded threshold shows the stored level again and
// writes nothing: the level keeps its third decimal.
TEST(IndicatorPagesTest, RefusedThresholdKeepsTheStoredLevel) {
    struct Case {
        const PageDefinition* definition;
        int type;
        int edit;
        int id;
    };
    const Case cases[] = {
        {&prefs::kRSIPage, 16, 1043, 100},
        {&prefs::kFSTOPage, 18, 1044, 101},
        {&prefs::kPRCRPage, 14, 1044, 101},
    };
    for (const Case& c : cases) {
        const std::string name = std::string(c.definition->name) + " " + std::to_string(c.edit);
        KeyRig rig(*c.definition, PageTarget{1, c.type, 1, 0, 0});
        rig.Target().doubles[c.id] = 70.126;
        rig.Target().autoTraded = true;
        rig.Target().strategy = StrategySystems{c.definition->autoPilot.system, false, -1, 0};
        rig.Load();
        rig.world.prompter.Answer(IDNO);
        rig.surface.SetText(c.edit, "80");
        EXPECT_EQ(rig.surface.GetText(c.edit), "70.13") << name;
        EXPECT_DOUBLE_EQ(rig.Target().doubles[c.id], 70.126) << name;
        EXPECT_EQ(rig.world.TakeLog(), Lines{}) << name;
        EXPECT_TRUE(rig.Target().autoTraded) << name;
    }
}

}  // namespace

// Where the first pages' templates place the controls the eye lines up:
// the threshold rows, their "%" units, the up-downs and the notes.
TEST(IndicatorPagesTest, TemplatesPlaceTheirRowsAndNotes) {
    struct Place {
        const PageDefinition* definition;
        int id;
        const char* text;  // finds a label (id -1) by its text; its first occurrence at or after `nth`
        int nth;
        plat::DlgRect rect;
    };
    const Place places[] = {
        {&prefs::kVOLPage, 1039, "", 0, {1, 133, 17, 10}},
        {&prefs::kVOLPage, 1040, "", 0, {1, 149, 17, 10}},
        {&prefs::kULTPage, 1884, "", 0, {48, 42, 11, 14}},
        {&prefs::kULTPage, 1885, "", 0, {47, 58, 11, 14}},
        {&prefs::kULTPage, -1, "%", 3, {61, 93, 8, 8}},
        {&prefs::kTRIXPage, 1038, "", 0, {2, 95, 17, 10}},
        {&prefs::kTRIXPage, 1041, "", 0, {2, 140, 17, 10}},
        {&prefs::kSSTOPage, 1038, "", 0, {2, 95, 17, 10}},
        {&prefs::kSSTOPage, 1884, "", 0, {51, 86, 11, 14}},
        {&prefs::kSSTOPage, 1885, "", 0, {50, 102, 11, 14}},
        {&prefs::kSSTOPage, -1, "%", 0, {61, 96, 8, 8}},
        {&prefs::kSSTOPage, -1, "%", 3, {61, 141, 8, 8}},
        {&prefs::kSRSIPage, -1, "Underlying RSI Period", 0, {0, 19, 70, 8}},
        {&prefs::kSRSIPage, -1, "Calculation", 0, {2, 34, 48, 8}},
        {&prefs::kSRSIPage, -1, "Thresholds", 0, {1, 64, 36, 8}},
        {&prefs::kSRSIPage, -1, "Buy / Sell Arrows", 0, {1, 140, 55, 8}},
        {&prefs::kSRSIPage, 1883, "", 0, {50, 71, 11, 14}},
        {&prefs::kSRSIPage, 1884, "", 0, {45, 89, 11, 14}},
        {&prefs::kSRSIPage, -1, "%", 1, {61, 95, 8, 8}},
        {&prefs::kSRSIPage, -1, "%", 3, {61, 123, 8, 8}},
        {&prefs::kSRSIPage,
         -1,
         "When calculating Buy/Sell arrows for SRSI:\nThreshold 1 is used as the upper threshold.\nThreshold "
         "2 is "
         "used as the lower threshold.",
         0,
         {2, 166, 139, 25}},
    };
    for (const Place& p : places) {
        const std::string name = std::string(p.definition->name) + " " + std::to_string(p.id) + " " + p.text +
                                 " " + std::to_string(p.nth);
        int seen = 0;
        const plat::DialogItem* found = nullptr;
        for (const plat::DialogItem& item : p.definition->dialog->items) {
            if (item.id == p.id && (p.id != -1 || (item.text == p.text && seen++ == p.nth))) {
                found = &item;
                break;
            }
        }
        ASSERT_NE(found, nullptr) << name;
        EXPECT_EQ(found->rect.x, p.rect.x) << name;
        EXPECT_EQ(found->rect.y, p.rect.y) << name;
        EXPECT_EQ(found->rect.cx, p.rect.cx) << name;
        EXPECT_EQ(found->rect.cy, p.rect.cy) << name;
    }
    EXPECT_EQ(prefs::kTRIXPage.dialog->size.cy, 191);
    EXPECT_EQ(prefs::kSSTOPage.dialog->size.cy, 214);
    EXPECT_EQ(prefs::kSRSIPage.dialog->size.cy, 194);
}
