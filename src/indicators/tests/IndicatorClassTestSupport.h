#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <string>
#include <vector>

#include "indicators/IndicatorFactory.h"
#include "indicators/Indicator_Data.h"
#include "indicators/kernels/IndicatorCalc.h"
#include "indicators/tests/IndicatorEngineTestSupport.h"
#include "indicators/tests/SameValue.h"
#include "platform/Archive.h"

// Checks the indicator classes share: their parameter ids, settings, blocks
// and the values they read through a series' indicator cache.
namespace indicators::test {

// A workspace block's fields laid out by hand.
class BlockBuilder {
public:
    BlockBuilder& Int(std::int32_t value) {
        m_out.WriteInt32(value);
        return *this;
    }
    BlockBuilder& Ints(std::initializer_list<std::int32_t> values) {
        for (std::int32_t value : values) {
            m_out.WriteInt32(value);
        }
        return *this;
    }
    BlockBuilder& Flag(bool value) {
        m_out.WriteUInt8(value ? 1 : 0);
        return *this;
    }
    BlockBuilder& Color(COLORREF color) {
        m_out.WriteUInt32(color);
        return *this;
    }
    // A solid pen of width 1.
    BlockBuilder& Pen(COLORREF color) {
        m_out.WritePod(LOGPEN{PS_SOLID, {1, 1}, color});
        return *this;
    }
    BlockBuilder& Thresholds(std::array<bool, 4> shown, std::array<COLORREF, 4> colors,
                             std::array<double, 4> levels) {
        for (bool flag : shown) {
            Flag(flag);
        }
        for (COLORREF color : colors) {
            Pen(color);
        }
        for (double level : levels) {
            m_out.WriteDouble(level);
        }
        return *this;
    }
    std::string Take() { return m_out.Take(); }

private:
    plat::ArchiveWriter m_out;
};

inline constexpr std::array<COLORREF, 4> kYellowPens{RGB(255, 255, 0), RGB(255, 255, 0), RGB(255, 255, 0),
                                                     RGB(255, 255, 0)};

inline std::string StartTag(const Indicator_Data& indicator) {
    return "<" + std::string(indicator.Tag()) + std::string(">\0\0", 3);
}

inline std::string EndTag(const Indicator_Data& indicator) {
    return "</" + std::string(indicator.Tag()) + std::string(">\0\0", 3);
}

inline std::string BlockOf(Indicator_Data& indicator, std::uint8_t fileVersion = 17) {
    plat::ArchiveWriter out;
    EXPECT_TRUE(indicator.Serialize(out, fileVersion));
    return out.Take();
}

// A new indicator writes the factory fields between its tags; a changed one
// reads back into a new indicator and writes the same block again, also
// untagged before file version 7.
template <class T>
void ExpectBlockLayoutAndRoundTrip(const std::string& factoryFields, T& changed) {
    T fresh;
    EXPECT_EQ(BlockOf(fresh), StartTag(fresh) + factoryFields + EndTag(fresh));
    const std::string block = BlockOf(changed);
    ASSERT_NE(block, BlockOf(fresh)) << "the changed settings should differ from the factory ones";

    T read;
    plat::ArchiveReader in(block);
    EXPECT_TRUE(read.Serialize(in, 17));
    EXPECT_TRUE(in.AtEnd());
    EXPECT_EQ(BlockOf(read), block);

    const std::string untagged = block.substr(StartTag(fresh).size(), factoryFields.size());
    T old;
    plat::ArchiveReader oldIn(untagged);
    EXPECT_TRUE(old.Serialize(oldIn, 6));
    EXPECT_TRUE(oldIn.AtEnd());
    EXPECT_EQ(BlockOf(old), block);
}

// An int32 written over the field at this offset of a sound block.
struct BlockPatch {
    const char* what;
    std::size_t offset;
    std::int32_t value;
};

// Truncated blocks, wrong tags, bad flag bytes, non-finite levels and each
// patch are rejected with ArchiveError and leave the indicator as it was.
template <class T>
void ExpectCorruptBlocksRejected(std::size_t thresholdOffset, std::initializer_list<BlockPatch> patches) {
    T sound;
    const std::string good = BlockOf(sound);
    const std::size_t start = StartTag(sound).size();
    std::vector<std::pair<std::string, std::string>> cases = {
        {"truncated", good.substr(0, good.size() - 1)},
        {"another class's tags", std::string("<XYZW>\0\0", 8) + good.substr(start)},
        {"end tag", good.substr(0, good.size() - EndTag(sound).size()) + std::string("</XYZW>\0\0", 9)},
    };
    std::string badFlag = good;
    badFlag[start + thresholdOffset + 1] = 2;  // thresholdShown 2
    cases.emplace_back("flag byte 2", badFlag);
    std::string badLevel = good;
    const double infinity = std::numeric_limits<double>::infinity();
    std::memcpy(&badLevel[start + thresholdOffset + 4 + 4 * 16 + 8], &infinity, sizeof infinity);  // level 2
    cases.emplace_back("level not finite", badLevel);
    std::string badPen = good;
    const std::int32_t style = 99;
    std::memcpy(&badPen[start + thresholdOffset + 4], &style, sizeof style);  // threshold pen 1
    cases.emplace_back("pen style 99", badPen);
    for (const BlockPatch& patch : patches) {
        std::string block = good;
        std::memcpy(&block[start + patch.offset], &patch.value, sizeof patch.value);
        cases.emplace_back(patch.what, block);
    }
    for (const auto& [what, block] : cases) {
        T indicator;
        indicator.DoubleParam(false, 101, 12.5);
        const std::string before = BlockOf(indicator);
        plat::ArchiveReader in(block);
        EXPECT_THROW(indicator.Serialize(in, 17), plat::ArchiveError) << what;
        EXPECT_EQ(BlockOf(indicator), before) << what;
    }
}

// Stored settings reach a new indicator; stored ones that fail the range
// checks are ignored as a whole, leaving the factory values.
template <class T>
void ExpectSettingsRoundTrip(T& changed, int intIdToBreak) {
    const std::string block = BlockOf(changed);
    EXPECT_TRUE(changed.SaveSettings());
    T loaded;
    EXPECT_EQ(BlockOf(loaded), block);

    loaded.IntParam(false, intIdToBreak, -5);
    loaded.SaveSettings();
    T guarded;
    guarded.SetDefaults();
    const std::string factory = BlockOf(guarded);
    guarded.LoadSettings();
    EXPECT_EQ(BlockOf(guarded), factory);
}

// Parameter ids and the fields they reach: each write answers the protocol's
// fixed value and a read gives back what was written.
struct IntId {
    int id;
    const std::int32_t* field;
};
struct DoubleId {
    int id;
    const double* field;
};
struct BoolId {
    int id;
    const bool* field;
};
struct PenId {
    int id;
    const LOGPEN* field;
};

inline void ExpectIntIds(Indicator_Data& indicator, std::initializer_list<IntId> ids) {
    int value = 40;
    for (const IntId& c : ids) {
        EXPECT_EQ(indicator.IntParam(false, c.id, ++value), -1) << c.id;
        EXPECT_EQ(*c.field, value) << c.id;
        EXPECT_EQ(indicator.IntParam(true, c.id, 0), value) << c.id;
    }
}

inline void ExpectDoubleIds(Indicator_Data& indicator, std::initializer_list<DoubleId> ids) {
    double value = 1.5;
    for (const DoubleId& c : ids) {
        value += 1.0;
        EXPECT_EQ(indicator.DoubleParam(false, c.id, value), -1.0) << c.id;
        EXPECT_EQ(*c.field, value) << c.id;
        EXPECT_EQ(indicator.DoubleParam(true, c.id, 0.0), value) << c.id;
    }
}

inline void ExpectBoolIds(Indicator_Data& indicator, std::initializer_list<BoolId> ids) {
    for (const BoolId& c : ids) {
        const bool flag = !*c.field;
        EXPECT_FALSE(indicator.BoolParam(false, c.id, flag)) << c.id;
        EXPECT_EQ(*c.field, flag) << c.id;
        EXPECT_EQ(indicator.BoolParam(true, c.id, !flag), flag) << c.id;
    }
}

inline void ExpectPenIds(Indicator_Data& indicator, std::initializer_list<PenId> ids) {
    COLORREF color = RGB(0, 0, 1);
    for (const PenId& c : ids) {
        ++color;
        const LOGPEN answer = indicator.LinePen(false, c.id, LOGPEN{PS_DOT, {3, 3}, color});
        EXPECT_EQ(answer.lopnStyle, 0u) << c.id;
        EXPECT_EQ(answer.lopnColor, 0u) << c.id;
        EXPECT_EQ(c.field->lopnColor, color) << c.id;
        EXPECT_EQ(c.field->lopnStyle, static_cast<UINT>(PS_DOT)) << c.id;
        EXPECT_EQ(indicator.LinePen(true, c.id, LOGPEN{}).lopnColor, color) << c.id;
    }
}

// The threshold ids of the usual form: 100 and any other id reach line 1.
template <class S>
void ExpectThresholdIds(Indicator_Data& indicator, const S& s, bool otherBoolIsThreshold) {
    const Thresholds& t = s.thresholds;
    ExpectDoubleIds(indicator, {{100, &t.levels[0]},
                                {7, &t.levels[0]},
                                {101, &t.levels[1]},
                                {102, &t.levels[2]},
                                {103, &t.levels[3]}});
    ExpectBoolIds(indicator,
                  {{100, &t.shown[0]}, {101, &t.shown[1]}, {102, &t.shown[2]}, {103, &t.shown[3]}});
    if (otherBoolIsThreshold) {
        ExpectBoolIds(indicator, {{7, &t.shown[0]}});
    }
    ExpectPenIds(indicator, {{100, &t.pens[0]}, {101, &t.pens[1]}, {102, &t.pens[2]}, {103, &t.pens[3]}});
}

// One arrow colour answered for any id; a write answers the stored colour.
inline void ExpectOneArrowColor(Indicator_Data& indicator) {
    EXPECT_EQ(indicator.ArrowColor(false, 55, RGB(4, 5, 6)), RGB(4, 5, 6));
    EXPECT_EQ(indicator.ArrowColor(true, 0, 0), RGB(4, 5, 6));
}

// Every value of a series code of the cached indicator at (pane, slot).
inline std::vector<double> CachedValues(EngineFixture& fixture, std::uint32_t chart, int seriesCode, int pane,
                                        int slot) {
    std::vector<double> values;
    for (int bar = 0; bar < fixture.series.GetBarCount(); ++bar) {
        values.push_back(fixture.series.IndicatorValue(chart, seriesCode, pane, slot, bar));
    }
    return values;
}

// The marks of one bit at (pane, slot), a row at a time.
inline std::vector<int> KernelMarks(const SignalColumns& signals, std::uint32_t bit, int pane, int slot) {
    std::vector<int> marks;
    for (std::size_t row = 0; row < signals.size(); ++row) {
        marks.push_back(signals.GetSignal(row, bit, pane, slot));
    }
    return marks;
}

// The same of the series' signals.
inline std::vector<int> CachedMarks(EngineFixture& fixture, std::uint32_t bit, int pane, int slot) {
    return KernelMarks(fixture.series.GetSignals(), bit, pane, slot);
}

// After new bars come in through quotes, the first chart's indicator resumes
// its rows and must equal the second chart's, computed from scratch, within
// the tolerance of kernels that resume from single-precision state.
inline void ExpectResumeEqualsFresh(EngineFixture& fixture, std::initializer_list<int> seriesCodes, int pane,
                                    int slot, double tolerance = 0.0) {
    fixture.Fill(DailyWalk(120));
    for (int code : seriesCodes) {
        CachedValues(fixture, EngineFixture::kChart, code, pane, slot);
    }
    fixture.QuoteNewDay(120, 52.0);
    fixture.QuoteNewDay(121, 49.5);
    ASSERT_EQ(fixture.series.GetBarCount(), 122);
    for (int code : seriesCodes) {
        const std::vector<double> resumed = CachedValues(fixture, EngineFixture::kChart, code, pane, slot);
        const std::vector<double> fresh = CachedValues(fixture, EngineFixture::kOtherChart, code, pane, slot);
        ASSERT_EQ(resumed.size(), fresh.size());
        for (std::size_t bar = 0; bar < fresh.size(); ++bar) {
            if (tolerance == 0.0) {
                EXPECT_TRUE(SameValue(resumed[bar], fresh[bar]))
                    << code << " bar " << bar << ": " << resumed[bar] << " against " << fresh[bar];
            } else {
                EXPECT_NEAR(resumed[bar], fresh[bar], tolerance) << code << " bar " << bar;
            }
        }
    }
}

// A series whose indicator cache the class tests drive at one pane and slot,
// as a chart does.
template <int Pane, int Slot>
class CachedIndicatorTest : public ::testing::Test {
protected:
    static constexpr std::uint32_t kTestChart = EngineFixture::kChart;

