// The price overlays' pages on the engine with their own rules: the Auto
// Pilot question of each page's system (trackbar drags included), the moving
// averages' period pairs, arrows row and Max Average, the zig zag's bounds,
// the lights' filters, the advantage formula's setting, Apply To All over
// three charts and the default actions on both moving-average overlays.

#include <gtest/gtest.h>

#include <algorithm>

#include "foundation/Setting.h"
#include "indicators/Indicator_SEAS.h"
#include "preferences/IndicatorPageDefinitions.h"
#include "preferences/OverlayPageHooks.h"
#include "preferences/PageSequence.h"
#include "preferences/tests/PageFakes.h"
#include "testing/TestEnvironment.h"

namespace {

using prefs::PageDefinition;
using prefs::PageTarget;
using prefs::StrategySystems;
using Lines = std::vector<std::string>;

// Builds the target for a chart and overlay code; the other three fields are fixed at 10, 4 and 0,
// which is why log lines read chart/code/10/4.
PageTarget Key(std::uint32_t chart, int code) {
    return PageTarget{chart, code, 10, 4, 0};
}

// One overlay page on the fakes, with the hooks the Overlays page gives it.
struct Page {
    // Members are initialised in declaration order: world and surface are declared before hooks
    // and sequence, so both exist when hooks and the sequence receive them.
    Page(const PageDefinition& definition, std::uint32_t chart = 7)
        : hooks(prefs::MakeOverlayHooksOnServices(definition.type, world)),
          sequence(definition, surface, world, hooks.get()),
          key(Key(chart, definition.type)) {
        // The surface is attached only once the sequence exists, so events it raises through Drag,
        // Type or SetText reach the sequence's handlers.
        surface.Attach(&sequence);
    }

    prefs_test::FakeTarget& Add(std::uint32_t chart, int code) { return world.Add(Key(chart, code)); }
    prefs_test::FakeTarget& Target() { return world.At(key); }
    // Loading and then emptying the log leaves only what later actions write for the test to see.
    void Load() {
        sequence.Load(key);
        world.TakeLog();
    }
    bool Logged(const std::string& line) const {
        return std::find(world.log.begin(), world.log.end(), line) != world.log.end();
    }
    // Any log line containing " = " is a value write, as in "7/31/10/4 int 14 = 20"; recalc, list,
    // results and redraw lines do not count.
    bool WroteAnything() const {
        return std::any_of(world.log.begin(), world.log.end(),
                           [](const std::string& line) { return line.find(" = ") != std::string::npos; });
    }

