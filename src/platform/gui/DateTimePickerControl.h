#pragma once

#include <QDateTimeEdit>
#include <functional>

#include "platform/WinTypes.h"
#include "platform/gui/Notifications.h"

namespace plat {

// A date/time picker: a date with a calendar to drop down, or with timeFormat
// a time with arrows, in the locale's short formats. SetTime is the program's
// and silent; every change of the user's reports DateTimeChange.
class DateTimePickerControl final : public QDateTimeEdit {
public:
    explicit DateTimePickerControl(bool timeFormat, QWidget* parent = nullptr);

    // wDayOfWeek is ignored on the way in and filled on the way out.
    void SetTime(const SYSTEMTIME& time);
    SYSTEMTIME GetTime() const;

    // Where the user's changes are reported; the dialog builder sets it.
    void SetNotifyHook(std::function<void(Notification&)> hook);

private:
    bool m_quiet = false;  // set while the program sets the time
    std::function<void(Notification&)> m_hook;
};

}  // namespace plat
