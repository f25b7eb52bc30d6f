#pragma once

#include "platform/gui/Dialog.h"

inline constexpr int IDD_AFTER_HOURS = 1577;
inline constexpr int IDC_AFTER_HOURS_TEXT = 1862;

// "After Market Hours Notice": the markets are closed for the weekend.
// "Proceed Anyway >>" (IDOK) lets the log-in go on, "Try Again Later"
// (IDCANCEL) ends it. The forex log-in shows the forex broker's hours.
class DLG_After_Hours : public plat::Dialog {
public:
    explicit DLG_After_Hours(bool forex, QWidget* owner = nullptr);

protected:
    bool OnInitDialog() override;

private:
    bool m_forex;
};
