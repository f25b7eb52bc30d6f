#pragma once

#include <optional>
#include <string>
#include <vector>

namespace app {

// What the shell asked the program to do with its file argument.
enum class ShellCommand {
    FileNew,   // no file argument
    FileOpen,  // a plain file argument
    FileDde,   // "/dde": the desktop opens a workspace with the program
};

// A login switch "--NAME=VALUE": the account without its password, which
// comes from the descriptor "--NAME-password-fd=N" names, a pipe or file the
// caller opened. Arguments are readable by every user of the machine, so a
// password never is one.
struct LoginSwitch {
    std::string value;
    std::optional<int> passwordFd;  // none: an empty password

    bool operator==(const LoginSwitch&) const = default;
};

// The program's command line, parsed from the argument vector one argument
// at a time: a switch is only ever a whole argument, so a path that happens
// to contain "/GL" switches nothing. The switches of the Windows program
// start with "/" or "-" and are recognised by name (a "/" followed by
// anything else is a path); the program's own take "--name" or
// "--name=value". The first plain argument is the file argument.
struct CommandLine {
    bool openGlView = false;          // "/GL"
    bool apiUpdateRequested = false;  // "/apiupdate"
    bool noLogo = false;              // "/nologo"
    bool registerServer = false;      // "/Register" or "/Regserver"
    ShellCommand shellCommand = ShellCommand::FileNew;
    std::string fileArgument;

    // "--accept-licence": the licence counts as accepted, for runs without a user.
    bool acceptLicence = false;
    // "--simulator=USER": log on to the simulator with this data-service
    // account instead of showing the login dialog.
    std::optional<LoginSwitch> simulatorLogin;
    // "--futures-broker=USER": the futures edition logs on to the futures
    // broker with this broker account instead of showing the login dialog;
    // the data-service account is the simulator switch's, else "demo" with
    // the password "demo".
    std::optional<LoginSwitch> futuresBrokerLogin;
    // "--forex-broker=USER": the forex edition logs on to the forex broker's
    // demo connection with this broker account instead of showing the login
    // dialog (the data-service account as above).
    std::optional<LoginSwitch> forexBrokerLogin;
    // "--stock-broker=USER@TRADING_HOST:PORT,STREAMING_HOST:PORT[,CA_FILE]":
    // the stocks edition logs on to the stock broker at these hosts with this
    // broker account instead of showing the login dialog (the data-service
    // account as above); CA_FILE is the PEM file of the authorities its
    // trading host's certificate is checked with.
    std::optional<LoginSwitch> stockBroker;
    // "--drv-library=PATH": the stock broker library to load.
    std::optional<std::string> drvLibrary;
    // "--data-service=HOST:PORT": where the market-data service runs.
    std::optional<std::string> dataService;
    // "--futures-data=URL": where the futures history files are fetched from
    // (an http address ending in "/kov5/data/").
    std::optional<std::string> futuresData;
    // "--chart=SYMBOL": opens a daily chart of the symbol after the login.
    std::optional<std::string> chartSymbol;
    // "--screenshot=PATH": saves a picture of the main window once the first
    // chart is drawn, prints its path and goes on running.
    std::optional<std::string> screenshotPath;
    // "--exit-after-first-chart": ends the run once the first chart is drawn.
    bool exitAfterFirstChart = false;
    bool help = false;  // "--help"

    // Arguments the parser did not know, for the help text.
    std::vector<std::string> unknownSwitches;
};

// argv[0] is the program and is skipped.
CommandLine ParseCommandLine(const std::vector<std::string>& arguments);

// The password of a login switch: what its descriptor holds up to the end or
// the first line break; the descriptor is closed. Empty without one; nullopt
// when it cannot be read.
std::optional<std::string> ReadSwitchPassword(const LoginSwitch& login);

// The text "--help" prints.
std::string CommandLineHelp();

}  // namespace app
