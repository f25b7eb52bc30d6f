#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/BrokerAndMarketCodes.h"
#include "foundation/MarketTraits.h"
#include "indicators/Indicator_SEAS.h"
#include "indicators/SeasonalHistory.h"
#include "indicators/SeasonalStudy.h"
#include "indicators/tests/IndicatorClassTestSupport.h"

namespace indicators::test {
namespace {

// Past contracts or years by name, as the trading interface would hand them
// out, with the names asked for.
class FakeHistory : public SeasonalHistory {
public:
    foundation::MarketTraits Traits() const override {
        return foundation::MarketTraitsOf(market, foundation::kBrokerSimulator);
    }
    plat::OleDate GetServerTime() const override { return serverTime; }
    std::string ChartSymbol(std::uint32_t /*chartId*/) const override { return chartSymbol; }
    std::string ToBrokerSymbol(const std::string& symbol) const override {
        return symbol == chartSymbol ? brokerSymbol : std::string();
    }
    bool GetDailyHistory(std::vector<DailyBarRecord>& records, const std::string& name) override {
        asked.push_back(name);
        if (name == throwing) {
            throw std::runtime_error("history file damaged");
        }
        const auto found = years.find(name);
        if (found == years.end()) {
            return false;
        }
        records.insert(records.end(), found->second.begin(), found->second.end());
        return true;
    }

