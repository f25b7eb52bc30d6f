#include "app/CommandLine.h"

#include <array>
#include <string_view>

#include "platform/StrFormat.h"

namespace app {
namespace {

// Applies a switch of the Windows program (without its "/" or "-"); false
// when the name is none of them.
bool ApplyClassicSwitch(CommandLine& line, std::string_view name) {
    // "/GL" and "/apiupdate" were matched case-sensitively; the class
    // library's own switches were not.
    if (name == "GL") {
        line.openGlView = true;
    } else if (name == "apiupdate") {
        line.apiUpdateRequested = true;
    } else if (plat::EqualsIgnoringCase(name, "nologo")) {
        line.noLogo = true;
    } else if (plat::EqualsIgnoringCase(name, "Register") || plat::EqualsIgnoringCase(name, "Regserver")) {
        line.registerServer = true;
    } else if (plat::EqualsIgnoringCase(name, "dde")) {
        line.shellCommand = ShellCommand::FileDde;
    } else {
        return false;
    }
    return true;
}

bool ApplyOwnSwitch(CommandLine& line, std::string_view text) {
    const std::size_t equals = text.find('=');
    const std::string_view name = text.substr(0, equals);
    const bool hasValue = equals != std::string_view::npos;
    const std::string value = hasValue ? std::string(text.substr(equals + 1)) : std::string();
    if (!hasValue) {
        if (name == "accept-licence") {
            line.acceptLicence = true;
        } else if (name == "exit-after-first-chart") {
            line.exitAfterFirstChart = true;
        } else if (name == "help") {
            line.help = true;
        } else {
            return false;
        }
        return true;
    }
    if (value.empty()) {
        return false;
    }
    if (name == "simulator") {
        line.simulatorLogin = value;
    } else if (name == "futures-broker") {
        line.futuresBrokerLogin = value;
    } else if (name == "forex-broker") {
        line.forexBrokerLogin = value;
    } else if (name == "stock-broker") {
        line.stockBroker = value;
    } else if (name == "drv-library") {
        line.drvLibrary = value;
    } else if (name == "data-service") {
        line.dataService = value;
    } else if (name == "chart") {
        line.chartSymbol = value;
    } else if (name == "screenshot") {
        line.screenshotPath = value;
    } else {
        return false;
    }
    return true;
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
    CommandLine line;
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        bool known = false;
        if (argument.starts_with("--")) {
            known = ApplyOwnSwitch(line, argument.substr(2));
        } else if (argument.size() > 1 && (argument[0] == '/' || argument[0] == '-')) {
            known = ApplyClassicSwitch(line, argument.substr(1));
            if (!known && argument[0] == '/') {
                // An absolute path, not a switch.
                known = true;
                if (line.fileArgument.empty()) {
                    line.fileArgument = argument;
                }
                continue;
            }
        } else {
            known = true;
            if (line.fileArgument.empty()) {
                line.fileArgument = argument;
            }
            continue;
        }
        if (!known) {
            line.unknownSwitches.emplace_back(argument);
        }
    }
    if (!line.fileArgument.empty() && line.shellCommand == ShellCommand::FileNew) {
        line.shellCommand = ShellCommand::FileOpen;
    }
    return line;
}

std::string CommandLineHelp() {
    return "usage: KOV_Live [EDITION] [switches]\n"
           "\n"
           "EDITION is KOV_FUT.exe (futures, the default), KOV_FX.exe (forex) or KOV_STK.exe (stocks).\n"
           "\n"
           "  /GL                       draw charts with OpenGL\n"
           "  /apiupdate                offer the forex broker's runtime before its log-on\n"
           "  /nologo                   no splash screen\n"
           "  /Register                 write the forex broker's proxy defaults (as root) and end\n"
           "  /dde WORKSPACE            open a workspace file after the login (the desktop's way)\n"
           "  --simulator=USER:PASSWORD log on to the simulator with these data-service credentials\n"
           "  --futures-broker=USER:PASSWORD\n"
           "                            futures edition: log on to the futures broker with this account\n"
           "                            (the data service with the --simulator account, else demo:demo)\n"
           "  --forex-broker=USER:PASSWORD\n"
           "                            forex edition: log on to the forex broker's demo connection\n"
           "  --stock-broker=USER:PASSWORD@TRADING_HOST:PORT,STREAMING_HOST:PORT[,CA_FILE]\n"
           "                            stocks: log on to the stock broker there instead of the dialog\n"
           "  --drv-library=PATH        the stock broker library to load\n"
           "  --data-service=HOST:PORT  where the market-data service runs (kept in the settings)\n"
           "  --chart=SYMBOL            open a daily chart of SYMBOL after the login\n"
           "  --screenshot=PATH         save a picture of the main window once the first chart is drawn\n"
           "  --exit-after-first-chart  end the run once the first chart is drawn\n"
           "  --accept-licence          accept the licence agreement without asking\n"
           "  --help                    this text\n";
}

}  // namespace app
