#pragma once

#include "preferences/PageSpec.h"

namespace prefs {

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

// The spec of the page of an overlay code; null for an overlay whose page is
// not built.
const PageSpec* OverlayPageSpecOf(int code);

}  // namespace prefs
