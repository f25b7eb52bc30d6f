/*
 * Turns the argument vector into a CommandLine, reads a login switch's password from the
 * descriptor named for it, and holds the help text. Each argument is classified once: "--" goes to
 * the program's own switches, a leading "/" or "-" goes to the Windows program's switches, and
 * anything else is a plain argument. Password descriptors are collected in a side map during the
 * pass and attached to their login switches only after every argument has been seen. The caller
 * then uses ReadSwitchPassword on each LoginSwitch, which consumes and closes the descriptor.
 */
#include "app/CommandLine.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <map>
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
        // "-GL" matches as well, because the caller strips either lead character before the name
        // is compared.
        line.openGlView = true;
    } else if (name == "apiupdate") {
        line.apiUpdateRequested = true;
    } else if (plat::EqualsIgnoringCase(name, "nologo")) {
        line.noLogo = true;
    } else if (plat::EqualsIgnoringCase(name, "Register") || plat::EqualsIgnoringCase(name, "Regserver")) {
        line.registerServer = true;
    } else if (plat::EqualsIgnoringCase(name, "dde")) {
        // Only the mode is set here; the workspace path is the next plain argument. With "/dde
        // /home/u/w.kovlv", the second argument fails as a switch and, since it starts with "/",
        // becomes the file argument.
        line.shellCommand = ShellCommand::FileDde;
    } else {
        return false;
    }
    return true;
}

constexpr std::string_view kPasswordFd = "-password-fd";

// Where the login switch of that name goes; null for another name.
std::optional<LoginSwitch>* LoginSlot(CommandLine& line, std::string_view name) {
    // The names are matched exactly, and the result points into the line, so it stays valid only
    // as long as the line it was given.
    if (name == "simulator") {
        return &line.simulatorLogin;
    }
    if (name == "futures-broker") {
        return &line.futuresBrokerLogin;
    }
    if (name == "forex-broker") {
        return &line.forexBrokerLogin;
    }
    if (name == "stock-broker") {
        return &line.stockBroker;
    }
    return nullptr;
}

// A descriptor belongs to the login switch of its name; one of a switch not
// given is unknown.
using PasswordFds = std::map<std::string, int>;

