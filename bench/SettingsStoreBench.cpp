// Batches of 10,000 settings reads through the store (key mapping, data
// folder check, the parsed-file cache of plat::Profile and the text round
// trip), over a settings file of 2,000 keys such as a long-used program has.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bench/BenchHome.h"
#include "foundation/SettingsStore.h"

namespace {

constexpr int kKeys = 2000;
constexpr int kReadsPerBatch = 10000;

// The data folder in a fresh temporary folder, with kKeys ints and a pen
// stored, removed afterwards.
class SettingsFolder {
public:
    SettingsFolder() {
        m_folder = bench::MakeBenchFolder();
        ::setenv("XDG_DATA_HOME", m_folder.c_str(), 1);
        for (int i = 0; i < kKeys; ++i) {
            m_keys.push_back("VAL_SETTING_" + std::to_string(i));
            WriteSetting(m_keys.back(), &i, sizeof(i), SettingType::Ints, -1);
        }
        const LOGPEN pen{PS_DASH, {2, 0}, RGB(10, 20, 30)};
        WritePenSetting(&pen, "PEN_CHART_GRID");
    }
    ~SettingsFolder() {
        ::unsetenv("XDG_DATA_HOME");
        std::filesystem::remove_all(m_folder);
    }
    SettingsFolder(const SettingsFolder&) = delete;
    SettingsFolder& operator=(const SettingsFolder&) = delete;

    const std::string& Key(int i) const { return m_keys[static_cast<std::size_t>(i % kKeys)]; }

private:
    std::filesystem::path m_folder;
    std::vector<std::string> m_keys;
};

void BM_ReadIntSettings(benchmark::State& state) {
    const SettingsFolder folder;
    for (auto _ : state) {
        for (int i = 0; i < kReadsPerBatch; ++i) {
            int value = 0;
            ReadSetting(folder.Key(i * 7), &value, sizeof(value), SettingType::Ints, -1);
            benchmark::DoNotOptimize(value);
        }
    }
    state.SetItemsProcessed(state.iterations() * kReadsPerBatch);
}
BENCHMARK(BM_ReadIntSettings)->Unit(benchmark::kMillisecond);

void BM_ReadPenSettings(benchmark::State& state) {
    const SettingsFolder folder;
    for (auto _ : state) {
        for (int i = 0; i < kReadsPerBatch; ++i) {
            LOGPEN pen{};
            ReadPenSetting(&pen, "PEN_CHART_GRID");
            benchmark::DoNotOptimize(pen);
        }
    }
    state.SetItemsProcessed(state.iterations() * kReadsPerBatch);
}
BENCHMARK(BM_ReadPenSettings)->Unit(benchmark::kMillisecond);

}  // namespace
