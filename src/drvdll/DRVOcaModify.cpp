/*
 * Builds the order text that replaces a one-cancels-all pair from a tilde-separated modify text
 * and the two live order records. BuildOcaModifyText finds both orders, decides whether the pair
 * is rebuilt or only the named order is replaced, then drives LegWriter over legs 1 and 2 one
 * field at a time. LegWriter takes each leg's value from the modify text's unnumbered field (named
 * leg only), its numbered field, or the leg's record, and collects key=value~ pairs, flagging any
 * value IsSafeOrderValue refuses. The Map functions turn record codes into order-text words.
 */
#include "DRVOcaModify.h"

#include "DRVOrderText.h"
#include "DRVTextHelpers.h"

namespace drv {
namespace {

const OrderStatusRecord* FindOrder(const std::vector<OrderStatusRecord>& orders, const std::string& number,
                                   const OrderStatusRecord* except = nullptr) {
    // An empty number never matches, so an empty id fails the lookup instead of matching a record
    // whose number field is blank.
    if (number.empty())
        return nullptr;
    for (const OrderStatusRecord& order : orders) {
        // except lets the second lookup skip the record found first, so a pair naming one number
        // twice needs two records with that number.
        if (&order != except && ReadFixedText(order.orderNumber) == number)
            return &order;
    }
    return nullptr;
}

bool IsStop(const std::string& orderType) {
    return orderType == "stop_limit" || orderType == "stop_market";
}
bool IsLimit(const std::string& orderType) {
    return orderType == "stop_limit" || orderType == "limit";
}
bool IsTrailing(const std::string& orderType) {
    return orderType == "tstoppercent" || orderType == "tstopdollar";
}

// Writes the legs of the new text. Every value goes through Write, which
// refuses the text when a value would add fields or orders to it.
class LegWriter {
public:
    LegWriter(const std::string& modifyText, const OrderStatusRecord* named, const OrderStatusRecord* first,
              const OrderStatusRecord* second, bool single)
        : m_modify(modifyText), m_named(named), m_single(single), m_orders{first, second} {}

    void Write(const std::string& key, const std::string& value) {
        // A refused value is still appended but marks the whole text; the caller checks Unsafe
        // only once, at the end.
        if (!IsSafeOrderValue(value))
            m_unsafe = true;
        m_text += key + "=" + value + "~";
    }

    // True when leg n is written from its order record.
    bool FromRecord(int leg) const { return m_named == m_orders[leg - 1] || !m_single; }
    const OrderStatusRecord& Order(int leg) const { return *m_orders[leg - 1]; }

    // The leg rule: the unnumbered field for the named leg, else the
    // numbered field, else the record's value where the leg comes from its
    // record. Returns false when nothing is written.
    template <typename RecordValue>
    bool Leg(const std::string& field, int leg, RecordValue recordValue, std::string* written = nullptr) {
        // For leg 2 of "price" the numbered key is "price2".
        const std::string numbered = field + std::to_string(leg);
        std::string value;
        bool have = false;
        // The unnumbered field applies only to the leg the modify text names by orderid; an empty
        // value counts as absent and falls through to the next source.
        if (m_named == m_orders[leg - 1] && !(value = GetTildeValue(m_modify, field)).empty()) {
            have = true;
        } else if (!(value = GetTildeValue(m_modify, numbered)).empty()) {
            have = true;
        } else if (FromRecord(leg)) {
            have = recordValue(value);
        }
        if (!have)
            return false;
        Write(numbered, value);
        if (written)
            *written = value;
        return true;
    }

    void ExpiryLeg(int leg) {
        const std::string n = std::to_string(leg);
        std::string day, month, year;
        // The three expiry parts are taken together from whichever source has a day; a month or
        // year given without its day is ignored.
        if (m_named == m_orders[leg - 1] && !GetTildeValue(m_modify, "exday").empty()) {
            day = GetTildeValue(m_modify, "exday");
            month = GetTildeValue(m_modify, "exmonth");
            year = GetTildeValue(m_modify, "exyear");
        } else if (!GetTildeValue(m_modify, "exday" + n).empty()) {
            day = GetTildeValue(m_modify, "exday" + n);
            month = GetTildeValue(m_modify, "exmonth" + n);
            year = GetTildeValue(m_modify, "exyear" + n);
        } else if (FromRecord(leg)) {
            const std::string expiration = ReadFixedText(Order(leg).expiration);
            if (expiration.empty())
                return;
            // part gives an empty text when the expiration is too short: a six-character
            // expiration leaves the day empty, and the empty parts are still written.
            auto part = [&](size_t from) {
                return from < expiration.size() ? expiration.substr(from, 2) : "";
            };
            day = part(6);
            month = part(4);
            year = part(2);
        } else {
            return;
        }
        Write("exday" + n, day);
        Write("exmonth" + n, month);
        Write("exyear" + n, year);
    }