    prefs_test::FakeWorld world;
    prefs_test::FakeSurface surface;
    std::unique_ptr<prefs::PageHooks> hooks;
    prefs::PageSequence sequence;
    PageTarget key;
};

// --- The Auto Pilot question of each page's system.

struct SystemCase {
    const PageDefinition* definition;
    int system;
    int trailingKind;  // 0: the page has none
};

// Each row gives the page, the system number its guarded list belongs to and its trailing kind;
// the numbers are only used to build matching and non-matching strategies.
const SystemCase kSystems[] = {
    {&prefs::kPSARPage, 4, 3}, {&prefs::kZZPage, 2, 0},    {&prefs::kRLGLPage, 1, 0},
    {&prefs::kMAPage, 23, 0},  {&prefs::kATROPage, 25, 5}, {&prefs::kADVPage, 0, 0},
};

// For each page, takes the first list binding that has a guard and changes it from 0 to 1 under
// several strategies; each row states whether that change must ask before writing.
TEST(OverlayPagesTest, EachPageAsksForItsOwnSystemItsConditionAndItsTrailingStop) {
    for (const SystemCase& page : kSystems) {
        const prefs::Binding* guarded = nullptr;
        for (const prefs::Binding& binding : page.definition->bindings) {
            if (!binding.guard.empty() && binding.role == prefs::Role::List) {
                guarded = &binding;
                break;
            }
        }
        ASSERT_NE(guarded, nullptr) << page.definition->name;
        // other is a system number different from the page's own, so the rows using it test
        // matching through the other fields.
        const int other = page.system == 99 ? 98 : 99;
        struct Strategy {
            StrategySystems systems;
            bool asks;
        };
        // The rows expect a question when the first field is the page's system, or when the second
        // is true and the third names the page's system; the third alone, or an unrelated fourth
        // value of 7, asks nothing.
        std::vector<Strategy> strategies = {
            {{page.system, false, -1, 0}, true},
            {{other, true, page.system, 0}, true},
            {{other, false, page.system, 0}, false},
            {{other, false, -1, 7}, false},
        };
        // Only pages with a trailing kind add the row where a matching fourth field alone causes
        // the question.
        if (page.trailingKind > 0) {
            strategies.push_back({{other, false, -1, page.trailingKind}, true});
        }
        for (const Strategy& strategy : strategies) {
            Page fixture(*page.definition);
            auto& target = fixture.Add(7, page.definition->type);
            target.strategy = strategy.systems;
            target.autoTraded = true;
            // The guarded value starts at 0 so a write shows as 1.
            target.ints[guarded->param.id] = 0;
            fixture.Load();
            if (strategy.asks) {
                // No is queued only when a question is expected; it must leave the value at 0 and
                // put the list back on entry 0.
                fixture.world.prompter.Answer(IDNO);
            }
            // SetCurSel followed by OnNotify mimics a user's selection: the surface changes first,
            // then the notification starts the guarded write.
            fixture.surface.SetCurSel(guarded->control, 1);
            fixture.sequence.OnNotify(guarded->control, plat::Notify::SelChange);
            EXPECT_EQ(fixture.world.prompter.Prompts().size(), strategy.asks ? 1u : 0u)
                << page.definition->name << " system " << strategy.systems.system;
            EXPECT_EQ(fixture.Target().ints[guarded->param.id], strategy.asks ? 0 : 1)
                << page.definition->name;
            EXPECT_EQ(fixture.surface.GetCurSel(guarded->control), strategy.asks ? 0 : 1)
                << "No shows the stored value again";
        }
    }
}

// --- Trackbars: a drag asks once, when let go, and a No puts the thumb back.

struct TrackCase {
    const PageDefinition* definition;
    int trackbar;
    int system;
    std::string_view question;
};

// Each row names the trackbar control on a page, the system its stored strategy names, and the
// exact question text expected.
const TrackCase kTrackbars[] = {
    {&prefs::kRLGLPage, 1549, 1,
     "You can not change the Sensitivity for the Torvane. You\nare auto trading this system.\n\nWould you "
     "like "
     "to turn Autopilot off?\n"},
    {&prefs::kZZPage, 1560, 2,
     "You can not change the %Change for the Zig Zag. You\nare auto trading this system.\n\nWould you like "
     "to "
     "turn Autopilot off?\n"},
};

// Both pages' values go into one target so the same helper serves either page; the strategy names
// the trackbar's system, so an auto-traded target must be asked.
void StoreTrackbarPage(Page& page, const TrackCase& track) {
    auto& target = page.Add(7, track.definition->type);
    target.strategy = StrategySystems{track.system, false, -1, 0};
    target.ints[0] = 28;      // the lights' period: thumb at 72
    target.doubles[0] = 5.0;  // the zig zag's sensitivity: thumb at 500
    // The zig zag's upper bound 8 and lower bound 0 make the trackbar range 0 to 800.
    target.doubles[1] = 8.0;
    target.doubles[2] = 0.0;
}

TEST(OverlayPagesTest, ADragOnAnAutoTradedSystemAsksOnceAtTheReleaseAndNoPutsTheThumbBack) {
    for (const TrackCase& track : kTrackbars) {
        Page page(*track.definition);
        StoreTrackbarPage(page, track);
        page.Target().autoTraded = true;
        page.Load();
        // The position read after loading is where a refused drag must put the thumb back.
        const int stored = page.surface.GetTrackPos(track.trackbar);
        page.world.prompter.Answer(IDNO);
        // Three intermediate positions and then a release: the question comes once, at the
        // release, and No writes nothing and keeps autoTraded.
        page.surface.Drag(track.trackbar, {stored - 5, stored - 10, stored - 20});
        ASSERT_EQ(page.world.prompter.Prompts().size(), 1u) << track.definition->name;
        EXPECT_EQ(page.world.prompter.Prompts()[0].text, track.question);
        EXPECT_FALSE(page.WroteAnything()) << track.definition->name;
        EXPECT_EQ(page.surface.GetTrackPos(track.trackbar), stored);
        EXPECT_TRUE(page.Target().autoTraded);

        // The log is cleared so WroteAnything sees only the second drag; Yes turns auto trading
        // off and the value is written.
        page.world.TakeLog();
        page.world.prompter.Answer(IDYES);
        page.surface.Drag(track.trackbar, {stored - 5, stored - 20});
        EXPECT_EQ(page.world.prompter.Prompts().size(), 2u) << "one question for the second drag";
        EXPECT_FALSE(page.Target().autoTraded);
        EXPECT_TRUE(page.WroteAnything());
    }
}

// Without autoTraded no question is due, and the drag logs a recalc of the target and a redraw of
// chart 7.
TEST(OverlayPagesTest, ADragWritesAsItMovesWhereNoQuestionIsDue) {
    for (const TrackCase& track : kTrackbars) {
        Page page(*track.definition);
        StoreTrackbarPage(page, track);
        page.Load();
        page.surface.Drag(track.trackbar, {60, 75});
        EXPECT_TRUE(page.world.prompter.Prompts().empty());
        EXPECT_TRUE(page.Logged(prefs_test::KeyText(page.key) + " recalc"));
        EXPECT_TRUE(page.Logged("redraw 7"));
    }
}

// Period and position mirror each other as 100 minus the other, pinned to 1..100: stored 28 shows
// at 72; position 75 writes 25, position 100 would give 0 and writes 1, and position 1 writes 99.
TEST(OverlayPagesTest, TheLightsTrackbarIsTheSensitivityTurnedRound) {
    Page page(prefs::kRLGLPage);
    page.Add(7, 38).ints[0] = 28;
    page.Load();
    EXPECT_EQ(page.surface.GetTrackPos(1549), 72);
    EXPECT_EQ(page.surface.TrackRange(1549), (std::pair<int, int>{1, 100}));
    const std::pair<int, int> steps[] = {{75, 25}, {100, 1}, {1, 99}};
    for (const auto& [position, period] : steps) {
        page.surface.Step(1549, position);
        EXPECT_EQ(page.Target().ints[0], period) << position;
    }
    // Stored values the trackbar cannot show are pinned to its ends.
    page.Target().ints[0] = 0;
    // Reload re-reads the target: period 0 maps to position 100, and 150 would map to -50, so it
    // is pinned to 1.
    page.sequence.Reload();
    EXPECT_EQ(page.surface.GetTrackPos(1549), 100);
    page.Target().ints[0] = 150;
    page.sequence.Reload();
    EXPECT_EQ(page.surface.GetTrackPos(1549), 1);
}

// --- The zig zag's trackbar and bounds.

struct ZigZag : Page {
    // Sensitivity 5 with bounds 8 and 0 and a strategy naming system 2, loaded with the log
    // cleared; auto trading stays off unless a test sets it.
    ZigZag() : Page(prefs::kZZPage) {
        auto& target = Add(7, 35);
        target.doubles[0] = 5.0;
        target.doubles[1] = 8.0;
        target.doubles[2] = 0.0;
        target.ints[0] = 2;
        target.strategy = StrategySystems{2, false, -1, 0};
        Load();
    }
    double Sensitivity() { return Target().doubles[0]; }
};

// The trackbar works in hundredths: bounds 0 and 8 give the range 0 to 800 and sensitivity 5 sits
// at 500; a drag to 347 writes 3.47 and updates text box 1305.
TEST(OverlayPagesTest, TheZigZagLoadShowsTheRangeAndTheValueUnderTheThumbAndWritesNothing) {
    ZigZag page;
    EXPECT_EQ(page.surface.TrackRange(1560), (std::pair<int, int>{0, 800}));
    EXPECT_EQ(page.surface.GetTrackPos(1560), 500);
    EXPECT_EQ(page.surface.GetText(1305), "5.00");
    EXPECT_EQ(page.surface.GetText(1561), "8.00");
    EXPECT_EQ(page.surface.GetText(1562), "0.00");
    // A reload right after the load must log nothing, so showing values never writes.
    page.sequence.Reload();
    EXPECT_TRUE(page.world.TakeLog().empty());

    page.surface.Drag(1560, {347});
    EXPECT_DOUBLE_EQ(page.Sensitivity(), 3.47);
    EXPECT_EQ(page.surface.GetText(1305), "3.47");
}

// Finishing a lower bound above the upper bound pins it to 8; the sensitivity is raised to 8 and
// the range collapses to 800..800.
TEST(OverlayPagesTest, TheZigZagBoundsCorrectThemselvesAndKeepTheSensitivityInside) {
    ZigZag page;
    page.surface.Type(1562, "9");  // above the upper bound: the upper bound
    page.surface.Finish(1562);
    EXPECT_EQ(page.surface.GetText(1562), "8.00");
    EXPECT_DOUBLE_EQ(page.Target().doubles[2], 8.0);
    EXPECT_DOUBLE_EQ(page.Sensitivity(), 8.0);
    EXPECT_EQ(page.surface.TrackRange(1560), (std::pair<int, int>{800, 800}));

    // -1 is raised to 0, the least lower bound.
    page.surface.Type(1562, "-1");
    page.surface.Finish(1562);
    EXPECT_EQ(page.surface.GetText(1562), "0.00");
    EXPECT_DOUBLE_EQ(page.Target().doubles[2], 0.0);

    page.surface.Type(1561, "4");  // below the sensitivity: the sensitivity follows
    page.surface.Finish(1561);
    EXPECT_DOUBLE_EQ(page.Target().doubles[1], 4.0);
    EXPECT_DOUBLE_EQ(page.Sensitivity(), 4.0);
    EXPECT_EQ(page.surface.GetText(1305), "4.00");

    page.surface.Type(1561, "0");  // no room for a sensitivity: one hundredth is the least
    page.surface.Finish(1561);
    EXPECT_EQ(page.surface.GetText(1561), "0.01");
    EXPECT_DOUBLE_EQ(page.Target().doubles[1], 0.01);
    EXPECT_DOUBLE_EQ(page.Sensitivity(), 0.01);
    // All these corrections are silent, unlike the beeping count and period boxes.
    EXPECT_TRUE(page.world.prompter.Beeps().empty());
}

// A bound is taken when the user finishes typing it: "12" does not pass
// through "1", and an emptied box leaves the stored bound.
TEST(OverlayPagesTest, ZigZagBoundsAreTakenWhenTheEntryIsFinished) {
    ZigZag page;
    page.surface.Type(1561, "12");
    EXPECT_FALSE(page.WroteAnything()) << "nothing while typing";
    EXPECT_DOUBLE_EQ(page.Sensitivity(), 5.0);
    // An upper bound of 12 widens the range to 0..1200 and leaves sensitivity 5 inside it,
    // untouched.
    page.surface.Finish(1561);
    EXPECT_DOUBLE_EQ(page.Target().doubles[1], 12.0);
    EXPECT_DOUBLE_EQ(page.Sensitivity(), 5.0) << "never lowered to 1 on the way";
    EXPECT_EQ(page.surface.TrackRange(1560), (std::pair<int, int>{0, 1200}));

    page.world.TakeLog();
    page.surface.Finish(1561);  // the focus leaves again, nothing typed
    EXPECT_FALSE(page.WroteAnything());

    // Empty, infinite, not-a-number and letter entries are all refused: the box shows the stored
    // 12.00 again and nothing is written.
    for (const char* none : {"", "inf", "nan", "abc"}) {
        page.surface.Type(1561, none);
        page.surface.Finish(1561);
        EXPECT_EQ(page.surface.GetText(1561), "12.00") << none;
        EXPECT_DOUBLE_EQ(page.Target().doubles[1], 12.0) << none;
        EXPECT_DOUBLE_EQ(page.Sensitivity(), 5.0) << none;
    }
    EXPECT_FALSE(page.WroteAnything());

    page.surface.Drag(1560, {0});  // the thumb at 0: the least sensitivity
    EXPECT_DOUBLE_EQ(page.Sensitivity(), 0.01);
    EXPECT_EQ(page.surface.GetText(1305), "0.01");
}

// With auto trading on, finishing a new bound asks first; No shows the stored 8.00 again and
// writes nothing.
TEST(OverlayPagesTest, ARefusedZigZagBoundPutsTheStoredBoundBackAndWritesNothing) {
    ZigZag page;
    page.Target().autoTraded = true;
    page.world.prompter.Answer(IDNO);
    page.surface.Type(1561, "6");
    page.surface.Finish(1561);
    EXPECT_EQ(page.world.prompter.Prompts().size(), 1u);
    EXPECT_EQ(page.surface.GetText(1561), "8.00");
    EXPECT_FALSE(page.WroteAnything());
}

// Count box 1508 accepts at least 1: -3 is shown and written as 1 with one beep; unchecking 1306
// then disables 1311, 1508 and 1510.
TEST(OverlayPagesTest, TheZigZagCountIsCorrectedAndRetracementsHoldTheirControls) {
    ZigZag page;
    page.surface.SetText(1508, "-3");
    EXPECT_EQ(page.surface.GetText(1508), "1");
    EXPECT_EQ(page.Target().ints[0], 1);
    EXPECT_EQ(page.world.prompter.Beeps().size(), 1u);

    page.surface.SetCheck(1306, false);
    page.sequence.OnNotify(1306, plat::Notify::Clicked);
    for (const int id : {1311, 1508, 1510}) {
        EXPECT_FALSE(page.surface.IsEnabled(id)) << id;
    }
}

// --- The lights' filters and counts.

TEST(OverlayPagesTest, TheThirdLightFilterTurnsTheFirstOnAndHoldsItsBox) {
    // Checking 1641 sets bools[4] and forces bools[2] and box 1639 on, disabling 1639 so it cannot
    // be turned off; unchecking 1641 re-enables 1639 but leaves bools[2] set.
    Page page(prefs::kRLGLPage);
    page.Add(7, 38);
    page.Load();
    EXPECT_TRUE(page.surface.IsEnabled(1639));

    page.surface.SetCheck(1641, true);
    page.sequence.OnNotify(1641, plat::Notify::Clicked);
    EXPECT_TRUE(page.Target().bools[4]);
    EXPECT_TRUE(page.Target().bools[2]);
    EXPECT_TRUE(page.surface.GetCheck(1639));
    EXPECT_FALSE(page.surface.IsEnabled(1639));

    page.surface.SetCheck(1641, false);
    page.sequence.OnNotify(1641, plat::Notify::Clicked);
    EXPECT_TRUE(page.surface.IsEnabled(1639));
    EXPECT_TRUE(page.Target().bools[2]) << "the first filter stays on";
}

TEST(OverlayPagesTest, LoadingLightsWithTheThirdFilterAloneWritesNothing) {
    // With the third filter stored on and bools[2] off, the load does not repair bools[2]: it
    // writes nothing and shows 1639 unchecked and disabled, and bools[1] leaves count box 1550
    // disabled.
    Page page(prefs::kRLGLPage);
    auto& target = page.Add(7, 38);
    target.bools[4] = true;
    target.bools[1] = true;
    page.sequence.Load(page.key);
    EXPECT_TRUE(page.world.TakeLog().empty());
    EXPECT_FALSE(target.bools[2]);
    EXPECT_FALSE(page.surface.GetCheck(1639));
    EXPECT_FALSE(page.surface.IsEnabled(1639));
    EXPECT_FALSE(page.surface.IsEnabled(1550)) << "the full history leaves no count to set";
}

TEST(OverlayPagesTest, TheLightBarCountIsAtLeastOneBar) {
    Page page(prefs::kRLGLPage);
    page.Add(7, 38).ints[2] = 5;
    page.Load();
    // Zero, negative and letter entries each become 1, are written and beep, giving three beeps
    // for three entries.
    for (const char* typed : {"0", "-4", "abc"}) {
        page.surface.SetText(1550, typed);
        EXPECT_EQ(page.surface.GetText(1550), "1") << typed;
        EXPECT_EQ(page.Target().ints[2], 1) << typed;
    }
    EXPECT_EQ(page.world.prompter.Beeps().size(), 3u);
}

// --- The moving averages.

struct MovingAverages : Page {
    // Adds overlay 31, the Max Average overlay 101 and the other codes the page touches, all on
    // the same chart.
    explicit MovingAverages(std::uint32_t chart = 7) : Page(prefs::kMAPage, chart) {
        for (const int code : {31, 101, 95, 96, 97, 98, 99, 100}) {
            Add(chart, code);
        }
        auto& target = Target();
        target.bools[1] = true;
        target.bools[2] = true;
        // Periods sit in ints 12 to 17 (10 to 60) and offsets six indices later, so ints[19] = 2
        // is the second average's offset and box 1237 reads "20 2".
        for (int n = 1; n <= 6; ++n) {
            target.ints[n + 11] = 10 * n;
        }
        target.ints[19] = 2;
        target.ints[104] = 1;
        target.strategy = StrategySystems{23, false, -1, 0};
        // The Max Average keeps its own period in ints[0] and its power in doubles[0] on overlay
        // 101.
        auto& max = world.At(Key(chart, 101));
        max.ints[0] = 30;
        max.doubles[0] = 0.5;
    }
    prefs_test::FakeTarget& Max() { return world.At(Key(key.chartId, 101)); }
};

TEST(OverlayPagesTest, APeriodEditTakesThePeriodAndTheOffsetAndResetsItsOwnLine) {
    MovingAverages page;
    page.Load();
    EXPECT_EQ(page.surface.GetText(1229), "10");
    EXPECT_EQ(page.surface.GetText(1237), "20 2");
    EXPECT_EQ(page.surface.GetText(1267), "30");
    EXPECT_EQ(page.surface.GetText(1268), "0.500000");

    // "20 3" writes the third period to ints[14] and its offset to ints[20], then recalculates
    // code 97 rather than 31 before marking 31's list and redrawing.
    page.surface.SetText(1243, "20 3");
    EXPECT_EQ(page.world.TakeLog(), (Lines{"7/31/10/4 int 14 = 20", "7/31/10/4 int 20 = 3",
                                           "7/97/10/4 recalc", "7/31/10/4 list x1", "redraw 7"}));
    // A period typed without an offset writes offset 0.
    page.surface.SetText(1243, "20");
    EXPECT_EQ(page.Target().ints[20], 0);

    // Invalid periods in 1249 become 1 with offset 0 and one beep each.
    for (const char* typed : {"-5", "abc"}) {
        page.surface.SetText(1249, typed);
        EXPECT_EQ(page.surface.GetText(1249), "1") << typed;
        EXPECT_EQ(page.Target().ints[15], 1);
        EXPECT_EQ(page.Target().ints[21], 0);
    }
    EXPECT_EQ(page.world.prompter.Beeps().size(), 2u);
}

// With auto trading on, the second average's pair asks first: No shows "20 2" again and writes
// nothing, while the third average's edit writes with no question.
TEST(OverlayPagesTest, ARefusedFirstPeriodShowsThePairAgainAndWritesNothing) {
    MovingAverages page;
    page.Target().autoTraded = true;
    page.Load();
    page.world.prompter.Answer(IDNO);
    page.surface.SetText(1237, "25 1");
    ASSERT_EQ(page.world.prompter.Prompts().size(), 1u);
    EXPECT_EQ(
        page.world.prompter.Prompts()[0].text,
        "You can not change the Second Period for the MA. You\nare auto trading this system.\n\nWould you "
        "like to turn Autopilot off?\n");
    EXPECT_EQ(page.surface.GetText(1237), "20 2");
    EXPECT_FALSE(page.WroteAnything());

    page.surface.SetText(1243, "33");  // average 3 is not traded on
    EXPECT_EQ(page.world.prompter.Prompts().size(), 1u);
    EXPECT_EQ(page.Target().ints[14], 33);
}

// With the second average off, the load disables 1037 and 1015 but leaves ints[104] unwritten;
// unchecking 1232 writes 0 while combo 1037 keeps its entry, and rechecking writes 1 again.
TEST(OverlayPagesTest, TheArrowsRowFollowsAverageOneAndTwoWithoutALoadWriting) {
    MovingAverages page;
    page.Target().bools[2] = false;
    page.sequence.Load(page.key);
    EXPECT_TRUE(page.world.TakeLog().empty()) << "a load only reads";
    EXPECT_FALSE(page.surface.IsEnabled(1037));
    EXPECT_FALSE(page.surface.IsEnabled(1015));
    EXPECT_EQ(page.Target().ints[104], 1);

    page.surface.SetCheck(1240, true);
    page.sequence.OnNotify(1240, plat::Notify::Clicked);
    EXPECT_TRUE(page.surface.IsEnabled(1037));
    EXPECT_EQ(page.Target().ints[104], 1);

    page.surface.SetCheck(1232, false);
    page.sequence.OnNotify(1232, plat::Notify::Clicked);
    EXPECT_EQ(page.Target().ints[104], 0);
    EXPECT_FALSE(page.surface.IsEnabled(1037));
    EXPECT_EQ(page.surface.GetCurSel(1037), 1) << "the combo keeps the choice";

    page.surface.SetCheck(1232, true);
    page.sequence.OnNotify(1232, plat::Notify::Clicked);
    EXPECT_EQ(page.Target().ints[104], 1);
    EXPECT_TRUE(page.surface.IsEnabled(1015));
}

// Edits in 1268 go to overlay 101, not 31; 0 becomes 1 with a beep, and box 1270 sets only the Max
// Average's bools[0].
TEST(OverlayPagesTest, TheMaxAverageRowEditsItsOwnOverlay) {
    MovingAverages page;
    page.Load();
    page.surface.SetText(1268, "0.75");
    EXPECT_EQ(page.world.TakeLog(),
              (Lines{"7/101/10/4 double 0 = 0.75", "7/101/10/4 recalc", "7/101/10/4 list x1", "redraw 7"}));
    page.surface.SetText(1268, "0");
    EXPECT_EQ(page.surface.GetText(1268), "1");
    EXPECT_DOUBLE_EQ(page.Max().doubles[0], 1.0);
    EXPECT_EQ(page.world.prompter.Beeps().size(), 1u);

    page.surface.SetCheck(1270, true);
    page.sequence.OnNotify(1270, plat::Notify::Clicked);
    EXPECT_TRUE(page.Max().bools[0]);
    EXPECT_FALSE(page.Target().bools[0]) << "the averages' own flag is not the Max Average's";
}

// Charts 8 and 9 get the source's periods 10 and 20, its arrows value and its flags; their own
// first offset 4 and Max power 2.0 stay, and each gets recalcs for 31 and 101 and a results line.
TEST(OverlayPagesTest, ApplyToAllGivesTwoOtherChartsThePeriodsButNotTheOffsetsOrThePower) {
    MovingAverages page;
    for (const std::uint32_t other : {8u, 9u}) {
        for (const int code : {31, 101}) {
            page.Add(other, code);
        }
        page.world.At(Key(other, 31)).ints[18] = 4;
        page.world.At(Key(other, 31)).strategy = StrategySystems{23, false, -1, 0};
        page.world.At(Key(other, 101)).doubles[0] = 2.0;
    }
    // The source's offset of 7 differs from the others' 4, so a copied offset would show.
    page.Target().ints[18] = 7;
    page.Load();
    page.sequence.ApplyToAllCharts();
    const Lines log = page.world.TakeLog();
    for (const std::uint32_t other : {8u, 9u}) {
        auto& averages = page.world.At(Key(other, 31));
        auto& max = page.world.At(Key(other, 101));
        EXPECT_EQ(averages.ints[12], 10);
        EXPECT_EQ(averages.ints[13], 20);
        EXPECT_EQ(averages.ints[104], 1);
        EXPECT_TRUE(averages.bools[1]);
        EXPECT_EQ(averages.ints[18], 4) << "the offset stays the chart's own";
        EXPECT_EQ(max.ints[0], 30);
        EXPECT_DOUBLE_EQ(max.doubles[0], 2.0) << "the power stays the chart's own";
        const std::string name = std::to_string(other);
        EXPECT_NE(std::find(log.begin(), log.end(), name + "/31/10/4 recalc"), log.end());
        EXPECT_NE(std::find(log.begin(), log.end(), name + "/101/10/4 recalc"), log.end());
        EXPECT_NE(std::find(log.begin(), log.end(), name + "/31/10/4 results"), log.end())
            << "its own series' results";
    }
    EXPECT_EQ(std::count(log.begin(), log.end(), "7/31/10/4 recalc"), 0) << "the source is not changed";
    EXPECT_TRUE(page.world.prompter.Prompts().empty());
}

// Chart 8 names the system but is not auto traded, while chart 9 is; one question is asked, and No
// skips chart 9 while chart 8 still takes period 30.
TEST(OverlayPagesTest, ApplyToAllAsksOnceForTheChartsTradingTheSystemAndNoSkipsThem) {
    Page page(prefs::kPSARPage);
    page.Add(7, 32).ints[1] = 30;
    for (const std::uint32_t other : {8u, 9u}) {
        auto& target = page.Add(other, 32);
        target.ints[1] = 20;
        target.strategy = StrategySystems{4, false, -1, 0};
        target.autoTraded = other == 9;
    }
    page.Load();
    page.world.prompter.Answer(IDNO);
    page.sequence.ApplyToAllCharts();
    ASSERT_EQ(page.world.prompter.Prompts().size(), 1u);
    EXPECT_EQ(page.world.prompter.Prompts()[0].text,
              "You can not Apply To All Charts that would\nchange settings for the PSAR system you are auto "
              "trading.\n\nWould you like to turn Autopilot off?\n");
    EXPECT_EQ(page.world.At(Key(8, 32)).ints[1], 30);
    EXPECT_EQ(page.world.At(Key(9, 32)).ints[1], 20) << "the traded chart keeps its settings";
}

// Saving and restoring both act on overlays 31 and 101; a factory restore on an auto-traded target
// asks once per call, and No restores neither.
TEST(OverlayPagesTest, SaveAndRestoreTakeBothMovingAverageOverlaysAlong) {
    MovingAverages page;
    page.Load();
    page.sequence.SaveAsMyDefault();
    EXPECT_EQ(page.world.TakeLog(), (Lines{"7/31/10/4 save defaults", "7/101/10/4 save defaults"}));

    page.sequence.RestoreMyDefault();
    Lines log = page.world.TakeLog();
    EXPECT_NE(std::find(log.begin(), log.end(), "7/31/10/4 restore user"), log.end());
    EXPECT_NE(std::find(log.begin(), log.end(), "7/101/10/4 restore user"), log.end());

    page.Target().autoTraded = true;
    page.world.prompter.Answer(IDNO);
    page.sequence.RestoreFactoryDefault();
    EXPECT_TRUE(page.world.TakeLog().empty()) << "No restores neither overlay";
    page.world.prompter.Answer(IDYES);
    page.sequence.RestoreFactoryDefault();
    log = page.world.TakeLog();
    EXPECT_NE(std::find(log.begin(), log.end(), "7/31/10/4 restore factory"), log.end());
    EXPECT_NE(std::find(log.begin(), log.end(), "7/101/10/4 restore factory"), log.end());
    EXPECT_EQ(page.world.prompter.Prompts().size(), 2u) << "one question an action";
}

// ints[2] = 1 shows as 1531 checked; both boxes of the pair notify, but only one write of int 2 =
// 0 is logged. An empty multiplier becomes 1, while 0.5 is kept because it is above zero.
TEST(OverlayPagesTest, TheKeltnerMethodIsARadioPairAndTheMultiplierIsAboveZero) {
    Page page(prefs::kKLTPage);
    auto& target = page.Add(7, 37);
    target.ints[2] = 1;
    target.doubles[0] = 2.5;
    page.Load();
    EXPECT_FALSE(page.surface.GetCheck(1530));
    EXPECT_TRUE(page.surface.GetCheck(1531));
    EXPECT_EQ(page.surface.GetText(1418), "2.500000");

    page.surface.SetCheck(1531, false);
    page.surface.SetCheck(1530, true);
    page.sequence.OnNotify(1531, plat::Notify::Clicked);  // the one unticked reports too
    page.sequence.OnNotify(1530, plat::Notify::Clicked);
    EXPECT_EQ(page.world.TakeLog(),
              (Lines{"7/37/10/4 int 2 = 0", "7/37/10/4 recalc", "7/37/10/4 list x1", "redraw 7"}));

    page.surface.SetText(1418, "");
    EXPECT_EQ(page.surface.GetText(1418), "1");
    EXPECT_DOUBLE_EQ(target.doubles[0], 1.0);
    page.surface.SetText(1418, "0.5");
    EXPECT_DOUBLE_EQ(target.doubles[0], 0.5);
}

// --- Display lists of their own.

// A channel of the moving-average channels is drawn in its own list: a change
// marks that list alone.
TEST(OverlayPagesTest, AMovingAverageChannelChangeMarksOnlyItsChannelsList) {
    using L = std::vector<ChartLayer>;
    // Each control is written directly with WriteFromControl, bypassing the surface, and must mark
    // exactly one channel's list stale.
    Page page(prefs::kMACPage);
    auto& target = page.Add(7, 34);
    page.Load();
    struct Change {
        int control;
        ChartLayer list;
    };
    const Change changes[] = {{1302, ChartLayer::MAC10x8}, {1301, ChartLayer::MAC3x3},
                              {1293, ChartLayer::MAC10x8}, {1238, ChartLayer::MAC3x3},
                              {1290, ChartLayer::MAC10x8}, {1299, ChartLayer::MAC3x3}};
    for (const Change& change : changes) {
        target.staleLists.clear();
        // BindingOf returns null for a control without a binding, and the ASSERT stops the loop
        // before that pointer is used.
        const prefs::Binding* binding = page.sequence.BindingOf(change.control);
        ASSERT_NE(binding, nullptr) << change.control;
        ASSERT_TRUE(page.sequence.WriteFromControl(*binding)) << change.control;
        EXPECT_EQ(target.staleLists, L{change.list}) << change.control;
    }
}

// The lights' colours are drawn on the bars and the lights, the blue light's
// on the lights and the stop marks, the arrows on the lights alone.
TEST(OverlayPagesTest, EachLightSettingMarksTheListsItIsDrawnIn) {
    using L = std::vector<ChartLayer>;
    Page page(prefs::kRLGLPage);
    auto& target = page.Add(7, 38);
    page.Load();
    struct Change {
        int control;
        L lists;
    };
    const Change changes[] = {
        {1545, {ChartLayer::PriceBars, ChartLayer::RLGL}},
        {1548, {ChartLayer::RLGL, ChartLayer::PSAR}},
        {1135, {ChartLayer::RLGL, ChartLayer::PSAR}},
        {1552, {ChartLayer::RLGL}},
        {1551, {ChartLayer::RLGL}},
        {1544, {ChartLayer::PriceBars, ChartLayer::RLGL, ChartLayer::PSAR}},
        {1008, {ChartLayer::PriceBars, ChartLayer::RLGL, ChartLayer::PSAR}},
    };
    // staleLists is cleared for each change, so each row's lists are compared alone and in the
    // order given.
    for (const Change& change : changes) {
        target.staleLists.clear();
        const prefs::Binding* binding = page.sequence.BindingOf(change.control);
        ASSERT_NE(binding, nullptr) << change.control;
        ASSERT_TRUE(page.sequence.WriteFromControl(*binding)) << change.control;
        EXPECT_EQ(target.staleLists, change.lists) << change.control;
    }
}

// --- The pivot points' time frames, mirrored in the chart's own switches.

class FakePivotFrames : public prefs::PivotFrames {
public:
    // Holds references to the fixture's array and mode, so a test can change them after
    // construction and read back what SetShown wrote; the chart id is ignored.
    explicit FakePivotFrames(std::array<bool, kFrames>& shown, int& mode) : m_shown(shown), m_mode(mode) {}
    std::optional<std::array<bool, kFrames>> Shown(std::uint32_t /*chartId*/) override { return m_shown; }
    void SetShown(std::uint32_t /*chartId*/, int frame, bool shown) override { m_shown[frame] = shown; }
    int TimeFrameMode(std::uint32_t /*chartId*/) override { return m_mode; }

private:
    std::array<bool, kFrames>& m_shown;
    int& m_mode;
};

// The sequence gets the pivot hooks over the fake frames in place of overlay hooks; shown and mode
// are declared before hooks, and hooks before sequence, so each exists when the next one takes it.
struct PivotPoints {
    PivotPoints()
        : hooks(std::make_unique<FakePivotFrames>(shown, mode)),
          sequence(prefs::kPVTPage, surface, world, &hooks) {
        surface.Attach(&sequence);
        world.Add(Key(7, 33));
    }
    // Frame 1 starts shown, and mode 2 is the one that enables every box.
    std::array<bool, 4> shown{false, true, false, false};
    int mode = 2;
    prefs_test::FakeWorld world;
    prefs_test::FakeSurface surface;
    prefs::PivotPointsHooks hooks;
    prefs::PageSequence sequence;
};

// Boxes 1292 and 1289 show switches 0 and 1 on load without writing; ticking 1290 sets switch 2
// and the overlay's bools[2], and unticking 1289 clears both.
TEST(OverlayPagesTest, PivotTimeFrameBoxesShowTheChartsSwitchesAndSetThemWithTheOverlay) {
    PivotPoints page;
    page.sequence.Load(Key(7, 33));
    EXPECT_TRUE(page.world.TakeLog().empty());
    EXPECT_FALSE(page.surface.GetCheck(1292));
    EXPECT_TRUE(page.surface.GetCheck(1289));

    page.surface.SetCheck(1290, true);
    page.sequence.OnNotify(1290, plat::Notify::Clicked);
    EXPECT_TRUE(page.shown[2]);
    EXPECT_TRUE(page.world.At(Key(7, 33)).bools[2]);
    page.surface.SetCheck(1289, false);
    page.sequence.OnNotify(1289, plat::Notify::Clicked);
    EXPECT_FALSE(page.shown[1]);
    EXPECT_FALSE(page.world.At(Key(7, 33)).bools[1]) << "switch and flag stay alike";
}

TEST(OverlayPagesTest, PivotTimeFrameBoxesFollowTheChartsTimeFrame) {
    struct Case {
        int mode;
        bool intraday;
        bool others;
    };
    // Mode 2 enables every box, mode 5 disables only 1292, and modes 6 and 8 disable all five.
    for (const Case c :
         {Case{2, true, true}, Case{5, false, true}, Case{6, false, false}, Case{8, false, false}}) {
        PivotPoints page;
        page.mode = c.mode;
        page.sequence.Load(Key(7, 33));
        EXPECT_EQ(page.surface.IsEnabled(1292), c.intraday) << c.mode;
        for (const int id : {1288, 1289, 1290, 1291}) {
            EXPECT_EQ(page.surface.IsEnabled(id), c.others) << c.mode << " " << id;
        }
    }
}

// --- The historical averages, kept in a seasonal object.

struct HistoricalAverages {
    // The save hook records the target's key text and returns true, so SaveAsMyDefault can be
    // checked without the seasonal object; the years start at 3 in ints[4] and 5 in ints[5].
    HistoricalAverages()
        : hooks([this](const PageTarget& target) {
              saved.push_back(prefs_test::KeyText(target));
              return true;
          }),
          sequence(prefs::kHISTAVGPage, surface, world, &hooks) {
        surface.Attach(&sequence);
        auto& target = world.Add(Key(7, 26));
        target.ints[4] = 3;
        target.ints[5] = 5;
        sequence.Load(Key(7, 26));
        world.TakeLog();
    }
    // Sets the combo's edit text and sends the edit-change notice, as typing into the list does.
    void Type(int id, const std::string& text) {
        surface.SetText(id, text);
        sequence.OnNotify(id, plat::Notify::ComboEditChange);
    }
    int Years(int param) { return world.At(Key(7, 26)).ints[param]; }

