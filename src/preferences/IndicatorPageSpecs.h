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

// The spec of the page of an overlay code; null for an overlay whose page is
// not built.
const PageSpec* OverlayPageSpecOf(int code);

}  // namespace prefs
