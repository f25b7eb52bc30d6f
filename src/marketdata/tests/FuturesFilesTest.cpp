/*
 * Checks the binary futures files against byte strings built by FuturesDataHost: bundles with a
 * header, contract ids and 32-byte daily records, per-contract files that end in a record count,
 * commitments-of-traders files of 64-byte records, and four-byte update stamps. Each format is
 * parsed, compared field by field and serialized back to the same bytes, and damaged inputs must
 * throw FuturesFileError. The remaining tests cover contract keys, price scaling by root code,
 * turning a daily record into a price record stamped at the session opening, and naming a root's
 * cache folder.
 */
#include "marketdata/FuturesFiles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "marketdata/tests/FuturesTestSupport.h"
#include "platform/Archive.h"
#include "testing/FuturesDataHost.h"
#include "testing/TempDir.h"
#include "testing/TestEnvironment.h"

namespace {

using marketdata::FuturesBundle;
using marketdata::FuturesContractFile;
using marketdata::FuturesCotFile;
using marketdata::FuturesDailyRecord;
using marketdata::FuturesFileError;
using testing_support::FuturesDataHost;

// Both builders give high open+1, low open-1, close open+0.5 and open interest 7, so host bars and
// parsed records can be compared directly.
FuturesDataHost::DailyBar HostBar(std::int32_t date, std::int16_t year, std::int16_t month, float open,
                                  float volume) {
    return {date, year, month, open, open + 1, open - 1, open + 0.5f, volume, 7.0f};
}

FuturesDailyRecord Record(std::int32_t date, std::int16_t year, std::int16_t month, float open,
                          float volume) {
    return {date, year, month, open, open + 1, open - 1, open + 0.5f, volume, 7.0f};
}

// Contract file bytes from the stand-in's writer: the bars of a bundle
// without its header, then the count.
std::string ContractBytes(const std::vector<FuturesDataHost::DailyBar>& bars, std::int32_t count) {
    // With no contracts the bundle's fixed part is 32 bytes, so cutting there leaves only the
    // 32-byte bars; the count is appended in host byte order.
    std::string bytes = FuturesDataHost::MakeBundle(0, {}, bars).substr(32);
    bytes.append(reinterpret_cast<const char*>(&count), 4);
    return bytes;
}

TEST(FuturesFiles, MonthLettersAndContractKeys) {
    EXPECT_EQ(FuturesMonthTable::LetterOfName("Jan"), 'F');
    EXPECT_EQ(FuturesMonthTable::LetterOfName("Dec"), 'Z');
    // Month names match case-sensitively, and unknown names or months give a blank letter.
    EXPECT_EQ(FuturesMonthTable::LetterOfName("jan"), ' ');
    EXPECT_EQ(FuturesMonthTable::LetterOfMonth(4), 'J');
    EXPECT_EQ(FuturesMonthTable::LetterOfMonth(0), ' ');
    EXPECT_EQ(marketdata::ContractKey(2009, 12), "2009Z");
    EXPECT_EQ(marketdata::ContractKey(2009, 13), "2009 ");

    for (const char* good : {"2009Z", "1999F", "2010H"}) {
        EXPECT_TRUE(marketdata::IsValidContractKey(good)) << good;
    }
    for (const char* bad : {"2009 ", "2009", "209Z", "2009A", "../9Z", "2009Z/", "", "-100Z"}) {
        EXPECT_FALSE(marketdata::IsValidContractKey(bad)) << bad;
    }
}

TEST(FuturesFiles, BundleRoundTripsByteForByte) {
    const std::string bytes = FuturesDataHost::MakeBundle(
        4711, {{2009, 12}, {2010, 3}},
        {HostBar(20091102, 2009, 12, 1.5f, 10), HostBar(20091103, 2010, 3, 2.5f, 20)});
    // A 24-byte header, 8 more bytes, 4 per contract id and 32 per daily record.
    ASSERT_EQ(bytes.size(), 24u + 8 + 2 * 4 + 2 * 32);
    const FuturesBundle bundle = FuturesBundle::Parse(bytes);
    EXPECT_EQ(bundle.stamp, 4711);
    ASSERT_EQ(bundle.contracts.size(), 2u);
    EXPECT_EQ(bundle.contracts[1], (marketdata::FuturesContractId{2010, 3}));
    ASSERT_EQ(bundle.records.size(), 2u);
    EXPECT_EQ(bundle.records[0], Record(20091102, 2009, 12, 1.5f, 10));
    EXPECT_EQ(bundle.Serialize(), bytes);

    // A tail shorter than a record is ignored.
    EXPECT_EQ(FuturesBundle::Parse(bytes + "abc").records.size(), 2u);
}

TEST(FuturesFiles, DamagedFilesAreRejected) {
    const std::string bundle =
        FuturesDataHost::MakeBundle(1, {{2009, 12}}, {HostBar(20091102, 2009, 12, 1, 1)});
    // Byte 5 of the header is altered, byte 28 set to 0x7f asks for more entries than the bytes
    // hold, and four 0xff bytes there make the count negative.
    std::string badSignature = bundle;
    badSignature[5] = 'X';
    std::string hugeCount = bundle;
    hugeCount[28] = '\x7f';
    std::string negativeCount = bundle;
    std::memset(&negativeCount[28], 0xff, 4);
    // Cuts at 10, 27 and 30 bytes stop inside the fixed 32-byte part.
    for (const std::string& bytes : {bundle.substr(0, 10), bundle.substr(0, 27), bundle.substr(0, 30),
                                     badSignature, hugeCount, negativeCount}) {
        EXPECT_THROW(FuturesBundle::Parse(bytes), FuturesFileError) << bytes.size();
    }

    // Rejected: three bytes, a trailer claiming two records over one bar, a count of -1, and
    // dropping the first byte, which leaves 31 bytes before the trailer, less than a record.
    const std::string contract = ContractBytes({HostBar(20091102, 2009, 12, 1, 1)}, 1);
    for (const std::string& bytes :
         {std::string("abc"), ContractBytes({HostBar(20091102, 2009, 12, 1, 1)}, 2), ContractBytes({}, -1),
          contract.substr(1)}) {
        EXPECT_THROW(FuturesContractFile::Parse(bytes), FuturesFileError) << bytes.size();
    }

    const std::string cot = FuturesDataHost::MakeCotFile(3, {});
    std::string cotSignature = cot;
    cotSignature[8] = 'x';
    for (const std::string& bytes : {cot.substr(0, 19), cot.substr(0, 22), cotSignature}) {
        EXPECT_THROW(FuturesCotFile::Parse(bytes), FuturesFileError) << bytes.size();
    }
}

TEST(FuturesFiles, ContractFilesReadTheirTrailerCount) {
    const std::vector<FuturesDataHost::DailyBar> bars{HostBar(20091102, 2009, 12, 1, 5),
                                                      HostBar(20091103, 2009, 12, 2, 6)};
    const std::string bytes = ContractBytes(bars, 2);
    const std::vector<FuturesDailyRecord> records = FuturesContractFile::Parse(bytes);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1], Record(20091103, 2009, 12, 2, 6));
    EXPECT_EQ(FuturesContractFile::Serialize(records), bytes);

    // A trailer count below the number of bars present limits how many are read: 0 gives none and
    // 1 gives only the first.
    EXPECT_TRUE(FuturesContractFile::Parse(ContractBytes(bars, 0)).empty());
    EXPECT_EQ(FuturesContractFile::Parse(ContractBytes(bars, 1)).size(), 1u);
}

