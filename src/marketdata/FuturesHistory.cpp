/*
 * Fills a futures contract's data set from the root's files on disk, fetching and splitting the
 * root's bundle over HTTP the first time. LoadHistory sets m_data and takes the root's lock. It
 * then either loads an existing contract file or downloads the bundle, splits it into contract
 * files and an update stamp, and loads the contract from those. Every download goes through
 * FetchFile, which tries Download first and then SecondChanceDownload. Both mark the daily series
 * receiving and then complete, and both count a progress step. Loading daily or COT records ends
 * by posting a request for newer data, keyed by a stamp from the files. LoadDailyFile and
 * LoadCotFile use m_data without checking it, so a load must have set it first.
 */
#include "marketdata/FuturesHistory.h"

#include <cstdio>
#include <exception>
#include <map>
#include <optional>
#include <system_error>
#include <utility>

#include "foundation/DebugTrace.h"
#include "marketdata/BaseData.h"
#include "marketdata/Epoch.h"
#include "marketdata/FuturesSeries.h"
#include "marketdata/FuturesServices.h"
#include "marketdata/MarketDataSettings.h"
#include "marketdata/QmdRecords.h"
#include "platform/Archive.h"

namespace marketdata {

namespace {

// What the series states of a download carry: no date.
const plat::OleDate kNoDate(0.0, plat::OleStatus::Invalid);

// Uses the error_code overload, so a path that cannot be checked counts as missing instead of
// throwing.
bool Exists(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::exists(path, error);
}

// A failed removal is ignored; callers go on as if the file were gone.
void RemoveQuietly(const std::filesystem::path& path) {
    std::error_code error;
    std::filesystem::remove(path, error);
}

}  // namespace

// Only the base address comes from the store, and only when it passes IsValidBaseUrl; the proxy
// and timeouts keep their defaults.
FuturesHistorySettings FuturesHistorySettings::Load() {
    FuturesHistorySettings settings;
    const std::string url = kFuturesDataUrlSetting.Read();
    if (IsValidBaseUrl(url)) {
        settings.baseUrl = url;
    }
    return settings;
}

void FuturesHistorySettings::Save() const {
    kFuturesDataUrlSetting.Write(baseUrl);
}

bool FuturesHistorySettings::IsValidBaseUrl(std::string_view url) {
    constexpr std::string_view kScheme = "http://";
    if (!url.starts_with(kScheme) || !url.ends_with('/')) {
        return false;
    }
    for (const char c : url) {
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7F) {
            return false;
        }
    }
    const std::string_view rest = url.substr(kScheme.size());
    // ends_with('/') guarantees a slash, so find never gives npos here; only an empty host, with
    // the slash at 0, fails.
    return rest.find('/') > 0;
}

FuturesHistory::FuturesHistory(FuturesServices& services, FuturesHistorySettings settings)
    : m_services(services), m_settings(std::move(settings)) {}

