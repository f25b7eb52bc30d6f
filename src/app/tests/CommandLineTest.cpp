// The command line is read one argument at a time: a switch is a whole
// argument, never a part of a path.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/CommandLine.h"

namespace {

using app::CommandLine;
using app::LoginSwitch;
using app::ParseCommandLine;
using app::ShellCommand;

struct Case {
    std::vector<std::string> arguments;  // without the program
    bool openGl;
    bool apiUpdate;
    ShellCommand shell;
    std::string file;
};

// The program path has a GL directory in it, so a parse of no arguments expecting no OpenGL also
// shows the program's own path is never taken as a switch.
CommandLine Parse(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "/opt/GL/KOV_Live");
    return ParseCommandLine(arguments);
}

// "/GL" and "-GL" are the switch, but "/gl", "/apiupdates" and paths that hold or end in GL are
// files. Only the first plain argument is the file, though switches after it still count. "/dde"
// makes the next path a DDE file, and no arguments at all means a new file.
TEST(CommandLine, SwitchesAreWholeArgumentsAndTheFirstPlainArgumentIsTheFile) {
    const std::vector<Case> cases{
        {{}, false, false, ShellCommand::FileNew, ""},
        {{"/GL"}, true, false, ShellCommand::FileNew, ""},
        {{"-GL"}, true, false, ShellCommand::FileNew, ""},
        {{"/gl"}, false, false, ShellCommand::FileOpen, "/gl"},  // matched case-sensitively: a path
        {{"KOV_FX.exe", "/apiupdate"}, false, true, ShellCommand::FileOpen, "KOV_FX.exe"},
        {{"/home/GLenn/charts/GL/a.kovlv"},
         false,
         false,
         ShellCommand::FileOpen,
         "/home/GLenn/charts/GL/a.kovlv"},
        {{"/tmp/x/GL"}, false, false, ShellCommand::FileOpen, "/tmp/x/GL"},
        {{"/apiupdates"}, false, false, ShellCommand::FileOpen, "/apiupdates"},
        {{"KOV_STK.exe", "second.kovlv", "/GL"}, true, false, ShellCommand::FileOpen, "KOV_STK.exe"},
        {{"/dde", "/home/u/book.kovlv"}, false, false, ShellCommand::FileDde, "/home/u/book.kovlv"},
    };
    for (const Case& c : cases) {
        const CommandLine line = Parse(c.arguments);
        // Each failure is labelled with the case's first argument.
        const std::string label = c.arguments.empty() ? "(none)" : c.arguments.front();
        EXPECT_EQ(line.openGlView, c.openGl) << label;
        EXPECT_EQ(line.apiUpdateRequested, c.apiUpdate) << label;
        EXPECT_EQ(line.shellCommand, c.shell) << label;
        EXPECT_EQ(line.fileArgument, c.file) << label;
    }
}

// A value runs whole after the first '=', so the stock broker's '@' and commas stay in it;
// "/Register" and "/nologo" are flags without values.
TEST(CommandLine, TheProgramsOwnSwitchesTakeTheirValueAfterAnEqualsSign) {
    const CommandLine line =
        Parse({"KOV_FX.exe", "--simulator=demo", "--futures-broker=trader", "--forex-broker=fx",
               "--stock-broker=st@127.0.0.1:1,127.0.0.1:2", "--data-service=127.0.0.1:6000", "--chart=EURUSD",
               "--screenshot=/tmp/shot.png", "--exit-after-first-chart", "--accept-licence", "/Register",
               "/nologo"});
    EXPECT_EQ(line.fileArgument, "KOV_FX.exe");
    EXPECT_EQ(line.simulatorLogin, (LoginSwitch{"demo", std::nullopt}));
    EXPECT_EQ(line.futuresBrokerLogin, (LoginSwitch{"trader", std::nullopt}));
    EXPECT_EQ(line.forexBrokerLogin, (LoginSwitch{"fx", std::nullopt}));
    EXPECT_EQ(line.stockBroker, (LoginSwitch{"st@127.0.0.1:1,127.0.0.1:2", std::nullopt}));
    EXPECT_EQ(line.dataService, std::optional<std::string>("127.0.0.1:6000"));
    EXPECT_EQ(line.chartSymbol, std::optional<std::string>("EURUSD"));
    EXPECT_EQ(line.screenshotPath, std::optional<std::string>("/tmp/shot.png"));
    EXPECT_TRUE(line.exitAfterFirstChart);
    EXPECT_TRUE(line.acceptLicence);
    EXPECT_TRUE(line.registerServer);
    EXPECT_TRUE(line.noLogo);
    EXPECT_TRUE(line.unknownSwitches.empty());
}

