#pragma once

#include <string>
#include <vector>

#include "platform/gui/Dialog.h"

inline constexpr int IDD_TIME_ZONE_PICKER = 1545;
inline constexpr int IDC_TIME_ZONE = 1661;

// One zone the picker offers: the text it shows and the zone's standard name,
// which the account tables take as their display zone.
struct ZoneChoice {
    std::string display;
    std::string standardName;
};

// The zones of the zone table, in its order, each shown as its standard
// offset from UTC, its name and its city: "(UTC-05:00) Eastern Standard Time
// (New York)".
std::vector<ZoneChoice> KnownZoneChoices();

// Chooses the time zone in which the account tables show times. The caller
// sets the zone (a standard name) before DoModal and reads it after IDOK.
// The list is sorted by what it shows; the choice is matched back by that
// text, so of two zones shown alike the first in the zone list wins.
class TimeZonePicker : public plat::Dialog {
public:
    explicit TimeZonePicker(std::vector<ZoneChoice> zones = KnownZoneChoices(), QWidget* parent = nullptr);

    void SetZone(std::string zone) { m_zone = std::move(zone); }
    const std::string& Zone() const { return m_zone; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    std::string m_zone;
    std::vector<ZoneChoice> m_zones;
};