bool FuturesHistory::LoadHistory(TRAPI::BaseData& data, const std::string& symbol,
                                 const plat::OleDate& sessionOpen, const plat::OleDate& sessionClose,
                                 int periodKind, const GDate& endDate) {
    // m_data stays set after the call returns, and Download, CountStep and the loaders all use it.
    m_data = &data;
    const int rootCode = m_services.FindRoot(symbol, false);
    // RootFolder refuses a code that is not positive, so an unknown root ends the load here.
    const std::optional<std::filesystem::path> rootFolder = FuturesFileNames::RootFolder(rootCode);
    if (!rootFolder) {
        return false;
    }
    const std::string key = m_services.ExpandContractYear(symbol);
    // The key becomes a file name, so it is checked before any path is built from it.
    if (!IsValidContractKey(key)) {
        DebugTrace("Futures contract %s has no usable contract key\n", symbol.c_str());
        return false;
    }
    try {
        // The lock is held through downloads, splitting and loading, so a merge on the response
        // worker never sees a half-written root. Throws from create_directories and the file calls
        // land in the catch below.
        const auto rootLock = LockFuturesRoot(rootCode);
        std::filesystem::create_directories(*rootFolder);
        const std::filesystem::path contractFile = *rootFolder / FuturesFileNames::ContractName(key);
        const std::filesystem::path cotFile = *rootFolder / FuturesFileNames::CotName(rootCode);
        const std::string cotUrl = m_settings.baseUrl + FuturesFileNames::CotName(rootCode);
        // With the contract file present, the COT file is fetched only when it is missing; an
        // existing one is reused as it is.
        if (Exists(contractFile)) {
            if (!LoadSeries(contractFile, symbol, sessionOpen, sessionClose, periodKind, endDate)) {
                return false;
            }
            if (!Exists(cotFile) && !FetchFile(cotUrl, cotFile)) {
                return false;
            }
            LoadCotFile(cotFile, symbol);
            return true;
        }
        // A root whose bundle was split holds no such contract; new ones
        // come only through the daily updates.
        if (ReadUpdateStamp(*rootFolder / FuturesFileNames::kUpdateStampName)) {
            return false;
        }
        const std::filesystem::path bundleFile = *rootFolder / FuturesFileNames::BundleName(rootCode);
        // The short-circuit order matters. The bundle must be split before the contract file can
        // exist, and the COT file is fetched only after the series has loaded. Any failing step
        // returns false without loading COT data.
        if (!FetchFile(m_settings.baseUrl + FuturesFileNames::BundleName(rootCode), bundleFile) ||
            !SplitBundle(bundleFile, rootCode) || !Exists(contractFile) ||
            !LoadSeries(contractFile, symbol, sessionOpen, sessionClose, periodKind, endDate) ||
            !FetchFile(cotUrl, cotFile)) {
            return false;
        }
        LoadCotFile(cotFile, symbol);
        return true;
    } catch (const std::exception& error) {
        DebugTrace("Futures history of %s not loaded: %s\n", symbol.c_str(), error.what());
        return false;
    }
}

bool FuturesHistory::LoadSeries(const std::filesystem::path& contractPath, const std::string& symbol,
                                const plat::OleDate& sessionOpen, const plat::OleDate& sessionClose,
                                int periodKind, const GDate& endDate) {
    // Positive kinds (weekly 1, monthly 2) are built by FuturesSeries over kYearsBack years and
    // always report success. Daily (-1) and any other kind read the contract file.
    if (periodKind > 0) {
        FuturesSeries(*this).BuildPeriodSeries(*m_data, periodKind, kYearsBack, endDate);
        return true;
    }
    return LoadDailyFile(contractPath, symbol, sessionOpen, sessionClose);
}

bool FuturesHistory::FetchFile(const std::string& url, const std::filesystem::path& path) {
    // Download returns 0 or a negative value, so only 0 counts as success.
    const int result = Download(url, path);
    if (result >= 0) {
        return true;
    }
    std::fprintf(stderr, "URLDownloadToFile error result (%d) for %s\n", result, url.c_str());
    return SecondChanceDownload(url, path);
}

plat::HttpOptions FuturesHistory::DownloadOptions() const {
    plat::HttpOptions options;
    options.reload = true;
    options.proxy = m_settings.proxy;
    options.connectTimeout = m_settings.connectTimeout;
    options.idleTimeout = m_settings.idleTimeout;
    return options;
}

int FuturesHistory::Download(const std::string& url, const std::filesystem::path& path) {
    if (m_data) {
        m_data->SetSeriesState(TRAPI::BaseData::DAILY, TRAPI::BaseData::kStateReceiving, kNoDate);
    }
    // The bracketing series states and the progress step happen whatever the outcome.
    const plat::HttpResult result = plat::HttpClient::DownloadToFile(url, path, DownloadOptions());
    CountStep();
    if (m_data) {
        m_data->SetSeriesState(TRAPI::BaseData::DAILY, TRAPI::BaseData::kStateComplete, kNoDate);
    }
    if (result.saved && result.status == 200) {
        return 0;
    }
    // A saved 200 reply gives 0, a 404 gives -404, and a 200 that was not saved gives -200. A
    // status of 0 or below (no reply) gives -1.
    return result.status > 0 ? -result.status : -1;
}

