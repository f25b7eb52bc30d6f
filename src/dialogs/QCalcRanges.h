#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "foundation/Setting.h"
#include "platform/gui/Dialog.h"

inline constexpr int IDD_QCALC_RANGES = 1610;
inline constexpr int IDC_QCALC_LABEL_FIRST = 1908;        // labels 1908 .. 1913
inline constexpr int IDC_QCALC_EDIT_FIRST = 1959;         // edit boxes 1959 .. 1964
inline constexpr int IDC_QCALC_DESCRIPTION_FIRST = 1965;  // descriptions 1965 .. 1970
inline constexpr int IDC_QCALC_DEFAULTS = 1971;

// One value of a range set: its setting, a whole number ("INTS") or any
// number ("DOUBLES"), the format a double is shown with and its description.
struct QCalcRangeRow {
    const foundation::Setting<std::int32_t>* whole;  // whole-number rows
    const foundation::Setting<double>* number;       // the others
    const char* format;                              // doubles only
    std::string_view description;

    bool IsDouble() const { return number != nullptr; }
};

// The values one best-fit parameter's search walks through, by the range-set
// code its button carries: the caption and one to six rows. Rows come in
// start/end pairs, except the zig-zag set's single step.
struct QCalcRangeSet {
    int code;
    std::string_view title;
    std::span<const QCalcRangeRow> rows;
};

// The range set of a code; nullptr for a code that is no range set.
const QCalcRangeSet* FindQCalcRangeSet(int code);

// Edits the start and end values of one range set in the settings store,
// which the best-fit search reads. Values live in the edit boxes until OK,
// which refuses a value its row cannot hold (beyond the int range for the
// rows walked in whole numbers, not finite for the others), a start above
// its end and a zig-zag step of 0 or less (the search would never end) and
// otherwise writes every row. A code that is no
// range set closes at once with IDOK, writing nothing.
class DLG_QCalc_Ranges : public plat::Dialog {
public:
    explicit DLG_QCalc_Ranges(QWidget* parent = nullptr);

    void SetRangeCode(int code) { m_code = code; }
    int RangeCode() const { return m_code; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void OnDefaults();
    // The row's edit box text as its value (an int row's leading integer).
    double ValueOf(int row) const;

    int m_code = 1;
};