    std::vector<std::string> saved;
    prefs_test::FakeWorld world;
    prefs_test::FakeSurface surface;
    prefs::HistoricalAveragesHooks hooks;
    prefs::PageSequence sequence;
};

// A years list shows entry years minus 1, so 3 shows at 2 and 5 at 4; typed 25 is held to 20 and 0
// is raised to 1, and entry 9 writes 10.
TEST(OverlayPagesTest, AYearListShowsItsCountAndATypedYearSelectsItsOwnEntry) {
    HistoricalAverages page;
    EXPECT_EQ(page.surface.GetCurSel(1661), 2);
    EXPECT_EQ(page.surface.GetCurSel(1662), 4);
    struct Case {
        const char* typed;
        int years;
    };
    for (const Case c : {Case{"2", 2}, Case{"12", 12}, Case{"25", 20}, Case{"0", 1}}) {
        page.Type(1661, c.typed);
        EXPECT_EQ(page.Years(4), c.years) << c.typed;
        EXPECT_EQ(page.surface.GetCurSel(1661), c.years - 1) << c.typed;
    }
    page.world.TakeLog();
    page.Type(1661, "x");
    EXPECT_TRUE(page.world.TakeLog().empty()) << "a letter changes nothing";
    EXPECT_EQ(page.Years(4), 1);

    page.surface.SetCurSel(1662, 9);
    page.sequence.OnNotify(1662, plat::Notify::SelChange);
    EXPECT_EQ(page.world.TakeLog(),
              (Lines{"7/26/10/4 int 5 = 10", "7/26/10/4 recalc", "7/26/10/4 list x1", "redraw 7"}));
}

TEST(OverlayPagesTest, SavingHistoricalAveragesStoresOnlyTheirOwnKeys) {
    HistoricalAverages page;
    page.sequence.SaveAsMyDefault();
    // Only the target's own key reaches the save hook, and the world logs nothing for it.
    EXPECT_EQ(page.saved, Lines{"7/26/10/4"});
    EXPECT_TRUE(page.world.TakeLog().empty()) << "the seasonal object is not saved whole";

    testing_support::TestEnvironment environment;
    const foundation::Setting<std::int32_t> seasonalYears{"VAL_INDICATOR_SEAS_YEARS1", 0};
    const foundation::Setting<std::int32_t> averageYears{"INT_OVERLAY_HISTAVG1_YEARS", 0};
    indicators::Indicator_SEAS seasonal;
    // Stored after the object read its defaults: a whole save would overwrite it.
    ASSERT_TRUE(seasonalYears.Write(7));
    // The value 11 is set in the object only, so it reaches the settings solely through
    // SaveHistoricalAverageSettings.
    seasonal.IntParam(false, indicators::Indicator_SEAS::kAverage1YearsParam, 11);
    ASSERT_TRUE(seasonal.SaveHistoricalAverageSettings());
    EXPECT_EQ(averageYears.Read(), 11);
    EXPECT_EQ(seasonalYears.Read(), 7) << "the seasonal pane's default is left alone";
}

// --- The ATR stop's factor and the advantage formula.

TEST(OverlayPagesTest, TheStopFactorShowsOneDecimalAndIsAboveZero) {
    // Factor 2.5 shows with one decimal and spin 1882 sits at its whole part 2; zero, negative,
    // infinite and not-a-number entries each become 1 with a beep.
    Page page(prefs::kATROPage);
    page.Add(7, 42).doubles[0] = 2.5;
    page.Load();
    EXPECT_EQ(page.surface.GetText(1951), "2.5");
    EXPECT_EQ(page.surface.SpinPos(1882), 2) << "the up-down steps from the factor's whole part";
    for (const char* typed : {"0", "-2", "inf", "nan"}) {
        page.surface.SetText(1951, typed);
        EXPECT_EQ(page.surface.GetText(1951), "1") << typed;
        EXPECT_DOUBLE_EQ(page.Target().doubles[0], 1.0) << typed;
    }
    EXPECT_EQ(page.world.prompter.Beeps().size(), 4u);
}

// With the setting false, the load hides 1008 and 1647 and leaves ints[2] = 2 unwritten; after the
// setting is written true, a Reload shows 1008 with entry 2, the value the hidden load kept.
TEST(OverlayPagesTest, TheAdvantageFormulaShowsOnlyWhereTheSettingOffersItAndALoadKeepsIt) {
    testing_support::TestEnvironment environment;
    const foundation::Setting<bool> offered{"BOOL_OVERLAY_ADV_FORMULA_OFFERED", false};
    Page page(prefs::kADVPage);
    page.Add(7, 39).ints[2] = 2;
    page.sequence.Load(page.key);
    EXPECT_TRUE(page.world.TakeLog().empty()) << "a load only reads";
    EXPECT_FALSE(page.surface.IsVisible(1008));
    EXPECT_FALSE(page.surface.IsVisible(1647));
    EXPECT_EQ(page.Target().ints[2], 2);

    ASSERT_TRUE(offered.Write(true));
    page.sequence.Reload();
    EXPECT_TRUE(page.surface.IsVisible(1008));
    EXPECT_EQ(page.surface.GetCurSel(1008), 2);
}

}  // namespace