    int SetInt(int type, int id, int value) {
        return fixture.series.IndicatorInt(kTestChart, type, Pane, Slot, false, id, value);
    }
    void SetBool(int type, int id, bool value) {
        fixture.series.IndicatorBool(kTestChart, type, Pane, Slot, false, id, value);
    }
    void SetDouble(int type, int id, double value) {
        fixture.series.IndicatorDouble(kTestChart, type, Pane, Slot, false, id, value);
    }
    void Recompute(int type) { fixture.series.ResetIndicator(kTestChart, type, Pane, Slot, true); }
    std::vector<double> Values(int seriesCode) {
        return CachedValues(fixture, kTestChart, seriesCode, Pane, Slot);
    }
    std::vector<int> Marks(std::uint32_t bit) { return CachedMarks(fixture, bit, Pane, Slot); }
    std::vector<PriceRecord> Bars() { return fixture.series.LockBars().Bars(); }

    EngineFixture fixture;
};

// The context the indicator objects give their kernels.
inline IndicatorCalc KernelContext() {
    IndicatorCalc calc;
    calc.ExcludeLastBar = true;
    return calc;
}

template <class Row>
std::vector<double> Column(const std::vector<Row>& rows, std::size_t column) {
    std::vector<double> values;
    for (const Row& row : rows) {
        values.push_back(row[column]);
    }
    return values;
}

inline int CountMarks(const std::vector<int>& marks) {
    int count = 0;
    for (int mark : marks) {
        count += mark != 0;
    }
    return count;
}

}  // namespace indicators::test
