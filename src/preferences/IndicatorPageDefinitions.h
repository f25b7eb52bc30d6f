#pragma once

#include "preferences/PageDefinition.h"

namespace prefs {

// The pages of the CCI, DMI, WAD, CMF, MFI and KST systems, and of the
// historical volatility, gator, ATR, BW and COT.
extern const PageDefinition kCCIPage;
extern const PageDefinition kDMIPage;
extern const PageDefinition kWADPage;
extern const PageDefinition kCMFPage;
extern const PageDefinition kMFIPage;
extern const PageDefinition kKSTPage;
extern const PageDefinition kHVOLPage;
extern const PageDefinition kGTRPage;
extern const PageDefinition kATRPage;
extern const PageDefinition kBWPage;
extern const PageDefinition kCOTPage;

// The indicator settings pages built on the engine, by page.
extern const PageDefinition kVOLPage;
extern const PageDefinition kULTPage;
extern const PageDefinition kTRIXPage;
extern const PageDefinition kSSTOPage;
extern const PageDefinition kSRSIPage;

// Built on the engine after the first five, by the pages' order of work.
extern const PageDefinition kRSIPage;
extern const PageDefinition kMACDPage;
extern const PageDefinition kFSTOPage;
extern const PageDefinition kSEASPage;
extern const PageDefinition kROCPage;
extern const PageDefinition kRBNPage;
extern const PageDefinition kPVOPage;
// Probability panes (type 27) keep their settings in a seasonals indicator: key type 26.
extern const PageDefinition kPROBPage;
extern const PageDefinition kPRCRPage;
extern const PageDefinition kPRCBPage;
extern const PageDefinition kPPOPage;
extern const PageDefinition kOBVPage;
extern const PageDefinition kMOMPage;

// The seasonals' years combos show n years as item n - 1.
inline constexpr int kSeasonalFirstYears = 1;

// The page definition of the settings page of an indicator type; null for a type whose
// page is not built.
const PageDefinition* IndicatorPageDefinitionOf(int type);

// The overlay settings pages built on the engine.
extern const PageDefinition kBBPage;
// The price-pane ribbon, on the pane ribbon's table.
extern const PageDefinition kRBNOverlayPage;
// Price overlays: parabolic SAR, ATR stop, advantage lines, lights, zig zag,
// moving averages and the Max Average that shares their page.
extern const PageDefinition kPSARPage;
extern const PageDefinition kATROPage;
extern const PageDefinition kADVPage;
extern const PageDefinition kRLGLPage;
extern const PageDefinition kZZPage;
extern const PageDefinition kMAPage;
extern const PageDefinition kMAXPage;
extern const PageDefinition kKLTPage;
extern const PageDefinition kMACPage;
extern const PageDefinition kDONPage;
extern const PageDefinition kALLIPage;
extern const PageDefinition kPVTPage;
extern const PageDefinition kHISTAVGPage;

// The moving-average kinds, as the averages' combos list them.
inline constexpr char kAverageKinds[] = "Simple\nLinear Weight\nExponential";

// The page definition of the page of an overlay code; null for an overlay whose page is
// not built.
const PageDefinition* OverlayPageDefinitionOf(int code);

}  // namespace prefs
