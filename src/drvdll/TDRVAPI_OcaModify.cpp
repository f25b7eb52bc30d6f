/*
 * ContinueOcaModification receives the open orders after a pair edit. It works out which two order
 * ids form the pair, queues a PendingOcaReplacement whose text is
 * "|a|b|subscriber|account|newText", and sends the cancel. CheckOcaCancellation is given later
 * order lists for that entry text; once the needed orders show as cancelled, it removes the entry
 * and places the new text. LookAfterOcaReplacements runs each worker pass, re-arms checks that got
 * no reply and gives up on entries older than m_ocaGiveUpAfter. Every access to
 * m_pendingOcaReplacements is made under m_requestListLock, and callbacks and order commands run
 * while that lock is not held.
 */
#include <algorithm>
#include <ctime>
#include <mutex>

#include "DRVOcaModify.h"
#include "DRVOrderText.h"
#include "DRVTextHelpers.h"
#include "TDRVAPI.h"

// Replacement of a one-cancels-all pair: cancel both orders (or the one that
// can still be replaced), wait until the broker shows them cancelled, then
// place the new pair.

namespace {

// Splits at '|' and drops empty fields. For example, "|A1|B2|7|ACC|x~y" gives A1, B2, 7, ACC and
// x~y, and the leading bar adds nothing.
std::vector<std::string> SplitEntry(const std::string& text) {
    std::vector<std::string> fields;
    size_t start = 0;
    while (start <= text.size()) {
        const size_t bar = text.find('|', start);
        const std::string field =
            text.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
        if (!field.empty())
            fields.push_back(field);
        if (bar == std::string::npos)
            break;
        start = bar + 1;
    }
    return fields;
}

}  // namespace

void TDRVAPI::ContinueOcaModification(const std::string& modifyText,
                                      const std::vector<OrderStatusRecord>& orders) {
    using ::GetTildeValue;
    // The first order of the pair may come as orderid or orderid1. The second comes only as
    // orderid2 and may be missing.
    std::string a = GetTildeValue(modifyText, "orderid");
    if (a.empty())
        a = GetTildeValue(modifyText, "orderid1");
    std::string b = GetTildeValue(modifyText, "orderid2");
    const int subscriberId = ::GetIntVal(GetTildeValue(modifyText, "reqid"), 0);
    const std::string account = GetTildeValue(modifyText, "accountid");
    // Errors are reported under a, which by then may be the root order rather than the id that was
    // sent.
    auto refuse = [&](const std::string& why) {
        CallOrderAckCallback(subscriberId, "error",
                             "orderid=" + a + "~accountid=" + account + "~error=" + why);
    };

    const auto numbered = [&](const std::string& number) {
        return std::find_if(orders.begin(), orders.end(), [&](const OrderStatusRecord& order) {
            return drv::ReadFixedText(order.orderNumber) == number;
        });
    };
    const auto first = numbered(a);
    // The first order must be among the open orders given. Any refusal leaves nothing pending and
    // sends no cancel.
    if (a.empty() || first == orders.end()) {
        refuse("Order cannot be replaced.");
        return;
    }
    // With one id given, the partner is found through root order numbers, and a always ends as the
    // root. For orderid 202 whose root is 201, a becomes 201 and b becomes 202. For 201 itself,
    // the open order whose root is 201 becomes b.
    if (b.empty()) {
        const std::string root = drv::ReadFixedText(first->rootOrderNumber);
        if (!root.empty() && root != a) {
            b = a;
            a = root;
        } else {
            for (const OrderStatusRecord& order : orders) {
                if (drv::ReadFixedText(order.rootOrderNumber) == a) {
                    b = drv::ReadFixedText(order.orderNumber);
                    break;
                }
            }
        }
        if (b.empty()) {
            refuse("Order cannot be replaced.");
            return;
        }
    }
    // The pending entry is split at "|" and the cancels at their separators:
    // ids and accounts holding them cannot be carried.
    if (!drv::IsSafeOrderId(a) || !drv::IsSafeOrderId(b) || account.empty() ||
        !drv::IsSafeOrderValue(account)) {
        refuse("Order cannot be replaced.");
        return;
    }
    std::string replacedId;
    const std::string newText = drv::BuildOcaModifyText(a, b, modifyText, orders, replacedId);
    // A result with no '~' is not order text but the reason the text cannot be built, and it is
    // passed on as the error.
    if (newText.find('~') == std::string::npos) {
        refuse(newText);
        return;
    }
    {
        // The entry is queued before the cancel is sent, so a later status reply for it finds the
        // entry in place.
        std::lock_guard lock(m_requestListLock);
        PendingOcaReplacement entry;
        entry.text = "|" + a + "|" + b + "|" + std::to_string(subscriberId) + "|" + account + "|" + newText;
        entry.replacedId = replacedId;
        // The entry starts armed at the current second of the day. LookAfterOcaReplacements treats
        // -1 as disarmed.
        entry.armSecondOfDay = SecondOfDay();
        entry.created = std::chrono::steady_clock::now();
        m_pendingOcaReplacements.push_back(entry);
    }
    std::string result;
    // When BuildOcaModifyText names a single order to replace, only that order is cancelled.
    // Otherwise both are cancelled, sent as "a,b".
    if (!replacedId.empty())
        OrderCommand(true, subscriberId, result, "OCAMOD1", replacedId, drv::kCancelOrders, drv::kEquity);
    else
        OrderCommand(true, subscriberId, result, "OCAMOD2", a + "," + b, drv::kCancelOrders, drv::kEquity);
}