// Arguments are readable by every user of the machine: a login's password
// comes on a descriptor of its own, before or after its switch.
TEST(CommandLine, ALoginsPasswordComesFromItsDescriptor) {
    // Descriptors before or after their login both apply. The futures one, with no futures login,
    // stays unknown, as do the non-numeric "x" and the chart, which is no login. It is listed
    // after them although it came first.
    const CommandLine line = Parse({"--simulator-password-fd=7", "--simulator=demo", "--forex-broker=fx",
                                    "--forex-broker-password-fd=9", "--futures-broker-password-fd=5",
                                    "--stock-broker-password-fd=x", "--chart-password-fd=4"});
    EXPECT_EQ(line.simulatorLogin, (LoginSwitch{"demo", 7}));
    EXPECT_EQ(line.forexBrokerLogin, (LoginSwitch{"fx", 9}));
    EXPECT_FALSE(line.futuresBrokerLogin);
    EXPECT_EQ(line.unknownSwitches,
              (std::vector<std::string>{"--stock-broker-password-fd=x", "--chart-password-fd=4",
                                        "--futures-broker-password-fd=5"}));

    // Reading stops at the first line break, dropping "\r\n" with it; an empty pipe gives an empty
    // password, and 5000 bytes give none.
    const struct {
        std::string written;
        std::optional<std::string> read;
    } cases[] = {
        {"secret\n", "secret"},  // a line, as echo writes it
        {"secret", "secret"},    // no line break
        {"pass word\r\nmore", "pass word"},
        {"", ""},
        {std::string(5000, 'p'), std::nullopt},  // no password is that long
    };
    for (const auto& c : cases) {
        int ends[2];
        ASSERT_EQ(::pipe(ends), 0);
        // Written from a second thread so the write and the read can run together however much the
        // pipe holds at once.
        std::thread writer([&] {
            EXPECT_EQ(::write(ends[1], c.written.data(), c.written.size()),
                      static_cast<ssize_t>(c.written.size()));
            ::close(ends[1]);
        });
        EXPECT_EQ(app::ReadSwitchPassword({"demo", ends[0]}), c.read) << c.written.substr(0, 20);
        writer.join();
        // The test never closes the read end itself; F_GETFD failing shows ReadSwitchPassword
        // closed it.
        EXPECT_EQ(::fcntl(ends[0], F_GETFD), -1) << "the descriptor is closed once read";
    }
    // A login without a descriptor reads as an empty password, not as a failure.
    EXPECT_EQ(app::ReadSwitchPassword({"demo", std::nullopt}), std::optional<std::string>(""));
    EXPECT_EQ(app::ReadSwitchPassword({"demo", 999}), std::nullopt) << "not an open descriptor";
}

// "--chart=" with nothing after it leaves the symbol unset and is kept with the unknown switches.
// "--help" is known, and switches alone give no file, so the command stays FileNew.
TEST(CommandLine, UnknownSwitchesAndEmptyValuesAreKeptForTheHelpText) {
    const CommandLine line = Parse({"--chart=", "--colour=red", "-x", "--help"});
    EXPECT_FALSE(line.chartSymbol);
    EXPECT_EQ(line.unknownSwitches, (std::vector<std::string>{"--chart=", "--colour=red", "-x"}));
    EXPECT_TRUE(line.help);
    EXPECT_EQ(line.shellCommand, ShellCommand::FileNew);
    EXPECT_NE(app::CommandLineHelp().find("--screenshot=PATH"), std::string::npos);
}

}  // namespace
