#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <stdexcept>
#include <string>

namespace program_testing {

// "--NAME-password-fd=N" for a pipe that holds the password, as a caller
// hands one to the program, which reads the pipe and closes it.
inline std::string PasswordSwitch(const std::string& name, const std::string& password) {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        throw std::runtime_error("no pipe for the password");
    }
    const bool written =
        ::write(ends[1], password.data(), password.size()) == static_cast<ssize_t>(password.size());
    ::close(ends[1]);
    if (!written) {
        ::close(ends[0]);
        throw std::runtime_error("the password did not fit the pipe");
    }
    return "--" + name + "-password-fd=" + std::to_string(ends[0]);
}

}  // namespace program_testing
