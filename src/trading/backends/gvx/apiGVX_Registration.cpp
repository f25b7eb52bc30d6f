#include <filesystem>
#include <string>

#include "trading/TradingSettings.h"
#include "trading/backends/gvx/apiGVX.h"

namespace TRAPI::GVX {

namespace {

// The broker's registration scripts and the flags that say each was taken.
struct RegistrationScript {
    const char* file;
    const foundation::Setting<bool>* flag;
};
constexpr RegistrationScript kScripts[] = {{"GVXAPICOM_3-3.reg", &kRegisteredScript33Setting},
                                           {"GVXAPICOM_3-4.reg", &kRegisteredScript34Setting}};

std::filesystem::path ProgramFolder() {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : program.parent_path();
}

}  // namespace

// The broker component registers itself with the program on this system:
// there is no registry to import a script into and nothing is run, let alone
// with raised rights. What stays is the record that a shipped script has been
// taken, so each is noted once per settings file.
bool apiGVX::RegisterBrokerApi() {
    const std::filesystem::path folder = ProgramFolder();
    for (const RegistrationScript& script : kScripts) {
        std::error_code error;
        if (!script.flag->Read() && !folder.empty() && std::filesystem::exists(folder / script.file, error)) {
            script.flag->Write(true);
        }
    }
    return true;
}

}  // namespace TRAPI::GVX
