/*
 * Turns the zone table into labelled choices and lets the user pick one. KnownZoneChoices labels
 * each zone with its standard UTC offset and its city. The picker adds the labels to a sorted
 * combo and preselects the entry that starts with the current zone's label. At OK it maps the
 * chosen label back to its standard name.
 */
#include "dialogs/TimeZonePicker.h"

#include <QString>
#include <algorithm>
#include <cstdlib>

#include "foundation/TimeZones.h"
#include "foundation/ZoneTable.h"
#include "platform/StrFormat.h"
#include "platform/gui/ComboBoxControl.h"

namespace {

using plat::Control;
using plat::Style;

constexpr plat::DialogItem kTimeZoneItems[] = {
    {-1, Control::Static, "Set the time zone:", {7, 7, 60, 8}, Style::NoWrap},
    {-1, Control::Static, "Time Zone:", {7, 19, 36, 8}, Style::NoWrap},
    {IDC_TIME_ZONE, Control::ComboBox, "", {7, 29, 226, 30}, Style::Sorted | Style::Group},
    {IDOK, Control::DefPushButton, "OK", {129, 49, 50, 14}, Style::Group},
    {IDCANCEL, Control::PushButton, "Cancel", {183, 49, 50, 14}},
};
constexpr plat::DialogTemplate kTimeZoneTemplate{IDD_TIME_ZONE_PICKER, "Time Zone Settings", {240, 70}, {}, 0,
                                                 kTimeZoneItems};

// The zone's offset outside daylight time: the larger of its winter and
// summer biases, so zones south of the equator come out right too.
int StandardBias(const std::string& zone) {
    // Mid-January and mid-July of the current UTC year are the two samples.
    const int year = plat::OleDate::NowUtc().GetYear();
    return std::max(GetTimeZoneBias(zone, plat::OleDate(year, 1, 15)),
                    GetTimeZoneBias(zone, plat::OleDate(year, 7, 15)));
}

std::string CityOf(const std::string& ianaId) {
    // Takes the text after the last '/', so "America/New_York" gives "New York". With no '/',
    // rfind gives npos and npos + 1 wraps to 0, keeping the whole id; an empty id gives no city.
    std::string city = ianaId.substr(ianaId.rfind('/') + 1);
    std::replace(city.begin(), city.end(), '_', ' ');
    return city;
}

// The first entry after `after` (wrapping round) whose text starts with the
// prefix, letter case aside; -1 when none does.
int FindPrefix(const plat::ComboBoxControl& combo, int after, const std::string& prefix) {
    const int count = combo.GetCount();
    const QString wanted = QString::fromStdString(prefix);
    for (int step = 1; step <= count; ++step) {
        // Starts at after + 1, so with after 0 the entry at index 0 is tried last. The loop never
        // runs when count is 0.
        const int index = (after + step) % count;
        if (QString::fromStdString(combo.GetLBText(index)).startsWith(wanted, Qt::CaseInsensitive)) {
            return index;
        }
    }
    return -1;
}

}  // namespace

std::vector<ZoneChoice> KnownZoneChoices() {
    std::vector<ZoneChoice> zones;
    for (const foundation::KnownZone& known : foundation::KnownZones()) {
        const std::string name(known.name);
        const int offset = -StandardBias(name);  // local = UTC - bias
        // A bias of 300 gives offset -300, shown as "(UTC-05:00)"; a bias of -330 gives
        // "(UTC+05:30)". std::abs keeps hours and minutes positive for negative offsets.
        std::string display = plat::StrFormat("(UTC%c%02d:%02d) %s", offset < 0 ? '-' : '+',
                                              std::abs(offset) / 60, std::abs(offset) % 60, name.c_str());
        const std::string city = CityOf(foundation::ZoneIanaId(name));
        if (!city.empty()) {
            display += " (" + city + ")";
        }
        zones.push_back({display, name});
    }
    return zones;
}

TimeZonePicker::TimeZonePicker(std::vector<ZoneChoice> zones, QWidget* parent)
    : Dialog(kTimeZoneTemplate, parent), m_zones(std::move(zones)) {}

bool TimeZonePicker::OnInitDialog() {
    Dialog::OnInitDialog();
    plat::ComboBoxControl& combo = Combo(IDC_TIME_ZONE);
    std::string current;
    for (const ZoneChoice& zone : m_zones) {
        combo.AddString(zone.display);
        if (zone.standardName == m_zone) {
            current = zone.display;
        }
    }
    // An empty combo gets no selection, and OnOK then keeps the zone the caller set.
    if (combo.GetCount() > 0) {
        const int found = FindPrefix(combo, 0, current);
        combo.SetCurSel(found >= 0 ? found : 0);
    }
    return true;
}

void TimeZonePicker::OnOK() {
    const plat::ComboBoxControl& combo = Combo(IDC_TIME_ZONE);
    const int selected = combo.GetCurSel();
    // With no selection, or no label matching the selected text, m_zone keeps the caller's zone
    // and the dialog still closes with IDOK.
    if (selected != CB_ERR) {
        const std::string text = combo.GetLBText(selected);
        const auto chosen = std::find_if(m_zones.begin(), m_zones.end(),
                                         [&](const ZoneChoice& zone) { return zone.display == text; });
        if (chosen != m_zones.end()) {
            m_zone = chosen->standardName;
        }
    }
    EndDialog(IDOK);
}
