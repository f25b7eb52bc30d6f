#pragma once

#include "platform/OleDate.h"

// The words the chart's mouse handlers read and send.

#include "chart/tools/ToolCommands.h"

namespace TRAPI {
class TradingApi;
}

// Bits of the key-state word of a mouse message.
inline constexpr int kMouseLeftButton = 0x0001;
inline constexpr int kMouseShift = 0x0004;
inline constexpr int kMouseCtrl = 0x0008;

// The document's mouse modes.
inline constexpr int kModeQuickStop = 1000;   // "Q-STP"
inline constexpr int kModeQuickLimit = 1001;  // "Q-LMT"
inline constexpr int kModeOcoPreset = 1002;
inline constexpr int kModePointer = kPointerCommand;
inline constexpr int kModeHand = 32834;
inline constexpr int kModeFirstTool = 32835;
inline constexpr int kModePlaceOrder = 32856;
inline constexpr int kModeLastTool = 32861;
inline constexpr int kModeMagnify = kMagnifyCommand;

inline bool IsQuickOrderMode(int mode) {
    return mode == kModeQuickStop || mode == kModeQuickLimit || mode == kModeOcoPreset;
}
inline bool IsToolMode(int mode) {
    return mode >= kModeFirstTool && mode <= kModeLastTool;
}

// The time every point edit of a drawing tool carries: the trading
// interface's server time, the clock without one.
plat::OleDate ToolEditTime(const TRAPI::TradingApi* api);
