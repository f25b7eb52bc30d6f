#pragma once

// The words the chart's mouse handlers read and send.

// Bits of the key-state word: Windows' mouse-message bits, with Alt added
// by the views (Windows' word has no Alt bit and the core has no keyboard).
inline constexpr int kMouseLeftButton = 0x0001;
inline constexpr int kMouseShift = 0x0004;
inline constexpr int kMouseCtrl = 0x0008;
inline constexpr int kMouseAlt = 0x1000;

// The document's mouse modes.
inline constexpr int kModeQuickStop = 1000;   // "Q-STP"
inline constexpr int kModeQuickLimit = 1001;  // "Q-LMT"
inline constexpr int kModeOcoPreset = 1002;
inline constexpr int kModePointer = 32833;
inline constexpr int kModeHand = 32834;
inline constexpr int kModeFirstTool = 32835;
inline constexpr int kModePlaceOrder = 32856;
inline constexpr int kModeLastTool = 32861;
inline constexpr int kModeMagnify = 32862;

inline bool IsQuickOrderMode(int mode) {
    return mode == kModeQuickStop || mode == kModeQuickLimit || mode == kModeOcoPreset;
}
inline bool IsToolMode(int mode) {
    return mode >= kModeFirstTool && mode <= kModeLastTool;
}

// Document update hints the handlers send, and their values.
inline constexpr int kHintSelection = 16;       // value: a selection code
inline constexpr int kHintRescale = 32;         // no value
inline constexpr int kHintPanePage = 64;        // value: kSelectPane - pane
inline constexpr int kHintChartHidden = 128;    // value: the chart id
inline constexpr int kHintPointerMode = 256;    // no value
inline constexpr int kHintOrderChanged = 1024;  // no value
inline constexpr int kHintTimeZonePage = 8192;  // value: kTimeZonePage
inline constexpr int kTimeZonePage = -2;

// Selection codes of kHintSelection: 0 to 26 a drawing tool's kind.
inline constexpr int kSelectOrder = 30;
inline constexpr int kSelectNothing = -1;
inline constexpr int kSelectPane = -27;  // minus the pane index
inline constexpr int kSelectSettingsChanged = -999;
