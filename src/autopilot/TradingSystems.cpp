/*
 * Looks up a system number in a fixed table of trading systems, each with an indicator type code,
 * a signal bit, an overlay flag and two names, and builds on that lookup to read one bar's signal
 * and to list the indicator series to compute first. CellOf picks where a system reads: overlay
 * systems always use the price pane's overlay cell, and others use the recorded pane and slot.
 * SystemSignal and SeriesToTouch share one special case: read live, system 3 takes the zig zag's
 * signal and falls back to the ADV's, so it needs both of their series. Numbers outside the table
 * give an empty entry with bit 0, which never signals.
 */
#include "autopilot/TradingSystems.h"

#include <array>

namespace autopilot {

namespace {

// The position in the array is the system number, so reordering entries renumbers systems. Entries
// 3 and 24 have bit 0 and type code -1.
const std::array<TradingSystem, 26> kSystems{{
    {39, 0x100000, true, "ADV", "ADV Trading system with [ %d , %d ]"},
    {38, 0x80000, true, "TRV", "TRV Trading system with sensitivity of %d"},
    {35, 0x20000, true, "ZIGZAG", "ZZ Trading system with %.2f"},
    {-1, 0, true, "", "TRV and ADV Trading system"},
    {32, 0x400000, true, "PSAR", "PSAR Trading system"},
    {8, 0x10, false, "MACD", "MACD Trading system"},
    {19, 0x1000, false, "SSTO", "SSTO Trading system"},
    {16, 0x200, false, "RSI", "RSI Trading system"},
    {2, 0x2, false, "CCI", "CCI Trading system"},
    {23, 0x8000, false, "%B", "PRCB Trading system"},
    {1, 0x1, false, "WAD", "AD Trading system"},
    {3, 0x4, false, "CMF", "CMF Trading system"},
    {4, 0x8, false, "DMI", "DMI Trading system"},
    {18, 0x800, false, "FSTO", "FSTO Trading system"},
    {7, 0x40000, false, "KST", "KST Trading system"},
    {9, 0x10000, false, "MFI", "MFI Trading system"},
    {10, 0x20, false, "MOM", "MOM Trading system"},
    {11, 0x40, false, "PPO", "PPO Trading system"},
    {12, 0x80, false, "PVO", "PVO Trading system"},
    {14, 0x100, false, "WPR", "PRCR Trading system"},
    {17, 0x400, false, "SRSI", "SRSI Trading system"},
    {20, 0x2000, false, "TRIX", "TRIX Trading system"},
    {21, 0x4000, false, "ULT", "ULT Trading system"},
    {31, 0x1000000, true, "Moving Averages", "MA Trading system"},
    {-1, 0, true, "", "Vesk's Secret Sauce Trading system"},
    {42, 0x2000000, true, "ATR Stop", ""},
}};

// The default entry: type code -1, bit 0, not an overlay. It is returned by reference, so it needs
// static lifetime.
const TradingSystem kNone{};

}  // namespace

// Negative numbers and numbers of 26 or more, such as 26 or -1, all return kNone. The cast keeps
// the size comparison signed.
const TradingSystem& SystemOf(int system) {
    return system >= 0 && system < static_cast<int>(kSystems.size())
               ? kSystems[static_cast<std::size_t>(system)]
               : kNone;
}

SignalCell CellOf(int system, int recordedPane, int recordedSlot) {
    // Systems 3 and 24 are flagged as overlays, so live system 3 reads the zig zag and ADV arrows
    // from pane 10, slot 4.
    if (SystemOf(system).overlay) {
        return {kPricePane, kOverlaySlot};
    }
    return {recordedPane, recordedSlot};
}

namespace {

// System 3 as live trading reads it: the zig zag (system 2), else the ADV
// (system 0).
constexpr int kSystemZigZagThenAdv = 3;
constexpr int kZigZagSystem = 2;
constexpr int kAdvSystem = 0;

// Only live reading gets the fallback; the back-test leaves system 3 silent through its zero bit.
bool ReadsZigZagThenAdv(int system, SystemReading reading) {
    return system == kSystemZigZagThenAdv && reading == SystemReading::Live;
}

}  // namespace

int SystemSignal(const SignalColumns& signals, std::size_t bar, int system, SignalCell cell,
                 SystemReading reading) {
    if (ReadsZigZagThenAdv(system, reading)) {
        // The inner calls use the default BackTest reading, so they read the zig zag's and ADV's
        // own bits and cannot recurse again. Both read the caller's cell.
        const int zigZag = SystemSignal(signals, bar, kZigZagSystem, cell);
        return zigZag != 0 ? zigZag : SystemSignal(signals, bar, kAdvSystem, cell);
    }
    const std::uint32_t bit = SystemOf(system).bit;
    // A zero bit returns 0 without touching the columns. This is how back-test system 3, system 24
    // and out-of-range numbers stay silent.
    return bit == 0 ? 0 : signals.GetSignal(bar, bit, cell.pane, cell.slot);
}

std::vector<int> SeriesToTouch(int system, SystemReading reading) {
    if (ReadsZigZagThenAdv(system, reading)) {
        // The ADV's type code comes first, then the zig zag's.
        return {SystemOf(kAdvSystem).typeCode, SystemOf(kZigZagSystem).typeCode};
    }
    // The moving averages system lists two output series, 95 and 96, instead of its table type
    // code of 31.
    if (system == 23) {
        return {95, 96};
    }
    const TradingSystem& entry = SystemOf(system);
    return entry.bit == 0 ? std::vector<int>{} : std::vector<int>{entry.typeCode};
}

}  // namespace autopilot
