#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

#include "platform/WinTypes.h"

namespace plat {
class ArchiveReader;
class ArchiveWriter;
}  // namespace plat

namespace marketdata {

// What a data series' indicator cache calls on an indicator. The indicator
// engine, a module above this one, implements it; the cache knows no
// indicator class. An indicator keeps its own pane, slot and time-frame code
// and computes lazily, once until it is reset.
class CachedIndicator {
public:
    virtual ~CachedIndicator() = default;

    virtual double GetValue(std::uint32_t chartId, int seriesCode, int barIndex) = 0;
    virtual std::pair<int, int> GetPoint(std::uint32_t chartId, int index) = 0;
    virtual int GetPointCount(std::uint32_t chartId) = 0;
    virtual int GetState(std::uint32_t chartId, int barIndex) = 0;
    // Marks the indicator for recomputation; freeResults also drops its
    // result rows. seriesCode is -1 or the output line the caller named.
    virtual void Reset(bool freeResults, int seriesCode) = 0;
    virtual void SetDefaults() = 0;
    virtual void LoadSettings() = 0;
    virtual bool SaveSettings() = 0;
    virtual bool Serialize(plat::ArchiveWriter& out, std::uint8_t fileVersion) = 0;
    virtual bool Serialize(plat::ArchiveReader& in, std::uint8_t fileVersion) = 0;

    // Settings pass-through: get true reads the setting, false writes value
    // first; the setting is returned in both cases.
    virtual COLORREF ArrowColor(bool get, int paramId, COLORREF value) = 0;
    virtual LOGFONT Font(bool get, const LOGFONT& value) = 0;
    virtual LOGPEN LinePen(bool get, int paramId, const LOGPEN& value) = 0;
    virtual double DoubleParam(bool get, int paramId, double value) = 0;
    virtual bool BoolParam(bool get, int paramId, bool value) = 0;
    virtual int IntParam(bool get, int paramId, int value) = 0;

    // The cache moves an indicator to another pane and slot.
    virtual void SetPlace(int pane, int slot) = 0;
};

// Makes the indicator of a type code for a pane, slot and time-frame code;
// null for a type code without an indicator class.
using IndicatorFactory =
    std::function<std::shared_ptr<CachedIndicator>(int typeCode, int pane, int slot, int timeFrameCode)>;

// The program binds the indicator engine's factory at start-up (tests bind a
// fake). Replaces the factory (an empty one unbinds) and answers the previous
// one, to be put back later.
IndicatorFactory SetIndicatorFactory(IndicatorFactory factory);

// The bound factory's indicator; null when none is bound or the type code
// has no indicator class.
std::shared_ptr<CachedIndicator> CreateIndicator(int typeCode, int pane, int slot, int timeFrameCode);

}  // namespace marketdata
