// KOVQX_FX, shipped as the launcher "KOV_FX.exe": asks the forex trading
// runtime for its version and starts KOV_Live from its own folder as the
// forex edition, asking it to offer the runtime's update when the version is
// not the one it is built against.
#include <QApplication>
#include <QMessageBox>

#include <cstdio>
#include <string>

#include "companions/kovqx_fx/ForexLauncher.h"
#include "companions/kovqx_fx/RegisteredForexRuntime.h"
#include "platform/Registry.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName("KOVQX_FX");

    const plat::Registry registry;
    const std::shared_ptr<void> runtime = kovqx_fx::InstallRegisteredForexRuntime(registry);

    std::string error;
    if (!kovqx_fx::LaunchMainProgram(kovqx_fx::GetModuleFolder(), kovqx_fx::DetachedStarter(), &error)) {
        std::fprintf(stderr, "KOVQX_FX: %s\n", error.c_str());
        QMessageBox box(QMessageBox::Critical, "Failed To Open KOV Live.", QString(), QMessageBox::Ok);
        box.exec();
        return 1;
    }
    return 0;
}
