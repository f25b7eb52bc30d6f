#pragma once

// Messages between the parts of the program: the window-message numbers the
// system's code uses, the message record with an owned payload, and the
// receiver interface. Window handles are names on the message bus, not windows.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <utility>

#include "platform/WinTypes.h"

inline constexpr UINT WM_NULL = 0x0000;
inline constexpr UINT WM_QUIT = 0x0012;
inline constexpr UINT WM_TIMER = 0x0113;
inline constexpr UINT WM_USER = 0x0400;
inline constexpr UINT WM_APP = 0x8000;

namespace plat {

// A receiver's name on the message bus: non-zero while registered, never
// reused within a process, so a stale handle is simply one that is gone.
class WindowHandle {
public:
    constexpr WindowHandle() = default;
    constexpr WindowHandle(std::nullptr_t) {}
    constexpr explicit WindowHandle(std::uint64_t value) : m_value(value) {}

    constexpr std::uint64_t Value() const { return m_value; }
    constexpr explicit operator bool() const { return m_value != 0; }
    friend constexpr bool operator==(WindowHandle, WindowHandle) = default;

private:
    std::uint64_t m_value = 0;
};

// A worker's message queue on the bus (see ThreadQueue): non-zero, never reused.
using ThreadId = std::uint32_t;

// One owned object of any type riding with a message. It replaces handing a
// heap pointer in wParam for the receiver to free: whoever holds the message
// owns the payload, so it is freed exactly once wherever the message ends
// (delivered, refused, dropped with its receiver or queue).
class Payload {
public:
    Payload() = default;

    template <typename T>
    static Payload Of(T value) {
        Payload payload;
        payload.m_holder = std::make_unique<Holder<std::decay_t<T>>>(std::move(value));
        return payload;
    }

    // The object when it is exactly of type T, else nullptr.
    template <typename T>
    T* Get() {
        auto* holder = dynamic_cast<Holder<T>*>(m_holder.get());
        return holder ? &holder->value : nullptr;
    }
    template <typename T>
    const T* Get() const {
        const auto* holder = dynamic_cast<const Holder<T>*>(m_holder.get());
        return holder ? &holder->value : nullptr;
    }

    bool Empty() const { return !m_holder; }

private:
    struct Base {
        virtual ~Base() = default;
    };
    template <typename T>
    struct Holder final : Base {
        explicit Holder(T v) : value(std::move(v)) {}
        T value;
    };

    std::unique_ptr<Base> m_holder;
};

// Move-only because of the payload.
struct Message {
    UINT message = WM_NULL;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    Payload payload{};
};

// What a window procedure was: the bus calls OnMessage on the receiver's
// dispatcher thread. A receiver may take the payload out of the message.
class MessageReceiver {
public:
    virtual ~MessageReceiver() = default;
    virtual LRESULT OnMessage(Message& message) = 0;
};

}  // namespace plat

// Code written from Windows-style calls keeps the Windows name.
using HWND = plat::WindowHandle;
