#pragma once

namespace plat {
class Registry;
}

namespace app {

// The register switch's one task on this system: when run by an
// administrator on a machine where the forex broker's runtime is installed
// (its key opens) and its proxy key is missing, create the proxy key with
// its seven defaults. An existing proxy key is left untouched. Answers
// whether the key was written; a store that cannot be read or written skips
// the defaults.
bool WriteBrokerProxyDefaults(const plat::Registry& registry, bool isAdministrator);

}  // namespace app
