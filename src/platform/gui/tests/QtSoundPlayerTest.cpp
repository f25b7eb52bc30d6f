/*
 * Tests QtSoundPlayer's PlaySound-style flags against a silent wave file that the fixture writes
 * into a temporary folder before each test. The cases cover bad paths, calls off the GUI thread,
 * and SND_NOSTOP. HasAudioOutput lets hardware-dependent tests skip themselves.
 */
#include "platform/gui/QtSoundPlayer.h"

#include <gtest/gtest.h>

#include <QAudioDevice>
#include <QMediaDevices>
#include <cstdint>
#include <fstream>
#include <future>
#include <string>

#include "testing/TempDir.h"

namespace {

// A mono 16-bit wave file of silence.
void WriteWave(const std::filesystem::path& file, int milliseconds) {
    constexpr std::uint32_t kRate = 8000;
    // Multiplying before dividing keeps integer precision. For 50 ms: 8000 × 50 / 1000 = 400
    // samples × 2 bytes = 800 data bytes.
    const std::uint32_t dataBytes = kRate * static_cast<std::uint32_t>(milliseconds) / 1000 * 2;
    std::string bytes;
    // Writes size bytes of value, least significant first, as the wave format's little-endian
    // fields need.
    const auto put = [&bytes](std::uint32_t value, int size) {
        for (int i = 0; i < size; ++i) {
            bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
        }
    };
    bytes += "RIFF";
    // The RIFF size counts everything after this field: 36 header bytes plus the data.
    put(36 + dataBytes, 4);
    bytes += "WAVEfmt ";
    put(16, 4);
    put(1, 2);  // PCM
    put(1, 2);  // channels
    put(kRate, 4);
    // Byte rate is the sample rate times the 2-byte block; block alignment 2 and 16 bits follow.
    put(kRate * 2, 4);
    put(2, 2);
    put(16, 2);
    bytes += "data";
    put(dataBytes, 4);
    bytes.append(dataBytes, '\0');
    std::ofstream(file, std::ios::binary) << bytes;
}

bool HasAudioOutput() {
    return !QMediaDevices::audioOutputs().isEmpty();
}

class QtSoundPlayerTest : public testing::Test {
protected:
    QtSoundPlayerTest() { WriteWave(wave, 50); }

    testing_support::TempDir dir;
    // dir is declared before wave, so it is constructed first and can be used to build the path.
    const std::filesystem::path wave = dir / "ding.wav";
    plat::QtSoundPlayer player;
};

TEST_F(QtSoundPlayerTest, MissingFileOrFolderPlaysNothing) {
    for (const DWORD flags : {SND_FILENAME | SND_ASYNC | SND_NODEFAULT, SND_FILENAME | SND_NODEFAULT}) {
        EXPECT_FALSE(player.Play(dir / "missing.wav", flags));
        EXPECT_FALSE(player.Play(dir.Path(), flags));
        // An empty path must also be refused, in both async and synchronous mode.
        EXPECT_FALSE(player.Play({}, flags));
    }
}

TEST_F(QtSoundPlayerTest, OffTheGuiThreadPlaysNothing) {
    auto played = std::async(std::launch::async, [&] { return player.Play(wave, SND_ASYNC); });
    EXPECT_FALSE(played.get());
}

TEST_F(QtSoundPlayerTest, WithoutAnAudioOutputNothingPlays) {
    if (HasAudioOutput()) {
        GTEST_SKIP() << "this machine has an audio output";
    }
    EXPECT_FALSE(player.Play(wave, SND_FILENAME | SND_ASYNC | SND_NODEFAULT));
    EXPECT_FALSE(player.Play(wave, SND_FILENAME | SND_NODEFAULT));
}

TEST_F(QtSoundPlayerTest, NoStopSkipsWhileASoundPlays) {
    if (!HasAudioOutput()) {
        GTEST_SKIP() << "no audio output on this machine";
    }
    ASSERT_TRUE(player.Play(wave, SND_FILENAME | SND_ASYNC | SND_LOOP));
    EXPECT_FALSE(player.Play(wave, SND_FILENAME | SND_ASYNC | SND_NOSTOP));
    EXPECT_TRUE(player.Play(wave, SND_FILENAME | SND_ASYNC)) << "without no-stop it cuts the loop off";
    player.Stop();
    // After Stop nothing plays, so a synchronous no-stop call succeeds. Because it returns only
    // when its sound ends, the async no-stop call after it also succeeds.
    EXPECT_TRUE(player.Play(wave, SND_FILENAME | SND_NOSTOP)) << "synchronous, ends with the sound";
    EXPECT_TRUE(player.Play(wave, SND_FILENAME | SND_ASYNC | SND_NOSTOP));
}

}  // namespace
