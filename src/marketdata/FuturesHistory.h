#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/GDate.h"
#include "marketdata/FuturesFiles.h"
#include "marketdata/QmdRecords.h"
#include "platform/HttpClient.h"
#include "platform/OleDate.h"

namespace TRAPI {
class BaseData;
}

namespace marketdata {

class FuturesServices;

// Where the maker's futures history files are fetched from. The base
// address is a setting ("FUTURES_DATA_URL"); like the data service's hosts it
// defaults to this machine, where the stand-in serves them. The path
// "/kov5/data/" belongs to it.
struct FuturesHistorySettings {
    static constexpr const char* kDefaultBaseUrl = "http://127.0.0.1:60180/kov5/data/";

    std::string baseUrl = kDefaultBaseUrl;
    plat::HttpProxy proxy = SystemProxy();
    std::chrono::milliseconds connectTimeout{30'000};
    std::chrono::milliseconds idleTimeout{60'000};

    // From the settings store; the default for a missing or unusable address.
    static FuturesHistorySettings Load();
    void Save() const;
    // A plain-HTTP address with a host, ending in "/", without blanks or
    // control characters.
    static bool IsValidBaseUrl(std::string_view url);

private:
    static plat::HttpProxy SystemProxy() {
        plat::HttpProxy proxy;
        proxy.mode = plat::HttpProxy::Mode::System;
        return proxy;
    }
};

// Fills a futures contract's data set from the root's history files: on
// the first use of a root its bundle is downloaded and split into contract
// files, the COT file is fetched when missing, and loading a daily series
// asks the data service for newer records. Runs on the futures broker
// adapter's thread; not re-entrant (one current data set). Each root's files
// are used under that root's lock (LockFuturesRoot).
class FuturesHistory {
public:
    // Period kinds.
    static constexpr int kDaily = -1;
    static constexpr int kWeekly = 1;
    static constexpr int kMonthly = 2;
    static constexpr int kYearsBack = 10;
    // Every this many contract records written by a split counts one progress step.
    static constexpr int kSplitProgressStep = 300;
    // The agent of the second attempt, which the data host tells apart.
    static constexpr const char* kSecondChanceAgent = "KOVQX.EXE V#KOVQX R# I#";

    FuturesHistory(FuturesServices& services, FuturesHistorySettings settings);

    FuturesServices& Services() { return m_services; }

    // Loads the daily (-1), weekly (1) or monthly (2) series of a broker-form
    // contract into the data set, fetching the root's files first when they
    // are missing. False for an unknown root, a contract the root's files do
    // not hold, a download or file that failed; a failure leaves the files
    // that were good as they were. A root counts as fetched once a bundle has
    // been split (its update stamp file exists), never merely because its
    // folder exists.
    bool LoadHistory(TRAPI::BaseData& data, const std::string& symbol, const plat::OleDate& sessionOpen,
                     const plat::OleDate& sessionClose, int periodKind, const GDate& endDate);

    // Fetches the address into the file (replaced only by a whole 200
    // reply): 0 on success, else the negated HTTP status, or -1 when no
    // reply came. Marks the daily series receiving and then complete.
    int Download(const std::string& url, const std::filesystem::path& path);
    // The second attempt, with the second-chance agent; true when a 200
    // reply was saved whole.
    bool SecondChanceDownload(const std::string& url, const std::filesystem::path& path);
    // Writes the contract files of the root's bundle and then its update
    // stamp, and deletes the bundle. A damaged bundle is deleted too, so
    // the next load fetches it again; false then, and nothing is marked
    // fetched.
    bool SplitBundle(const std::filesystem::path& bundlePath, int rootCode);
    // Adds the contract file's records as daily bars and asks for newer ones.
    bool LoadDailyFile(const std::filesystem::path& path, const std::string& symbol,
                       const plat::OleDate& sessionOpen, const plat::OleDate& sessionClose);
    // Adds the COT file's reports and asks for newer ones. A damaged file is
    // deleted so that the next load fetches it again.
    void LoadCotFile(const std::filesystem::path& path, const std::string& symbol);
    // The records of a service-form contract ("+BP2009Z"); true when there
    // is at least one.
    bool ReadContractFile(std::vector<FuturesDailyRecord>& records, std::string_view serviceSymbol);
    // Asks the data service for the root's daily records newer than its stamp.
    void RequestDailyUpdate(const std::filesystem::path& contractPath, const std::string& symbol);

private:
    bool FetchFile(const std::string& url, const std::filesystem::path& path);
    bool LoadSeries(const std::filesystem::path& contractPath, const std::string& symbol,
                    const plat::OleDate& sessionOpen, const plat::OleDate& sessionClose, int periodKind,
                    const GDate& endDate);
    plat::HttpOptions DownloadOptions() const;
    void CountStep();
    void PostFuturesRequest(QMDRequestKind kind, const std::string& symbol, std::int32_t stamp);

    FuturesServices& m_services;
    FuturesHistorySettings m_settings;
    TRAPI::BaseData* m_data = nullptr;  // the current data set of a load
};

}  // namespace marketdata