TEST(FuturesFiles, CotFilesAndUpdateStampsRoundTrip) {
    FuturesDataHost::CotRecord first{};
    FuturesDataHost::CotRecord second{};
    for (int i = 0; i < 16; ++i) {
        first[i] = 100 + i;
        second[i] = -i;
    }
    first[0] = 20090106;
    const std::string bytes = FuturesDataHost::MakeCotFile(-9, {first, second});
    // A 20-byte header, a 4-byte stamp and 64 bytes per record.
    ASSERT_EQ(bytes.size(), 20u + 4 + 2 * 64);
    const FuturesCotFile file = FuturesCotFile::Parse(bytes);
    EXPECT_EQ(file.stamp, -9);
    ASSERT_EQ(file.records.size(), 2u);
    EXPECT_EQ(file.records[0].date, 20090106);
    // The sixteen integers map in order to date, stamp and the fourteen counts, so first[1] is the
    // stamp and first[15] ends up in futuresAndOptions.smallTradersShort.
    EXPECT_EQ(file.records[0].stamp, 101);
    EXPECT_EQ(file.records[0].futuresAndOptions.smallTradersShort, 115);
    EXPECT_EQ(file.Serialize(), bytes);
    // Reading ends at the last whole record.
    EXPECT_EQ(FuturesCotFile::Parse(bytes + std::string(63, '\0')).records.size(), 2u);

    // The stamp is read little-endian, so bytes 01 02 00 80 give 0x80000201; fewer than four bytes
    // give no stamp.
    EXPECT_EQ(marketdata::ParseUpdateStamp(std::string("\x01\x02\x00\x80", 4)), std::int32_t(0x80000201));
    EXPECT_EQ(marketdata::ParseUpdateStamp(std::string("\x01\x02\x00", 3)), std::nullopt);
    EXPECT_EQ(marketdata::SerializeUpdateStamp(-2), std::string("\xfe\xff\xff\xff", 4));

    testing_support::TempDir dir;
    // A missing file and a two-byte file both read as no stamp.
    EXPECT_EQ(marketdata::ReadUpdateStamp(dir / "LastUpdate.dbi"), std::nullopt);
    marketdata::WriteUpdateStamp(dir / "LastUpdate.dbi", 77);
    EXPECT_EQ(marketdata::ReadUpdateStamp(dir / "LastUpdate.dbi"), 77);
    std::ofstream(dir / "short.dbi", std::ios::binary) << "ab";
    EXPECT_EQ(marketdata::ReadUpdateStamp(dir / "short.dbi"), std::nullopt);
}

