#pragma once

#include <mutex>
#include <utility>

namespace plat {

// One process-wide value (a shared object, a factory, a lookup) that the
// program binds at start-up, or a test for its lifetime, while any thread may
// read it. Readers get a copy, so they call it without the lock held.
template <class T>
class ProcessBinding {
public:
    // Replaces the bound value (an empty one unbinds) and answers the previous one.
    T Bind(T value) {
        std::lock_guard lock(m_mutex);
        std::swap(m_value, value);
        return value;
    }

    T Current() const {
        std::lock_guard lock(m_mutex);
        return m_value;
    }

private:
    mutable std::mutex m_mutex;
    T m_value{};
};

}  // namespace plat