    int market = foundation::kMarketFutures;
    plat::OleDate serverTime{2010, 6, 1};
    std::string chartSymbol = "ESZ9";
    std::string brokerSymbol = "ES2009Z";
    std::map<std::string, std::vector<DailyBarRecord>> years;
    std::string throwing;
    std::vector<std::string> asked;
};

DailyBarRecord Record(int year, int month, int day, float close) {
    DailyBarRecord record;
    record.date = year * 10000 + month * 100 + day;
    record.close = close;
    return record;
}

// Days 1 to count of a month, the closes given by the running index of the
// contract.
void AddMonth(std::vector<DailyBarRecord>& records, int year, int month, int count,
              const std::function<float(int)>& close) {
    for (int day = 1; day <= count; ++day) {
        const int index = static_cast<int>(records.size());
        records.push_back(Record(year, month, day, close(index)));
    }
}

// A contract of 13 trading days in November and 13 in December.
std::vector<DailyBarRecord> NovDec(int year, const std::function<float(int)>& close) {
    std::vector<DailyBarRecord> records;
    AddMonth(records, year, 11, 13, close);
    AddMonth(records, year, 12, 13, close);
    return records;
}

// Three past contracts with closes chosen so that every result is easy to
// work out: rising 10 + i, alternating 30 / 31, flat 20. A fourth is missing.
void AddThreeYears(FakeHistory& history, const std::string& root, int topYear, const std::string& suffix) {
    history.years[root + std::to_string(topYear) + suffix] = NovDec(topYear, [](int i) { return 10.0f + i; });
    history.years[root + std::to_string(topYear - 1) + suffix] =
        NovDec(topYear - 1, [](int i) { return 30.0f + i % 2; });
    history.years[root + std::to_string(topYear - 2) + suffix] =
        NovDec(topYear - 2, [](int) { return 20.0f; });
}

std::vector<float> Closes(const std::vector<SeasonalPoint>& curve) {
    std::vector<float> closes;
    for (const SeasonalPoint& point : curve) {
        closes.push_back(point.close);
    }
    return closes;
}

// ---- Names and loading ----

TEST(SeasonalStudyTest, FuturesSymbolParts) {
    const struct {
        const char* symbol;
        const char* root;
        int year;
        const char* suffix;
    } cases[] = {
        {"ES2009Z", "ES", 2009, "Z"}, {"6B2009M", "6B", 2009, "M"},   {"CL2010FF", "CL", 2010, "FF"},
        {"ABCZ", "ABC", 0, "Z"},      {"X99999999999Z", "X", 0, "Z"}, {"", "", 0, ""},
        {"GC0307Q", "GC", 307, "Q"},
    };
    for (const auto& c : cases) {
        const FuturesSymbolParts parts = FuturesSymbolParts::Split(c.symbol);
        EXPECT_EQ(parts.root, c.root) << c.symbol;
        EXPECT_EQ(parts.year, c.year) << c.symbol;
        EXPECT_EQ(parts.suffix, c.suffix) << c.symbol;
    }
}

TEST(SeasonalStudyTest, NamesGoBackOneYearAtATimeFromTheYearBefore) {
    const struct {
        int market;
        const char* symbol;
        int attempt;
        std::vector<std::string> names;
        int result;
    } cases[] = {
        {foundation::kMarketFutures, "ES2009Z", 0, {"ES2008Z", "ES2007Z", "ES2006Z", "ES2005Z"}, -3},
        {foundation::kMarketFutures, "ES2009Z", 2, {"ES2006Z", "ES2005Z"}, -1},
        {foundation::kMarketFutures, "6B2009M", 0, {"6B2008M"}, SeasonalStudy::kFirstYearMissing},
        {foundation::kMarketForex, "EURUSD", 0, {"EURUSD2009", "EURUSD2008", "EURUSD2007", "EURUSD2006"}, -3},
        {foundation::kMarketStocks, "IBM", 1, {"IBM2008"}, SeasonalStudy::kFirstYearMissing},
        {0, "ES2009Z", 0, {""}, SeasonalStudy::kFirstYearMissing},
    };
    for (const auto& c : cases) {
        FakeHistory history;
        history.market = c.market;
        AddThreeYears(history, "ES", 2008, "Z");
        AddThreeYears(history, "EURUSD", 2009, "");
        SeasonalStudy study;
        const int result = study.Load(history, c.symbol, SeasonalSettings{}, c.attempt);
        EXPECT_EQ(history.asked, c.names) << c.symbol << " attempt " << c.attempt;
        EXPECT_EQ(result, c.result) << c.symbol << " attempt " << c.attempt;
        EXPECT_EQ(study.Symbol(), c.symbol);
    }
}

TEST(SeasonalStudyTest, TopContractNeedsMoreThan25Records) {
    for (int count : {25, 26}) {
        FakeHistory history;
        std::vector<DailyBarRecord> records;
        AddMonth(records, 2008, 12, count, [](int i) { return 10.0f + i; });
        history.years["ES2008Z"] = records;
        SeasonalStudy study;
        const int result = study.Load(history, "ES2009Z", SeasonalSettings{}, 0);
        if (count == 25) {
            EXPECT_EQ(result, SeasonalStudy::kRejectedEmpty);
            EXPECT_EQ(study.Message(),
                      "25\nThis contract is too short to calculate any\nSeasonal/Historical studies.");
            EXPECT_EQ(study.Points(), 0);
            EXPECT_EQ(study.Loaded(), 0);
        } else {
            EXPECT_EQ(result, -1) << "the year before is missing";
            EXPECT_EQ(study.Points(), 26);
            EXPECT_EQ(study.MonthStarts(), std::vector<int>{0});
            EXPECT_EQ(study.Loaded(), 1);
        }
    }
}

// Trends, averages and counts over three hand-made years, with more years
// asked for than there are.
TEST(SeasonalStudyTest, ResultsOverTheYearsLoaded) {
    FakeHistory history;
    AddThreeYears(history, "ES", 2008, "Z");
    SeasonalSettings settings;
    settings.trend1Years = 10;
    settings.trend2Years = 1;
    settings.average1Years = 3;
    settings.average1Weighted = false;
    settings.average2Years = 5;
    settings.average2Weighted = true;
    settings.probabilityYears = 20;
    SeasonalStudy study;
    ASSERT_EQ(study.Load(history, "ES2009Z", settings, 0), -3);
    ASSERT_EQ(study.Loaded(), 3);
    ASSERT_EQ(study.Points(), 26);
    EXPECT_EQ(study.MonthStarts(), (std::vector<int>{0, 13}));
    EXPECT_EQ(study.ReferenceDate().ToYYYYMMDD(), 20081213);
    EXPECT_EQ(study.Trend1Years(), 3);
    EXPECT_EQ(study.Trend2Years(), 1);
    EXPECT_EQ(study.ProbabilityYears(), 3);

    for (int e = 0; e < 26; ++e) {
        const auto i = static_cast<std::size_t>(e);
        // Each year scaled to 0..1: the rising one e / 25, the alternating
        // one 0 or 1, the flat one 0 throughout.
        EXPECT_FLOAT_EQ(study.ScaledCurve(0)[i], e / 25.0f) << e;
        EXPECT_FLOAT_EQ(study.ScaledCurve(1)[i], static_cast<float>(e % 2)) << e;
        EXPECT_FLOAT_EQ(study.ScaledCurve(2)[i], 0.0f) << e;
        // Trend 1: the mean of the three, (e / 25 + e % 2) / 3, scaled again
        // by its high of 2 / 3 at day 25. Trend 2: the newest year alone.
        EXPECT_NEAR(study.Trend1()[i], (e / 25.0 + e % 2) / 2.0, 1e-6) << e;
        EXPECT_NEAR(study.Trend2()[i], e / 25.0, 1e-6) << e;
        // Plain mean of 10 + e, 30 + e % 2 and 20; weighted 3, 2, 1 over 6.
        EXPECT_NEAR(study.Average1()[i], (60.0 + e + e % 2) / 3.0, 1e-4) << e;
        EXPECT_NEAR(study.Average2()[i], (3.0 * (10 + e) + 2.0 * (30 + e % 2) + 20.0) / 6.0, 1e-4) << e;
        // The rising year always rises, the alternating one rises on odd
        // days and falls on even ones, the flat one does neither.
        EXPECT_EQ(study.Rises()[i], e == 0 ? 0 : 1 + e % 2) << e;
        EXPECT_EQ(study.Falls()[i], e == 0 ? 0 : 1 - e % 2) << e;
    }

    study.Reset();
    EXPECT_TRUE(study.YearCurve(0).empty());
    EXPECT_TRUE(study.Trend1().empty());
    EXPECT_TRUE(study.MonthStarts().empty());
    EXPECT_EQ(study.Loaded(), 3) << "the counters stay";
}

TEST(SeasonalStudyTest, LastTwelveMonthsScaleFromTheTwelfthMonthBack) {
    // 13 months of two days each: the scale starts at the second month.
    FakeHistory history;
    std::vector<DailyBarRecord> records;
    for (int month = 0; month < 13; ++month) {
        AddMonth(records, 2007 + (month + 11) / 12, (month + 11) % 12 + 1, 2,
                 [](int i) { return 10.0f + i; });
    }
    history.years["ES2008Z"] = records;
    SeasonalSettings settings;
    settings.lastYearScale = true;
    SeasonalStudy study;
    ASSERT_EQ(study.Load(history, "ES2009Z", settings, 0), -1);
    ASSERT_EQ(study.MonthCount(), 13);
    // Low 12 and high 35 from day 2 on; the days before fall below 0.
    EXPECT_FLOAT_EQ(study.ScaledCurve(0)[0], -2.0f / 23.0f);
    EXPECT_FLOAT_EQ(study.ScaledCurve(0)[2], 0.0f);
    EXPECT_FLOAT_EQ(study.ScaledCurve(0)[25], 1.0f);
    EXPECT_FLOAT_EQ(study.Trend1()[0], -2.0f / 23.0f);
}

// ---- Laying earlier years onto the axis ----

struct AlignCase {
    const char* what;
    std::vector<DailyBarRecord> earlier;
    std::vector<float> expected;  // the closes of the aligned curve
};

TEST(SeasonalStudyTest, EarlierYearsLineUpMonthByMonth) {
    auto index = [](int i) { return static_cast<float>(i); };
    std::vector<AlignCase> cases;
    {
        // Ended a month early in its own year: its last day fills December,
        // its November lands on November.
        std::vector<DailyBarRecord> records;
        AddMonth(records, 2007, 10, 13, index);
        AddMonth(records, 2007, 11, 13, index);
        std::vector<float> expected;
        for (int i = 0; i < 13; ++i) {
            expected.push_back(static_cast<float>(13 + i));
        }
        expected.insert(expected.end(), 13, 25.0f);
        cases.push_back({"ends a month early", records, expected});
    }
    {
        // Runs into January: those days are left out.
        std::vector<DailyBarRecord> records = NovDec(2007, index);
        AddMonth(records, 2008, 1, 3, [](int) { return 99.0f; });
        std::vector<float> expected;
        for (int i = 0; i < 26; ++i) {
            expected.push_back(static_cast<float>(i));
        }
        cases.push_back({"runs past the end month", records, expected});
    }
    {
        // 16 December days: the first 13 start December, November fills
        // the days before.
        std::vector<DailyBarRecord> records;
        AddMonth(records, 2007, 11, 13, index);
        AddMonth(records, 2007, 12, 16, index);
        std::vector<float> expected;
        for (int i = 0; i < 26; ++i) {
            expected.push_back(static_cast<float>(i));
        }
        cases.push_back({"a longer month", records, expected});
    }
    {
        // Starts in December: its first day is carried back to day 0.
        std::vector<DailyBarRecord> records;
        AddMonth(records, 2007, 12, 20, index);
        std::vector<float> expected(7, 0.0f);
        for (int i = 0; i < 19; ++i) {
            expected.push_back(static_cast<float>(i + 1));
        }
        cases.push_back({"starts late", records, expected});
    }
    for (const AlignCase& c : cases) {
        FakeHistory history;
        history.years["ES2008Z"] = NovDec(2008, [](int i) { return 10.0f + i; });
        history.years["ES2007Z"] = c.earlier;
        SeasonalStudy study;
        ASSERT_EQ(study.Load(history, "ES2009Z", SeasonalSettings{}, 0), -2) << c.what;
        EXPECT_EQ(Closes(study.YearCurve(1)), c.expected) << c.what;
    }
}

TEST(SeasonalStudyTest, RejectedAndFailingYears) {
    std::vector<DailyBarRecord> wrongYear;
    AddMonth(wrongYear, 2006, 10, 13, [](int) { return 1.0f; });
    AddMonth(wrongYear, 2006, 11, 13, [](int) { return 1.0f; });
    // Average 1 of day 4 comes from the years loaded: the rising one alone
    // (14), or with the flat one when the year between is skipped.
    const struct {
        const char* what;
        std::vector<DailyBarRecord> second;
        bool throws;
        int result;
        int loaded;
        const char* message;
        float average1Day4;
    } cases[] = {
        {"no records", {}, false, -101, 1, "0\nNumber of days is zero or negative.", 14.0f},
        {"no December", wrongYear, false, -201, 1,
         "[ ERROR ]\nContract end month ( 10 ) differs from top contract (12)\nBack-stepping to avoid error "
         "failed.",
         14.0f},
        {"fetch throws", {}, true, -3, 2, "", 17.0f},
    };
    for (const auto& c : cases) {
        FakeHistory history;
        AddThreeYears(history, "ES", 2008, "Z");
        history.years["ES2007Z"] = c.second;
        if (c.throws) {
            history.throwing = "ES2007Z";
        }
        SeasonalStudy study;
        EXPECT_EQ(study.Load(history, "ES2009Z", SeasonalSettings{}, 0), c.result) << c.what;
        EXPECT_EQ(study.Loaded(), c.loaded) << c.what;
        EXPECT_EQ(study.Message(), c.message) << c.what;
        ASSERT_EQ(study.Average1().size(), 26u) << c.what;
        EXPECT_NEAR(study.Average1()[4], c.average1Day4, 1e-4) << c.what;
    }

    FakeHistory throwingFirst;
    AddThreeYears(throwingFirst, "ES", 2008, "Z");
    throwingFirst.throwing = "ES2008Z";
    SeasonalStudy study;
    EXPECT_EQ(study.Load(throwingFirst, "ES2009Z", SeasonalSettings{}, 0), SeasonalStudy::kFirstYearMissing);
    EXPECT_EQ(study.Loaded(), 0);
}

// ---- The indicator ----

constexpr int kSeasonalPane = 2;
constexpr int kSeasonalSlot = 1;

// A daily bar on a calendar day; the engine's days count from 2 Jan 2009.
PriceRecord BarOn(int year, int month, int day, double close) {
    const int offset =
        static_cast<int>(plat::OleDate(year, month, day).Raw() - plat::OleDate(2009, 1, 2).Raw());
    return DailyBar(offset, close, close + 1.0, close - 1.0, close);
}

class SeasonalTest : public ::testing::Test {
protected:
    SeasonalTest() : m_previous(BindSeasonalHistory(history)) {}
    ~SeasonalTest() override { BindSeasonalHistory(m_previous); }