    std::string& Text() { return m_text; }
    bool Unsafe() const { return m_unsafe; }

private:
    const std::string& m_modify;
    const OrderStatusRecord* m_named;
    bool m_single;
    const OrderStatusRecord* m_orders[2];
    std::string m_text;
    bool m_unsafe = false;
};

}  // namespace

std::string MapAction(const std::string& code) {
    if (code == "B")
        return "buy";
    if (code == "S")
        return "sell";
    if (code == "SS")
        return "sellshort";
    if (code == "BC")
        return "buytocover";
    // Unknown codes give an empty text, which Leg still writes as an empty value such as
    // "action1=".
    return "";
}

std::string MapOrderType(const std::string& code, const std::string& trailingStopMethod) {
    if (code == "M")
        return "market";
    if (code == "L")
        return "limit";
    if (code == "S")
        return "stop_market";
    if (code == "X")
        return "stop_limit";
    // Any method other than "PERCENT", an empty one included, gives the dollar form.
    if (code == "T")
        return trailingStopMethod == "PERCENT" ? "tstoppercent" : "tstopdollar";
    return "";
}

std::string MapSession(const std::string& code) {
    if (code == "D")
        return "day";
    if (code == "DX")
        return "day_ext";
    if (code == "gtd")
        return "gtc";
    if (code == "gtx")
        return "gtc_ext";
    return "";
}

std::string MapRouting(const std::string& code) {
    if (code == "SMART")
        return "auto";
    if (code == "ECN")
        return "ecn_arca";
    if (code == "INET")
        return "inet";
    return "";
}

std::string MapSpecialConditions(const std::string& code) {
    // An empty code means no condition and maps to "none"; an unrecognised code gives an empty
    // text.
    if (code.empty())
        return "none";
    if (code == "FOK")
        return "fok";
    if (code == "AON")
        return "aon";
    if (code == "DNR")
        return "dnr";
    if (code == "AON_DNR")
        return "aon_dnr";
    return "";
}

std::string BuildOcaModifyText(const std::string& a, const std::string& b, const std::string& modifyText,
                               const std::vector<OrderStatusRecord>& orders, std::string& replacedId) {
    // Cleared first so that every early error return leaves no replaced id behind.
    replacedId.clear();
    const OrderStatusRecord* first = FindOrder(orders, a);
    const OrderStatusRecord* second = FindOrder(orders, b, first);
    if (!first || !second)
        return "Order cannot be replaced";

    const std::string namedId = GetTildeValue(modifyText, "orderid");
    // An orderid matching neither order leaves named null, which is allowed only while at least
    // one order is cancelable.
    const OrderStatusRecord* named = namedId == a ? first : namedId == b ? second : nullptr;
    const bool firstCancelable = first->cancelable != 0;
    const bool secondCancelable = second->cancelable != 0;
    if ((named == first && !firstCancelable) || (named == second && !secondCancelable) ||
        (!named && !firstCancelable && !secondCancelable))
        return "Order cannot be canceled";
    // single means the named order can be cancelled but its partner cannot; for example named ==
    // second with first->cancelable 0 and second->cancelable -1 gives single, and replacedId
    // becomes b.
    const bool single = (named == first && !secondCancelable) || (named == second && !firstCancelable);
    if (single)
        replacedId = namedId;

    LegWriter writer(modifyText, named, first, second, single);
    writer.Write("accountid", ReadFixedText(first->accountId));
    if (!single)
        writer.Text() += "ordticket=oca~totlegs=2~";
    if (const std::string clientId = GetTildeValue(modifyText, "clientorderid"); !clientId.empty())
        writer.Write("clientorderid", clientId);

    // Each leg's written order type, read by the later stop, limit and trailing loops; it stays
    // empty when no type was written for that leg.
    std::string orderType[2];
    // Each field is written for both legs before the next field, so the text runs action1,
    // action2, ordtype1 and so on; the ordtype loop must precede the loops that read orderType.
    for (int leg = 1; leg <= 2; ++leg) {
        writer.Leg("action", leg, [&](std::string& v) {
            v = MapAction(ReadFixedText(writer.Order(leg).action));
            return true;
        });
    }
    for (int leg = 1; leg <= 2; ++leg) {
        writer.Leg(
            "ordtype", leg,
            [&](std::string& v) {
                const OrderStatusRecord& order = writer.Order(leg);
                v = MapOrderType(ReadFixedText(order.orderType), ReadFixedText(order.trailingStopMethod));
                return true;
            },
            &orderType[leg - 1]);
    }
    for (int leg = 1; leg <= 2; ++leg) {
        writer.Leg("actprice", leg, [&](std::string& v) {
            v = FloatToText(writer.Order(leg).stopPrice);
            // Only stop types draw a stop price from the record; a stop price given in the modify
            // text is written whatever the type.
            return IsStop(orderType[leg - 1]);
        });
    }
    for (int leg = 1; leg <= 2; ++leg) {
        writer.Leg("price", leg, [&](std::string& v) {
            v = FloatToText(writer.Order(leg).limitPrice);
            return IsLimit(orderType[leg - 1]);
        });
    }
    for (int leg = 1; leg <= 2; ++leg) {
        writer.Leg("expire", leg, [&](std::string& v) {
            v = MapSession(ReadFixedText(writer.Order(leg).session));
            return true;
        });
    }
    for (int leg = 1; leg <= 2; ++leg)
        writer.ExpiryLeg(leg);
    for (int leg = 1; leg <= 2; ++leg) {
        writer.Leg("quantity", leg, [&](std::string& v) {
            v = FloatToText(writer.Order(leg).quantity);
            return true;
        });
    }
    for (int leg = 1; leg <= 2; ++leg) {
        const OrderStatusRecord& order = writer.Order(leg);
        // Display size and routing come only from a leg's own record and only when it holds a
        // value; the modify text cannot set them.
        if (writer.FromRecord(leg) && order.routingDisplaySize != 0)
            writer.Write("displaysize" + std::to_string(leg), std::to_string(order.routingDisplaySize));
    }
    for (int leg = 1; leg <= 2; ++leg) {
        const std::string mode = ReadFixedText(writer.Order(leg).requestedRoutingMode);
        if (writer.FromRecord(leg) && !mode.empty())
            writer.Write("routing" + std::to_string(leg), MapRouting(mode));
    }
    // A single replacement carries only its own order's instructions: the
    // partner's would end up as a second "spinstructions" field.
    for (int leg = 1; leg <= 2; ++leg) {
        // In pair mode both legs carry instructions; in single mode only the named leg does.
        if (!single || writer.FromRecord(leg))
            writer.Write("spinstructions" + std::to_string(leg),
                         MapSpecialConditions(ReadFixedText(writer.Order(leg).specialConditions)));
    }
    for (int leg = 1; leg <= 2; ++leg) {
        writer.Leg("symbol", leg, [&](std::string& v) {
            v = ReadFixedText(writer.Order(leg).symbol);
            return true;
        });
    }
    for (int leg = 1; leg <= 2; ++leg) {
        // Trailing legs send the record's stop price as tsparam, and the test uses the written
        // type, so a trailing type given in the modify text also draws it.
        if (writer.FromRecord(leg) && IsTrailing(orderType[leg - 1]))
            writer.Write("tsparam" + std::to_string(leg), FloatToText(writer.Order(leg).stopPrice));
    }

    // Any refused value discards the whole text and the replaced id.
    if (writer.Unsafe()) {
        replacedId.clear();
        return "Order cannot be replaced";
    }
    std::string text = std::move(writer.Text());
    // A single replacement holds one leg's fields, so every "1=" and "2=" becomes "=":
    // "quantity2=100~" turns into "quantity=100~".
    if (single) {
        ReplaceAll(text, "1=", "=");
        ReplaceAll(text, "2=", "=");
    }
    return text;
}

}  // namespace drv
