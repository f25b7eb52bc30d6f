#pragma once

#include "preferences/PageSpec.h"

namespace prefs {

// The pages of the CCI, DMI, WAD, CMF, MFI and KST systems, and of the
// historical volatility, gator, ATR, BW and COT.
extern const PageSpec kCCIPage;
extern const PageSpec kDMIPage;
extern const PageSpec kWADPage;
extern const PageSpec kCMFPage;
extern const PageSpec kMFIPage;
extern const PageSpec kKSTPage;
extern const PageSpec kHVOLPage;
extern const PageSpec kGTRPage;
extern const PageSpec kATRPage;
extern const PageSpec kBWPage;
extern const PageSpec kCOTPage;

// The indicator settings pages built on the engine, by page.
extern const PageSpec kVOLPage;
extern const PageSpec kULTPage;
extern const PageSpec kTRIXPage;
extern const PageSpec kSSTOPage;
extern const PageSpec kSRSIPage;

// The spec of the settings page of an indicator type; null for a type whose
// page is not built.
const PageSpec* IndicatorPageSpecOf(int type);

// The overlay settings pages built on the engine.
extern const PageSpec kBBPage;

// The spec of the page of an overlay code; null for an overlay whose page is
// not built.
const PageSpec* OverlayPageSpecOf(int code);

}  // namespace prefs
