/*
 * Maps indicator type and overlay codes to their class names and constructors through one constant
 * register, and installs that mapping as the factory the market-data caches call. IndicatorClassOf
 * and CreateIndicator both resolve a code by scanning the register in order. CreateIndicator then
 * builds the object and stamps it with its pane, slot and time-frame code. BindIndicatorFactory
 * wraps CreateIndicator in a lambda for marketdata::SetIndicatorFactory, so these classes are
 * reached through the caches only after it has run.
 */
#include "indicators/IndicatorFactory.h"

#include <array>

#include "indicators/Indicator_ADV.h"
#include "indicators/Indicator_ALLI.h"
#include "indicators/Indicator_ATR.h"
#include "indicators/Indicator_ATRO.h"
#include "indicators/Indicator_BB.h"
#include "indicators/Indicator_BW.h"
#include "indicators/Indicator_CCI.h"
#include "indicators/Indicator_CMF.h"
#include "indicators/Indicator_COT.h"
#include "indicators/Indicator_DMI.h"
#include "indicators/Indicator_DON.h"
#include "indicators/Indicator_FSTO.h"
#include "indicators/Indicator_GTR.h"
#include "indicators/Indicator_HVOL.h"
#include "indicators/Indicator_KLT.h"
#include "indicators/Indicator_KST.h"
#include "indicators/Indicator_MA.h"
#include "indicators/Indicator_MAC.h"
#include "indicators/Indicator_MACD.h"
#include "indicators/Indicator_MA_MAX.h"
#include "indicators/Indicator_MFI.h"
#include "indicators/Indicator_MOM.h"
#include "indicators/Indicator_OBV.h"
#include "indicators/Indicator_PPO.h"
#include "indicators/Indicator_PRCB.h"
#include "indicators/Indicator_PRCR.h"
#include "indicators/Indicator_PSAR.h"
#include "indicators/Indicator_PVO.h"
#include "indicators/Indicator_PVT.h"
#include "indicators/Indicator_RBN.h"
#include "indicators/Indicator_RLGL.h"
#include "indicators/Indicator_ROC.h"
#include "indicators/Indicator_RSI.h"
#include "indicators/Indicator_SEAS.h"
#include "indicators/Indicator_SRSI.h"
#include "indicators/Indicator_SSTO.h"
#include "indicators/Indicator_TRIX.h"
#include "indicators/Indicator_ULT.h"
#include "indicators/Indicator_VOL.h"
#include "indicators/Indicator_WAD.h"
#include "indicators/Indicator_ZZ.h"

