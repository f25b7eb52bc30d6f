/*
 * Edits one set of range settings, picked by m_code from kSets. Each set has a title and up to six
 * rows, and each row binds an int or a double Setting together with its display format and
 * description. OnInitDialog fills one template slot per row from the stored values and hides the
 * rest, while the defaults button fills the edits from the settings' defaults without writing
 * anything. OK checks every text, then the range rules, and only when all pass writes every row
 * back to its setting.
 */
#include "dialogs/QCalcRanges.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "foundation/StrategySettings.h"
#include "platform/Services.h"
#include "platform/StrFormat.h"

namespace {

using plat::Control;
using plat::Style;

// These are the row slots of the template, each a label, an edit and a description with ids
// counted from the FIRST ids; kStop and kPsar fill all six.
constexpr int kRowCount = 6;

constexpr plat::DialogItem kCalcRangesItems[] = {
    {IDC_QCALC_LABEL_FIRST + 0, Control::Static, "Range 1", {7, 7, 28, 8}},
    {IDC_QCALC_EDIT_FIRST + 0, Control::Edit, "", {41, 7, 58, 12}, Style::Group},
    {IDC_QCALC_DESCRIPTION_FIRST + 0, Control::Static, "Discription 1", {105, 7, 154, 8}},
    {IDC_QCALC_LABEL_FIRST + 1, Control::Static, "Range 2", {7, 24, 28, 8}},
    {IDC_QCALC_EDIT_FIRST + 1, Control::Edit, "", {41, 24, 58, 12}, Style::Group},
    {IDC_QCALC_DESCRIPTION_FIRST + 1, Control::Static, "Discription 2", {105, 24, 154, 8}},
    {IDC_QCALC_LABEL_FIRST + 2, Control::Static, "Range 3", {7, 41, 28, 8}},
    {IDC_QCALC_EDIT_FIRST + 2, Control::Edit, "", {41, 41, 58, 12}, Style::Group},
    {IDC_QCALC_DESCRIPTION_FIRST + 2, Control::Static, "Discription 3", {105, 41, 154, 8}},
    {IDC_QCALC_LABEL_FIRST + 3, Control::Static, "Range 4", {7, 58, 28, 8}},
    {IDC_QCALC_EDIT_FIRST + 3, Control::Edit, "", {41, 58, 58, 12}, Style::Group},
    {IDC_QCALC_DESCRIPTION_FIRST + 3, Control::Static, "Discription 4", {105, 58, 154, 8}},
    {IDC_QCALC_LABEL_FIRST + 4, Control::Static, "Range 5", {7, 75, 28, 8}},
    {IDC_QCALC_EDIT_FIRST + 4, Control::Edit, "", {41, 75, 58, 12}, Style::Group},
    {IDC_QCALC_DESCRIPTION_FIRST + 4, Control::Static, "Discription 5", {105, 75, 154, 8}},
    {IDC_QCALC_LABEL_FIRST + 5, Control::Static, "Range 6", {7, 92, 28, 8}},
    {IDC_QCALC_EDIT_FIRST + 5, Control::Edit, "", {41, 92, 58, 12}, Style::Group},
    {IDC_QCALC_DESCRIPTION_FIRST + 5, Control::Static, "Discription 6", {105, 92, 154, 8}},
    {IDC_QCALC_DEFAULTS, Control::PushButton, "KOV Defaults", {7, 110, 50, 14}, Style::Group},
    {IDOK, Control::DefPushButton, "OK", {156, 110, 50, 14}, Style::Group},
    {IDCANCEL, Control::PushButton, "Cancel", {209, 110, 50, 14}},
};
constexpr plat::DialogTemplate kCalcRangesTemplate{IDD_QCALC_RANGES, "Range Settings", {266, 131}, {}, 0,
                                                   kCalcRangesItems};

// An int row sets only whole, and its value is shown with %d.
constexpr QCalcRangeRow Int(const foundation::Setting<std::int32_t>& setting, std::string_view description) {
    return {&setting, nullptr, "%d", description};
}
// A double row sets only number and is shown with the given format, which also decides whether
// IsWholeRow treats it as whole.
constexpr QCalcRangeRow Dbl(const foundation::Setting<double>& setting, const char* format,
                            std::string_view description) {
    return {nullptr, &setting, format, description};
}

// Rows come in start/end pairs, start first; OK compares rows 0 with 1, 2 with 3 and 4 with 5, so
// every set but the zig-zag one keeps this pairing.
constexpr QCalcRangeRow kConditional[] = {
    Int(foundation::kConditionBarsBeforeRange.first, "Start value for - minus X bars back."),
    Int(foundation::kConditionBarsBeforeRange.last, "End value for - minus X bars back."),
    Int(foundation::kConditionBarsAfterRange.first, "Start value for + plus X bars back."),
    Int(foundation::kConditionBarsAfterRange.last, "End value for + plus X bars back."),
};
constexpr QCalcRangeRow kEntryPips[] = {
    Int(foundation::kEntryOffsetRange.first, "Start value for pips +/- signal bar high/low."),
    Int(foundation::kEntryOffsetRange.last, "End value for pips +/- signal bar high/low."),
};
constexpr QCalcRangeRow kGap[] = {
    Int(foundation::kGapPointsRange.first, "Start value for gap number."),
    Int(foundation::kGapPointsRange.last, "End value for gap number."),
};
constexpr QCalcRangeRow kThrust[] = {
    Int(foundation::kThrustPointsRange.first, "Start value for number of pips in move."),
    Int(foundation::kThrustPointsRange.last, "End value for number of pips in move."),
    Int(foundation::kThrustBarsRange.first, "Start value for within X bars."),
    Int(foundation::kThrustBarsRange.last, "End value for within X bars."),
};
constexpr QCalcRangeRow kStop[] = {
    Dbl(foundation::kStopPipsRange.first, "%.0f", "Start value for number of pips back for stop."),
    Dbl(foundation::kStopPipsRange.last, "%.0f", "End value for number of pips back for stop."),
    Dbl(foundation::kStopBarsRange.first, "%.1f", "Start value for number of bars back for stop."),
    Dbl(foundation::kStopBarsRange.last, "%.1f", "End value for number of bars back for stop."),
    Dbl(foundation::kStopDollarsRange.first, "%.2f", "Start value for dollars back for stop."),
    Dbl(foundation::kStopDollarsRange.last, "%.2f", "End value for dollars back for stop."),
};
constexpr QCalcRangeRow kLimit[] = {
    Dbl(foundation::kLimitPipsRange.first, "%.0f", "Start value for number of pips back for stop."),
    Dbl(foundation::kLimitPipsRange.last, "%.0f", "End value for number of pips back for stop."),
    Dbl(foundation::kLimitDollarsRange.first, "%.2f", "Start value for dollars back for stop."),
    Dbl(foundation::kLimitDollarsRange.last, "%.2f", "End value for dollars back for stop."),
};
constexpr QCalcRangeRow kExitBeforeClose[] = {
    Int(foundation::kBarsBeforeCloseRange.first, "Start value for X bars before close."),
    Int(foundation::kBarsBeforeCloseRange.last, "End value for X bars before close."),
};
constexpr QCalcRangeRow kProfitability[] = {
    Int(foundation::kProfitPointsRange.first, "Start value for number of pips in move."),
    Int(foundation::kProfitPointsRange.last, "End value for number of pips in move."),
    Int(foundation::kProfitBarsRange.first, "Start value for after X bars."),
    Int(foundation::kProfitBarsRange.last, "End value for after X bars."),
};
constexpr QCalcRangeRow kAdv[] = {
    Int(foundation::kAdvFirstPeriodRange.first, "Start value for first ADV period."),
    Int(foundation::kAdvFirstPeriodRange.last, "End value for first ADV period."),
    Int(foundation::kAdvSecondPeriodRange.first, "Start value for second ADV period."),
    Int(foundation::kAdvSecondPeriodRange.last, "End value for second ADV Period."),
};
constexpr QCalcRangeRow kTrv[] = {
    Int(foundation::kTrvSensitivityRange.first, "Start value for Sensitivity."),
    Int(foundation::kTrvSensitivityRange.last, "End value for Sensitivity."),
};
// This is the only one-row set: a step rather than a pair, which OK checks apart from the pairs.
constexpr QCalcRangeRow kZigZag[] = {
    Dbl(foundation::kZigZagStepSetting, "%.2f", "value to incrament % change from lower to upper."),
};
constexpr QCalcRangeRow kPsar[] = {
    Int(foundation::kPsarInitialRange.first, "Start value for Initial Acceleration."),
    Int(foundation::kPsarInitialRange.last, "End value for Initial Acceleration."),
    Int(foundation::kPsarAdditionalRange.first, "Start value for Additional Acceleration."),
    Int(foundation::kPsarAdditionalRange.last, "End value for Additional Acceleration."),
    Int(foundation::kPsarLimitRange.first, "Start value for Acceleration Limit."),
    Int(foundation::kPsarLimitRange.last, "End value for Acceleration Limit."),
};
constexpr QCalcRangeRow kMa[] = {
    Int(foundation::kMaFirstPeriodRange.first, "Start value for first MA period."),
    Int(foundation::kMaFirstPeriodRange.last, "End value for first MA period."),
    Int(foundation::kMaSecondPeriodRange.first, "Start value for second MA period."),
    Int(foundation::kMaSecondPeriodRange.last, "End value for second MA Period."),
};
constexpr QCalcRangeRow kAtrStop[] = {
    Int(foundation::kAtrStopPeriodRange.first, "Start value for first ATR Stop period."),
    Int(foundation::kAtrStopPeriodRange.last, "End value for first ATR Stop period."),
    Dbl(foundation::kAtrStopFactorRange.first, "%.2f", "Start value for the ATR Stop Factor."),
    Dbl(foundation::kAtrStopFactorRange.last, "%.2f", "End value for the ATR Stop Factor."),
};

// For the set with this code, OK checks for a positive step instead of start/end pairs.
constexpr int kZigZagCode = 2;

// FindQCalcRangeSet returns the first set with a code, so each code appears once.
constexpr QCalcRangeSet kSets[] = {
    {-1, "Range settings for Conditional +/-", kConditional},
    {-2, "Range settings for entry pips +/-", kEntryPips},
    {-3, "Range settings for gap value", kGap},
    {-4, "Range settings for thrust values", kThrust},
    {-5, "Range settings for stop value", kStop},
    {-6, "Range settings for limit", kLimit},
    {-7, "Range settings for exit X bars before close", kExitBeforeClose},
    {-10, "Range settings for profitablity values", kProfitability},
    {0, "Range settings for ADV Indicator", kAdv},
    {1, "Range settings for TRV Indicator", kTrv},
    {kZigZagCode, "Range settings for Zig Zag Indicator", kZigZag},
    {4, "Range settings for PSAR Indicator", kPsar},
    {23, "Range settings for MA Indicator", kMa},
    {25, "Range settings for ATR Stop Indicator", kAtrStop},
};

std::string FormatValue(const QCalcRangeRow& row, double value) {
    // The cast truncates int rows toward zero before %d formats them.
    return row.IsDouble() ? plat::StrFormat(row.format, value)
                          : plat::StrFormat("%d", static_cast<int>(value));
}

// A row the search walks one whole number at a time: an int row, or a double
// row shown without decimals (the stop and limit amounts in pips).
bool IsWholeRow(const QCalcRangeRow& row) {
    // Example: the "%.0f" pip rows are whole, while the "%.1f" bar and "%.2f" dollar rows are not.
    return !row.IsDouble() || std::string_view(row.format) == "%.0f";
}

// Why the typed text cannot be the row's value; empty when it can. A whole
// row takes what an int holds, any other row a finite number.
std::string RefusalOf(const QCalcRangeRow& row, const std::string& text) {
    const double typed = plat::ParseLeadingDouble(text);
    if (IsWholeRow(row)) {
        constexpr double kLowest = std::numeric_limits<std::int32_t>::min();
        constexpr double kHighest = std::numeric_limits<std::int32_t>::max();
        // The test is negated so that a NaN, for which both comparisons are false, is refused as
        // well. Example: 3000000000 lies above 2147483647 and gets the range message.
        if (!(typed >= kLowest && typed <= kHighest)) {
            return plat::StrFormat("The value must lie between %.0f and %.0f.", kLowest, kHighest);
        }
    } else if (!std::isfinite(typed)) {
        return "The value must be a finite number.";
    }
    return {};
}

double ReadValue(const QCalcRangeRow& row) {
    // Int settings are widened to double, so FormatValue and the callers take one kind of value.
    return row.IsDouble() ? row.number->Read() : row.whole->Read();
}

double DefaultValue(const QCalcRangeRow& row) {
    return row.IsDouble() ? row.number->Default() : row.whole->Default();
}

void WriteValue(const QCalcRangeRow& row, double value) {
    if (row.IsDouble()) {
        row.number->Write(value);
    } else {
        // An int row's value comes from ParseLeadingInt in ValueOf, so this cast loses nothing.
        row.whole->Write(static_cast<std::int32_t>(value));
    }
}

}  // namespace

