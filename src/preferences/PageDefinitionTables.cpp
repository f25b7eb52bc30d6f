/*
 * Maps the type codes of indicators and price overlays to the static page definitions that
 * describe their preference pages. There are two lookups: one for the indicator codes 0 to 28 and
 * one for the overlay codes 29 to 42. Each lookup returns a pointer into static storage, which
 * stays valid for as long as any page built from it. A code outside a lookup's range yields
 * nullptr.
 */
#include "preferences/IndicatorPageDefinitions.h"

namespace prefs {

// Every indicator code from 0 to 28 has its own page. Any other code, including an overlay code,
// returns nullptr, so callers must check the result before building a page.
const PageDefinition* IndicatorPageDefinitionOf(int type) {
    switch (type) {
        case 8:
            return &kMACDPage;
        case 16:
            return &kRSIPage;
        case 18:
            return &kFSTOPage;
        case 26:
            return &kSEASPage;
        case 15:
            return &kROCPage;
        case 25:
            return &kRBNPage;
        case 12:
            return &kPVOPage;
        case 27:
            return &kPROBPage;
        case 14:
            return &kPRCRPage;
        case 23:
            return &kPRCBPage;
        case 11:
            return &kPPOPage;
        case 13:
            return &kOBVPage;
        case 10:
            return &kMOMPage;
        case 17:
            return &kSRSIPage;
        case 19:
            return &kSSTOPage;
        case 20:
            return &kTRIXPage;
        case 21:
            return &kULTPage;
        case 22:
            return &kVOLPage;
        case 0:
            return &kATRPage;
        case 1:
            return &kWADPage;
        case 2:
            return &kCCIPage;
        case 3:
            return &kCMFPage;
        case 4:
            return &kDMIPage;
        case 5:
            return &kGTRPage;
        case 6:
            return &kHVOLPage;
        case 7:
            return &kKSTPage;
        case 9:
            return &kMFIPage;
        case 24:
            return &kBWPage;
        case 28:
            return &kCOTPage;
        default:
            return nullptr;
    }
}

// Covers the codes 29 to 42. An indicator code or any unknown code returns nullptr, so an overlay
// page and an indicator page are never confused by a single lookup.
const PageDefinition* OverlayPageDefinitionOf(int code) {
    switch (code) {
        case 29:
            return &kBBPage;
        // Price overlays.
        case 30:
            return &kDONPage;
        case 31:
            return &kMAPage;
        case 32:
            return &kPSARPage;
        case 33:
            return &kPVTPage;
        case 34:
            return &kMACPage;
        case 35:
            return &kZZPage;
        case 36:
            return &kALLIPage;
        case 37:
            return &kKLTPage;
        case 38:
            return &kRLGLPage;
        case 39:
            return &kADVPage;
        case 40:
            return &kHISTAVGPage;
        case 41:
            return &kRBNOverlayPage;
        case 42:
            return &kATROPage;
        default:
            return nullptr;
    }
}

}  // namespace prefs
