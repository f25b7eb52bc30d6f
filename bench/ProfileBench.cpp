// Reads of a settings file with 2,000 keys: through the parsed-file cache
// (one stat per read) against parsing the file on every read, which is what
// reading without the cache would cost.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "bench/BenchHome.h"
#include "platform/Archive.h"
#include "platform/AtomicFile.h"
#include "platform/Profile.h"

namespace {

constexpr int kSections = 50;
constexpr int kKeysPerSection = 40;

// A settings file in a fresh temporary folder, removed afterwards.
class SettingsFile {
public:
    SettingsFile() {
        m_folder = bench::MakeBenchFolder();
        std::string text;
        for (int s = 0; s < kSections; ++s) {
            text += "[SECTION " + std::to_string(s) + "]\n";
            for (int k = 0; k < kKeysPerSection; ++k) {
                text += "Key_" + std::to_string(k) + "=" + std::to_string(s * 1000 + k) + ",1.23457e+006\n";
            }
        }
        plat::WriteFileAtomically(Path(), text);
    }
    ~SettingsFile() { std::filesystem::remove_all(m_folder); }
    SettingsFile(const SettingsFile&) = delete;
    SettingsFile& operator=(const SettingsFile&) = delete;

    std::filesystem::path Path() const { return m_folder / "KOVQX.INI"; }

private:
    std::filesystem::path m_folder;
};

std::string SectionOf(int i) {
    return "section " + std::to_string(i % kSections);
}
std::string KeyOf(int i) {
    return "KEY_" + std::to_string(i % kKeysPerSection);
}

void BM_ProfileReadCached(benchmark::State& state) {
    const SettingsFile file;
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(plat::GetProfileString(file.Path(), SectionOf(i), KeyOf(i), ""));
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ProfileReadCached);

void BM_ProfileReadParsingEachTime(benchmark::State& state) {
    const SettingsFile file;
    int i = 0;
    for (auto _ : state) {
        const plat::ProfileDocument document = plat::ProfileDocument::Parse(plat::ReadFileBytes(file.Path()));
        benchmark::DoNotOptimize(document.GetString(SectionOf(i), KeyOf(i), ""));
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ProfileReadParsingEachTime);

}  // namespace