bool FuturesHistory::SecondChanceDownload(const std::string& url, const std::filesystem::path& path) {
    if (m_data) {
        m_data->SetSeriesState(TRAPI::BaseData::DAILY, TRAPI::BaseData::kStateReceiving, kEpoch);
    }
    bool received = false;
    constexpr std::string_view kScheme = "http://";
    // std::min keeps substr in range for a URL shorter than the scheme.
    const std::string_view rest = std::string_view(url).substr(std::min(url.size(), kScheme.size()));
    const std::size_t slash = rest.find('/');
    if (url.starts_with(kScheme) && slash != std::string_view::npos && slash > 0 && slash + 1 < rest.size()) {
        plat::HttpOptions options = DownloadOptions();
        options.userAgent = kSecondChanceAgent;
        const plat::HttpResult result = plat::HttpClient::DownloadToFile(url, path, options);
        received = result.saved && result.status == 200;
        if (!received) {
            std::fprintf(stderr, "Second chance download of history for %s failed with status code %d\n",
                         url.c_str(), result.status);
        }
    }
    CountStep();
    if (m_data) {
        m_data->SetSeriesState(TRAPI::BaseData::DAILY, TRAPI::BaseData::kStateComplete, kEpoch);
    }
    return received;
}

bool FuturesHistory::SplitBundle(const std::filesystem::path& bundlePath, int rootCode) {
    const std::filesystem::path folder = bundlePath.parent_path();
    FuturesBundle bundle;
    try {
        // Only a damaged bundle is caught here; errors reading the file go up to LoadHistory's
        // handler and leave the bundle in place.
        bundle = FuturesBundle::Parse(plat::ReadFileBytes(bundlePath));
    } catch (const FuturesFileError& error) {
        DebugTrace("Futures bundle %s rejected and deleted: %s\n", bundlePath.c_str(), error.what());
        RemoveQuietly(bundlePath);
        return false;
    }
    // One pass over the records, into the contracts the bundle names.
    std::map<std::string, std::vector<FuturesDailyRecord>> contracts;
    // Seeding the map from the contract list drops records of contracts the bundle does not name.
    // A duplicate contract id gives one entry, and an id with no valid key gets no file.
    for (const FuturesContractId& contract : bundle.contracts) {
        const std::string key = ContractKey(contract.year, contract.month);
        if (IsValidContractKey(key)) {
            contracts.try_emplace(key);
        } else {
            DebugTrace("Futures bundle %s names no contract %d/%d\n", bundlePath.c_str(), contract.year,
                       contract.month);
        }
    }
    // A bundle without records writes no contract files, yet its stamp below still marks the root
    // fetched.
    if (!bundle.records.empty()) {
        // Taken by copy because ScalePrices changes the record; records without data are dropped
        // before scaling.
        for (FuturesDailyRecord record : bundle.records) {
            if (record.IsWithoutData()) {
                continue;
            }
            const auto found = contracts.find(ContractKey(record.deliveryYear, record.deliveryMonth));
            if (found != contracts.end()) {
                ScalePrices(record, rootCode);
                found->second.push_back(record);
            }
        }
        int written = 0;
        // Writes one file per named contract, even one with no records. Progress counts across all
        // files: 950 records give steps at 300, 600 and 900.
        for (const auto& [key, records] : contracts) {
            WriteContractFile(folder / FuturesFileNames::ContractName(key), records);
            for (std::size_t i = 0; i < records.size(); ++i) {
                if (++written % kSplitProgressStep == 0) {
                    CountStep();
                }
            }
        }
    }
    // The stamp marks the root fetched, so it goes last.
    WriteUpdateStamp(folder / FuturesFileNames::kUpdateStampName, bundle.stamp);
    // Removed only after the stamp is written, so a failed write leaves the bundle for another
    // split.
    RemoveQuietly(bundlePath);
    return true;
}

bool FuturesHistory::LoadDailyFile(const std::filesystem::path& path, const std::string& symbol,
                                   const plat::OleDate& sessionOpen, const plat::OleDate& sessionClose) {
    std::vector<FuturesDailyRecord> records;
    try {
        // A failure leaves the series untouched and sends no update request.
        records = marketdata::ReadContractFile(path);
    } catch (const std::exception& error) {
        // A damaged file stays for the next daily update to replace.
        DebugTrace("Contract file %s not loaded: %s\n", path.c_str(), error.what());
        return false;
    }
    m_data->SetSeriesState(TRAPI::BaseData::DAILY, TRAPI::BaseData::kStateReceiving, kEpoch);
    for (const FuturesDailyRecord& record : records) {
        // Records whose day cannot be represented are skipped, not treated as an error.
        if (const std::optional<PriceRecord> bar = record.ToPriceRecord(sessionOpen, sessionClose)) {
            m_data->AddBar(TRAPI::BaseData::DAILY, *bar);
        }
    }
    m_data->SetSeriesState(TRAPI::BaseData::DAILY, TRAPI::BaseData::kStateComplete, kEpoch);
    RequestDailyUpdate(path, symbol);
    return true;
}

