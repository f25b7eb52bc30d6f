/*
 * Drives FuturesHistory against a local data host that serves one root's bundle and COT file, then
 * checks what lands in the root folder and which requests reach the data service. A first load
 * downloads the root's bundle, splits it into per-contract files, records its stamp in
 * LastUpdate.dbi, fetches the COT file and posts one update request for each. Later loads of the
 * same root reuse those files and download only what is missing. Failed, damaged or broken
 * transfers must leave the root unmarked so that a later load tries again, and a second attempt
 * with a different agent text may recover a failed first one.
 */
#include "marketdata/FuturesHistory.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "marketdata/BaseData.h"
#include "marketdata/tests/FuturesTestSupport.h"
#include "platform/Archive.h"
#include "platform/AtomicFile.h"
#include "testing/Eventually.h"
#include "testing/FuturesDataHost.h"
#include "testing/TestEnvironment.h"

namespace {

using marketdata::FuturesHistory;
using testing_support::FuturesDataHost;

// Both constants sit on the OLE date epoch, so only their times of day count; an open at 17:00
// after a close at 16:15 spans midnight.
const plat::OleDate kOvernightOpen(1899, 12, 30, 17, 0);
const plat::OleDate kOvernightClose(1899, 12, 30, 16, 15);

// A fresh data folder, the futures back-end and a data host serving root
// 111526 (broker root 6B): contracts 2009Z and 2010H, and its COT file.
class FuturesHistoryFixture : public ::testing::Test {
protected:
    FuturesHistoryFixture() {
        // Four December 2009 bars and three March 2010 bars, starting 2 November 2009; the second
        // December bar's volume of -666 marks the day the first test expects to be left out, so
        // 2009Z reads back with three records.
        std::vector<FuturesDataHost::DailyBar> bars = FuturesDataHost::GenerateBars(2009, 12, 20091102, 4);
        const auto march = FuturesDataHost::GenerateBars(2010, 3, 20091102, 3);
        bars.insert(bars.end(), march.begin(), march.end());
        bars[1].volume = -666.0f;
        // The bundle's stamp 55 is what LastUpdate.dbi and the first update request must carry
        // afterwards.
        m_bundle = FuturesDataHost::MakeBundle(55, {{2009, 12}, {2010, 3}, {2009, 12}}, bars);
        FuturesDataHost::CotRecord report{};
        report[0] = 20091103;
        // The COT file has stamp 9 and a single report dated 3 November 2009, which reads back as
        // one COT record on the loaded set.
        m_cot = FuturesDataHost::MakeCotFile(9, {report});
    }

    // Points the back-end at the data host with no proxy and bounds both timeouts by kEventBound,
    // so a broken transfer gives up within the tests' wait.
    static marketdata::FuturesHistorySettings HostSettings(const FuturesDataHost& host) {
        marketdata::FuturesHistorySettings settings;
        settings.baseUrl = host.BaseUrl();
        settings.proxy.mode = plat::HttpProxy::Mode::None;
        settings.connectTimeout = testing_support::kEventBound;
        settings.idleTimeout = testing_support::kEventBound;
        return settings;
    }

    std::filesystem::path RootFolder() const { return *marketdata::FuturesFileNames::RootFolder(111526); }
    // Creates the symbol's data set when it is absent and loads it with the overnight session; the
    // kind defaults to daily.
    bool Load(const std::string& symbol, int kind = FuturesHistory::kDaily) {
        return m_history.LoadHistory(*m_services.FindSymbolData(symbol, true), symbol, kOvernightOpen,
                                     kOvernightClose, kind, GDate());
    }
    std::vector<std::string> RequestedPaths() const {
        std::vector<std::string> paths;
        for (const auto& request : m_host.Requests()) {
            paths.push_back(request.path);
        }
        return paths;
    }

