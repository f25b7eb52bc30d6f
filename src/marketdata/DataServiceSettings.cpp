/*
 * Builds the service settings from the defaults in the header, overlaying each stored host only
 * when it passes UsableHost, and reads both ports. Save writes every host and both ports,
 * attempting each write even after an earlier one failed, and reports whether all succeeded.
 * HostOf and PortOf choose a value by host mode or by market kind.
 */
#include "marketdata/DataServiceSettings.h"

#include <algorithm>

#include "marketdata/MarketDataSettings.h"

namespace marketdata {
namespace {

// A host name or address goes to the resolver only; still, refuse what no
// host name holds.
bool UsableHost(const std::string& host) {
    // 253 bytes is the longest host name; any character at or below a space, or DEL, rejects the
    // whole host.
    return !host.empty() && host.size() <= 253 &&
           std::all_of(host.begin(), host.end(), [](char c) { return c > ' ' && c != 0x7F; });
}

}  // namespace

DataServiceSettings DataServiceSettings::Load() {
    DataServiceSettings settings;
    for (std::size_t mode = 0; mode < settings.hosts.size(); ++mode) {
        std::string host = settings.hosts[mode];
        // The candidate starts as the default; only a usable result replaces the stored mode's
        // host.
        kDataServiceHostSettings[mode].ReadOver(host);
        if (UsableHost(host)) {
            settings.hosts[mode] = host;
        }
    }
    settings.forexPort = static_cast<std::uint16_t>(kForexPortSetting.Read());
    settings.otherPort = static_cast<std::uint16_t>(kPortSetting.Read());
    return settings;
}

bool DataServiceSettings::Save() const {
    bool saved = true;
    for (std::size_t mode = 0; mode < hosts.size(); ++mode) {
        // Write is called before the && with saved, so a failed earlier write never skips the
        // later ones.
        saved = kDataServiceHostSettings[mode].Write(hosts[mode]) && saved;
    }
    saved = kForexPortSetting.Write(forexPort) && saved;
    return kPortSetting.Write(otherPort) && saved;
}

std::optional<std::string> DataServiceSettings::HostOf(int mode) const {
    // Only modes 0 and 1 exist; a negative or larger mode gives nullopt, not an index.
    if (mode < 0 || mode >= static_cast<int>(hosts.size())) {
        return std::nullopt;
    }
    return hosts[static_cast<std::size_t>(mode)];
}

std::uint16_t DataServiceSettings::PortOf(bool currencyPairs) const {
    return currencyPairs ? forexPort : otherPort;
}

}  // namespace marketdata
