#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "trading/Order_Local.h"

namespace TRAPI {

// The program's own orders by id, with the lock that guards them. Every
// operation takes the lock itself; it is re-entrant, since a submission pass
// runs the back-end's execution and the trailing step under it and those
// come back to the book. The back-ends guard their own order and position
// maps with the same lock, so the order operations take only this one.
class LocalOrderBook {
public:
    std::recursive_mutex& Mutex() const { return m_mutex; }

    // Stores the order under its id, replacing one of the same id; the id.
    std::string Add(Order_Local order);
    // Applies the change to the order of the id; false when there is none.
    bool Update(const std::string& id, const std::function<void(Order_Local&)>& change);
    // False when there is no order of the id.
    bool Erase(const std::string& id);
    void EraseIf(const std::function<bool(const Order_Local&)>& matches);
    // Visits the orders in id order from the order of the id to the last; an
    // empty id starts at the first, an unknown one visits none. The walk goes
    // by id, so a visit may add or remove orders, itself included: the walk
    // goes on at the first id after the visited one.
    void Walk(const std::string& fromId, const std::function<void(Order_Local&)>& visit);

    // A copy of the order of the id; nullopt when there is none.
    std::optional<Order_Local> Copy(const std::string& id) const;
    std::size_t Size() const;

private:
    mutable std::recursive_mutex m_mutex;
    std::map<std::string, Order_Local> m_orders;
};

}  // namespace TRAPI
