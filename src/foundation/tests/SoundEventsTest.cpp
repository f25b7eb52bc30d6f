/*
 * Checks SoundEvents, a list of six sound events, each with a registry key, a label, play flags
 * and a chosen wave file. The first call to SetDefaultSounds writes labels, the scheme name and
 * one default file per event under the scheme, leaving waveFile empty. A later call reads the
 * stored values into waveFile. RegisterScheme writes the current choices back, and SetWaveFiles
 * replaces all six at once. Play resolves the file against the sound folder and hands it to the
 * player service, whose recorded plays the tests inspect.
 */
#include "foundation/SoundEvents.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "platform/Registry.h"
#include "platform/SoundPlayer.h"
#include "testing/ScopedServices.h"
#include "testing/TempDir.h"
#include "testing/TestEnvironment.h"

namespace {

using plat::RegistryRoot;

// Registry path under which each event key gets a .current subkey that holds its file in the
// default value.
constexpr char kScheme[] = "AppEvents\\Schemes\\Apps\\KOVQX_2.0";

class SoundEventsTest : public ::testing::Test {
protected:
    // A four-byte file is enough for the default search to choose it.
    void AddSound(const std::string& name) { std::ofstream(m_folder / name) << "RIFF"; }

    std::string CurrentPath(const std::string& key) const {
        return std::string(kScheme) + "\\" + key + "\\.current";
    }

    // Gives nullopt when no value is stored for the key, which is how an event without a default
    // shows up.
    std::optional<std::string> Stored(const std::string& key) const {
        return m_registry.QueryString(RegistryRoot::CurrentUser, CurrentPath(key), "");
    }

    void Store(const std::string& key, const std::string& value) const {
        m_registry.SetString(RegistryRoot::CurrentUser, CurrentPath(key), "", value);
    }

    std::string InFolder(const std::string& name) const { return (m_folder / name).string(); }

