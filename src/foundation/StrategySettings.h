#pragma once

// The Auto Pilot's keys that its engine (autopilot) and its windows (the
// strategy box in ui, the range dialog in dialogs, the Auto Pilot tab) share.
// Those libraries have none in common above foundation, so the keys are
// declared here, once.

#include <cstdint>
#include <string>

#include "foundation/Setting.h"
#include "platform/StrFormat.h"

namespace foundation {

// The saved strategies' list: the slots in use, the default slot (-1: none)
// and one name per slot, empty for a free slot. Each strategy's own values
// are kept under its name (autopilot/StrategyStore).
inline const Setting<std::int32_t> kStrategyCountSetting{"AP_STRATEGY_COUNT", 0};
inline const Setting<std::int32_t> kDefaultStrategySetting{"AP_STRATEGY_DEFAULT", -1};
inline Setting<std::string> StrategySlotSetting(int slot) {
    return {plat::StrFormat("AP_STRATEGY_%d", slot), std::string()};
}

// The first and last value a parameter search tries, which the range dialog
// edits. The amounts in doubles count only when finite, as the searches
// always took them.
template <class T>
struct SearchRange {
    Setting<T> first;
    Setting<T> last;
};

// The strategy's values the Auto Pilot tab's quick searches walk.
// The range dialog shows the first pair as the minus window (VAL_WITHIN_BARS2)
// and the second as the plus window (VAL_WITHIN_BARS); the search agrees.
inline const SearchRange<std::int32_t> kConditionBarsBeforeRange{{"QCALC_1_1", 1}, {"QCALC_2_1", 20}};
inline const SearchRange<std::int32_t> kConditionBarsAfterRange{{"QCALC_3_1", 1}, {"QCALC_4_1", 20}};
inline const SearchRange<std::int32_t> kEntryOffsetRange{{"QCALC_1_2", 1}, {"QCALC_2_2", 40}};
inline const SearchRange<std::int32_t> kGapPointsRange{{"QCALC_1_3", 1}, {"QCALC_2_3", 20}};
inline const SearchRange<std::int32_t> kThrustPointsRange{{"QCALC_1_4", 5}, {"QCALC_2_4", 30}};
inline const SearchRange<std::int32_t> kThrustBarsRange{{"QCALC_3_4", 1}, {"QCALC_4_4", 10}};
inline const SearchRange<double> kStopPipsRange{{"QCALC_1_5", 2.0, kFiniteRange},
                                                {"QCALC_2_5", 200.0, kFiniteRange}};
inline const SearchRange<double> kStopBarsRange{{"QCALC_3_5", 1.0, kFiniteRange},
                                                {"QCALC_4_5", 19.9, kFiniteRange}};
inline const SearchRange<double> kStopDollarsRange{{"QCALC_5_5", 1.0, kFiniteRange},
                                                   {"QCALC_6_5", 2000.0, kFiniteRange}};
inline const SearchRange<double> kLimitPipsRange{{"QCALC_1_6", 2.0, kFiniteRange},
                                                 {"QCALC_2_6", 200.0, kFiniteRange}};
inline const SearchRange<double> kLimitDollarsRange{{"QCALC_3_6", 1.0, kFiniteRange},
                                                    {"QCALC_4_6", 2000.0, kFiniteRange}};
inline const SearchRange<std::int32_t> kBarsBeforeCloseRange{{"QCALC_1_7", 1}, {"QCALC_2_7", 30}};
inline const SearchRange<std::int32_t> kProfitPointsRange{{"QCALC_1_10", 5}, {"QCALC_2_10", 30}};
inline const SearchRange<std::int32_t> kProfitBarsRange{{"QCALC_3_10", 1}, {"QCALC_4_10", 10}};

// The overlays' parameters the best-fit search walks.
inline const SearchRange<std::int32_t> kAdvFirstPeriodRange{{"QCALC_ADV_1", 1}, {"QCALC_ADV_2", 20}};
inline const SearchRange<std::int32_t> kAdvSecondPeriodRange{{"QCALC_ADV_3", 2}, {"QCALC_ADV_4", 20}};
inline const SearchRange<std::int32_t> kTrvSensitivityRange{{"QCALC_TRV_1", 1}, {"QCALC_TRV_2", 99}};
// The zig-zag's percent change goes from the overlay's own lower to upper
// bound in this step.
inline const Setting<double> kZigZagStepSetting{"QCALC_ZIG_1", 0.05, kFiniteRange};
inline const SearchRange<std::int32_t> kPsarInitialRange{{"QCALC_PSAR_1", 15}, {"QCALC_PSAR_2", 25}};
inline const SearchRange<std::int32_t> kPsarAdditionalRange{{"QCALC_PSAR_3", 15}, {"QCALC_PSAR_4", 25}};
inline const SearchRange<std::int32_t> kPsarLimitRange{{"QCALC_PSAR_5", 50}, {"QCALC_PSAR_6", 250}};
inline const SearchRange<std::int32_t> kMaFirstPeriodRange{{"QCALC_MA_1", 1}, {"QCALC_MA_2", 20}};
inline const SearchRange<std::int32_t> kMaSecondPeriodRange{{"QCALC_MA_3", 1}, {"QCALC_MA_4", 20}};
inline const SearchRange<std::int32_t> kAtrStopPeriodRange{{"QCALC_ATRO_1", 15}, {"QCALC_ATRO_2", 35}};
inline const SearchRange<double> kAtrStopFactorRange{{"QCALC_ATRO_3", 2.0, kFiniteRange},
                                                     {"QCALC_ATRO_4", 4.0, kFiniteRange}};

}  // namespace foundation