TEST(FuturesFiles, PricesAreScaledByRootCode) {
    struct Case {
        int rootCode;
        float open;
        float scaled;
    };
    // Per the table, code 6 multiplies by 100, 280525 by 10, 1128 divides by 100, 192425 by 10,
    // and 111525 and -1 leave the price as it is.
    const Case cases[] = {{6, 1.2345f, 123.45f}, {280525, 12.5f, 125.0f}, {111525, 1.2345f, 1.2345f},
                          {1128, 150.0f, 1.5f},  {192425, 55.0f, 5.5f},   {-1, 3.0f, 3.0f}};
    for (const Case& c : cases) {
        FuturesDailyRecord record = Record(20091102, 2009, 12, c.open, 1234.0f);
        marketdata::ScalePrices(record, c.rootCode);
        EXPECT_FLOAT_EQ(record.open, c.scaled) << c.rootCode;
        // Only prices are scaled: volume and open interest keep their values.
        EXPECT_EQ(record.volume, 1234.0f) << c.rootCode;
        EXPECT_EQ(record.openInterest, 7.0f) << c.rootCode;
    }
}

TEST(FuturesFiles, RecordsWithoutDataAndOldYears) {
    // The volume is compared by its integer part: -666.4 truncates to -666 and marks a record
    // without data, while -665.9 truncates to -665.
    for (const float volume : {-666.0f, -666.4f}) {
        EXPECT_TRUE(Record(20091102, 2009, 12, 1, volume).IsWithoutData()) << volume;
    }
    for (const float volume : {-665.9f, 0.0f, -667.0f}) {
        EXPECT_FALSE(Record(20091102, 2009, 12, 1, volume).IsWithoutData()) << volume;
    }
    GDate expected;
    expected.SetYMD(1909, 3, 4);
    // A short date field takes its year from the record's year, so 90304 with year 1909 gives 4
    // March 1909.
    EXPECT_EQ(Record(90304, 1909, 3, 1, 1).GetDate(), expected);
    expected.SetYMD(100, 3, 4);
    EXPECT_EQ(Record(1000304, 100, 3, 1, 1).GetDate(), expected);
    EXPECT_EQ(FuturesDailyRecord().GetDate(), GDate());
}

TEST(FuturesFiles, DailyBarsAreStampedWithTheSessionOpening) {
    const FuturesDailyRecord record = Record(20091102, 2009, 12, 1.5f, 1234.9f);
    // A session over midnight belongs to the evening before.
    const std::optional<PriceRecord> evening =
        record.ToPriceRecord(plat::OleDate(1899, 12, 30, 17, 0), plat::OleDate(1899, 12, 30, 16, 15));
    // The session times sit on day zero; a start of 17:00 after an end of 16:15 means the session
    // spans midnight, so the bar for 2 November is stamped 17:00 on 1 November.
    ASSERT_TRUE(evening);
    EXPECT_EQ(evening->GetDate(), plat::OleDate(2009, 11, 1, 17, 0).Raw());
    EXPECT_EQ(evening->GetField(PriceField::kTradeOpen), 1.5);
    EXPECT_EQ(evening->GetField(PriceField::kTradeClose), 2.0);
    // The volume of 1234.9 is truncated to 1234.
    EXPECT_EQ(evening->GetVolume(), 1234);
    EXPECT_EQ(evening->GetOpenInterest(), 7.0f);
    EXPECT_TRUE(evening->Has(PriceField::kInterestCount | PriceField::kDateTime | PriceField::kVolume));

    const std::optional<PriceRecord> day =
        record.ToPriceRecord(plat::OleDate(1899, 12, 30, 8, 30), plat::OleDate(1899, 12, 30, 15, 15));
    ASSERT_TRUE(day);
    // With the start before the end, the bar keeps its own day at the opening time.
    EXPECT_EQ(day->GetDate(), plat::OleDate(2009, 11, 2, 8, 30).Raw());

    // Month 13 makes the date invalid, so no price record is produced.
    EXPECT_FALSE(Record(20091345, 2009, 12, 1, 1).ToPriceRecord(plat::OleDate(), plat::OleDate()));
}

TEST(FuturesFiles, RootFoldersNeedAPositiveCode) {
    testing_support::TestEnvironment environment;
    marketdata_test::ScopedFuturesBackEnd backEnd;
    // The folder is named by the code and sits in the GVX_Cache folder; codes of zero or below
    // give no folder.
    const auto folder = marketdata::FuturesFileNames::RootFolder(111525);
    ASSERT_TRUE(folder);
    EXPECT_EQ(folder->filename(), "111525");
    EXPECT_EQ(folder->parent_path().filename(), "GVX_Cache");
    EXPECT_FALSE(marketdata::FuturesFileNames::RootFolder(0));
    EXPECT_FALSE(marketdata::FuturesFileNames::RootFolder(-1));
}

}  // namespace
