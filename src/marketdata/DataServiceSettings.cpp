#include "marketdata/DataServiceSettings.h"

#include <algorithm>

#include "foundation/SettingsStore.h"

namespace marketdata {
namespace {

constexpr const char* kHostKeys[2] = {"QMD_HOST_0", "QMD_HOST_1"};
constexpr const char* kForexPortKey = "QMD_PORT_FX";
constexpr const char* kPortKey = "QMD_PORT";

// A host name or address goes to the resolver only; still, refuse what no
// host name holds.
bool UsableHost(const std::string& host) {
    return !host.empty() && host.size() <= 253 &&
           std::all_of(host.begin(), host.end(), [](char c) { return c > ' ' && c != 0x7F; });
}

std::uint16_t ReadPort(const char* key, std::uint16_t fallback) {
    int value = fallback;
    ReadSetting(key, &value, sizeof value, SettingType::Ints, 1);
    return value > 0 && value <= 65535 ? static_cast<std::uint16_t>(value) : fallback;
}

}  // namespace

DataServiceSettings DataServiceSettings::Load() {
    DataServiceSettings settings;
    for (std::size_t mode = 0; mode < settings.hosts.size(); ++mode) {
        std::string host = settings.hosts[mode];
        ReadStringSetting(kHostKeys[mode], host);
        if (UsableHost(host)) {
            settings.hosts[mode] = host;
        }
    }
    settings.forexPort = ReadPort(kForexPortKey, settings.forexPort);
    settings.otherPort = ReadPort(kPortKey, settings.otherPort);
    return settings;
}

void DataServiceSettings::Save() const {
    for (std::size_t mode = 0; mode < hosts.size(); ++mode) {
        WriteStringSetting(kHostKeys[mode], hosts[mode]);
    }
    const int ports[2] = {forexPort, otherPort};
    WriteSetting(kForexPortKey, &ports[0], sizeof(int), SettingType::Ints, 1);
    WriteSetting(kPortKey, &ports[1], sizeof(int), SettingType::Ints, 1);
}

std::optional<std::string> DataServiceSettings::HostOf(int mode) const {
    if (mode < 0 || mode >= static_cast<int>(hosts.size())) {
        return std::nullopt;
    }
    return hosts[static_cast<std::size_t>(mode)];
}

std::uint16_t DataServiceSettings::PortOf(int market) const {
    return market == 1 ? forexPort : otherPort;
}

}  // namespace marketdata
