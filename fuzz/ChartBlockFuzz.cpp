// Reads any bytes as a chart block of a workspace file, the way the document
// reads it: the key and the mode, then the chart's own fields. The first byte
// is the file version. A block that is accepted must write a block that
// reads back and writes again unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "PrivateFolder.h"
#include "chart/CChart.h"
#include "indicators/IndicatorFactory.h"
#include "marketdata/SeriesOwner.h"
#include "platform/Archive.h"
#include "trading/tests/FakeBackEnd.h"

namespace {

// A trading interface that fetches no history: the series a block asks for
// stay empty and no history job runs.
class QuietBackEnd : public trading_testing::FakeBackEnd {
public:
    bool RequestHistory(const std::shared_ptr<TRAPI::BaseData>&, int, const plat::OleDate&) override {
        return true;
    }
};

std::shared_ptr<QuietBackEnd> BoundInterface() {
    static const std::shared_ptr<QuietBackEnd> api = [] {
        fuzzing::UsePrivateFolders();
        auto made = std::make_shared<QuietBackEnd>();
        marketdata::BindSeriesOwner(made);
        indicators::BindIndicatorFactory();
        return made;
    }();
    return api;
}

// Made as the document makes it from the key and mode, then read.
std::unique_ptr<CChart> ReadChart(plat::ArchiveReader& in, std::uint8_t version) {
    const auto [symbol, mode] = CChart::ReadBlockHead(in);
    auto chart = std::make_unique<CChart>(BoundInterface(), symbol, true, mode);
    chart->Serialize(in, version);
    return chart;
}

std::string Written(CChart& chart) {
    plat::ArchiveWriter out;
    chart.Serialize(out);
    return out.Take();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) {
        return 0;
    }
    const std::shared_ptr<QuietBackEnd> api = BoundInterface();
    const std::uint8_t version = data[0];
    plat::ArchiveReader in(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));
    std::string symbol;
    try {
        symbol = CChart::ReadBlockHead(in).first;
    } catch (const plat::ArchiveError&) {
        return 0;
    }
    try {
        plat::ArchiveReader again(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));
        const auto chart = ReadChart(again, version);
        const std::string written = Written(*chart);
        plat::ArchiveReader rereading(written);
        if (Written(*ReadChart(rereading, CChart::kFileVersion)) != written) {
            std::abort();
        }
    } catch (const plat::ArchiveError&) {
        // refused
    }
    // The series and their cached indicators go with the symbol's data.
    api->ReleaseSymbolData(symbol);
    api->ClearCalls();
    return 0;
}
