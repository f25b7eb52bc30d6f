#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/OleDate.h"

namespace TRAPI::GVX {

// The futures edition meets one contract under two names: the data service
// and the history files use a data symbol (data root, four-digit year, month
// letter: "+AD2009H"); the broker, the charts, orders and positions use a
// contract symbol (broker root, month letter, last digit of the year:
// "6AH9"). This table joins the two schemes through a contract id, and also
// knows each contract's units text ("Bushels,Cents") and the broker's option
// roots. The tables are fixed at construction and read-only afterwards, so
// any thread may read them; only ExpandContractYear reads the clock.
class GvxSymbolTable {
public:
    // Gives the server's current date; ExpandContractYear reads it. While it
    // answers no valid date the machine's UTC date stands in.
    using Clock = std::function<plat::OleDate()>;

    // The month letters of January .. December, shared by every table.
    struct MonthCodes {
        std::map<char, int> indexOfLetter;         // 'F' -> 0 .. 'Z' -> 11
        std::map<std::string, char> letterOfName;  // "Jan" -> 'F'
        std::vector<std::string> names;            // "Jan" .. "Dec"
    };
    static const MonthCodes s_monthCodes;

    explicit GvxSymbolTable(Clock today);

    // Fills the four tables (done by the constructor).
    void BuildTables();

    // The contract id of a contract symbol's broker root: the month and year
    // suffix (last two characters) is cut unless keepWhole, the rest is
    // upper-cased. -1 when no broker root matches.
    int FindRoot(std::string_view symbol, bool keepWhole) const;
    // Empty when the id has no broker root.
    std::string GetBrokerRoot(int id) const;
    // The contract id of a data symbol's data root ("+AD2009H" -> 100326);
    // -1 when the root is unknown.
    int GetRootId(std::string_view dataSymbol) const;
    // "+AD2009H" -> "6AH9"; with rootOnly a data root to its broker root
    // ("+AD" -> "6A"). Empty when either table lacks a row.
    std::string ToBrokerContract(std::string_view dataSymbol, bool rootOnly) const;
    // "6AH9" -> "+AD2009H"; with rootOnly the data root alone ("+AD"). Empty
    // when the broker root is unknown.
    std::string FromBrokerSymbol(std::string_view brokerSymbol, bool rootOnly) const;
    // The four-digit year and month letter of a contract symbol ("ESH9" ->
    // "2009H" in 2009 up to March, "2019H" from April). A contract whose
    // month or digit lies before today's is taken to be of the next decade.
    // Empty for a text shorter than two characters.
    std::string ExpandContractYear(std::string_view brokerSymbol) const;
    // "<quantity of one contract>,<price unit>"; "<Units>,<Units>" when the
    // root has none.
    std::string GetUnitsText(std::string_view brokerSymbol) const;
    // The option root followed by the symbol's suffix ("ZNH9" -> "OZNH9");
    // empty when the root has no options.
    std::string ToOptionSymbol(std::string_view brokerSymbol) const;

    // The text's last character when it is a month letter, else a blank.
    static char MonthLetterOfSymbol(std::string_view text);
    // The letter of month 1 .. 12, a blank outside.
    static char MonthLetter(int month);
    // The letter of "Jan" .. "Dec", a blank for any other text.
    static char MonthLetterOfName(std::string_view name);
    // "Jan" .. "Dec" for a month letter, " " for any other byte.
    static std::string MonthName(char letter);

    // Table sizes, for callers that list them.
    std::size_t RootIdCount() const { return m_rootIds.size(); }
    std::size_t BrokerRootCount() const { return m_brokerRoots.size(); }
    std::size_t UnitsTextCount() const { return m_unitsTexts.size(); }
    std::size_t OptionRootCount() const { return m_optionRoots.size(); }

private:
    plat::OleDate Today() const;

    Clock m_today;
    std::map<std::string, int> m_rootIds;              // data root -> id
    std::map<int, std::string> m_brokerRoots;          // id -> broker root
    std::map<std::string, int> m_idOfBrokerRoot;       // broker root -> id, for FindRoot
    std::map<int, std::string> m_unitsTexts;           // id -> units text
    std::map<std::string, std::string> m_optionRoots;  // broker root -> option root
};

}  // namespace TRAPI::GVX
