#pragma once

#include <stdexcept>
#include <string>
#include <utility>

namespace plat {

// What a failing call on an outside component's object throws: the
// component's description of the failure and the interface that raised it.
// Callers catch it where their operation says so; elsewhere it ends the
// operation on its way to the caller.
class ComError : public std::runtime_error {
public:
    explicit ComError(std::string description, std::string interfaceName = {})
        : std::runtime_error(interfaceName.empty() ? description : interfaceName + ": " + description),
          m_description(std::move(description)),
          m_interface(std::move(interfaceName)) {}

    // The component's own text, without the interface name.
    const std::string& Description() const { return m_description; }
    // The interface that raised the error, empty when not known.
    const std::string& Interface() const { return m_interface; }

private:
    std::string m_description;
    std::string m_interface;
};

}  // namespace plat
