/*
 * Reads and writes the futures cache files as byte strings, through the platform's archive reader
 * and writer: bundles and COT files (each a signature, an int32 stamp, then fixed-size records),
 * per-contract files (records followed by a trailing int32 count), and bare update stamps. Each
 * Parse checks its counts against the bytes left and throws FuturesFileError when they do not fit.
 * The Read and Write helpers add the file step, writing atomically. Alongside are the conversion
 * of a daily record into a PriceRecord stamped with its session's open time, price scaling by root
 * code, contract keys built from month letters, and one lock per root code.
 */
#include "marketdata/FuturesFiles.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <system_error>

#include "foundation/Folders.h"
#include "platform/Archive.h"
#include "platform/AtomicFile.h"

namespace {

// One entry of the month table: the three-letter name and its single-letter contract code, indexed
// so entry i holds month i + 1.
struct MonthName {
    const char* name;
    char letter;
};

constexpr std::array<MonthName, 12> kMonths{{{"Jan", 'F'},
                                             {"Feb", 'G'},
                                             {"Mar", 'H'},
                                             {"Apr", 'J'},
                                             {"May", 'K'},
                                             {"Jun", 'M'},
                                             {"Jul", 'N'},
                                             {"Aug", 'Q'},
                                             {"Sep", 'U'},
                                             {"Oct", 'V'},
                                             {"Nov", 'X'},
                                             {"Dec", 'Z'}}};

int SecondsOfDay(const plat::OleDate& time) {
    return time.GetHour() * 3600 + time.GetMinute() * 60 + time.GetSecond();
}

// The checks of every Parse go through here, so each bad-layout case is reported as
// FuturesFileError with its message.
void Expect(bool condition, const char* what) {
    if (!condition) {
        throw marketdata::FuturesFileError(what);
    }
}

// Splits the signature off a file's bytes.
plat::ArchiveReader SignedReader(std::string_view bytes, std::string_view signature, const char* kind) {
    // A short input compares as unequal here, so it throws rather than reading past its end; the
    // returned reader is positioned just after the signature.
    if (bytes.substr(0, signature.size()) != signature) {
        throw marketdata::FuturesFileError(std::string(kind) + " without its signature");
    }
    plat::ArchiveReader in(bytes);
    in.Skip(signature.size());
    return in;
}

}  // namespace

char FuturesMonthTable::LetterOfName(std::string_view name) {
    for (const MonthName& month : kMonths) {
        if (name == month.name) {
            return month.letter;
        }
    }
    // An unknown name gives a blank, which IsValidContractKey rejects.
    return ' ';
}

char FuturesMonthTable::LetterOfMonth(int month) {
    // Goes through the month's name, so month 3 gives 'H'; months outside 1 to 12 give a blank.
    return month >= 1 && month <= 12 ? LetterOfName(kMonths[month - 1].name) : ' ';
}

