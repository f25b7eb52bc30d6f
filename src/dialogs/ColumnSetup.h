#pragma once

#include <array>

#include "platform/gui/Dialog.h"

inline constexpr int IDD_AP_COLUMN_SORT = 1600;
inline constexpr int IDC_AP_COLUMNS = 1936;

// Which of the sixteen Auto Pilot statistics columns are shown, as the
// setting "AP_STATS_COLUMNS" keeps them (one little bool each).
inline constexpr int kStatsColumnCount = 16;
using StatsColumns = std::array<bool, kStatsColumnCount>;

// The column's title (with its leading blank) and description.
struct StatsColumnText {
    const char* title;
    const char* description;
};
const std::array<StatsColumnText, kStatsColumnCount>& StatsColumnTexts();

// The stored choice, or the defaults (all but " Max Acct. Draw", " Total
// Wins" and " Total Losses") where nothing is stored.
StatsColumns ReadStatsColumns();

// The statistics window's "Column Setup": a list of the columns with a check
// box each; OK stores the checks, Escape leaves the setting alone.
class DLG_AP_ColumnSort : public plat::Dialog {
public:
    explicit DLG_AP_ColumnSort(QWidget* parent = nullptr);

protected:
    bool OnInitDialog() override;
    void OnOK() override;
};
