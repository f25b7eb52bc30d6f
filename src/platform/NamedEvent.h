#pragma once

#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>

namespace plat {

// A named event could not be made or opened.
class NamedEventError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// An event that other threads and processes find by its name: signalled by
// Set, cleared by Reset (or, for an auto-reset event, by the one wait that it
// releases). The creator owns the name and removes it when it goes; handles
// opened by name stay usable after that. Waits are bounded or woken by Set:
// to stop a waiter, set a flag it checks and then Set the event.
//
// Names are plain words (letters, digits, '.', '_', '-'); they live in the
// system's shared memory, so a creator should make them unique.
class NamedEvent {
public:
    // Throws NamedEventError when the name is bad or already taken.
    static std::unique_ptr<NamedEvent> Create(const std::string& name, bool manualReset,
                                              bool initiallySet = false);
    // Null when no event of that name exists.
    static std::unique_ptr<NamedEvent> Open(const std::string& name);
    // A name no other event of this process holds, built from the prefix,
    // the process id and a counter.
    static std::string UniqueName(const std::string& prefix);

    ~NamedEvent();
    NamedEvent(const NamedEvent&) = delete;
    NamedEvent& operator=(const NamedEvent&) = delete;

    const std::string& Name() const { return m_name; }
    void Set();
    void Reset();
    bool IsSet() const;
    // Waits until the event is set; an auto-reset event is cleared again by
    // the wait that sees it. WaitFor answers false when the time ran out.
    void Wait();
    bool WaitFor(std::chrono::milliseconds timeout);

private:
    struct Shared;
    struct Mapping;
    NamedEvent(std::string name, bool owner, std::unique_ptr<Mapping> mapping);

    std::string m_name;
    bool m_owner;
    std::unique_ptr<Mapping> m_mapping;
    Shared* m_shared;
};

}  // namespace plat