    testing_support::TestEnvironment m_environment;
    marketdata_test::ScopedFuturesBackEnd m_backEnd;
    FuturesDataHost m_host;
    marketdata_test::FakeFuturesServices m_services;
    // Members are built in declaration order: m_settings needs m_host, and m_history is built from
    // m_services and m_settings, so these must stay declared in this order.
    marketdata::FuturesHistorySettings m_settings = HostSettings(m_host);
    FuturesHistory m_history{m_services, m_settings};
    std::string m_bundle;
    std::string m_cot;
};

TEST_F(FuturesHistoryFixture, FirstLoadFetchesSplitsAndRequestsUpdates) {
    m_host.Serve("111526.fut", m_bundle);
    m_host.Serve("111526.cot", m_cot);
    // A second FuturesHistory on the same services and settings, used only for this first load.
    FuturesHistory history(m_services, m_settings);
    ASSERT_TRUE(history.LoadHistory(*m_services.FindSymbolData("6BZ9", true), "6BZ9", kOvernightOpen,
                                    kOvernightClose, -1, GDate()));

    const std::filesystem::path root = RootFolder();
    EXPECT_FALSE(std::filesystem::exists(root / "111526.fut"));
    EXPECT_EQ(marketdata::ReadUpdateStamp(root / "LastUpdate.dbi"), 55);
    EXPECT_EQ(marketdata::ReadContractFile(root / "2009Z.tfd").size(), 3u);  // the day without data left out
    EXPECT_EQ(marketdata::ReadContractFile(root / "2010H.tfd").size(), 3u);
    EXPECT_TRUE(std::filesystem::exists(root / "111526.cot"));

    const auto data = m_services.FindSymbolData("6BZ9", false);
    EXPECT_EQ(data->GetBarCount(1440), 3);
    EXPECT_TRUE(data->IsSeriesComplete(1440));
    EXPECT_EQ(data->GetCotRecords().size(), 1u);
    ASSERT_EQ(m_services.m_requests.size(), 2u);
    // The first request names the service root and carries the bundle's stamp, and the second
    // carries the COT file's stamp 9.
    EXPECT_EQ(m_services.m_requests[0].Kind(), 19);
    EXPECT_EQ(m_services.m_requests[0].Symbol(), "+BP");
    EXPECT_EQ(m_services.m_requests[0].Int32At(22), 55);
    EXPECT_EQ(m_services.m_requests[1].Kind(), 20);
    EXPECT_EQ(m_services.m_requests[1].Int32At(22), 9);

    // Another contract of the fetched root that the bundle did not hold: no download.
    const std::size_t before = m_host.Requests().size();
    // 6BH1 expands to contract 2011H.
    EXPECT_FALSE(Load("6BH1"));
    EXPECT_EQ(m_host.Requests().size(), before);

    // A missing COT file alone is fetched again.
    std::filesystem::remove(root / "111526.cot");
    EXPECT_TRUE(Load("6BH0"));
    // The request path shows the base URL's /kov5/data/ prefix with the file name appended.
    EXPECT_EQ(RequestedPaths().back(), "/kov5/data/111526.cot");
    EXPECT_EQ(m_host.Requests().size(), before + 1);
}

TEST_F(FuturesHistoryFixture, UnknownRootsAndMissingFilesFailWithoutMarkingTheRootFetched) {
    // QQ is no root in the fake table, so the load fails before any request is made.
    EXPECT_FALSE(Load("QQZ9"));
    EXPECT_TRUE(m_host.Requests().empty());

    // 404 both times: the second attempt carries the agent text.
    EXPECT_FALSE(Load("6BZ9"));
    ASSERT_EQ(m_host.Requests().size(), 2u);
    EXPECT_EQ(m_host.Requests()[0].Header("User-Agent"), "");
    EXPECT_EQ(m_host.Requests()[1].Header("User-Agent"), FuturesHistory::kSecondChanceAgent);
    // With no stamp written, the root is not marked fetched, so the next load downloads again.
    EXPECT_FALSE(marketdata::ReadUpdateStamp(RootFolder() / "LastUpdate.dbi"));

    // A damaged bundle is dropped and the root stays open for the next try.
    std::string damaged = m_bundle;
    // Changing the fourth byte is enough for the split to reject the bundle.
    damaged[3] = '?';
    m_host.Serve("111526.fut", damaged);
    EXPECT_FALSE(Load("6BZ9"));
    EXPECT_FALSE(std::filesystem::exists(RootFolder() / "111526.fut"));

    m_host.Serve("111526.fut", m_bundle);
    m_host.Serve("111526.cot", m_cot);
    // Succeeding now shows that none of the failures above marked the root fetched.
    EXPECT_TRUE(Load("6BZ9"));
}

TEST_F(FuturesHistoryFixture, BrokenTransfersLeaveGoodDataAndTheSecondChanceRecovers) {
    m_host.Serve("111526.fut", m_bundle);
    m_host.Serve("111526.cot", m_cot);
    ASSERT_TRUE(Load("6BZ9"));
    const std::string goodCot = plat::ReadFileBytes(RootFolder() / "111526.cot");

    // Both attempts break off: the old COT file stays whole.
    m_host.ServeBroken("111526.cot", FuturesDataHost::MakeCotFile(10, {}), 2);
    // A broken plain download reports -200, and the file on disk keeps the good COT bytes read
    // earlier.
    EXPECT_EQ(m_history.Download(m_host.BaseUrl() + "111526.cot", RootFolder() / "111526.cot"), -200);
    EXPECT_FALSE(
        m_history.SecondChanceDownload(m_host.BaseUrl() + "111526.cot", RootFolder() / "111526.cot"));
    EXPECT_EQ(plat::ReadFileBytes(RootFolder() / "111526.cot"), goodCot);

    // A first bundle transfer that breaks is saved by the second attempt.
    std::filesystem::remove_all(RootFolder());
    m_host.ServeBroken("111526.fut", m_bundle, 1);
    EXPECT_TRUE(Load("6BZ9"));
    EXPECT_EQ(marketdata::ReadUpdateStamp(RootFolder() / "LastUpdate.dbi"), 55);

    // Only http URLs with a path after the host are attempted; an ftp scheme and a bare host both
    // fail.
    EXPECT_FALSE(m_history.SecondChanceDownload("ftp://host/file", RootFolder() / "x"));
    EXPECT_FALSE(m_history.SecondChanceDownload("http://hostonly", RootFolder() / "x"));
}

// Each step of a load counts on from the set's own count, which a completed
// daily series starts again at 0: a fetched COT file of 250 reports counts
// 1 for its transfer (then 0 on completion), then 1, 2 and 3 for its reports.
TEST_F(FuturesHistoryFixture, ProgressCountsOnFromTheSetsCount) {
    // The first load completes 6BZ9; removing the COT file makes the load of 6BH0 fetch it again,
    // so that load's count runs through the transfer and the report steps and ends at 3.
    m_host.Serve("111526.fut", m_bundle);
    m_host.Serve("111526.cot", m_cot);
    ASSERT_TRUE(Load("6BZ9"));
    std::filesystem::remove(RootFolder() / "111526.cot");
    FuturesDataHost::CotRecord report{};
    report[0] = 20091103;
    m_host.Serve("111526.cot", FuturesDataHost::MakeCotFile(9, std::vector(250, report)));

    ASSERT_TRUE(Load("6BH0"));
    EXPECT_EQ(m_services.FindSymbolData("6BH0", false)->GetAddedBarCount(), 3);
}

TEST_F(FuturesHistoryFixture, BundlesOfScaledRootsAreScaledOnTheWayIn) {
    const auto bars = FuturesDataHost::GenerateBars(2009, 12, 20091102, 301);
    const std::string bundle = FuturesDataHost::MakeBundle(3, {{2009, 12}}, bars);
    std::filesystem::create_directories(*marketdata::FuturesFileNames::RootFolder(6));
    const std::filesystem::path path = *marketdata::FuturesFileNames::RootFolder(6) / "6.fut";
    plat::WriteFileAtomically(path, bundle);
    // The bundle is written straight into root 6's folder, so SplitBundle runs without any
    // download; root 6 is ZC, whose prices the fake table says arrive in cents.
    ASSERT_TRUE(m_history.SplitBundle(path, 6));
    const auto records = marketdata::ReadContractFile(path.parent_path() / "2009Z.tfd");
    ASSERT_EQ(records.size(), 301u);
    // An open of 100 after splitting is the scaled price this test expects.
    EXPECT_FLOAT_EQ(records[0].open, 100.0f);
    EXPECT_EQ(records[0].volume, 100.0f);
}

TEST_F(FuturesHistoryFixture, ContractFilesAreReadByServiceSymbol) {
    m_host.Serve("111526.fut", m_bundle);
    m_host.Serve("111526.cot", m_cot);
    ASSERT_TRUE(Load("6BZ9"));
    // One placeholder record shows that a successful read replaces the vector's contents and a
    // failed one leaves it empty.
    std::vector<marketdata::FuturesDailyRecord> records{{}};
    EXPECT_TRUE(m_history.ReadContractFile(records, "+BP2010H"));
    EXPECT_EQ(records.size(), 3u);
    // Refused: a contract absent from the folder, a symbol without a month letter, an unknown
    // root, and a name holding path separators.
    for (const char* symbol : {"+BP2011H", "+BP2009", "+XX2009Z", "+BP20/../Z"}) {
        EXPECT_FALSE(m_history.ReadContractFile(records, symbol)) << symbol;
        EXPECT_TRUE(records.empty());
    }
}

TEST(FuturesHistorySettings, BaseAddressesAreChecked) {
    // Accepted: http with a host, an optional port, and a path ending in a slash.
    for (const char* good : {"http://127.0.0.1:8080/kov5/data/", "http://host/kov5/data/"}) {
        EXPECT_TRUE(marketdata::FuturesHistorySettings::IsValidBaseUrl(good)) << good;
    }
    // Rejected: https, an empty host, a path without a trailing slash, a space in the host and a
    // line break in the path.
    for (const char* bad : {"https://host/kov5/data/", "http:///kov5/", "http://host/kov5/data",
                            "http://ho st/", "http://host/\n/"}) {
        EXPECT_FALSE(marketdata::FuturesHistorySettings::IsValidBaseUrl(bad)) << bad;
    }
}

}  // namespace
