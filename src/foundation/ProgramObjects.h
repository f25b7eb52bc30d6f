#pragma once

#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

namespace foundation {

// The objects that exist once for the whole run, held in the order they were
// built and destroyed last built first. The program builds them on its
// start-up thread before any other thread starts, each owning subsystem adding
// its own, in this order:
//   1. the application object, with its SoundEvents (application shell);
//   2. the NamedColorTable, with the desktop's button colours (application shell);
//   3. the futures symbol table (futures broker adapter);
//   4. the stock broker's account row labels and its adapter registry with
//      its mutex (stock broker adapter);
//   5. the GL font cache with its default font (chart views).
// The registered message numbers need no entry (RegisteredMessages.h registers
// them during static initialisation), the time-zone id table fills itself on
// first use, and the COM server objects have no counterpart here. No object
// reads another while it is built, except what its constructor is handed.
//
// One object per exact type. Every method may be called from any thread; the
// objects themselves keep their own rules.
class ProgramObjects {
public:
    ProgramObjects() = default;
    ~ProgramObjects() { Clear(); }
    ProgramObjects(const ProgramObjects&) = delete;
    ProgramObjects& operator=(const ProgramObjects&) = delete;

    // The program's own set. The program clears it before main returns,
    // while the services its objects use still exist; whatever is left is
    // destroyed at exit.
    static ProgramObjects& Instance();

    // Builds a T from the arguments and keeps it. The constructor runs without
    // the set's lock, so it may look up objects built before it. Throws
    // std::logic_error when a T is already kept.
    template <typename T, typename... Args>
    T& Emplace(Args&&... args) {
        auto object = std::make_shared<T>(std::forward<Args>(args)...);
        T& result = *object;
        std::lock_guard lock(m_mutex);
        if (FindLocked(typeid(T))) {
            throw std::logic_error(std::string("program object built twice: ") + typeid(T).name());
        }
        m_objects.push_back(Entry{typeid(T), std::move(object)});
        return result;
    }

    // The kept T, or null.
    template <typename T>
    T* Find() const {
        std::lock_guard lock(m_mutex);
        return static_cast<T*>(FindLocked(typeid(T)));
    }

    // The kept T; a missing one is a wiring fault and throws std::logic_error.
    template <typename T>
    T& Get() const {
        if (T* object = Find<T>()) {
            return *object;
        }
        throw std::logic_error(std::string("program object not built: ") + typeid(T).name());
    }

    // Destroys every object, last built first, without the set's lock, so a
    // destructor may still look up the objects built before its own.
    void Clear();

private:
    struct Entry {
        std::type_index type;
        std::shared_ptr<void> object;
    };

    void* FindLocked(std::type_index type) const;

    mutable std::mutex m_mutex;
    std::vector<Entry> m_objects;
};

}  // namespace foundation
