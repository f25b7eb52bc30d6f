/*
 * Checks the text lookups for exchange codes and SIC codes against tables of expected strings, one
 * EXPECT per case with the code streamed into the failure message. The cases sit on both sides of
 * each known range and include gaps, zero, negatives and large values, so each fallback text is
 * pinned down as well as the named ones.
 */
#include "marketdata/StockSymbolTexts.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

// Each code goes through std::int8_t before the call, so the cases span the whole signed byte from
// -128 to 127; 1 and 11 giving the same text, and the gaps at 31, 32 and 63, are pinned as they
// stand.
TEST(StockSymbolTexts, Exchanges) {
    const struct {
        int code;
        const char* text;
    } cases[] = {
        {0, "CBOE"},
        {1, "AMEX"},
        {11, "AMEX"},
        {30, "AMSTERDAM"},
        {31, "UNKNOWN EXCHANGE: 31"},
        {32, "UNKNOWN EXCHANGE: 32"},
        {33, "CHICAGO BOARD OF TRADE"},
        {50, "INTERNATIONAL PETROLIUM"},
        {62, "WINNIPEG"},
        {63, "UNKNOWN EXCHANGE: 63"},
        {127, "UNKNOWN EXCHANGE: 127"},
        {-1, "UNKNOWN EXCHANGE: -1"},  // the byte 255 a symbol specification starts with
        {-128, "UNKNOWN EXCHANGE: -128"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ExchangeText(static_cast<std::int8_t>(c.code)), c.text) << c.code;
    }
}

// Pairs such as 999 and 1000 or 1799 and 1800 test each range's last and first code, so moving a
// bound by one fails here; 1800 to 1999, 6800 to 6999 and 9900 upward fall in gaps and get the
// numbered fallback.
TEST(StockSymbolTexts, DivisionRanges) {
    const struct {
        int code;
        const char* text;
    } cases[] = {
        {99, "Unknown Division 99"},
        {100, "Agriculture, Forestry, and Fishing"},
        {999, "Agriculture, Forestry, and Fishing"},
        {1000, "Mining"},
        {1499, "Mining"},
        {1500, "Construction"},
        {1799, "Construction"},
        {1800, "Unknown Division 1800"},
        {1999, "Unknown Division 1999"},
        {2000, "Manufacturing"},
        {3999, "Manufacturing"},
        {4000, "Transportation, Communications, Utilies"},
        {4999, "Transportation, Communications, Utilies"},
        {5000, "Wholesale Trade"},
        {5199, "Wholesale Trade"},
        {5200, "Retail Trade"},
        {5999, "Retail Trade"},
        {6000, "Finance, Insurance and Real Estate"},
        {6799, "Finance, Insurance and Real Estate"},
        {6800, "Unknown Division 6800"},
        {6999, "Unknown Division 6999"},
        {7000, "Services"},
        {8999, "Services"},
        {9000, "Public Administration"},
        {9899, "Public Administration"},
        {9900, "Unknown Division 9900"},
        {0, "Unknown Division 0"},
        {-111, "Unknown Division -111"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SicDivisionText(c.code), c.text) << c.code;
    }
}

// The four texts of one code, fallbacks included.
TEST(StockSymbolTexts, IndustryHierarchy) {
    const struct {
        int code;
        const char* majorGroup;
        const char* group;
        const char* industry;
    } cases[] = {
        {111, "199\tAgricultural Production-Crops", "Cash Grains", "Wheat"},
        {112, "199\tAgricultural Production-Crops", "Cash Grains", "Rice"},
        {139, "199\tAgricultural Production-Crops", "Field Crops, Except Cash Grains",
         "Field Crops, Except Cash Grains, Not Elsewhere Classified"},
        {9999, "Non-Classifiable Establishments", "Nonclassifiable Establishments",
         "Nonclassifiable Establishments"},
        {9711, "National Security and International Affairs", "National Security", "National Security"},
        {9721, "National Security and International Affairs", "International Affairs",
         "International Affairs"},
        {8111, "Legal  Services", "Legal Services", "Legal Services"},
        {4925, "Electric,\tand Sanitary Services", "Gas Production and Distribution",
         "Mixed, Manufactured, or Liquefied Petroleum Gas Production and/or Distribution"},
        {7372, "Business Services",
         "Computer Programming, Data Processing, and Other Computer Related Services",
         "Prepackaged Software"},
        {1800, "Unknown Sector: 18", "Unknown Group: 1800", "Unknown Industry: 1800"},
        {7370, "Business Services",
         "Computer Programming, Data Processing, and Other Computer Related Services",
         "Unknown Industry: 7370"},
        {100, "199\tAgricultural Production-Crops", "Unknown Group: 100", "Unknown Industry: 100"},
        {0, "Unknown Sector: 0", "Unknown Group: 0", "Unknown Industry: 0"},
        {-111, "Unknown Sector: -1", "Unknown Group: -111", "Unknown Industry: -111"},
        {123456, "Unknown Sector: 1234", "Unknown Group: 123456", "Unknown Industry: 123456"},
    };
    // The sector fallback carries the code divided by 100 with C++ truncation toward zero: 1800
    // gives 18, -111 gives -1 and 123456 gives 1234, while the group and industry fallbacks carry
    // the whole code. A code can resolve at one level and fall back at a lower one, as 7370 and
    // 100 do. The expected strings are compared byte for byte, embedded tabs and doubled spaces
    // included.
    for (const auto& c : cases) {
        EXPECT_EQ(SicMajorGroupText(c.code), c.majorGroup) << c.code;
        EXPECT_EQ(SicGroupText(c.code), c.group) << c.code;
        EXPECT_EQ(SicIndustryText(c.code), c.industry) << c.code;
    }
}

}  // namespace
