#include "marketdata/DataServiceSettings.h"

#include <algorithm>

#include "foundation/Setting.h"

namespace marketdata {
namespace {

using foundation::Setting;

Setting<std::string> HostSetting(std::size_t mode) {
    return {mode == 0 ? "QMD_HOST_0" : "QMD_HOST_1", DataServiceSettings::kDefaultHost};
}
const Setting<std::int32_t> kForexPortSetting{"QMD_PORT_FX", DataServiceSettings::kForexPort};
const Setting<std::int32_t> kPortSetting{"QMD_PORT", DataServiceSettings::kDefaultPort};

// A host name or address goes to the resolver only; still, refuse what no
// host name holds.
bool UsableHost(const std::string& host) {
    return !host.empty() && host.size() <= 253 &&
           std::all_of(host.begin(), host.end(), [](char c) { return c > ' ' && c != 0x7F; });
}

std::uint16_t ReadPort(const Setting<std::int32_t>& port, std::uint16_t fallback) {
    std::int32_t value = fallback;
    port.ReadOver(value);
    return value > 0 && value <= 65535 ? static_cast<std::uint16_t>(value) : fallback;
}

}  // namespace

DataServiceSettings DataServiceSettings::Load() {
    DataServiceSettings settings;
    for (std::size_t mode = 0; mode < settings.hosts.size(); ++mode) {
        std::string host = settings.hosts[mode];
        HostSetting(mode).ReadOver(host);
        if (UsableHost(host)) {
            settings.hosts[mode] = host;
        }
    }
    settings.forexPort = ReadPort(kForexPortSetting, settings.forexPort);
    settings.otherPort = ReadPort(kPortSetting, settings.otherPort);
    return settings;
}

bool DataServiceSettings::Save() const {
    bool saved = true;
    for (std::size_t mode = 0; mode < hosts.size(); ++mode) {
        saved = HostSetting(mode).Write(hosts[mode]) && saved;
    }
    saved = kForexPortSetting.Write(forexPort) && saved;
    return kPortSetting.Write(otherPort) && saved;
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