// A damaged file is deleted and a read failure leaves it in place; any other exception propagates.
// Progress steps come at records 0, 100, 200 and so on, so 250 records give 3 steps.
void FuturesHistory::LoadCotFile(const std::filesystem::path& path, const std::string& symbol) {
    FuturesCotFile file;
    try {
        file = ReadCotFile(path);
    } catch (const FuturesFileError& error) {
        DebugTrace("COT file %s rejected and deleted: %s\n", path.c_str(), error.what());
        RemoveQuietly(path);
        return;
    } catch (const std::system_error& error) {
        DebugTrace("COT file %s not read: %s\n", path.c_str(), error.what());
        return;
    }
    for (std::size_t i = 0; i < file.records.size(); ++i) {
        m_data->AddCotRecord(file.records[i]);
        if (i % 100 == 0) {
            CountStep();
        }
    }
    // Posted even when the file holds no records, with the file's stamp.
    PostFuturesRequest(QMDRequestKind::FUTCOTHISTORY, symbol, file.stamp);
}

bool FuturesHistory::ReadContractFile(std::vector<FuturesDailyRecord>& records,
                                      std::string_view serviceSymbol) {
    records.clear();
    // The key starts at the first digit: "+BP2009Z" gives "2009Z". A symbol without digits is used
    // whole and then fails the key check.
    const std::size_t digit = serviceSymbol.find_first_of("0123456789");
    const std::string_view key =
        digit == std::string_view::npos ? serviceSymbol : serviceSymbol.substr(digit);
    const int rootCode = m_services.RootCodeOf(serviceSymbol);
    const std::optional<std::filesystem::path> rootFolder = FuturesFileNames::RootFolder(rootCode);
    if (!rootFolder || !IsValidContractKey(key)) {
        return false;
    }
    const std::filesystem::path path = *rootFolder / FuturesFileNames::ContractName(key);
    // Takes the root's lock itself; it does not touch m_data, so it needs no load in progress.
    const auto rootLock = LockFuturesRoot(rootCode);
    if (!Exists(path)) {
        return false;
    }
    try {
        records = marketdata::ReadContractFile(path);
    } catch (const std::exception& error) {
        DebugTrace("Contract file %s not read: %s\n", path.c_str(), error.what());
        records.clear();
    }
    // A read error and an empty file both come back as false, with the vector empty.
    return !records.empty();
}

void FuturesHistory::RequestDailyUpdate(const std::filesystem::path& contractPath,
                                        const std::string& symbol) {
    // Without a stamp file the root was never split, so no update is asked for.
    if (const std::optional<std::int32_t> stamp =
            ReadUpdateStamp(contractPath.parent_path() / FuturesFileNames::kUpdateStampName)) {
        PostFuturesRequest(QMDRequestKind::FUTDAILYHISTORY, symbol, *stamp);
    }
}

void FuturesHistory::PostFuturesRequest(QMDRequestKind kind, const std::string& symbol, std::int32_t stamp) {
    const std::string root = m_services.BrokerToService(symbol, true);
    const std::optional<QMDRequest> request = MakeFuturesRequest(kind, root, stamp);
    // When no request can be built, the failure is logged and nothing is posted.
    if (!request) {
        DebugTrace("No futures update request for %s: root too long\n", symbol.c_str());
        return;
    }
    m_services.PostQMDRequest(*request);
}

void FuturesHistory::CountStep() {
    // On from the set's own count of added bars, which a completed series
    // starts again at 0, so the chart's count follows the whole load.
    if (m_data) {
        m_data->ReportProgress(m_data->GetAddedBarCount() + 1, TRAPI::BaseData::DAILY);
    }
}

}  // namespace marketdata
