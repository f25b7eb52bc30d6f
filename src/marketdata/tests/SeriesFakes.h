/*
 * Test doubles for the market-data series code: a series owner with a settable pip size and update
 * flag, an indicator that records what is asked of it, and two scoped bindings that install these
 * for one test. OwnerBinding and FactoryBinding each swap a hook, set by a free function, in their
 * constructor and put the earlier one back in their destructor. They should therefore be destroyed
 * in reverse order of creation. The factory hands out FakeIndicators and keeps shared ownership of
 * each in made, so a test can inspect afterwards every indicator the cache asked for.
 */
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "marketdata/IndicatorServices.h"
#include "marketdata/SeriesOwner.h"
#include "platform/Archive.h"

namespace series_test {

// A trading interface with a fixed pip size and no time-zone shift.
class FakeOwner : public marketdata::SeriesOwner {
public:
    // Returned by GetPipSize for every symbol; a test may overwrite it before the code under test
    // reads it.
    double pip = 0.0001;
    bool dynamicUpdates = false;
    foundation::MarketTraits traits;
    double GetPipSize(const std::string&) override { return pip; }
    // Leaves the date untouched, so exchange time equals the time given.
    void ToExchangeTime(const std::string&, plat::OleDate&) override {}
    bool DynamicIndicatorUpdates() override { return dynamicUpdates; }
    const foundation::MarketTraits& Traits() const override { return traits; }
};

// Binds a fake owner for one test and puts the previous one back.
class OwnerBinding {
public:
    // owner is declared before m_previous, so it is built before this initializer passes it to
    // BindSeriesOwner; reordering the two members would bind an empty pointer.
    OwnerBinding() : m_previous(marketdata::BindSeriesOwner(owner)) {}
    ~OwnerBinding() { marketdata::BindSeriesOwner(m_previous); }
    std::shared_ptr<FakeOwner> owner = std::make_shared<FakeOwner>();

private:
    std::shared_ptr<marketdata::SeriesOwner> m_previous;
};

// Records what the cache asks of it; its one setting is an int per param id.
class FakeIndicator : public marketdata::CachedIndicator {
public:
    FakeIndicator(int type, int pane, int slot, int timeFrame)
        : type(type), pane(pane), slot(slot), timeFrame(timeFrame) {}

    int type, pane, slot, timeFrame;
    // One entry per Reset call, in call order, so a test sees both how often and with which
    // arguments the indicator was reset.
    std::vector<std::pair<bool, int>> resets;  // (free results, series code)
    int lastSeriesCode = 0;
    // Read through operator[], so asking for an unset id inserts it and returns 0.
    std::map<int, int> ints;
    int loads = 0, defaults = 0;

    // Returns the bar index plus one half, e.g. 7.5 for bar 7, so a test can tell which bar was
    // read; it also remembers the series code asked for.
    double GetValue(std::uint32_t, int seriesCode, int barIndex) override {
        lastSeriesCode = seriesCode;
        return barIndex + 0.5;
    }
    std::pair<int, int> GetPoint(std::uint32_t, int index) override { return {index, index * 2}; }
    int GetPointCount(std::uint32_t) override { return 3; }
    // Cycles through 0, 1 and 2 over consecutive bars.
    int GetState(std::uint32_t, int barIndex) override { return barIndex % 3; }
    void Reset(bool freeResults, int seriesCode) override { resets.emplace_back(freeResults, seriesCode); }
    void SetDefaults() override { ++defaults; }
    void LoadSettings() override { ++loads; }
    bool SaveSettings() override { return true; }
    // Writes only the setting of param id 0, which the reader overload below reads back into the
    // same slot.
    bool Serialize(plat::ArchiveWriter& out, std::uint8_t) override {
        out.WriteInt32(ints[0]);
        return true;
    }
    bool Serialize(plat::ArchiveReader& in, std::uint8_t) override {
        ints[0] = in.ReadInt32();
        return true;
    }
    // Colour, double and bool settings all go through IntParam and share its one int map; a double
    // is truncated, so setting 2.7 stores and returns 2.
    COLORREF ArrowColor(bool get, int paramId, COLORREF value) override {
        return static_cast<COLORREF>(IntParam(get, paramId, static_cast<int>(value)));
    }
    LOGFONT Font(bool, const LOGFONT& value) override { return value; }
    LOGPEN LinePen(bool, int, const LOGPEN& value) override { return value; }
    double DoubleParam(bool get, int paramId, double value) override {
        return IntParam(get, paramId, static_cast<int>(value));
    }
    bool BoolParam(bool get, int paramId, bool value) override { return IntParam(get, paramId, value) != 0; }
    // When get is false the value is stored first; either way the method returns what the map
    // holds for the id.
    int IntParam(bool get, int paramId, int value) override {
        if (!get)
            ints[paramId] = value;
        return ints[paramId];
    }
    void SetPlace(int newPane, int newSlot) override {
        pane = newPane;
        slot = newSlot;
    }
};

// Binds a factory of FakeIndicators (none for 27, 40 and codes outside
// 0 to 42 and 101) and keeps every one it made.
class FactoryBinding {
public:
    FactoryBinding()
        : m_previous(marketdata::SetIndicatorFactory([this](int type, int pane, int slot, int timeFrame)
                                                         -> std::shared_ptr<marketdata::CachedIndicator> {
              // Refuses 27, 40 and any code below 0 or above 42 other than 101; e.g. 43 gives
              // null, while 42 and 101 give an indicator.
              if (type == 27 || type == 40 || ((type < 0 || type > 42) && type != 101)) {
                  return nullptr;
              }
              // The lambda captures this and writes to made, so made must exist before the factory
              // is installed, which its declaration before m_previous ensures.
              made.push_back(std::make_shared<FakeIndicator>(type, pane, slot, timeFrame));
              return made.back();
          })) {}
    ~FactoryBinding() { marketdata::SetIndicatorFactory(m_previous); }
    std::vector<std::shared_ptr<FakeIndicator>> made;

private:
    marketdata::IndicatorFactory m_previous;
};

}  // namespace series_test
