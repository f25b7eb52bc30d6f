#pragma once

#include "platform/OleDate.h"
#include "platform/gui/Dialog.h"

inline constexpr int IDD_DATE_TIME_PICKER = 1400;
inline constexpr int IDC_DATE_CALENDAR = 1401;
inline constexpr int IDC_DATE_TIME = 1402;
inline constexpr int IDC_DATE_CLOCK = 1403;

// Picks the date and time a replay plays to: a month calendar for the day, an
// analog clock whose hands the user drags and a time picker, kept in step.
// The caller sets the value before DoModal and reads it after IDOK.
class DLG_DateTimePicker : public plat::Dialog {
public:
    explicit DLG_DateTimePicker(QWidget* parent = nullptr);

    void SetValue(const plat::OleDate& value) { m_value = value; }
    const plat::OleDate& Value() const { return m_value; }

    // The value from its parts (invalid when they form no date-time), shown
    // by the clock, the calendar and the time picker.
    void SetDateTime(int year, int month, int day, int hour, int minute, int second);

protected:
    bool OnInitDialog() override;

private:
    LRESULT OnClockNotify(plat::Message& message);
    void OnTimeChanged();
    void OnCalendarChanged();
    void ShowValue();

    plat::OleDate m_value;
};
