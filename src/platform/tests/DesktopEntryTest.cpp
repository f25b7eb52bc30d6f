/*
 * Checks that DesktopExecLine quotes an argument list so the desktop-entry reader gets back
 * exactly the same list, and that RunOnceAtNextLogin writes an autostart entry the test runner
 * runs once. The second test runs a real shell script from the entry and reads what it recorded.
 * Its checks show the entry is deleted before the program starts, even when the program fails.
 */
#include "platform/DesktopEntry.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "testing/Autostart.h"
#include "testing/TestEnvironment.h"

namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(DesktopEntry, ExecLinesGiveTheProgramExactlyItsArguments) {
    // Each argument carries something the Exec quoting has to escape: blanks and non-ASCII in the
    // path, backslashes, a percent sign, shell characters and quotes, a newline and a tab, and an
    // empty argument.
    const std::vector<std::string> argv{"/opt/Kövalis Live/plyxupdater",
                                        "/continue",
                                        "HKCU Software\\Stelmar\\ZNRD2",
                                        "100%",
                                        "$HOME `id` \"quoted\"",
                                        "two\nlines\tand a tab",
                                        ""};
    const std::string line = plat::DesktopExecLine(argv);
    EXPECT_EQ(line.find('\n'), std::string::npos);
    EXPECT_NE(line.find("100%%"), std::string::npos) << "a lone % would start a field code";
    // Seen without the C++ escapes, each backslash in the argument becomes four in the line. The
    // quoting doubles it, and the desktop-entry string escaping doubles it again, so the backslash
    // before $HOME turns into two and the one in the key turns into four.
    EXPECT_NE(line.find("\\\\$HOME"), std::string::npos) << line;
    EXPECT_NE(line.find("Stelmar\\\\\\\\ZNRD2"), std::string::npos) << line;
    EXPECT_EQ(testing_support::ReadDesktopExec(line), argv);
}

TEST(DesktopEntry, ARunOnceEntryRunsAtTheNextLoginOnly) {
    testing_support::TestEnvironment environment;
    const fs::path record = environment.Root() / "runs";
    const fs::path program = environment.Root() / "program with blanks";
    // The script appends each argument and a '|' to the record file and exits 3, so the run-once
    // behaviour is tested with a program that fails.
    std::ofstream(program) << "#!/bin/sh\nprintf '%s|' \"$@\" >> '" << record.string() << "'\nexit 3\n";
    fs::permissions(program, fs::perms::owner_all);

    const fs::path entry = plat::RunOnceAtNextLogin("kovalis-test", "FX Relaypatcher",
                                                    {program.string(), "/continue", "a \"key\"", "$x"});
    EXPECT_EQ(entry, environment.ConfigHome() / "autostart" / "kovalis-test.desktop");
    const std::string text = ReadFile(entry);
    EXPECT_EQ(text.rfind("[Desktop Entry]\nType=Application\nName=FX Relaypatcher\nExec=", 0), 0u) << text;

    // The first run starts the one entry. The second, after the entry has gone, starts none.
    EXPECT_EQ(testing_support::RunAutostart(), 1);
    EXPECT_EQ(ReadFile(record), "/continue|a \"key\"|$x|");
    EXPECT_FALSE(fs::exists(entry)) << "the entry went before the program ran, although it failed";
    EXPECT_EQ(testing_support::RunAutostart(), 0);
    EXPECT_EQ(ReadFile(record), "/continue|a \"key\"|$x|") << "it ran once";
}

}  // namespace
