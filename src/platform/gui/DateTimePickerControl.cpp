/*
 * Wraps QDateTimeEdit as a picker that trades SYSTEMTIME values in UTC and reports the user's
 * edits through a hook. Each dateTimeChanged signal becomes a DateTimeChange notification unless
 * m_quiet is set, which SetTime does around its own setDateTime.
 */
#include "platform/gui/DateTimePickerControl.h"

#include <QLocale>
#include <utility>

namespace plat {

DateTimePickerControl::DateTimePickerControl(bool timeFormat, QWidget* parent) : QDateTimeEdit(parent) {
    setTimeSpec(Qt::UTC);  // a wall-clock value, never shifted by a time zone
    if (timeFormat) {
        setDisplayFormat(QLocale().timeFormat(QLocale::ShortFormat));
    } else {
        setDisplayFormat(QLocale().dateFormat(QLocale::ShortFormat));
        setCalendarPopup(true);
    }
    connect(this, &QDateTimeEdit::dateTimeChanged, this, [this] {
        if (!m_quiet && m_hook) {
            Notification notification;
            notification.code = Notify::DateTimeChange;
            m_hook(notification);
        }
    });
}

void DateTimePickerControl::SetTime(const SYSTEMTIME& time) {
    // The previous value is restored rather than cleared, so a nested quiet call leaves the outer
    // one quiet.
    const bool previous = std::exchange(m_quiet, true);
    setDateTime(QDateTime(QDate(time.wYear, time.wMonth, time.wDay),
                          QTime(time.wHour, time.wMinute, time.wSecond, time.wMilliseconds), Qt::UTC));
    m_quiet = previous;
}

SYSTEMTIME DateTimePickerControl::GetTime() const {
    const QDateTime value = dateTime();
    const QDate date = value.date();
    const QTime time = value.time();
    // Qt numbers days 1 (Monday) to 7 (Sunday); % 7 turns Sunday into 0 and keeps Monday as 1, as
    // wDayOfWeek counts from Sunday.
    return SYSTEMTIME{static_cast<WORD>(date.year()),          static_cast<WORD>(date.month()),
                      static_cast<WORD>(date.dayOfWeek() % 7), static_cast<WORD>(date.day()),
                      static_cast<WORD>(time.hour()),          static_cast<WORD>(time.minute()),
                      static_cast<WORD>(time.second()),        static_cast<WORD>(time.msec())};
}

void DateTimePickerControl::SetNotifyHook(std::function<void(Notification&)> hook) {
    m_hook = std::move(hook);
}

}  // namespace plat