namespace marketdata {

bool FuturesDailyRecord::IsWithoutData() const {
    // Any volume whose whole part equals the marker counts, so fractions of it also mark a record
    // without data.
    return std::trunc(volume) == -666.0f;
}

GDate FuturesDailyRecord::GetDate() const {
    GDate day;
    if (!IsEmpty()) {
        day.SetYYYYMMDD(date);
    }
    return day;
}

// NaN gives 0; other volumes are truncated toward zero and clamped into the int32 range before the
// cast, so infinities and huge floats cannot overflow it.
std::int32_t FuturesDailyRecord::TruncatedVolume() const {
    if (std::isnan(volume)) {
        return 0;
    }
    const double whole = std::trunc(static_cast<double>(volume));
    return static_cast<std::int32_t>(
        std::clamp(whole, static_cast<double>(std::numeric_limits<std::int32_t>::min()),
                   static_cast<double>(std::numeric_limits<std::int32_t>::max())));
}

// Layout: int32 date, two int16 delivery fields, then six floats in this order; Read takes the
// fields back in the same order.
void FuturesDailyRecord::Write(plat::ArchiveWriter& out) const {
    out.WriteInt32(date);
    out.WriteInt16(deliveryYear);
    out.WriteInt16(deliveryMonth);
    for (const float value : {open, high, low, close, volume, openInterest}) {
        out.WriteFloat(value);
    }
}

FuturesDailyRecord FuturesDailyRecord::Read(plat::ArchiveReader& in) {
    // Slicing kStoredSize bytes first keeps the outer reader advanced by exactly one stored
    // record, whatever the field reads take.
    plat::ArchiveReader record(in.ReadBytes(kStoredSize));
    FuturesDailyRecord result;
    result.date = record.ReadInt32();
    result.deliveryYear = record.ReadInt16();
    result.deliveryMonth = record.ReadInt16();
    for (float* value :
         {&result.open, &result.high, &result.low, &result.close, &result.volume, &result.openInterest}) {
        *value = record.ReadFloat();
    }
    return result;
}

std::optional<PriceRecord> FuturesDailyRecord::ToPriceRecord(const plat::OleDate& sessionOpen,
                                                             const plat::OleDate& sessionClose) const {
    // The date is YYYYMMDD; a two-digit year such as 99 becomes 1999.
    int year = date / 10000;
    if (year < 100) {
        year += 1900;
    }
    // The bar starts at the session's close time so StampSessionTime treats it as belonging to the
    // session that ends that day: for an overnight session it moves to the previous day.
    const plat::OleDate day(year, (date % 10000) / 100, date % 100, sessionClose.GetHour(),
                            sessionClose.GetMinute(), 0);
    const plat::OleDate stamped = StampSessionTime(sessionOpen, sessionClose, day);
    if (!stamped.IsValid()) {
        return std::nullopt;
    }
    PriceRecord bar;
    bar.Reset();
    bar.SetField(PriceField::kTradeOpen, open);
    bar.SetField(PriceField::kTradeHigh, high);
    bar.SetField(PriceField::kTradeLow, low);
    bar.SetField(PriceField::kTradeClose, close);
    bar.SetDate(stamped.Raw());
    bar.SetVolume(TruncatedVolume());
    bar.SetOpenInterest(openInterest);
    bar.SetInterestCount(0);
    return bar;
}

// Maps a time to the open of the session it belongs to. Example: open 18:00 (64800 s), close 17:00
// (61200 s); a time of 09:30 (34200 s) is at or before the close, so the day goes back one and the
// result is the previous day at 18:00, while 19:00 stays on its own day at 18:00. When the open is
// not after the close, the day is kept.
plat::OleDate StampSessionTime(const plat::OleDate& sessionOpen, const plat::OleDate& sessionClose,
                               const plat::OleDate& dateTime) {
    if (!dateTime.IsValid()) {
        return dateTime;
    }
    plat::OleDate day(dateTime.GetYear(), dateTime.GetMonth(), dateTime.GetDay());
    // Seconds of the time are left out here, while the session bounds count theirs.
    const int timeOfDay = dateTime.GetHour() * 3600 + dateTime.GetMinute() * 60;
    if (SecondsOfDay(sessionOpen) > SecondsOfDay(sessionClose) && timeOfDay <= SecondsOfDay(sessionClose)) {
        day -= plat::OleDateSpan(1, 0, 0, 0);
    }
    // Stepping back a day can leave the valid range; the invalid day is then returned as it is.
    if (!day.IsValid()) {
        return day;
    }
    return plat::OleDate(day.GetYear(), day.GetMonth(), day.GetDay(), sessionOpen.GetHour(),
                         sessionOpen.GetMinute(), 0);
}

// Only open, high, low and close are scaled; volume and open interest are left alone, and roots
// not in the table stay unchanged. Example: factor -100 turns 12345 into 123.45; factor 100 turns
// 1.5 into 150.
void ScalePrices(FuturesDailyRecord& record, int rootCode) {
    // Positive: multiply by it; negative: divide by its magnitude.
    static const std::map<int, int> kFactors = [] {
        std::map<int, int> factors{{6, 100}, {280525, 10}, {280526, 10}};
        for (const int code :
             {1128,   1129,   1130,   1131,   111425, 111426, 113525, 113526, 121925, 170626, 171426,
              200225, 222225, 233525, 233526, 271725, 271726, 273525, 273526, 280125, 280826, 313525,
              313526, 500001, 500009, 500010, 500011, 500012, 500033, 500034, 500035, 500036}) {
            factors[code] = -100;
        }
        for (const int code : {192425, 192426, 221525, 221526}) {
            factors[code] = -10;
        }
        return factors;
    }();
    const auto found = kFactors.find(rootCode);
    if (found == kFactors.end()) {
        return;
    }
    const int factor = found->second;
    for (float* price : {&record.open, &record.high, &record.low, &record.close}) {
        const double value = *price;
        *price = static_cast<float>(factor > 0 ? value * factor : value / -factor);
    }
}

std::string ContractKey(int year, int month) {
    // Year digits plus the month letter, so 2030 with month 12 gives "2030Z"; a month outside 1 to
    // 12 appends a blank and the key fails IsValidContractKey.
    return std::to_string(year) + FuturesMonthTable::LetterOfMonth(month);
}

// Accepts exactly four digits followed by a letter from the month table.
bool IsValidContractKey(std::string_view key) {
    if (key.size() != 5 ||
        !std::all_of(key.begin(), key.begin() + 4, [](char c) { return c >= '0' && c <= '9'; })) {
        return false;
    }
    for (const MonthName& month : kMonths) {
        if (key[4] == month.letter) {
            return true;
        }
    }
    return false;
}

FuturesBundle FuturesBundle::Parse(std::string_view bytes) {
    plat::ArchiveReader in = SignedReader(bytes, kSignature, "futures bundle");
    Expect(in.Remaining() >= 8, "futures bundle cut short before its contract count");
    FuturesBundle bundle;
    bundle.stamp = in.ReadInt32();
    const std::int32_t count = in.ReadInt32();
    // Checked before the reserve, so a corrupt count cannot ask for a huge allocation; the 64-bit
    // product cannot overflow. Each contract takes two int16s, 4 bytes.
    Expect(count >= 0 && static_cast<std::uint64_t>(count) * 4 <= in.Remaining(),
           "futures bundle whose contract list does not fit");
    bundle.contracts.reserve(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i) {
        FuturesContractId contract;
        contract.year = in.ReadInt16();
        contract.month = in.ReadInt16();
        bundle.contracts.push_back(contract);
    }
    // Records fill the rest; bytes left over after the last whole record are ignored.
    const std::size_t records = in.Remaining() / FuturesDailyRecord::kStoredSize;
    bundle.records.reserve(records);
    for (std::size_t i = 0; i < records; ++i) {
        bundle.records.push_back(FuturesDailyRecord::Read(in));
    }
    return bundle;
}

std::string FuturesBundle::Serialize() const {
    plat::ArchiveWriter out;
    out.Reserve(kSignature.size() + 8 + contracts.size() * 4 +
                records.size() * FuturesDailyRecord::kStoredSize);
    out.WriteBytes(kSignature);
    out.WriteInt32(stamp);
    out.WriteInt32(static_cast<std::int32_t>(contracts.size()));
    for (const FuturesContractId& contract : contracts) {
        out.WriteInt16(contract.year);
        out.WriteInt16(contract.month);
    }
    for (const FuturesDailyRecord& record : records) {
        record.Write(out);
    }
    return out.Take();
}

std::vector<FuturesDailyRecord> FuturesContractFile::Parse(std::string_view bytes) {
    Expect(bytes.size() >= 4, "contract file shorter than its record count");
    // The record count sits in the last 4 bytes, after the records.
    plat::ArchiveReader trailer(bytes.substr(bytes.size() - 4));
    const std::int32_t count = trailer.ReadInt32();
    // Records are read from the start of the bytes; any bytes between the counted records and the
    // trailer are ignored.
    Expect(
        count >= 0 && static_cast<std::uint64_t>(count) * FuturesDailyRecord::kStoredSize <= bytes.size() - 4,
        "contract file whose record count exceeds its records");
    plat::ArchiveReader in(bytes);
    std::vector<FuturesDailyRecord> records;
    records.reserve(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i) {
        records.push_back(FuturesDailyRecord::Read(in));
    }
    return records;
}

std::string FuturesContractFile::Serialize(std::span<const FuturesDailyRecord> records) {
    plat::ArchiveWriter out;
    out.Reserve(records.size() * FuturesDailyRecord::kStoredSize + 4);
    for (const FuturesDailyRecord& record : records) {
        record.Write(out);
    }
    out.WriteInt32(static_cast<std::int32_t>(records.size()));
    return out.Take();
}

FuturesCotFile FuturesCotFile::Parse(std::string_view bytes) {
    plat::ArchiveReader in = SignedReader(bytes, kSignature, "COT file");
    Expect(in.Remaining() >= 4, "COT file cut short before its stamp");
    FuturesCotFile file;
    file.stamp = in.ReadInt32();
    file.records.reserve(in.Remaining() / DataRecCOT::kStoredSize);
    // No count is stored: whole records are read while they fit, and a trailing partial record is
    // dropped.
    while (in.Remaining() >= DataRecCOT::kStoredSize) {
        file.records.push_back(DataRecCOT::Read(in));
    }
    return file;
}

std::string FuturesCotFile::Serialize() const {
    plat::ArchiveWriter out;
    out.Reserve(kSignature.size() + 4 + records.size() * DataRecCOT::kStoredSize);
    out.WriteBytes(kSignature);
    out.WriteInt32(stamp);
    for (const DataRecCOT& record : records) {
        record.Write(out);
    }
    return out.Take();
}

std::optional<std::int32_t> ParseUpdateStamp(std::string_view bytes) {
    // Fewer than 4 bytes gives no stamp; bytes after the first four are ignored.
    if (bytes.size() < 4) {
        return std::nullopt;
    }
    plat::ArchiveReader in(bytes);
    return in.ReadInt32();
}

std::string SerializeUpdateStamp(std::int32_t stamp) {
    plat::ArchiveWriter out;
    out.WriteInt32(stamp);
    return out.Take();
}

std::optional<std::filesystem::path> FuturesFileNames::RootFolder(int rootCode) {
    // Zero and negative codes have no folder.
    if (rootCode <= 0) {
        return std::nullopt;
    }
    return GetDataFolder(false) / GetCachePath() / std::to_string(rootCode);
}

std::vector<FuturesDailyRecord> ReadContractFile(const std::filesystem::path& path) {
    return FuturesContractFile::Parse(plat::ReadFileBytes(path));
}

void WriteContractFile(const std::filesystem::path& path, std::span<const FuturesDailyRecord> records) {
    plat::WriteFileAtomically(path, FuturesContractFile::Serialize(records));
}

FuturesCotFile ReadCotFile(const std::filesystem::path& path) {
    return FuturesCotFile::Parse(plat::ReadFileBytes(path));
}

void WriteCotFile(const std::filesystem::path& path, const FuturesCotFile& file) {
    plat::WriteFileAtomically(path, file.Serialize());
}

std::optional<std::int32_t> ReadUpdateStamp(const std::filesystem::path& path) {
    std::error_code error;
    // A missing path, a non-regular file or a failed status check all give no stamp, without
    // throwing.
    if (!std::filesystem::is_regular_file(path, error)) {
        return std::nullopt;
    }
    try {
        return ParseUpdateStamp(plat::ReadFileBytes(path));
    } catch (const std::system_error&) {
        return std::nullopt;
    }
}

void WriteUpdateStamp(const std::filesystem::path& path, std::int32_t stamp) {
    plat::WriteFileAtomically(path, SerializeUpdateStamp(stamp));
}

// Callers working on the same root code serialize on one mutex, while different roots do not block
// each other.
std::unique_lock<FuturesRootMutex> LockFuturesRoot(int rootCode) {
    // A handful of roots per session: the locks live as long as the process.
    static std::mutex registryMutex;
    static std::map<int, std::unique_ptr<FuturesRootMutex>> locks;
    FuturesRootMutex* rootLock = nullptr;
    {
        const std::lock_guard guard(registryMutex);
        // Each mutex is held by pointer, so its address stays fixed while the map grows; entries
        // are never removed.
        std::unique_ptr<FuturesRootMutex>& slot = locks[rootCode];
        if (!slot) {
            slot = std::make_unique<FuturesRootMutex>();
        }
        rootLock = slot.get();
    }
    // Locked outside the registry guard, so waiting for one root does not hold up lookups of other
    // roots.
    return std::unique_lock(*rootLock);
}

}  // namespace marketdata