const QCalcRangeSet* FindQCalcRangeSet(int code) {
    // Linear search; a code with no set gives nullptr.
    for (const QCalcRangeSet& set : kSets) {
        if (set.code == code) {
            return &set;
        }
    }
    return nullptr;
}

DLG_QCalc_Ranges::DLG_QCalc_Ranges(QWidget* parent) : Dialog(kCalcRangesTemplate, parent) {
    AddMessageMap<DLG_QCalc_Ranges>({
        {IDC_QCALC_DEFAULTS, BN_CLICKED, &DLG_QCalc_Ranges::OnDefaults},
    });
}

bool DLG_QCalc_Ranges::OnInitDialog() {
    Dialog::OnInitDialog();
    const QCalcRangeSet* set = FindQCalcRangeSet(m_code);
    if (!set) {
        // An unknown code ends the dialog at once as if OK had been pressed, and no setting is
        // touched.
        EndDialog(IDOK);
        return true;
    }
    // The set's title replaces the template's caption.
    setWindowTitle(QString::fromUtf8(set->title.data(), static_cast<int>(set->title.size())));
    for (int row = 0; row < kRowCount; ++row) {
        const bool used = row < static_cast<int>(set->rows.size());
        for (const int first : {IDC_QCALC_LABEL_FIRST, IDC_QCALC_EDIT_FIRST, IDC_QCALC_DESCRIPTION_FIRST}) {
            // A slot past the set's rows has its label, edit and description all hidden.
            ShowWindow(first + row, used ? SW_SHOW : SW_HIDE);
        }
        if (used) {
            const QCalcRangeRow& values = set->rows[static_cast<size_t>(row)];
            SetDlgItemText(IDC_QCALC_DESCRIPTION_FIRST + row, values.description);
            // The edit shows the stored value in the row's format, for example a stop-dollars
            // value of 2.5 as "2.50".
            SetDlgItemText(IDC_QCALC_EDIT_FIRST + row, FormatValue(values, ReadValue(values)));
        }
    }
    return true;
}

