/*
 * Keeps local orders in a std::map keyed by id under one recursive mutex. Every call locks it, so
 * a callback may call back into the book on the same thread.
 */
#include "trading/LocalOrderBook.h"

#include <utility>

namespace TRAPI {

std::string LocalOrderBook::Add(Order_Local order) {
    // The id is read before the move empties order.
    std::string id = order.GetId();
    std::lock_guard lock(m_mutex);
    m_orders.insert_or_assign(id, std::move(order));
    return id;
}

bool LocalOrderBook::Update(const std::string& id, const std::function<void(Order_Local&)>& change) {
    std::lock_guard lock(m_mutex);
    const auto found = m_orders.find(id);
    if (found == m_orders.end()) {
        return false;
    }
    change(found->second);
    return true;
}

bool LocalOrderBook::Erase(const std::string& id) {
    std::lock_guard lock(m_mutex);
    return m_orders.erase(id) > 0;
}

void LocalOrderBook::EraseIf(const std::function<bool(const Order_Local&)>& matches) {
    std::lock_guard lock(m_mutex);
    std::erase_if(m_orders, [&](const auto& entry) { return matches(entry.second); });
}

void LocalOrderBook::Walk(const std::string& fromId, const std::function<void(Order_Local&)>& visit) {
    std::lock_guard lock(m_mutex);
    auto it = fromId.empty() ? m_orders.begin() : m_orders.find(fromId);
    while (it != m_orders.end()) {
        // The key is copied because the visit may erase this entry. upper_bound then finds the
        // next id even if the entry is gone or new orders were added, including ones before the
        // current key, which are never visited.
        const std::string key = it->first;
        visit(it->second);
        it = m_orders.upper_bound(key);
    }
}

std::optional<Order_Local> LocalOrderBook::Copy(const std::string& id) const {
    std::lock_guard lock(m_mutex);
    const auto found = m_orders.find(id);
    return found == m_orders.end() ? std::nullopt : std::optional<Order_Local>(found->second);
}

std::size_t LocalOrderBook::Size() const {
    std::lock_guard lock(m_mutex);
    return m_orders.size();
}

}  // namespace TRAPI
