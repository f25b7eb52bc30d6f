#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/GDate.h"
#include "marketdata/CotRecord.h"
#include "marketdata/MarketDataLocks.h"
#include "marketdata/PriceRecord.h"
#include "platform/OleDate.h"

namespace plat {
class ArchiveReader;
class ArchiveWriter;
}  // namespace plat

// The delivery-month letters of futures contracts by English month name.
class FuturesMonthTable {
public:
    // The letter of "Jan" .. "Dec"; a blank for any other text.
    static char LetterOfName(std::string_view name);
    // The letter of month 1 .. 12; a blank outside.
    static char LetterOfMonth(int month);
};

namespace marketdata {

// A futures history file that cannot be what it claims: cut short, a wrong
// signature, a count that does not fit.
class FuturesFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One day of one futures contract: the 32-byte record of bundles, contract
// files and daily update replies.
struct FuturesDailyRecord {
    static constexpr std::size_t kStoredSize = 32;
    static constexpr std::int32_t kEmptyDate = GDate::kEmptyDay;

    std::int32_t date = kEmptyDate;  // yyyymmdd; a year part below 100 counts from 1900
    std::int16_t deliveryYear = 0;
    std::int16_t deliveryMonth = 0;
    float open = 0.0f;
    float high = 0.0f;
    float low = 0.0f;
    float close = 0.0f;
    float volume = 0.0f;  // truncating to -666 marks a record without data
    float openInterest = 0.0f;

    bool IsEmpty() const { return date == kEmptyDate; }
    // The maker's mark for a day without data, never stored in a contract file.
    bool IsWithoutData() const;
    // The trading day; the empty date for an empty record.
    GDate GetDate() const;
    // The volume truncated towards zero, held within 32 bits as the files mean it.
    std::int32_t TruncatedVolume() const;

    void Write(plat::ArchiveWriter& out) const;
    // Throws plat::ArchiveError when fewer than 32 bytes are left.
    static FuturesDailyRecord Read(plat::ArchiveReader& in);

    // The daily bar of a contract whose session opens and closes at these
    // times of day (dates on 1899-12-30): dated at the session's opening, on
    // the evening before when the session runs over midnight. Empty when the
    // record's day cannot be represented.
    std::optional<PriceRecord> ToPriceRecord(const plat::OleDate& sessionOpen,
                                             const plat::OleDate& sessionClose) const;

    bool operator==(const FuturesDailyRecord& other) const = default;
};

// The date-time moved to the session it belongs to and stamped with the
// opening time: a session that opens later in the day than it closes began
// the evening before. Invalid when the result cannot be represented.
plat::OleDate StampSessionTime(const plat::OleDate& sessionOpen, const plat::OleDate& sessionClose,
                               const plat::OleDate& dateTime);

// The maker's prices of some roots come in other units than the broker's;
// applied on the way into a contract file, never when one is read.
void ScalePrices(FuturesDailyRecord& record, int rootCode);

// "2009Z": the delivery year in decimal and the month letter (a blank for a
// month outside 1 .. 12).
std::string ContractKey(int year, int month);
// Whether a contract key may become a file name: four digits and a delivery
// letter. Keys come from peers and symbols, so nothing else reaches a path.
bool IsValidContractKey(std::string_view key);

// A delivery contract named in a bundle.
struct FuturesContractId {
    std::int16_t year = 0;
    std::int16_t month = 0;
    bool operator==(const FuturesContractId& other) const = default;
};

// A root's bundle (".fut") as the data host sends it: signature, stamp, the
// contracts it holds and the daily records of all of them in any order.
struct FuturesBundle {
    static constexpr std::string_view kSignature{"\x92QSI\r\nKOV5FuturesData\x1a\n", 24};

    std::int32_t stamp = 0;
    std::vector<FuturesContractId> contracts;
    std::vector<FuturesDailyRecord> records;

    // Throws FuturesFileError for a wrong signature, a missing stamp or count,
    // or a contract list that does not fit. A tail shorter than a record
    // after the last whole one is ignored, as the format says.
    static FuturesBundle Parse(std::string_view bytes);
    std::string Serialize() const;
};

// A contract file (".tfd"): the records followed by their count.
struct FuturesContractFile {
    // Throws FuturesFileError when the file is shorter than its count or
    // the count is negative or larger than the records it holds. A count
    // smaller than the records present reads only that many.
    static std::vector<FuturesDailyRecord> Parse(std::string_view bytes);
    static std::string Serialize(std::span<const FuturesDailyRecord> records);
};

// A root's Commitments of Traders file (".cot"): signature, stamp, records.
struct FuturesCotFile {
    static constexpr std::string_view kSignature{"\x92QSI\r\nKOV5COTData\x1a\n", 20};

    std::int32_t stamp = 0;
    std::vector<DataRecCOT> records;

    // Throws FuturesFileError for a wrong signature or a missing stamp;
    // reading ends at the last whole record.
    static FuturesCotFile Parse(std::string_view bytes);
    std::string Serialize() const;
};

// "LastUpdate.dbi": the root's update stamp; nullopt when shorter than 4 bytes.
std::optional<std::int32_t> ParseUpdateStamp(std::string_view bytes);
std::string SerializeUpdateStamp(std::int32_t stamp);

// Names of a root's files. The root code must be positive: it becomes a
// folder name.
struct FuturesFileNames {
    static constexpr const char* kUpdateStampName = "LastUpdate.dbi";

    // Data folder + the back-end's cache folder + the root code; nullopt for
    // a code that is not positive.
    static std::optional<std::filesystem::path> RootFolder(int rootCode);
    static std::string BundleName(int rootCode) { return std::to_string(rootCode) + ".fut"; }
    static std::string CotName(int rootCode) { return std::to_string(rootCode) + ".cot"; }
    static std::string ContractName(std::string_view key) { return std::string(key) + ".tfd"; }
};

// Whole-file reads and writes. Reads throw std::system_error when the file
// cannot be read and FuturesFileError when it is damaged; writes replace the
// file by temporary file and rename, so a failure leaves the old content.
std::vector<FuturesDailyRecord> ReadContractFile(const std::filesystem::path& path);
void WriteContractFile(const std::filesystem::path& path, std::span<const FuturesDailyRecord> records);
FuturesCotFile ReadCotFile(const std::filesystem::path& path);
void WriteCotFile(const std::filesystem::path& path, const FuturesCotFile& file);
// nullopt when the file is missing, unreadable or short.
std::optional<std::int32_t> ReadUpdateStamp(const std::filesystem::path& path);
void WriteUpdateStamp(const std::filesystem::path& path, std::int32_t stamp);

// The lock of one root's files. Downloads, splits and loads on the adapter's
// thread and merges on the response worker both take it, so neither sees the
// other's half-done work. Recursive: a load reads its root's files again while
// holding it. Its place in the lock order: MarketDataLocks.h.
std::unique_lock<FuturesRootMutex> LockFuturesRoot(int rootCode);

}  // namespace marketdata