void DLG_QCalc_Ranges::OnDefaults() {
    // Only the edits change; the settings are written only when OK succeeds, so Cancel leaves them
    // as they were.
    if (const QCalcRangeSet* set = FindQCalcRangeSet(m_code)) {
        for (size_t row = 0; row < set->rows.size(); ++row) {
            SetDlgItemText(IDC_QCALC_EDIT_FIRST + static_cast<int>(row),
                           FormatValue(set->rows[row], DefaultValue(set->rows[row])));
        }
    }
}

double DLG_QCalc_Ranges::ValueOf(int row) const {
    const std::string text = GetDlgItemText(IDC_QCALC_EDIT_FIRST + row);
    // The set is not checked for null here; OnOK, the only caller, has already found it.
    const QCalcRangeSet* set = FindQCalcRangeSet(m_code);
    // Double rows parse as double and int rows as int, matching the kind of their setting.
    return set->rows[static_cast<size_t>(row)].IsDouble() ? plat::ParseLeadingDouble(text)
                                                          : plat::ParseLeadingInt(text);
}

void DLG_QCalc_Ranges::OnOK() {
    const QCalcRangeSet* set = FindQCalcRangeSet(m_code);
    if (!set) {
        EndDialog(IDOK);
        return;
    }
    const int rows = static_cast<int>(set->rows.size());
    // Every row's text is checked before any range rule or write, and the first bad row stops OK
    // with its edit focused.
    for (int row = 0; row < rows; ++row) {
        const std::string refusal =
            RefusalOf(set->rows[static_cast<size_t>(row)], GetDlgItemText(IDC_QCALC_EDIT_FIRST + row));
        if (!refusal.empty()) {
            plat::Services::GetPrompter().MessageBox(refusal, "Range Settings", MB_OK | MB_ICONEXCLAMATION);
            GotoDlgCtrl(IDC_QCALC_EDIT_FIRST + row);
            return;
        }
    }
    // The best-fit search steps from each start up to its end (the zig-zag
    // set by its step): a step of 0 or a start above its end never ends it.
    if (set->code == kZigZagCode) {
        // The zig-zag set's only row is its step, so a value of 0 or less is refused.
        if (ValueOf(0) <= 0.0) {
            plat::Services::GetPrompter().MessageBox("The step value must be greater than 0.",
                                                     "Range Settings", MB_OK | MB_ICONEXCLAMATION);
            GotoDlgCtrl(IDC_QCALC_EDIT_FIRST);
            return;
        }
    } else {
        // For example, a start of 10 with an end of 5 is refused, and the start's edit gets the
        // focus. An odd last row has no partner and is not compared.
        for (int start = 0; start + 1 < rows; start += 2) {
            if (ValueOf(start) > ValueOf(start + 1)) {
                plat::Services::GetPrompter().MessageBox(
                    "The start value of a range cannot be greater than its end value.", "Range Settings",
                    MB_OK | MB_ICONEXCLAMATION);
                GotoDlgCtrl(IDC_QCALC_EDIT_FIRST + start);
                return;
            }
        }
    }
    // Every check above has passed, so each row is written; any refusal above returns before this
    // point and leaves all settings unchanged.
    for (int row = 0; row < rows; ++row) {
        WriteValue(set->rows[static_cast<size_t>(row)], ValueOf(row));
    }
    EndDialog(IDOK);
}
