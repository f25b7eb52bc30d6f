/*
 * Checks plat::StoreFile, which reads and writes one settings file through load and save callbacks
 * and reports each problem as a text built from the three kTexts. Each test wraps the file in a
 * Store that records every trouble text and every byte string handed to its load, then drives Read
 * and Write on files in a temporary folder. Every test calls Read before any Write, because what
 * Read finds (a first run, a good file, a file set aside, or a file it must hold) decides how the
 * later Writes behave. Files are changed behind the store's back with WriteFileAtomically and
 * checked with ReadFileBytes.
 */
#include "platform/StoreFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/Archive.h"
#include "platform/AtomicFile.h"
#include "testing/TempDir.h"

namespace {

namespace fs = std::filesystem;

// The first text opens every trouble message and the third closes it, while the second shows up
// only in the message about settings that will not be saved.
const plat::StoreFile::Texts kTexts{"The settings of the test", "the settings", "Everything starts afresh."};

// A store file whose texts are kept, with what its loads were given.
struct Store {
    // Every trouble text is appended in order, so tests can count how often a problem was told.
    // troubles is declared before file, so it is already constructed when file's callback is
    // stored.
    explicit Store(const fs::path& path)
        : file(path, kTexts, [this](const std::string& text) { troubles.push_back(text); }) {}

    // Reads with a load that takes "ours" and refuses anything else.
    void Read() {
        // Each byte string is recorded before the check, so a refused load still shows in loaded.
        // The StoreError thrown for anything but "ours" is what the store reports as a file that
        // could not be read.
        file.Read([this](std::string_view bytes) {
            loaded.emplace_back(bytes);
            if (bytes != "ours") {
                throw plat::StoreError("not a file of ours");
            }
        });
    }
    void Write(const std::string& bytes) {
        // The save callback captures bytes by reference, which is fine because it runs inside
        // Write while bytes is still alive.
        file.Write([&] { return bytes; });
    }

