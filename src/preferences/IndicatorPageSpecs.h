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

// Built on the engine after the first five, by the pages' order of work.
extern const PageSpec kRSIPage;
extern const PageSpec kMACDPage;
extern const PageSpec kFSTOPage;
extern const PageSpec kSEASPage;
extern const PageSpec kROCPage;
extern const PageSpec kRBNPage;
extern const PageSpec kPVOPage;
// Probability panes (type 27) keep their settings in a seasonals indicator: key type 26.
extern const PageSpec kPROBPage;
extern const PageSpec kPRCRPage;
extern const PageSpec kPRCBPage;
extern const PageSpec kPPOPage;
extern const PageSpec kOBVPage;
extern const PageSpec kMOMPage;

// The page spec of the settings page of an indicator type; null for a type whose
// page is not built.
const PageSpec* IndicatorPageSpecOf(int type);

// The overlay settings pages built on the engine.
extern const PageSpec kBBPage;
// The price-pane ribbon, on the pane ribbon's table.
extern const PageSpec kRBNOverlayPage;
// Price overlays: parabolic SAR, ATR stop, advantage lines, lights, zig zag,
// moving averages and the Max Average that shares their page.
extern const PageSpec kPSARPage;
extern const PageSpec kATROPage;
extern const PageSpec kADVPage;
extern const PageSpec kRLGLPage;
extern const PageSpec kZZPage;
extern const PageSpec kMAPage;
extern const PageSpec kMAXPage;
extern const PageSpec kKLTPage;
extern const PageSpec kMACPage;
extern const PageSpec kDONPage;
extern const PageSpec kALLIPage;
extern const PageSpec kPVTPage;
extern const PageSpec kHISTAVGPage;

// The page spec of the page of an overlay code; null for an overlay whose page is
// not built.
const PageSpec* OverlayPageSpecOf(int code);

}  // namespace prefs