    double Value(int seriesCode, int bar) {
        return fixture.series.IndicatorValue(kChart, seriesCode, kSeasonalPane, kSeasonalSlot, bar);
    }
    void Reset(bool freeRows) {
        fixture.series.ResetIndicator(kChart, 26, kSeasonalPane, kSeasonalSlot, freeRows);
    }

    // Oct 30 and 31, Nov 1 to 5 and Dec 1 to 3 of the chart's year.
    void FillNovDec(int year) {
        std::vector<PriceRecord> bars;
        for (int day : {30, 31}) {
            bars.push_back(BarOn(year, 10, day, 50.0));
        }
        for (int day = 1; day <= 5; ++day) {
            bars.push_back(BarOn(year, 11, day, 50.0));
        }
        for (int day = 1; day <= 3; ++day) {
            bars.push_back(BarOn(year, 12, day, 50.0));
        }
        fixture.Fill(bars);
    }

    EngineFixture fixture;
    std::shared_ptr<FakeHistory> history = std::make_shared<FakeHistory>();

private:
    std::shared_ptr<SeasonalHistory> m_previous;
};

TEST_F(SeasonalTest, ParameterIds) {
    Indicator_SEAS seas;
    const Indicator_SEAS::Settings& s = seas.GetSettings();
    ExpectBoolIds(seas, {{0, &s.trend1Shown},
                         {50, &s.trend1Shown},
                         {13, &s.trend1Shown},
                         {104, &s.trend1Shown},
                         {1, &s.trend2Shown},
                         {2, &s.fillShown},
                         {3, &s.lastYearScale},
                         {4, &s.averagesShown},
                         {5, &s.average1Shown},
                         {6, &s.average2Shown},
                         {7, &s.average1Weighted},
                         {8, &s.average2Weighted},
                         {9, &s.thresholds.shown[0]},
                         {12, &s.thresholds.shown[3]},
                         {100, &s.probThresholds.shown[0]},
                         {103, &s.probThresholds.shown[3]}});
    ExpectIntIds(seas, {{0, &s.trend1Years},
                        {104, &s.trend1Years},
                        {1, &s.trend2Years},
                        {2, &s.fillTrend},
                        {3, &s.probabilityYears},
                        {4, &s.average1Years},
                        {5, &s.average2Years},
                        {100, &s.probThresholdKinds[0]},
                        {103, &s.probThresholdKinds[3]}});
    ExpectDoubleIds(seas, {{0, &s.thresholds.levels[0]},
                           {7, &s.thresholds.levels[0]},
                           {1, &s.thresholds.levels[1]},
                           {3, &s.thresholds.levels[3]},
                           {100, &s.probThresholds.levels[0]},
                           {103, &s.probThresholds.levels[3]}});
    ExpectPenIds(seas, {{0, &s.trend1Pen},
                        {10, &s.trend1Pen},
                        {1, &s.trend2Pen},
                        {2, &s.fillPen},
                        {3, &s.probabilityPen},
                        {4, &s.average1Pen},
                        {5, &s.average2Pen},
                        {6, &s.thresholds.pens[0]},
                        {9, &s.thresholds.pens[3]},
                        {100, &s.probThresholds.pens[0]},
                        {103, &s.probThresholds.pens[3]}});
    EXPECT_EQ(seas.ArrowColor(false, 0, RGB(1, 2, 3)), 0u);
    EXPECT_EQ(seas.ArrowColor(true, 0, 0), 0u);
}

TEST_F(SeasonalTest, BlockAndSettings) {
    const std::string factory = BlockBuilder()
                                    .Flag(true)
                                    .Flag(true)
                                    .Flag(true)
                                    .Flag(false)
                                    .Pen(RGB(95, 158, 160))
                                    .Pen(RGB(178, 34, 34))
                                    .Pen(RGB(0, 0, 139))
                                    .Ints({10, 15, 0})
                                    .Thresholds({}, kYellowPens, {})
                                    .Pen(RGB(0, 255, 0))
                                    .Int(20)
                                    .Thresholds({}, kYellowPens, {})
                                    .Ints({1, 1, 1, 1})
                                    .Flag(false)
                                    .Flag(true)
                                    .Flag(true)
                                    .Flag(false)
                                    .Flag(true)
                                    .Pen(RGB(0, 0, 255))
                                    .Pen(RGB(248, 248, 255))
                                    .Ints({3, 5})
                                    .Take();
    ASSERT_EQ(factory.size(), 345u);
    Indicator_SEAS changed;
    changed.BoolParam(false, 3, true);
    changed.IntParam(false, 1, 7);
    changed.IntParam(false, 3, 12);
    changed.IntParam(false, 101, 0);
    changed.DoubleParam(false, 102, 0.25);
    changed.BoolParam(false, 11, true);
    changed.BoolParam(false, 7, true);
    changed.IntParam(false, 5, 2);
    changed.LinePen(false, 5, LOGPEN{PS_DASH, {1, 1}, RGB(1, 2, 3)});
    ExpectBlockLayoutAndRoundTrip(factory, changed);
    EXPECT_EQ(BlockOf(changed).size(), 8u + 345u + 9u);
    ExpectSettingsRoundTrip(changed, 0);
    ExpectCorruptBlocksRejected<Indicator_SEAS>(64, {{"trend 1 years 0", 52, 0},
                                                     {"trend 2 years 21", 56, 21},
                                                     {"fill trend 2", 60, 2},
                                                     {"probability years -1", 180, -1},
                                                     {"probability kind 2", 284, 2},
                                                     {"averages flag 2", 300, 2},
                                                     {"average 2 years 0", 341, 0}});
}

// A futures chart of the 2009 contract over three past contracts: each bar
// reads the day of its month, bars before the analysed months read -1, and
// the projection runs past the last bar to the end of the axis.
TEST_F(SeasonalTest, FuturesBarsReadTheirDayOfTheSeasonalYear) {
    AddThreeYears(*history, "ES", 2008, "Z");
    FillNovDec(2009);
    SeasonalStudy study;
    ASSERT_EQ(study.Load(*history, "ES2009Z", Indicator_SEAS().GetSettings().ForStudy(), 0), -3);
    history->asked.clear();

    // Nov 1 and 2 read day 0, Nov 3 to 5 days 1 to 3; Dec 1 to 3 days 12 to
    // 14 (December starts at day 13).
    const int dayOfBar[] = {-1, -1, 0, 0, 1, 2, 3, 12, 13, 14};
    const int codes[] = {26, 62, 27, 40, 124};
    for (int bar = 0; bar < 10; ++bar) {
        const int day = dayOfBar[bar];
        const auto d = static_cast<std::size_t>(day);
        const double expected[] = {
            day < 0 ? -1.0 : study.Trend1()[d],
            day < 0 ? -1.0 : study.Trend2()[d],
            day < 0 ? 0.0 : static_cast<double>(study.Rises()[d] - study.Falls()[d]),
            day < 0 ? -1.0 : study.Average1()[d],
            day < 0 ? -1.0 : study.Average2()[d],
        };
        for (int k = 0; k < 5; ++k) {
            EXPECT_EQ(Value(codes[k], bar), expected[k]) << "bar " << bar << " code " << codes[k];
        }
    }
    // By hand: Nov 3 reads day 1, the mean of 11, 31 and 20; Nov 5 reads day
    // 3, where two years rose and none fell.
    EXPECT_NEAR(Value(40, 4), 62.0 / 3.0, 1e-4);
    EXPECT_EQ(Value(27, 6), 2.0);

    // The projection: days 14 to 25 after the ten bars.
    for (int row = 0; row < 12; ++row) {
        EXPECT_EQ(Value(40, 10 + row), study.Average1()[static_cast<std::size_t>(14 + row)]) << row;
    }
    EXPECT_EQ(Value(40, 22), -1.0);
    EXPECT_EQ(history->asked, (std::vector<std::string>{"ES2008Z", "ES2007Z", "ES2006Z", "ES2005Z"}))
        << "one pass for a futures chart";
}

TEST_F(SeasonalTest, RecalculationRebuildsTheSameRowsAndLoadsOnlyWhatChanged) {
    AddThreeYears(*history, "ES", 2008, "Z");
    FillNovDec(2009);
    Indicator_SEAS seas;
    seas.SetPlace(kSeasonalPane, kSeasonalSlot);
    seas.GetValue(kChart, 26, 0);
    const std::vector<IndicatorRows5> first = seas.Rows();
    ASSERT_EQ(first.size(), 22u);
    EXPECT_EQ(seas.GetValue(kChart, 7, 3), -1.0) << "a series code the class does not answer";
    const std::size_t asked = history->asked.size();

    // A quote's reset keeps the bar dates: the same rows, nothing loaded.
    seas.Reset(false, -1);
    seas.GetValue(kChart, 26, 0);
    EXPECT_EQ(seas.Rows(), first);
    EXPECT_EQ(history->asked.size(), asked);

    // A freeing reset, another setting or another bar loads again.
    seas.Reset(true, -1);
    seas.GetValue(kChart, 26, 0);
    EXPECT_EQ(seas.Rows(), first);
    EXPECT_EQ(history->asked.size(), 2 * asked);
    seas.IntParam(false, 4, 1);
    seas.Reset(false, -1);
    EXPECT_NEAR(seas.GetValue(kChart, 40, 4), 11.0, 1e-4) << "average 1 over the newest year alone";
    EXPECT_EQ(history->asked.size(), 3 * asked);
}

TEST_F(SeasonalTest, WithoutBrokerSymbolOrPastContracts) {
    FillNovDec(2009);
    // No broker symbol: -1 (probability 0), computed once, and asked again at
    // the next request.
    history->brokerSymbol.clear();
    EXPECT_EQ(Value(26, 3), -1.0);
    const std::size_t lookups = fixture.lookedUpMinutes.size();
    EXPECT_EQ(Value(27, 3), 0.0);
    EXPECT_EQ(Value(40, 10), -1.0) << "no projection";
    EXPECT_EQ(fixture.lookedUpMinutes.size(), lookups) << "the rows serve until a broker symbol is known";
    EXPECT_TRUE(history->asked.empty());
    history->brokerSymbol = "ES2009Z";
    AddThreeYears(*history, "ES", 2008, "Z");
    EXPECT_NE(Value(40, 4), -1.0) << "the next request computes without a reset";

    // No past contract: -1 everywhere, and computed once.
    history->years.clear();
    Reset(true);
    EXPECT_EQ(Value(26, 3), -1.0);
    EXPECT_EQ(Value(124, 9), -1.0);
    const std::size_t asked = history->asked.size();
    EXPECT_EQ(Value(62, 3), -1.0);
    EXPECT_EQ(history->asked.size(), asked);

    // No bound history counts as no broker symbol.
    BindSeasonalHistory(nullptr);
    Reset(true);
    EXPECT_EQ(Value(26, 3), -1.0);
}

// Forex and stock charts make one pass per calendar year of bars, newest
// first; every bar reads its own year's pass, whatever the order of passes.
TEST_F(SeasonalTest, ForexBarsReadTheirOwnYearsPass) {
    history->market = foundation::kMarketForex;
    history->chartSymbol = "EURUSD";
    history->brokerSymbol = "EURUSD";
    for (int year = 2004; year <= 2009; ++year) {
        history->years["EURUSD" + std::to_string(year)] =
            NovDec(year, [year](int i) { return static_cast<float>(year - 2000) + i * (year % 3); });
    }
    std::vector<PriceRecord> bars;
    for (int day = 3; day <= 5; ++day) {
        bars.push_back(BarOn(2008, 11, day, 50.0));
    }
    for (int day = 3; day <= 5; ++day) {
        bars.push_back(BarOn(2009, 12, day, 50.0));
    }
    bars.push_back(BarOn(2010, 1, 4, 50.0));
    fixture.Fill(bars);
    Value(40, 0);
    // Three passes fetching from 2009, 2008 and 2007 back to the missing
    // 2003; none after the pass of the first bar's year.
    EXPECT_EQ(history->asked.size(), 7u + 6u + 5u);

    // Bars of 2010 read pass 0, of 2009 pass 1, of 2008 pass 2.
    const struct {
        int bar;
        int pass;
        int day;
    } cases[] = {{0, 2, 0}, {1, 2, 0}, {2, 2, 0}, {3, 1, 12}, {4, 1, 13}, {5, 1, 14}, {6, 0, -1}};
    for (const auto& c : cases) {
        SeasonalStudy study;
        study.Load(*history, "EURUSD", Indicator_SEAS().GetSettings().ForStudy(), c.pass);
        const double expected = c.day < 0 ? -1.0 : study.Average1()[static_cast<std::size_t>(c.day)];
        EXPECT_EQ(Value(40, c.bar), expected) << "bar " << c.bar;
    }
    // The projection is the first pass's: its whole axis, as no bar of
    // 2010 had a day.
    SeasonalStudy first;
    first.Load(*history, "EURUSD", Indicator_SEAS().GetSettings().ForStudy(), 0);
    EXPECT_EQ(Value(40, 7), first.Average1()[0]);
    EXPECT_EQ(Value(40, 7 + 25), first.Average1()[25]);
    EXPECT_EQ(Value(40, 7 + 26), -1.0);
}

TEST_F(SeasonalTest, ResumeEqualsFresh) {
    // Past contracts covering the walk's months, January to June.
    for (int year = 2005; year <= 2008; ++year) {
        std::vector<DailyBarRecord> records;
        for (int month = 1; month <= 6; ++month) {
            AddMonth(records, year, month, 28,
                     [year](int i) { return static_cast<float>(year % 7 + i % 11); });
        }
        history->years["ES" + std::to_string(year) + "M"] = records;
    }
    history->brokerSymbol = "ES2009M";
    ExpectResumeEqualsFresh(fixture, {26, 62, 27, 40, 124}, kSeasonalPane, kSeasonalSlot);
}

TEST_F(SeasonalTest, FactoryMakesTheClassForTypeTwentySixOnly) {
    const auto seas = CreateIndicator(26, kSeasonalPane, kSeasonalSlot, 0);
    ASSERT_NE(seas, nullptr);
    EXPECT_EQ(seas->Tag(), "SEAS");
    EXPECT_EQ(seas->TimeFrameCode(), 0);
    EXPECT_EQ(CreateIndicator(27, kSeasonalPane, kSeasonalSlot, 0), nullptr);
    EXPECT_EQ(CreateIndicator(40, Indicator_Data::kPricePane, Indicator_Data::kOverlaySlot, 0), nullptr);
}

}  // namespace
}  // namespace indicators::test
