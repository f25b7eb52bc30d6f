/*
 * Maps futures symbols between the data form (a data root, four year digits and a month letter)
 * and the broker form (a broker root, a month letter and one year digit), and gives units texts
 * and option roots. The constructor fills lookup maps from the two constant tables: data root to
 * id, id to broker root and back, id to units text, and broker root to option root. Year expansion
 * reads today from the injected clock, falling back to the UTC now. The month-letter maps are
 * static and shared by all instances and the static helpers.
 */
#include "trading/backends/gvx/GvxSymbolTable.h"

#include <cctype>
#include <utility>

namespace TRAPI::GVX {
namespace {

// One row of the root table; id keys the broker-root and units maps and is what the data-root and
// broker-root lookups return.
struct RootRow {
    const char* dataRoot;
    int id;
    const char* brokerRoot;  // empty: the broker lists no such contract
    const char* unitsText;   // empty: none known
};

// Data roots in byte order. "+SI" is the broker's electronic silver, whose
// root has the "G" of the other electronic metals.
constexpr RootRow kRootRows[] = {
    {"+AD", 100326, "6A", "Australian Dollars,Cents"},
    {"+AL", 500000, "GAL", "lbs,Cents"},
    {"+BO", 111426, "ZL", "lbs,Cents"},
    {"+BP", 111526, "6B", "British Pounds,Cents"},
    {"+C", 113526, "ZC", "Bushels,Cents"},
    {"+CC", 500008, "CJ", "Tons,Dollars"},
    {"+CD", 120326, "6C", "Canadian Dollars,Cents"},
    {"+CL", 121126, "GCL", "Barrels,Dollars"},
    {"+CT", 500010, "TT", "lbs,Cents"},
    {"+DJ", 130926, "ZDJ", "Dollars times DJIA,Points"},
    {"+DX", 132326, "DX", "Dollars times Index,Points"},
    {"+EC", 140226, "6E", "Euro,Cents per Euro"},
    {"+ED", 140326, "GE", "Basis Points,Points"},
    {"+EJ", 6, "RY", "Euro,Points"},
    {"+EM", 141226, "GLB", "Dollars,Points"},
    {"+FC", 150226, "GF", "lbs,Cents"},
    {"+FV", 152126, "ZF", "Dollars,Points"},
    {"+GC", 160226, "GGC", "Troy Oz,Cents"},
    {"+GI", 160826, "", "Dollars times Index,Points"},
    {"+HG", 170626, "GHG", "lbs,Cents"},
    {"+HO", 171426, "GHO", "Gallons,Cents per Gallon"},
    {"+HU", 172026, "", "Gallons,Cents per Gallon"},
    {"+JY", 192426, "6J", "Japanese Yen,Cents per 100 Yen"},
    {"+KC", 500009, "KT", "lbs,Cents"},
    {"+LC", 210226, "LE", "lbs,Cents"},
    {"+LH", 210726, "HE", "lbs,Cents"},
    {"+MB", 220126, "", "Dollars times Index,Points"},
    {"+MD", 220326, "ZMD", "Dollars ,Points"},
    {"+MP", 221526, "6M", "Mexican Peso,Cents per Peso"},
    {"+ND", 230326, "ZND", "Dollar times Nasdaq,Points"},
    {"+NG", 230626, "GNG", "Dollars,mmBtu"},
    {"+NK", 231025, "NKD", "Dollars times Nikkei Stock Index,Points"},
    {"+O", 233526, "ZO", "Bushels,Cents"},
    {"+OJ", 500011, "OJ-M", "lbs,Cents"},
    {"+PA", 250026, "GPA", "Troy Oz,Cents"},
    {"+PL", 251126, "GPL", "Troy Oz,Cents"},
    {"+RB", 500001, "GRB", "Gallons,Cents per Gallon"},
    {"+RL", 271126, "ZRL", "Dollars times Index,Points"},
    {"+RR", 271726, "ZR", "Cwt,Cents"},
    {"+S", 273526, "ZS", "Bushels,Cents"},
    {"+SB", 500012, "SB", "lbs,Cents"},
    {"+SF", 280526, "6S", "Swiss Franc,Cents per Franc"},
    {"+SI", 280826, "GSI", "Troy Oz,Cents"},
    {"+SM", 281226, "ZM", "Tons,Dollars"},
    {"+SP", 281526, "ZSP", "Dollars,Points"},
    {"+TU", 292026, "ZT", "Dollars,Points"},
    {"+TY", 292426, "ZN", "Dollars,Points"},
    {"+US", 301826, "ZB", "Dollars,Points"},
    {"+W", 313526, "ZW", "Bushels,Cents"},
    {"@AB", 2, "", "Tons,Canadian Cents"},
    {"@FV", 350388, "", "Dollars,Points"},
    {"@KW", 500036, "KE", "Bushels,Cents"},
    {"@MF", 600000, "M6E", "Euro,Points"},
    {"@QG", 1202, "QG", "mmBtu,Dollars"},
    {"@QM", 1201, "QM", "Barrels,Dollars"},
    {"@RS", 271877, "", "tonnes,Canadian Cents"},
    {"@TU", 350387, "", "Dollars,Points"},
    {"@TY", 292475, "", "Dollars,Points"},
    {"@US", 350386, "", "Dollars,Points"},
    {"@WW", 3, "", "Tons,Canadian Cents"},
    {"@YC", 1129, "XC", "Bushels,Cents"},
    {"@YG", 1127, "ZYG", "Troy Oz,Oz"},
    {"@YI", 1128, "YI", "Troy Oz,Cents"},
    {"@YK", 1130, "XB", "Bushels,Cents"},
    {"@YW", 1131, "XW", "Bushels,Cents"},
    {"@ZG", 1203, "ZG", "Troy Oz,Cents"},
    {"@ZI", 1204, "ZI", "Troy Oz,Dollars"},
    {"AC", 1148, "ZE", "Gallons,Dollars"},
    {"AD", 100325, "AD", "Australian Dollars,Cents"},
    {"AP", 500002, "", "Australian Dollars times Index,Points"},
    {"BO", 111425, "BO", "lbs,Cents"},
    {"BP", 111525, "BP", "British Pounds,Cents"},
    {"C", 113525, "C", "Bushels,Cents"},
    {"CC", 120225, "CC-M", "Tons,Dollars"},
    {"CD", 120325, "CD", "Canadian Dollars,Cents"},
    {"CR", 121725, "CR", "Dollars times Index,Points"},
    {"CT", 121925, "CT-M", "lbs,Cents"},
    {"DA", 130025, "DA", "lbs,Cents"},
    {"DJ", 130975, "DJ", "Dollars times DJIA,Points"},
    {"DX", 132325, "DX-M", "Dollars times Index,Points"},
    {"EC", 1140, "EC", "Euro,Cents per Euro"},
    {"ED", 140325, "ED", "Basis Points,Points"},
    {"EM", 141225, "EM", "Dollars,Points"},
    {"ES", 141825, "ES", "Dollar times S&P 500 Stock Index,Points"},
    {"FC", 1169, "FC", "lbs,Cents"},
    {"FDAX", 600001, "FDAX", "Euro,Points"},
    {"FESX", 600002, "FESX", "Euro,Points"},
    {"FV", 152125, "FV", "Dollars,Points"},
    {"GC", 5, "GC", "Troy Oz,Cents"},
    {"HG", 1147, "HG", "lbs,Cents"},
    {"JY", 192425, "JY", "Japanese Yen,Cents per 100 Yen"},
    {"KC", 200225, "KC-M", "lbs,Cents"},
    {"KW", 202225, "", "Bushels,Cents"},
    {"LB", 210125, "LBS", "100 Board Feet,Cents"},
    {"LC", 1195, "LC", "lbs,Cents"},
    {"LH", 1196, "LH", "lbs,Cents"},
    {"MD", 220325, "MD", "Dollars ,Points"},
    {"MK", 1197, "", "lbs,Cents"},
    {"MP", 221525, "MP", "Mexican Peso,Cents per Peso"},
    {"MW", 222225, "MWE", "Bushels,Cents"},
    {"ND", 1123, "ND", "Dollar times Nasdaq,Points"},
    {"NE", 350385, "NE", "New Zealand Dollars,Cents"},
    {"NK", 1124, "NK", "Dollars times Nikkei Stock Index,Points"},
    {"NQ", 231625, "NQ", "Dollars times Nasdaq 100 Index,Points"},
    {"O", 233525, "O", "Bushels,Cents"},
    {"OJ", 240925, "OJ", "lbs,Cents"},
    {"PB", 250125, "GPB", "lbs,Cents"},
    {"RI", 500028, "RSM-M", "Dollars times Index,Points"},
    {"RJ", 500027, "RLM-M", "Dollars times Index,Points"},
    {"RR", 271725, "RR", "Cwt,Cents"},
    {"RX", 272377, "RS-M", "Dollars times Index,Points"},
    {"RZ", 272525, "RF", "Euro,Points"},
    {"S", 273525, "S", "Bushels,Cents"},
    {"SB", 280125, "SB-M", "lbs,Cents"},
    {"SF", 280525, "SF", "Swiss Franc,Cents per Franc"},
    {"SI", 1146, "", ""},
    {"SM", 281225, "SM", "Tons,Dollars"},
    {"SP", 281525, "SP", "Dollars,Points"},
    {"TU", 292025, "TU", "Dollars,Points"},
    {"TY", 292425, "TY", "Dollars,Points"},
    {"US", 301825, "US", "Dollars,Points"},
    {"W", 313525, "W", "Bushels,Cents"},
    {"YC", 500033, "YC", "Bushels,Cents"},
    {"YK", 500034, "YK", "Bushels,Cents"},
    {"YM", 341225, "YM", "Dollars times DJ,Points"},
    {"YW", 500035, "YW", "Bushels,Cents"},
    {"YX", 342325, "", "Dollars times Index,Points"},
};

// Pairs a broker root with the root its options use; ToOptionSymbol appends the contract's last
// two characters.
struct OptionRow {
    const char* brokerRoot;
    const char* optionRoot;
};

// "KW" has options although no broker root reads "KW".
constexpr OptionRow kOptionRows[] = {
    {"6A", "OAUD"}, {"6B", "OGBP"}, {"6C", "OCAD"}, {"6E", "OEUR"}, {"6J", "OJPY"}, {"6M", "OMXN"},
    {"6S", "OCHF"}, {"ES", "OES"},  {"GCL", "OCL"}, {"GE", "OED"},  {"GGC", "OGC"}, {"GHG", "OHG"},
    {"GHO", "OHO"}, {"GNG", "ONG"}, {"GRB", "ORB"}, {"GSI", "OSI"}, {"KW", "OKE"},  {"NE", "ONZD"},
    {"NQ", "OEN"},  {"RF", "OEXF"}, {"RY", "OEXY"}, {"ZB", "OZB"},  {"ZC", "OZC"},  {"ZF", "OZF"},
    {"ZL", "OZL"},  {"ZM", "OZM"},  {"ZN", "OZN"},  {"ZND", "OND"}, {"ZO", "OZO"},  {"ZR", "OZR"},
    {"ZS", "OZS"},  {"ZSP", "OSP"}, {"ZT", "OZT"},  {"ZW", "OZW"},
};

// Fills the three month lookups from the parallel arrays, so month index i, name kNames[i] and
// letter kLetters[i] always belong together; index 0 is January.
GvxSymbolTable::MonthCodes BuildMonthCodes() {
    static constexpr const char* kNames[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                             "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    static constexpr char kLetters[] = {'F', 'G', 'H', 'J', 'K', 'M', 'N', 'Q', 'U', 'V', 'X', 'Z'};
    GvxSymbolTable::MonthCodes codes;
    for (int month = 0; month < 12; ++month) {
        codes.indexOfLetter.emplace(kLetters[month], month);
        codes.letterOfName.emplace(kNames[month], kLetters[month]);
        codes.names.emplace_back(kNames[month]);
    }
    return codes;
}

// Each char goes through unsigned char first, as std::toupper needs a value representable as
// unsigned char or EOF.
std::string Upper(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return upper;
}

}  // namespace

// Built once at static initialisation; every instance and the static month helpers share it.
const GvxSymbolTable::MonthCodes GvxSymbolTable::s_monthCodes = BuildMonthCodes();

// today may be empty; Today then uses the UTC now.
GvxSymbolTable::GvxSymbolTable(Clock today) : m_today(std::move(today)) {
    BuildTables();
}

void GvxSymbolTable::BuildTables() {
    // Clearing first lets a repeat call rebuild the maps instead of adding to them.
    m_rootIds.clear();
    m_brokerRoots.clear();
    m_idOfBrokerRoot.clear();
    m_unitsTexts.clear();
    m_optionRoots.clear();
    for (const RootRow& row : kRootRows) {
        m_rootIds.emplace(row.dataRoot, row.id);
        // Rows with an empty broker root get no broker mapping, so ToBrokerContract returns an
        // empty text for their data roots and no broker symbol finds them.
        if (*row.brokerRoot != '\0') {
            m_brokerRoots.emplace(row.id, row.brokerRoot);
            m_idOfBrokerRoot.emplace(row.brokerRoot, row.id);
        }
        // Rows without units text fall back to "<Units>,<Units>" in GetUnitsText.
        if (*row.unitsText != '\0') {
            m_unitsTexts.emplace(row.id, row.unitsText);
        }
    }
    for (const OptionRow& row : kOptionRows) {
        m_optionRoots.emplace(row.brokerRoot, row.optionRoot);
    }
}

int GvxSymbolTable::FindRoot(std::string_view symbol, bool keepWhole) const {
    if (!keepWhole) {
        // Without keepWhole the last two characters, month letter and year digit, are dropped:
        // "esh4" becomes "es" and then "ES" below; a symbol shorter than 2 becomes empty.
        symbol = symbol.size() < 2 ? std::string_view() : symbol.substr(0, symbol.size() - 2);
    }
    // Broker roots are unique, so the reverse map finds the one row a walk
    // in id order would.
    const auto found = m_idOfBrokerRoot.find(Upper(symbol));
    return found == m_idOfBrokerRoot.end() ? -1 : found->second;
}

std::string GvxSymbolTable::GetBrokerRoot(int id) const {
    const auto found = m_brokerRoots.find(id);
    return found == m_brokerRoots.end() ? std::string() : found->second;
}

int GvxSymbolTable::GetRootId(std::string_view dataSymbol) const {
    std::string_view text = dataSymbol;
    if (!text.empty()) {
        // The month letter, however often it repeats at the end.
        const std::size_t end = text.find_last_not_of(text.back());
        text = text.substr(0, end == std::string_view::npos ? 0 : end + 1);
    }
    // The year starts at the first digit. Example: "ES2024H" loses its "H" above, the year part is
    // "2024", and the root is "ES".
    const std::size_t digit = text.find_first_of("0123456789");
    const std::string yearPart(digit == std::string_view::npos ? text : text.substr(digit));
    if (!yearPart.empty()) {
        // find_last_not_of treats yearPart as a set of characters, so it strips trailing
        // characters that are any of its digits.
        const std::size_t end = text.find_last_not_of(yearPart);
        text = text.substr(0, end == std::string_view::npos ? 0 : end + 1);
    }
    const auto found = m_rootIds.find(std::string(text));
    return found == m_rootIds.end() ? -1 : found->second;
}

std::string GvxSymbolTable::ToBrokerContract(std::string_view dataSymbol, bool rootOnly) const {
    std::string result;
    std::string_view dataRoot = dataSymbol;
    if (!rootOnly) {
        // A broker contract puts the month letter before one year digit, the data symbol's
        // second-to-last character.
        result += MonthLetterOfSymbol(dataSymbol);
        if (dataSymbol.size() >= 2) {
            result += dataSymbol[dataSymbol.size() - 2];
        }
        // The data symbol ends in four year digits and the letter, so "ES2024H" has root "ES" and
        // becomes "ESH4"; a symbol shorter than 5 is looked up whole.
        dataRoot = dataSymbol.size() < 5 ? dataSymbol : dataSymbol.substr(0, dataSymbol.size() - 5);
    }
    const auto id = m_rootIds.find(std::string(dataRoot));
    if (id == m_rootIds.end()) {
        return {};
    }
    const auto brokerRoot = m_brokerRoots.find(id->second);
    if (brokerRoot == m_brokerRoots.end()) {
        return {};
    }
    return brokerRoot->second + result;
}

std::string GvxSymbolTable::FromBrokerSymbol(std::string_view brokerSymbol, bool rootOnly) const {
    // With today in January 2024, "ESH4" expands to "2024H" and has root "ES", so the result is
    // "ES2024H".
    std::string result = ExpandContractYear(brokerSymbol);
    const int id = FindRoot(brokerSymbol, false);
    if (id < 0) {
        return {};
    }
    // No map goes from id to data root, so the data roots are walked for one with the found id.
    for (const auto& [dataRoot, rootId] : m_rootIds) {
        if (rootId == id) {
            return rootOnly ? dataRoot : dataRoot + result;
        }
    }
    return result;
}

std::string GvxSymbolTable::ExpandContractYear(std::string_view brokerSymbol) const {
    if (brokerSymbol.size() < 2) {
        return {};
    }
    const plat::OleDate today = Today();
    const int year = today.GetYear();
    // The month letters F, G, H, J, K, M, N, Q, U, V, X, Z are in byte order, so comparing bytes
    // below compares months.
    const char currentLetter = MonthLetter(today.GetMonth());
    const int yearDigit = year % 10;
    int base = year - yearDigit;
    const char letter = brokerSymbol[brokerSymbol.size() - 2];
    const char last = brokerSymbol.back();
    // A last character that is not a digit counts as digit 0.
    const int digit = std::isdigit(static_cast<unsigned char>(last)) ? last - '0' : 0;
    // A year digit behind this year's, or this year's digit with an earlier month, is taken as the
    // next decade. With today in May 2024 (letter K): "ESZ4" gives "2024Z", "ESK4" gives "2024K",
    // "ESH5" gives "2025H", "ESH4" gives "2034H" and "ESH3" gives "2033H".
    if (digit < yearDigit || (digit == yearDigit && static_cast<unsigned char>(letter) <
                                                        static_cast<unsigned char>(currentLetter))) {
        base += 10;
    }
    return std::to_string(base + digit) + letter;
}

std::string GvxSymbolTable::GetUnitsText(std::string_view brokerSymbol) const {
    const auto found = m_unitsTexts.find(FindRoot(brokerSymbol, false));
    // FindRoot gives -1 for an unknown root, which finds no units text, so the default is
    // returned.
    return found == m_unitsTexts.end() ? std::string("<Units>,<Units>") : found->second;
}

std::string GvxSymbolTable::ToOptionSymbol(std::string_view brokerSymbol) const {
    if (brokerSymbol.size() < 2) {
        return {};
    }
    const std::string_view suffix = brokerSymbol.substr(brokerSymbol.size() - 2);
    // Unlike FindRoot this lookup does not upper-case: "ESH4" gives "OESH4" while "esh4" gives an
    // empty text.
    const auto found = m_optionRoots.find(std::string(brokerSymbol.substr(0, brokerSymbol.size() - 2)));
    return found == m_optionRoots.end() ? std::string() : found->second + std::string(suffix);
}

char GvxSymbolTable::MonthLetterOfSymbol(std::string_view text) {
    // An empty text, or a last character that is not one of the twelve letters, gives ' '.
    if (text.empty() || !s_monthCodes.indexOfLetter.contains(text.back())) {
        return ' ';
    }
    return text.back();
}

char GvxSymbolTable::MonthLetter(int month) {
    if (month < 1 || month > 12) {
        return ' ';
    }
    // Goes through the month's name: 3 gives "Mar" and then 'H'.
    return MonthLetterOfName(s_monthCodes.names[static_cast<std::size_t>(month - 1)]);
}

char GvxSymbolTable::MonthLetterOfName(std::string_view name) {
    const auto found = s_monthCodes.letterOfName.find(std::string(name));
    return found == s_monthCodes.letterOfName.end() ? ' ' : found->second;
}

std::string GvxSymbolTable::MonthName(char letter) {
    const auto found = s_monthCodes.indexOfLetter.find(letter);
    // An unknown letter gives a single space.
    return found == s_monthCodes.indexOfLetter.end()
               ? std::string(" ")
               : s_monthCodes.names[static_cast<std::size_t>(found->second)];
}

plat::OleDate GvxSymbolTable::Today() const {
    // An empty clock, or an invalid date from it, falls back to the UTC now.
    if (m_today) {
        const plat::OleDate today = m_today();
        if (today.IsValid()) {
            return today;
        }
    }
    return plat::OleDate::NowUtc();
}

}  // namespace TRAPI::GVX
