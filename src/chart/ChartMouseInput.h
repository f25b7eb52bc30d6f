#pragma once

// The words the chart's mouse handlers read and send.

#include "chart/tools/ToolCommands.h"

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

// The active document's mouse mode (the pointer without a document), and
// what the handlers change of it.
int ActiveMouseMode();
void SetActiveMouseMode(int mode);
void MarkActiveDocumentModified();
// Alt as the views last saw it (the mouse message's word has no Alt bit).
bool IsAltHeld();
