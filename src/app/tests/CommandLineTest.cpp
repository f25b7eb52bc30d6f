// The command line is read one argument at a time: a switch is a whole
// argument, never a part of a path.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/CommandLine.h"

namespace {

using app::CommandLine;
using app::ParseCommandLine;
using app::ShellCommand;

struct Case {
    std::vector<std::string> arguments;  // without the program
    bool openGl;
    bool apiUpdate;
    ShellCommand shell;
    std::string file;
};

CommandLine Parse(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "/opt/GL/KOV_Live");
    return ParseCommandLine(arguments);
}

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
        const std::string label = c.arguments.empty() ? "(none)" : c.arguments.front();
        EXPECT_EQ(line.openGlView, c.openGl) << label;
        EXPECT_EQ(line.apiUpdateRequested, c.apiUpdate) << label;
        EXPECT_EQ(line.shellCommand, c.shell) << label;
        EXPECT_EQ(line.fileArgument, c.file) << label;
    }
}

TEST(CommandLine, TheProgramsOwnSwitchesTakeTheirValueAfterAnEqualsSign) {
    const CommandLine line =
        Parse({"KOV_FX.exe", "--simulator=demo:demo", "--futures-broker=trader:pass:word",
               "--forex-broker=fx:secret", "--data-service=127.0.0.1:6000", "--chart=EURUSD", "--screenshot=/tmp/shot.png",
               "--exit-after-first-chart", "--accept-licence", "/Register", "/nologo"});
    EXPECT_EQ(line.fileArgument, "KOV_FX.exe");
    EXPECT_EQ(line.simulatorLogin, std::optional<std::string>("demo:demo"));
    EXPECT_EQ(line.futuresBrokerLogin, std::optional<std::string>("trader:pass:word"));
    EXPECT_EQ(line.forexBrokerLogin, std::optional<std::string>("fx:secret"));
    EXPECT_EQ(line.dataService, std::optional<std::string>("127.0.0.1:6000"));
    EXPECT_EQ(line.chartSymbol, std::optional<std::string>("EURUSD"));
    EXPECT_EQ(line.screenshotPath, std::optional<std::string>("/tmp/shot.png"));
    EXPECT_TRUE(line.exitAfterFirstChart);
    EXPECT_TRUE(line.acceptLicence);
    EXPECT_TRUE(line.registerServer);
    EXPECT_TRUE(line.noLogo);
    EXPECT_TRUE(line.unknownSwitches.empty());
}

TEST(CommandLine, UnknownSwitchesAndEmptyValuesAreKeptForTheHelpText) {
    const CommandLine line = Parse({"--chart=", "--colour=red", "-x", "--help"});
    EXPECT_FALSE(line.chartSymbol);
    EXPECT_EQ(line.unknownSwitches, (std::vector<std::string>{"--chart=", "--colour=red", "-x"}));
    EXPECT_TRUE(line.help);
    EXPECT_EQ(line.shellCommand, ShellCommand::FileNew);
    EXPECT_NE(app::CommandLineHelp().find("--screenshot=PATH"), std::string::npos);
}

}  // namespace