    // Members are built in declaration order, so the environment is in place before the folder,
    // the services and the registry are made.
    testing_support::TestEnvironment m_environment;
    testing_support::TempDir m_folder;
    testing_support::ScopedServices m_services;
    plat::Registry m_registry;
};

TEST_F(SoundEventsTest, SixEventsWithKeysLabelsAndFlags) {
    const SoundEvents events(m_folder.Path());
    struct Case {
        const char* key;
        const char* label;
        DWORD flags;
    };
    const Case cases[] = {
        {"KOVQX_MarketUpdated", "Market Updated", 0x22013},
        {"KOVQX_MarketNewPriceBar", "New Price Bar", 0x22013},
        {"KOVQX_MarketBuySignal", "New Buy Signal", 0x22003},
        {"KOVQX_MarketSellSignal", "New Sell Signal", 0x22003},
        {"KOVQX_OrderFilled", "Order Filled", 0x22003},
        {"KOV_QCalcDone", "Q Calc Done", 0x22003},
    };
    // Events() lists all six events in id order, and none has a file chosen before the registry is
    // read.
    ASSERT_EQ(std::size(cases), events.Events().size());
    for (size_t i = 0; i < std::size(cases); ++i) {
        const SoundEvent& event = events.Events()[i];
        EXPECT_EQ(event.id, static_cast<int>(i));
        EXPECT_EQ(event.key, cases[i].key);
        EXPECT_EQ(event.label, cases[i].label);
        EXPECT_EQ(event.flags, cases[i].flags) << event.key;
        EXPECT_TRUE(event.waveFile.empty());
    }
    // A SoundEvents built with no arguments uses the system sound folder.
    EXPECT_EQ(SoundEvents().SoundFolder(), "/usr/share/sounds");
}

TEST_F(SoundEventsTest, FirstRunStoresDefaultsThatTheNextRunApplies) {
    AddSound("chimes.wav");
    AddSound("windows startup.wav");
    AddSound("ringout.wav");  // second choice of the signals: the first is missing
    AddSound("ding.wav");     // no "tada.wav": event 5 gets no default

    // The second folder does not exist, so no event can fall back to the program's own sounds.
    SoundEvents events(m_folder.Path(), m_folder.Path() / "no own sounds");
    events.SetDefaultSounds();

    EXPECT_EQ(
        m_registry.QueryString(RegistryRoot::CurrentUser, "AppEvents\\EventLabels\\KOVQX_OrderFilled", ""),
        "Order Filled");
    EXPECT_EQ(m_registry.QueryString(RegistryRoot::CurrentUser, kScheme, ""), "Kovalis Live");
    // Expected stored value by id. Market updates default to no sound. Both signals share
    // ringout.wav because their first choice is absent. Event 5, with no tada.wav, stores nothing.
    const std::optional<std::string> expected[] = {
        "",
        InFolder("chimes.wav"),
        InFolder("ringout.wav"),
        InFolder("ringout.wav"),
        InFolder("ding.wav"),
        std::nullopt,
    };
    for (const SoundEvent& event : events.Events()) {
        EXPECT_EQ(Stored(event.key), expected[event.id]) << event.key;
        EXPECT_TRUE(event.waveFile.empty()) << event.key;
    }

    // The second call finds the stored values and copies them into waveFile; nullopt reads as
    // empty.
    events.SetDefaultSounds();
    for (const SoundEvent& event : events.Events()) {
        EXPECT_EQ(event.waveFile, expected[event.id].value_or("")) << event.key;
    }
}

// A desktop whose sound folder has none of the usual files still sounds
// every event but market updates: each gets the program's own file.
TEST_F(SoundEventsTest, WithoutTheUsualFilesEachEventGetsTheProgramsOwnSound) {
    AddSound("ding.wav");  // the sound folder's file still comes first
    SoundEvents events(m_folder.Path());
    // The first call stores the defaults and the second applies them, as in the test above.
    events.SetDefaultSounds();
    events.SetDefaultSounds();
    EXPECT_EQ(events.Events()[0].waveFile, "");
    EXPECT_EQ(events.Events()[4].waveFile, InFolder("ding.wav"));
    // Events 1, 2, 3 and 5 fall back to files in ProgramSoundFolder(). Each is a real wave file,
    // with RIFF in its first four bytes and WAVE in bytes 8 to 11.
    for (const int id : {1, 2, 3, 5}) {
        const std::filesystem::path file = events.Events()[static_cast<std::size_t>(id)].waveFile;
        EXPECT_EQ(file.parent_path(), ProgramSoundFolder()) << id;
        std::ifstream in(file, std::ios::binary);
        std::string header(12, '\0');
        in.read(header.data(), 12);
        EXPECT_TRUE(header.starts_with("RIFF") && header.ends_with("WAVE")) << file;
    }

    auto& player = m_services.SoundPlayer();
    // With the fallback applied, event 5 plays search-done.wav from the program's folder.
    EXPECT_TRUE(events.Play(5));
    ASSERT_EQ(player.Plays().size(), 1u);
    EXPECT_EQ(player.Plays()[0].file, ProgramSoundFolder() / "search-done.wav");
}

TEST_F(SoundEventsTest, StoredValueIsNeverReplacedByADefault) {
    AddSound("ding.wav");
    // A stored value wins over any default, even when its file does not exist or it is a bare
    // name.
    Store("KOVQX_OrderFilled", "/nowhere/missing.wav");
    Store("KOVQX_MarketUpdated", "mine.wav");
    SoundEvents events(m_folder.Path());
    events.SetDefaultSounds();
    EXPECT_EQ(Stored("KOVQX_OrderFilled"), "/nowhere/missing.wav");
    EXPECT_EQ(events.Events()[4].waveFile, "/nowhere/missing.wav");
    EXPECT_EQ(events.Events()[0].waveFile, "mine.wav");
}

TEST_F(SoundEventsTest, PlayUsesTheEventsFileAndFlags) {
    AddSound("bell.wav");
    SoundEvents events(m_folder.Path());
    // Event 1 gets a bare name that is in the folder, and event 2 an absolute path that is not
    // checked before playing.
    events.SetWaveFiles({"", "bell.wav", "/sounds/buy.wav", "", "", ""});
    auto& player = m_services.SoundPlayer();

    EXPECT_FALSE(events.Play(0));  // no file: nothing plays
    EXPECT_TRUE(events.Play(1));   // a bare name found in the sound folder
    EXPECT_TRUE(events.Play(2));
    // Ids outside 0 to kCount - 1 play nothing.
    EXPECT_FALSE(events.Play(-1));
    EXPECT_FALSE(events.Play(SoundEvents::kCount));
    ASSERT_EQ(player.Plays().size(), 2u);
    EXPECT_EQ(player.Plays()[0].file, m_folder / "bell.wav");
    EXPECT_TRUE(player.Plays()[0].flags & SND_NOSTOP);  // the market events never cut a sound off
    EXPECT_EQ(player.Plays()[1].file, "/sounds/buy.wav");
    EXPECT_FALSE(player.Plays()[1].flags & SND_NOSTOP);

    // Play returns what the player reports, so a failing player makes an otherwise playable event
    // return false.
    player.SetResult(false);
    EXPECT_FALSE(events.Play(1));
}

TEST_F(SoundEventsTest, RegisterSchemeStoresUsableChoicesOnly) {
    AddSound("bell.wav");
    const std::string absolute = InFolder("bell.wav");
    Store("KOVQX_MarketSellSignal", "old.wav");
    Store("KOVQX_MarketUpdated", "old.wav");
    SoundEvents events(m_folder.Path());
    // Event 3's file is missing, so RegisterScheme keeps the stored old.wav for it. Event 0's
    // empty choice still replaces old.wav.
    events.SetWaveFiles({"", "bell.wav", absolute, "/nowhere/missing.wav", "", ""});
    events.RegisterScheme();

    EXPECT_EQ(Stored("KOVQX_MarketUpdated"), "");              // "(None)" is stored as empty
    EXPECT_EQ(Stored("KOVQX_MarketNewPriceBar"), "bell.wav");  // as held, not joined
    EXPECT_EQ(Stored("KOVQX_MarketBuySignal"), absolute);
    EXPECT_EQ(Stored("KOVQX_MarketSellSignal"), "old.wav");  // missing file: old value kept
    EXPECT_EQ(events.Events()[3].waveFile, "/nowhere/missing.wav");
    // Labels are written for every event, the last one included.
    EXPECT_EQ(m_registry.QueryString(RegistryRoot::CurrentUser, "AppEvents\\EventLabels\\KOV_QCalcDone", ""),
              "Q Calc Done");
}

TEST_F(SoundEventsTest, ShortListIsRefusedAndChangesNothing) {
    SoundEvents events(m_folder.Path());
    events.SetWaveFiles({"a.wav", "b.wav", "c.wav", "d.wav", "e.wav", "f.wav"});
    // A list of two entries instead of six throws before any file is replaced.
    EXPECT_THROW(events.SetWaveFiles({"x.wav", "y.wav"}), std::invalid_argument);
    EXPECT_EQ(events.Events()[0].waveFile, "a.wav");
    EXPECT_EQ(events.Events()[5].waveFile, "f.wav");
}

TEST_F(SoundEventsTest, UnreadableRegistryLeavesTheEventsAsTheyAre) {
    // The registry's backing file is replaced with text that cannot be parsed as a registry.
    const auto store = m_registry.StoreFile(RegistryRoot::CurrentUser);
    std::filesystem::create_directories(store.parent_path());
    std::ofstream(store) << "not a registry\n";
    SoundEvents events(m_folder.Path());
    events.SetWaveFiles({"a.wav", "b.wav", "c.wav", "d.wav", "e.wav", "f.wav"});
    // Both registry calls absorb the read failure, and the files set just before stay unchanged.
    EXPECT_NO_THROW(events.SetDefaultSounds());
    EXPECT_NO_THROW(events.RegisterScheme());
    EXPECT_EQ(events.Events()[1].waveFile, "b.wav");
}

}  // namespace
