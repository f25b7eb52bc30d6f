/*
 * Gives the page spec for indicator types 17, 19, 20, 21 and 22, and for overlay code 29; every
 * other value gives nullptr, so callers must check.
 */
#include "preferences/IndicatorPageSpecs.h"

namespace prefs {

const PageSpec* IndicatorPageSpecOf(int type) {
    switch (type) {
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
        default:
            return nullptr;
    }
}

const PageSpec* OverlayPageSpecOf(int code) {
    return code == 29 ? &kBBPage : nullptr;
}

}  // namespace prefs
