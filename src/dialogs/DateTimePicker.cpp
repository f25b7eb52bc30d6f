/*
 * Keeps one OleDate value and three views of it in step. The calendar, the clock and the time
 * picker each report a change, which SetDateTime folds into the value and ShowValue writes back to
 * all three. The calendar reports through its Qt selectionChanged signal, which is connected once
 * the controls exist. The clock reports through its notify message and the picker through
 * DTN_DATETIMECHANGE, both routed by the message map.
 */
#include "dialogs/DateTimePicker.h"

#include <QCalendarWidget>
#include <QSignalBlocker>

#include "platform/gui/DateTimePickerControl.h"
#include "ui/ClockCtrl.h"

namespace {

using plat::Control;
using plat::Style;

constexpr plat::DialogItem kDateTimeItems[] = {
    {-1, Control::GroupBox, "Date", {7, 7, 130, 116}},
    {IDC_DATE_CALENDAR, Control::MonthCalendar, "", {13, 18, 119, 97}, Style::Group},
    {-1, Control::GroupBox, "Time", {142, 7, 127, 116}},
    {IDC_DATE_CLOCK, plat::CustomControl(kClockControl), "", {147, 18, 116, 83}},
    {IDC_DATE_TIME,
     Control::DateTimePicker,
     "",
     {173, 100, 65, 15},
     Style::TimeFormat | Style::Right | Style::Group},
    {IDOK, Control::DefPushButton, "OK", {147, 129, 50, 14}, Style::Group},
    {IDCANCEL, Control::PushButton, "Cancel", {219, 129, 50, 14}},
};
constexpr plat::DialogTemplate kDateTimeTemplate{
    IDD_DATE_TIME_PICKER, "Set Date and Time", {276, 150}, {"Microsoft Sans Serif", 8}, 0, kDateTimeItems};

}  // namespace

DLG_DateTimePicker::DLG_DateTimePicker(QWidget* parent) : Dialog(kDateTimeTemplate, parent) {
    // The template's clock item is a custom control of kClockControl, and its control class is
    // registered here.
    RegisterClockControl();
    AddMessageMap<DLG_DateTimePicker>({
        {ClockCtrl::kNotifyMessage, &DLG_DateTimePicker::OnClockNotify},
        {IDC_DATE_TIME, DTN_DATETIMECHANGE, &DLG_DateTimePicker::OnTimeChanged},
    });
}

bool DLG_DateTimePicker::OnInitDialog() {
    Dialog::OnInitDialog();
    auto& calendar = Item<QCalendarWidget>(IDC_DATE_CALENDAR);
    QObject::connect(&calendar, &QCalendarWidget::selectionChanged, &calendar,
                     [this] { OnCalendarChanged(); });
    Item<ClockCtrl>(IDC_DATE_CLOCK).SetEditable(true);
    ShowValue();
    return true;
}

void DLG_DateTimePicker::ShowValue() {
    // An invalid value leaves all three controls as they were.
    if (!m_value.IsValid()) {
        return;
    }
    Item<ClockCtrl>(IDC_DATE_CLOCK).SetTime(m_value.GetHour(), m_value.GetMinute(), m_value.GetSecond());
    auto& calendar = Item<QCalendarWidget>(IDC_DATE_CALENDAR);
    {
        // The program's own selection is no change of the user's.
        const QSignalBlocker quiet(calendar);
        // Without the blocker this would fire selectionChanged, and OnCalendarChanged would call
        // SetDateTime and ShowValue again.
        calendar.setSelectedDate(QDate(m_value.GetYear(), m_value.GetMonth(), m_value.GetDay()));
    }
    SYSTEMTIME time{};
    // The picker is set only when the value converts to a SYSTEMTIME; otherwise it keeps the time
    // it last showed.
    if (m_value.GetAsSystemTime(time)) {
        Item<plat::DateTimePickerControl>(IDC_DATE_TIME).SetTime(time);
    }
}

void DLG_DateTimePicker::SetDateTime(int year, int month, int day, int hour, int minute, int second) {
    m_value.SetDateTime(year, month, day, hour, minute, second);
    // Before the controls exist the value is only stored; OnInitDialog's ShowValue puts it on
    // screen later.
    if (Controls()) {
        ShowValue();
    }
}

LRESULT DLG_DateTimePicker::OnClockNotify(plat::Message& message) {
    const auto* notify = message.payload.Get<ClockNotify>();
    // The clock carries only a time of day, so while the value has no valid date to attach it to,
    // the notify changes nothing; otherwise the date parts are kept.
    if (notify && m_value.IsValid()) {
        SetDateTime(m_value.GetYear(), m_value.GetMonth(), m_value.GetDay(), notify->hour, notify->minute,
                    notify->second);
    }
    return 0;
}

void DLG_DateTimePicker::OnTimeChanged() {
    const SYSTEMTIME time = Item<plat::DateTimePickerControl>(IDC_DATE_TIME).GetTime();
    // All six fields come from the picker, its date parts included.
    SetDateTime(time.wYear, time.wMonth, time.wDay, time.wHour, time.wMinute, time.wSecond);
}

void DLG_DateTimePicker::OnCalendarChanged() {
    const QDate day = Item<QCalendarWidget>(IDC_DATE_CALENDAR).selectedDate();
    // A day picked while the value is invalid starts at midnight, 00:00:00.
    const bool timed = m_value.IsValid();
    SetDateTime(day.year(), day.month(), day.day(), timed ? m_value.GetHour() : 0,
                timed ? m_value.GetMinute() : 0, timed ? m_value.GetSecond() : 0);
}
