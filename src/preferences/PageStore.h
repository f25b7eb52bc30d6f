#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "gl/ChartLayerCaches.h"
#include "platform/WinTypes.h"

namespace prefs {

// What a page edits, by value: found again at each use, so a page never
// holds an object that may have gone (a removed indicator, a closed chart,
// a deleted drawing).
struct PageTarget {
    std::uint32_t chartId = 0;
    int type = 0;  // indicator, overlay or tool code
    int pane = 0;
    int slot = 0;
    // A drawing by identity: compared with the chart's drawings, never followed.
    std::uintptr_t drawing = 0;

    friend bool operator==(const PageTarget&, const PageTarget&) = default;
};

// The strategy fields that decide whether a series' Auto Pilot trades on a
// page's system.
struct StrategySystems {
    int system = -1;            // VAL_SYSTEM
    bool useCondition = false;  // BOOL_USE_COND
    int conditionSystem = -1;   // VAL_SYSTEM_2
    int trailingKind = 0;       // BOOL_TRAILING_STOP
};

// One target, opened for one operation: its values by accessor and id, and
// what may follow a write. Values of a target that cannot hold them read as
// zero and take no write.
class PageStore {
public:
    virtual ~PageStore() = default;

    virtual std::uint32_t ChartId() const = 0;

    virtual int GetInt(int id) = 0;
    virtual void SetInt(int id, int value) = 0;
    virtual bool GetBool(int id) = 0;
    virtual void SetBool(int id, bool value) = 0;
    virtual double GetDouble(int id) = 0;
    virtual void SetDouble(int id, double value) = 0;
    virtual LOGPEN GetPen(int id) = 0;
    virtual void SetPen(int id, const LOGPEN& pen) = 0;
    virtual COLORREF GetColor(int id) = 0;
    virtual void SetColor(int id, COLORREF color) = 0;
    virtual LOGFONT GetFont(int id) = 0;
    virtual void SetFont(int id, const LOGFONT& font) = 0;

    // The recalc step: the target drops its computed values.
    virtual void Recalc() = 0;
    // The list step on the target's chart.
    virtual void InvalidateLists(std::span<const ChartLayer> layers) = 0;

    // The three default actions; the restores drop computed values too.
    virtual void SaveDefaults() = 0;
    virtual void RestoreUserDefaults() = 0;
    virtual void RestoreFactoryDefaults() = 0;

    // The Auto Pilot of the target's series; nullopt when it has none.
    virtual std::optional<StrategySystems> Strategy() const = 0;
    virtual bool IsAutoTraded() const = 0;
    virtual void SwitchAutoTradingOff() = 0;
    virtual void InvalidateResults() = 0;
};

}  // namespace prefs
