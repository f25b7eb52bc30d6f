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
        case 42:
            return &kATROPage;
        default:
            return nullptr;
    }
}

}  // namespace prefs
