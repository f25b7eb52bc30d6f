/*
 * Keeps one process-wide settings-prefix source behind a mutex, so any thread can bind it or read
 * through it.
 */
#include "foundation/CurrentBackEnd.h"

#include <mutex>
#include <stdexcept>
#include <utility>

namespace foundation {
namespace {

std::mutex g_mutex;
SettingsPrefixSource g_source;

}  // namespace

SettingsPrefixSource BindSettingsPrefixSource(SettingsPrefixSource source) {
    std::lock_guard guard(g_mutex);
    return std::exchange(g_source, std::move(source));
}

std::string CurrentSettingsPrefix() {
    SettingsPrefixSource source;
    {
        std::lock_guard guard(g_mutex);
        // The source is copied under the lock and called outside it. A source that itself binds or
        // reads therefore cannot deadlock on the mutex.
        source = g_source;
    }
    if (!source) {
        throw std::logic_error("no trading back-end is current: its settings prefix is not known");
    }
    return source();
}

}  // namespace foundation
