#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// Crateswap's relaunch command line as its parser (ParseCrateswapArguments)
// reads it and as KOV_Live writes it. Header only, so that the program may
// start Crateswap without linking it.
namespace crateswap {

inline constexpr std::string_view kCallerSwitch = "/CALLER=";

// "<crateswap> <address> /CALLER=<caller>": the update at the address, then
// the caller (the folder and the launcher token of the program to restart).
inline std::vector<std::string> RelaunchArguments(const std::filesystem::path& crateswap,
                                                  const std::string& address,
                                                  const std::filesystem::path& caller) {
    return {crateswap.string(), address, std::string(kCallerSwitch) + caller.string()};
}

}  // namespace crateswap