namespace indicators {

namespace {

using Maker = std::shared_ptr<Indicator_Data> (*)();

// One instantiation per class gives every entry a plain function pointer of the same Maker type,
// which is what lets the register be a constexpr array without captured lambdas or creator
// objects.
template <class T>
std::shared_ptr<Indicator_Data> Make() {
    // The constructor is where Indicator_ADV and Indicator_ALLI load the stored defaults, so the
    // object comes back already configured.
    return std::make_shared<T>();
}

struct ClassEntry {
    int code;
    std::string_view className;
    Maker make;
};

// Codes must stay unique, because FindClass returns the first match and a duplicate would hide the
// later entry. Codes 27 and 40 are absent, and 25 and 41 both build Indicator_RBN, so a class name
// cannot be turned back into a single code.
constexpr std::array kClasses{
    ClassEntry{0, "Indicator_ATR", &Make<Indicator_ATR>},
    ClassEntry{1, "Indicator_WAD", &Make<Indicator_WAD>},
    ClassEntry{2, "Indicator_CCI", &Make<Indicator_CCI>},
    ClassEntry{3, "Indicator_CMF", &Make<Indicator_CMF>},
    ClassEntry{4, "Indicator_DMI", &Make<Indicator_DMI>},
    ClassEntry{5, "Indicator_GTR", &Make<Indicator_GTR>},
    ClassEntry{6, "Indicator_HVOL", &Make<Indicator_HVOL>},
    ClassEntry{7, "Indicator_KST", &Make<Indicator_KST>},
    ClassEntry{8, "Indicator_MACD", &Make<Indicator_MACD>},
    ClassEntry{9, "Indicator_MFI", &Make<Indicator_MFI>},
    ClassEntry{10, "Indicator_MOM", &Make<Indicator_MOM>},
    ClassEntry{11, "Indicator_PPO", &Make<Indicator_PPO>},
    ClassEntry{12, "Indicator_PVO", &Make<Indicator_PVO>},
    ClassEntry{13, "Indicator_OBV", &Make<Indicator_OBV>},
    ClassEntry{14, "Indicator_PRCR", &Make<Indicator_PRCR>},
    ClassEntry{15, "Indicator_ROC", &Make<Indicator_ROC>},
    ClassEntry{16, "Indicator_RSI", &Make<Indicator_RSI>},
    ClassEntry{17, "Indicator_SRSI", &Make<Indicator_SRSI>},
    ClassEntry{18, "Indicator_FSTO", &Make<Indicator_FSTO>},
    ClassEntry{19, "Indicator_SSTO", &Make<Indicator_SSTO>},
    ClassEntry{20, "Indicator_TRIX", &Make<Indicator_TRIX>},
    ClassEntry{21, "Indicator_ULT", &Make<Indicator_ULT>},
    ClassEntry{22, "Indicator_VOL", &Make<Indicator_VOL>},
    ClassEntry{23, "Indicator_PRCB", &Make<Indicator_PRCB>},
    ClassEntry{24, "Indicator_BW", &Make<Indicator_BW>},
    ClassEntry{25, "Indicator_RBN", &Make<Indicator_RBN>},
    ClassEntry{26, "Indicator_SEAS", &Make<Indicator_SEAS>},
    ClassEntry{28, "Indicator_COT", &Make<Indicator_COT>},
    ClassEntry{29, "Indicator_BB", &Make<Indicator_BB>},
    ClassEntry{30, "Indicator_DON", &Make<Indicator_DON>},
    ClassEntry{31, "Indicator_MA", &Make<Indicator_MA>},
    ClassEntry{32, "Indicator_PSAR", &Make<Indicator_PSAR>},
    ClassEntry{33, "Indicator_PVT", &Make<Indicator_PVT>},
    ClassEntry{34, "Indicator_MAC", &Make<Indicator_MAC>},
    ClassEntry{35, "Indicator_ZZ", &Make<Indicator_ZZ>},
    ClassEntry{36, "Indicator_ALLI", &Make<Indicator_ALLI>},
    ClassEntry{37, "Indicator_KLT", &Make<Indicator_KLT>},
    ClassEntry{38, "Indicator_RLGL", &Make<Indicator_RLGL>},
    ClassEntry{39, "Indicator_ADV", &Make<Indicator_ADV>},
    ClassEntry{41, "Indicator_RBN", &Make<Indicator_RBN>},
    ClassEntry{42, "Indicator_ATRO", &Make<Indicator_ATRO>},
    ClassEntry{101, "Indicator_MA_MAX", &Make<Indicator_MA_MAX>},
};

// Linear scan of a few dozen entries; null when the code is absent, which the callers turn into an
// empty name or a null indicator.
const ClassEntry* FindClass(int code) {
    for (const ClassEntry& entry : kClasses) {
        if (entry.code == code) {
            return &entry;
        }
    }
    return nullptr;
}

}  // namespace

std::string_view IndicatorClassOf(int code) {
    const ClassEntry* entry = FindClass(code);
    return entry != nullptr ? entry->className : std::string_view{};
}

// Example: code 27 finds no entry and answers null without constructing anything; code 41 builds
// an Indicator_RBN exactly as 25 does.
std::shared_ptr<Indicator_Data> CreateIndicator(int code, int pane, int slot, int timeFrameCode) {
    const ClassEntry* entry = FindClass(code);
    if (entry == nullptr) {
        return nullptr;
    }
    // make_shared reports failure by throwing, so the pointer used on the next lines is never
    // null.
    std::shared_ptr<Indicator_Data> indicator = entry->make();
    indicator->SetPlace(pane, slot);
    indicator->SetTimeFrameCode(timeFrameCode);
    return indicator;
}

marketdata::IndicatorFactory BindIndicatorFactory() {
    return marketdata::SetIndicatorFactory(
        [](int code, int pane, int slot, int timeFrameCode) -> std::shared_ptr<marketdata::CachedIndicator> {
            return CreateIndicator(code, pane, slot, timeFrameCode);
        });
}

}  // namespace indicators