void TDRVAPI::LookAfterOcaReplacements() {
    struct GiveUp {
        int subscriberId;
        std::string text;
    };
    // Give-ups are collected here and reported only after the lock is released.
    std::vector<GiveUp> givenUp;
    const auto now = std::chrono::steady_clock::now();
    {
        std::lock_guard lock(m_requestListLock);
        for (auto entry = m_pendingOcaReplacements.begin(); entry != m_pendingOcaReplacements.end();) {
            const std::vector<std::string> fields = SplitEntry(entry->text);
            // Entries that do not split into five fields are dropped without a callback.
            if (fields.size() < 5 || now - entry->created > m_ocaGiveUpAfter) {
                // The old orders never showed as cancelled: the sender hears so
                // rather than waiting for an acknowledgement that never comes.
                if (fields.size() >= 5)
                    givenUp.push_back({::GetIntVal(fields[2], 0),
                                       "orderid=" + fields[0] + "~accountid=" + fields[3] +
                                           "~error=Order cannot be replaced: the old orders did not show as "
                                           "cancelled."});
                entry = m_pendingOcaReplacements.erase(entry);
                continue;
            }
            // disarmedSince records when the disarmed state was first seen, and the entry is
            // re-armed only after m_ocaCheckLost of it. With a limit of 5 s, an entry first seen
            // disarmed at 0 s is re-armed on the first pass after 5 s.
            if (entry->armSecondOfDay != -1) {
                entry->disarmedSeen = false;
            } else if (!entry->disarmedSeen) {
                entry->disarmedSeen = true;
                entry->disarmedSince = now;
            } else if (now - entry->disarmedSince > m_ocaCheckLost) {
                // The reply of its check never came: it is checked again.
                entry->armSecondOfDay = SecondOfDay();
                entry->disarmedSeen = false;
            }
            ++entry;
        }
    }
    for (const GiveUp& give : givenUp)
        CallOrderAckCallback(give.subscriberId, "error", give.text);
}

void TDRVAPI::SetOcaReplacementLimits(std::chrono::milliseconds giveUpAfter,
                                      std::chrono::milliseconds checkLostAfter) {
    // LookAfterOcaReplacements reads both limits under m_requestListLock, so they are written
    // under it too.
    std::lock_guard lock(m_requestListLock);
    m_ocaGiveUpAfter = giveUpAfter;
    m_ocaCheckLost = checkLostAfter;
}

void TDRVAPI::CheckOcaCancellation(const std::string& entryText,
                                   const std::vector<OrderStatusRecord>& orders) {
    std::string replacedId;
    {
        std::lock_guard lock(m_requestListLock);
        // entryText is the full pending text and is matched exactly.
        const auto entry =
            std::find_if(m_pendingOcaReplacements.begin(), m_pendingOcaReplacements.end(),
                         [&](const PendingOcaReplacement& pending) { return pending.text == entryText; });
        if (entry == m_pendingOcaReplacements.end())
            return;
        replacedId = entry->replacedId;
        int canceled = 0;
        bool replacedCanceled = false;
        for (const OrderStatusRecord& order : orders) {
            const std::string number = drv::ReadFixedText(order.orderNumber);
            // An order counts only when its number stands between two bars of the entry text and
            // its displayStatus is "Canceled".
            if (number.empty() || entryText.find("|" + number + "|") == std::string::npos ||
                drv::ReadFixedText(order.displayStatus) != "Canceled")
                continue;
            ++canceled;
            replacedCanceled = replacedCanceled || number == replacedId;
        }
        // A single replacement waits for its own order only: the partner
        // may be filled and never show as cancelled.
        const bool ready = replacedId.empty() ? canceled >= 2 : replacedCanceled;
        if (!ready) {
            // Re-arming keeps the entry for another check. It stays until it is ready or given up.
            entry->armSecondOfDay = SecondOfDay();
            return;
        }
        m_pendingOcaReplacements.erase(entry);
    }
    const std::vector<std::string> fields = SplitEntry(entryText);
    if (fields.size() < 5)
        return;
    // For example, entry "|101|102|7|ACC|..." with no replacedId gives "OLDORD:101,102", placed
    // for subscriber 7 with the fifth field as the order text.
    const std::string oldIds = replacedId.empty() ? fields[0] + "," + fields[1] : replacedId;
    std::string result;
    OrderCommand(true, ::GetIntVal(fields[2], 0), result, "OLDORD:" + oldIds, fields[4], drv::kPlaceOrders,
                 drv::kEquity);
}

void TDRVAPI::RearmOcaReplacement(const std::string& entryText) {
    std::lock_guard lock(m_requestListLock);
    // Re-arms every entry with this text.
    for (PendingOcaReplacement& entry : m_pendingOcaReplacements) {
        if (entry.text == entryText)
            entry.armSecondOfDay = SecondOfDay();
    }
}