bool ApplyOwnSwitch(CommandLine& line, std::string_view text, PasswordFds& passwordFds) {
    // The text is split at the first "=", so "chart=A=B" has the name "chart" and the value "A=B".
    const std::size_t equals = text.find('=');
    const std::string_view name = text.substr(0, equals);
    const bool hasValue = equals != std::string_view::npos;
    const std::string value = hasValue ? std::string(text.substr(equals + 1)) : std::string();
    // A flag given with a value, such as "--help=1", falls through to the value branch, matches no
    // name there and is reported unknown.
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
    // An empty value ("--chart=") is rejected, so it lands in unknownSwitches rather than setting
    // an empty option.
    if (value.empty()) {
        return false;
    }
    if (std::optional<LoginSwitch>* login = LoginSlot(line, name)) {
        *login = LoginSwitch{value, std::nullopt};
    } else if (name.ends_with(kPasswordFd)) {
        int descriptor = -1;
        const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), descriptor);
        // The whole value must be digits. "3x" and "+3" fail at the end check, an out-of-range
        // number fails on the error, and "-1" fails the sign test.
        if (error != std::errc() || end != value.data() + value.size() || descriptor < 0) {
            return false;
        }
        // The key is the name without its suffix: "simulator-password-fd=3" stores 3 under
        // "simulator", and a repeated descriptor switch overwrites the earlier one.
        passwordFds[std::string(name.substr(0, name.size() - kPasswordFd.size()))] = descriptor;
    } else if (name == "drv-library") {
        line.drvLibrary = value;
    } else if (name == "data-service") {
        line.dataService = value;
    } else if (name == "futures-data") {
        line.futuresData = value;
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
    PasswordFds passwordFds;
    // Index 0 is the program name and is skipped.
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        bool known = false;
        if (argument.starts_with("--")) {
            known = ApplyOwnSwitch(line, argument.substr(2), passwordFds);
        } else if (argument.size() > 1 && (argument[0] == '/' || argument[0] == '-')) {
            known = ApplyClassicSwitch(line, argument.substr(1));
            // An unknown "-name" stays unknown, while an unknown "/name" is taken to be a path.
            if (!known && argument[0] == '/') {
                // An absolute path, not a switch.
                known = true;
                // Only the first plain argument is kept; later ones are dropped without being
                // reported.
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
    // This runs after the loop, so "--simulator-password-fd=3 --simulator=bob" works in either
    // order.
    for (const auto& [name, descriptor] : passwordFds) {
        std::optional<LoginSwitch>* login = LoginSlot(line, name);
        if (login && *login) {
            (*login)->passwordFd = descriptor;
        } else {
            // The switch is rebuilt from the parsed values, so "--x-password-fd=007" is reported
            // as "--x-password-fd=7".
            line.unknownSwitches.push_back("--" + name + std::string(kPasswordFd) + "=" +
                                           std::to_string(descriptor));
        }
    }
    // "/dde" with a path stays FileDde; only the default FileNew becomes FileOpen.
    if (!line.fileArgument.empty() && line.shellCommand == ShellCommand::FileNew) {
        line.shellCommand = ShellCommand::FileOpen;
    }
    return line;
}

std::optional<std::string> ReadSwitchPassword(const LoginSwitch& login) {
    if (!login.passwordFd) {
        // No descriptor gives an empty password, not nullopt, so that case is not a failure.
        return std::string();
    }
    // A password is a line; more than this is no password.
    constexpr std::size_t kMaxBytes = 4096;
    std::string text;
    char buffer[512];
    bool failed = false;
    for (;;) {
        // Reads in 512-byte chunks until end of file; EINTR retries the read without counting it.
        const ssize_t got = ::read(*login.passwordFd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        // The limit counts everything read, not just the first line, so a 5000-byte input fails
        // even when its first line is short, while exactly 4096 bytes passes.
        if (got < 0 || text.size() + static_cast<std::size_t>(got) > kMaxBytes) {
            failed = true;
            break;
        }
        if (got == 0) {
            break;
        }
        text.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(*login.passwordFd);
    if (failed) {
        return std::nullopt;
    }
    // Everything from the first CR or LF on is cut, so "pw\r\nx" gives "pw". With no break,
    // find_first_of returns npos, min clamps it to the size and nothing is erased.
    text.erase(std::min(text.find_first_of("\r\n"), text.size()));
    return text;
}

std::string CommandLineHelp() {
    // Lists the switches ParseCommandLine knows; a switch added there needs its own line here.
    return "usage: KOV_Live [EDITION] [switches]\n"
           "\n"
           "EDITION is KOV_FUT.exe (futures, the default), KOV_FX.exe (forex) or KOV_STK.exe (stocks).\n"
           "\n"
           "  /GL                       draw charts with OpenGL\n"
           "  /apiupdate                offer the forex broker's runtime before its log-on\n"
           "  /nologo                   no splash screen\n"
           "  /Register                 write the forex broker's proxy defaults (as root) and end\n"
           "  /dde WORKSPACE            open a workspace file after the login (the desktop's way)\n"
           "  --simulator=USER          log on to the simulator with this data-service account\n"
           "  --futures-broker=USER     futures edition: log on to the futures broker with this account\n"
           "                            (the data service with the --simulator account, else demo/demo)\n"
           "  --forex-broker=USER       forex edition: log on to the forex broker's demo connection\n"
           "  --stock-broker=USER@TRADING_HOST:PORT,STREAMING_HOST:PORT[,CA_FILE]\n"
           "                            stocks: log on to the stock broker there instead of the dialog\n"
           "  --NAME-password-fd=N      the password of the login switch --NAME (simulator,\n"
           "                            futures-broker, forex-broker, stock-broker): read from the\n"
           "                            open descriptor N up to its end or first line break, never\n"
           "                            taken from the command line, which every user can read\n"
           "  --drv-library=PATH        the stock broker library to load\n"
           "  --data-service=HOST:PORT  where the market-data service runs (kept in the settings)\n"
           "  --futures-data=URL        where the futures history files are fetched from (kept in the "
           "settings)\n"
           "  --chart=SYMBOL            open a daily chart of SYMBOL after the login\n"
           "  --screenshot=PATH         save a picture of the main window once the first chart is drawn\n"
           "  --exit-after-first-chart  end the run once the first chart is drawn\n"
           "  --accept-licence          accept the licence agreement without asking\n"
           "  --help                    this text\n";
}

}  // namespace app