    std::vector<std::string> troubles;
    std::vector<std::string> loaded;
    plat::StoreFile file;
};

bool StartsWith(const std::string& text, const std::string& start) {
    // compare clamps the length to the text, so for a text shorter than start it returns unequal
    // instead of throwing.
    return text.compare(0, start.size(), start) == 0;
}

bool EndsWith(const std::string& text, const std::string& end) {
    // The size check comes first because text.size() - end.size() would wrap around for a shorter
    // text. For example, text "ab" with end "abc" returns false without any compare.
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

TEST(StoreFile, AMissingFileIsAFirstRunAndTheFileIsWrittenOnlyWhenItsBytesChange) {
    testing_support::TempDir dir;
    const fs::path path = dir / "practice" / "store.dat";
    Store store(path);
    // The folder "practice" does not exist yet, so Read finds no file and calls no load: a first
    // run.
    store.Read();
    EXPECT_TRUE(store.loaded.empty());
    store.Write("ours");
    EXPECT_EQ(plat::ReadFileBytes(path), "ours") << "the missing folder is made";

    // The file is rewritten outside the store to show that the next Write is compared with what
    // the store last saved, not with what is on disk.
    plat::WriteFileAtomically(path, "changed behind the store's back");
    store.Write("ours");
    EXPECT_EQ(plat::ReadFileBytes(path), "changed behind the store's back")
        << "unchanged bytes write nothing";
    store.Write("ours, changed");
    EXPECT_EQ(plat::ReadFileBytes(path), "ours, changed");

    plat::WriteFileAtomically(path, "ours");
    // A new store over a file that holds "ours" passes those bytes to its load exactly once and
    // reports nothing.
    Store again(path);
    again.Read();
    EXPECT_EQ(again.loaded, std::vector<std::string>{"ours"});
    EXPECT_TRUE(store.troubles.empty());
    EXPECT_TRUE(again.troubles.empty());

    // A default-constructed StoreFile has no path, so neither Read nor Write may call its
    // callback.
    plat::StoreFile none;
    none.Read([](std::string_view) { ADD_FAILURE() << "a store without a file loaded"; });
    none.Write([] {
        ADD_FAILURE() << "a store without a file saved";
        return std::string();
    });
}

TEST(StoreFile, AFileThatCannotBeReadIsSetAsideAndTheNextWriteStartsAfresh) {
    struct Case {
        const char* name;
        bool folder;        // a folder stands where the file should
        const char* error;  // what the text gives as the reason
    };
    for (const Case& each : {Case{"a file the load refuses", false, "not a file of ours"},
                             Case{"a folder in the file's place", true, "Is a directory"}}) {
        SCOPED_TRACE(each.name);
        testing_support::TempDir dir;
        const fs::path path = dir / "store.dat";
        if (each.folder) {
            // With a folder at the path, reading fails at the system level, so the reason in the
            // message is the system's error text and not the load's.
            fs::create_directory(path);
        } else {
            plat::WriteFileAtomically(path, "not ours");
        }
        Store store(path);
        store.Read();
        // A file that cannot be read is renamed to its own name plus ".damaged", and the message
        // names both paths.
        const fs::path aside = dir / "store.dat.damaged";
        ASSERT_EQ(store.troubles.size(), 1u);
        const std::string& text = store.troubles[0];
        EXPECT_TRUE(
            StartsWith(text, "The settings of the test could not be read from " + path.string() + ": "))
            << text;
        EXPECT_NE(text.find(each.error), std::string::npos) << text;
        EXPECT_TRUE(EndsWith(text, ". It was kept as " + aside.string() + ". Everything starts afresh."))
            << text;
        if (each.folder) {
            EXPECT_TRUE(fs::is_directory(aside));
        } else {
            EXPECT_EQ(plat::ReadFileBytes(aside), "not ours");
        }

        // After the old file is set aside, the original path is free, so a good write lands there
        // and adds no trouble.
        store.Write("ours");
        EXPECT_EQ(plat::ReadFileBytes(path), "ours");
        EXPECT_EQ(store.troubles.size(), 1u);
    }
}

TEST(StoreFile, AFileThatCannotBeSetAsideStaysAndIsNeverWrittenOver) {
    testing_support::TempDir dir;
    // A name with room for itself but not for ".damaged" after it.
    const fs::path path = dir / std::string(250, 's');
    // A plain stream creates the file directly. 250 characters plus ".damaged" is longer than the
    // usual 255-byte limit for one name, so the rename must fail.
    std::ofstream(path) << "not ours";
    Store store(path);
    store.Read();
    ASSERT_EQ(store.troubles.size(), 1u);
    const std::string& text = store.troubles[0];
    EXPECT_TRUE(StartsWith(text, "The settings of the test could not be read from " + path.string() +
                                     ": not a file of ours. It could not be set aside ("))
        << text;
    EXPECT_TRUE(EndsWith(text, "), so the settings will not be saved in this run. Everything starts afresh."))
        << text;

    // Calling file.Write directly lets the callback flag itself: a held store must not even ask
    // for the bytes.
    store.file.Write([] {
        ADD_FAILURE() << "a held file is not even saved";
        return std::string("ours");
    });
    EXPECT_EQ(plat::ReadFileBytes(path), "not ours");
    EXPECT_EQ(store.troubles.size(), 1u) << "holding the file is told once, when it is read";
}

TEST(StoreFile, AFailedWriteIsToldOnceUntilAWriteWorks) {
    testing_support::TempDir dir;
    // A file where the store's folder should be: no write can make the folder.
    const fs::path blocker = dir / "practice";
    const fs::path path = blocker / "store.dat";
    // A regular file named "practice" makes it impossible to create the folder "practice", so
    // every Write fails until it is removed.
    plat::WriteFileAtomically(blocker, "in the way");
    Store store(path);
    store.Read();
    EXPECT_TRUE(store.troubles.empty()) << "no file below a file: a first run";

    // The first failed save is told, and its message names the target path.
    store.Write("ours");
    ASSERT_EQ(store.troubles.size(), 1u);
    EXPECT_TRUE(StartsWith(store.troubles[0],
                           "The settings of the test could not be saved to " + path.string() + ": "))
        << store.troubles[0];
    store.Write("ours");
    store.Write("ours, changed");
    EXPECT_EQ(store.troubles.size(), 1u) << "the failure goes on untold";

    // With the blocker gone the folder can be made. The last saved bytes never reached the disk,
    // so even a repeat of "ours, changed" is written.
    fs::remove(blocker);
    store.Write("ours, changed");
    EXPECT_EQ(plat::ReadFileBytes(path), "ours, changed")
        << "bytes that failed are written when a write works";
    EXPECT_EQ(store.troubles.size(), 1u);

    // remove_all clears the folder that the last Write made, so a file can take its place once
    // more.
    fs::remove_all(blocker);
    plat::WriteFileAtomically(blocker, "in the way again");
    store.Write("ours, changed again");
    EXPECT_EQ(store.troubles.size(), 2u) << "a failure after a write that worked is told again";
}
